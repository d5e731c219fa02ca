// The report dialog: a title, the page orientation, whether to add the related list, and the
// four outputs: preview, print, PDF and CSV. It stays open until Close, so one list can be
// saved both ways.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;

#include "PagedReport.h"
#include "ReportTable.h"
#include "ToolTexts.h"
#include "gridtools/GridToolsApi.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPagedPaintDevice;

namespace duderav {

class ReportDialog : public QDialog {
public:
    ReportDialog(gridtools::IDataSet& dataSet, gridtools::IDataSet* second, const QString& caption,
                 const ToolTexts& texts, QWidget* parent);
    ~ReportDialog() override;

private:
    std::vector<const ReportTable*> tables() const;
    std::unique_ptr<PagedReport> pagedReport() const;
    PagedReport::Pages selectedPages() const;
    // Page size, orientation and document name of a preview or a print.
    void setUpPrinter(QPrinter& printer, const PagedReport& report, bool forPrinting) const;
    std::optional<QString> chooseFile(Text title, Text filter, const QString& suffix);
    void preview();
    void print();
    void savePdf();
    void saveCsv();
    void run(void (ReportDialog::*action)());

    gridtools::IDataSet& dataSet_;
    const ToolTexts& texts_;
    std::unique_ptr<ReportTable> main_;
    std::unique_ptr<ReportTable> second_;
    QLineEdit* titleEdit_;
    QComboBox* pagesBox_;
    QCheckBox* secondBox_ = nullptr;
};

}  // namespace duderav
