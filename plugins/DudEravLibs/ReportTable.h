// One table of a report: a data set's rows as the grid shows them, in the report's columns.
#pragma once

#include <QString>
#include <vector>

#include "gridtools/GridToolsApi.h"

namespace duderav {

struct ReportColumn {
    int field = -1;
    QString label;
    int width = 10;  // in characters, bounded so one wide column cannot crowd out the rest
    bool alignRight = false;
};

class ReportTable {
public:
    static constexpr int kMinWidth = 4;
    static constexpr int kMaxWidth = 60;

    ReportTable(const gridtools::IDataSet& dataSet, const QString& title);

    const QString& title() const { return title_; }
    const std::vector<ReportColumn>& columns() const { return columns_; }
    int rowCount() const { return rowCount_; }
    // The display text of a cell as the data set gives it.
    QString text(int row, int column) const;
    // The display text of a cell on one line (memo line breaks become blanks).
    QString cell(int row, int column) const;
    // The sum of the column widths, in characters.
    int totalWidth() const;

private:
    const gridtools::IDataSet& dataSet_;
    QString title_;
    std::vector<ReportColumn> columns_;
    int rowCount_ = 0;
};

}  // namespace duderav
