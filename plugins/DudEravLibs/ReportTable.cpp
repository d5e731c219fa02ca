// Columns of a report table from the report fields of its data set.
#include "ReportTable.h"

#include <algorithm>

#include "ToolFields.h"

namespace duderav {

ReportTable::ReportTable(const gridtools::IDataSet& dataSet, const QString& title)
    : dataSet_(dataSet), title_(title), rowCount_(std::max(0, dataSet.rowCount())) {
    for (int field : ToolFields::reportFields(dataSet)) {
        ReportColumn column;
        column.field = field;
        column.label = ToolFields::label(dataSet, field);
        const int width = std::max<int>(dataSet.displayWidth(field), column.label.size());
        column.width = std::clamp(width, kMinWidth, kMaxWidth);
        column.alignRight = ToolFields::numeric(dataSet.fieldType(field));
        columns_.push_back(column);
    }
}

QString ReportTable::text(int row, int column) const {
    return dataSet_.displayText(row, columns_[static_cast<std::size_t>(column)].field);
}

QString ReportTable::cell(int row, int column) const {
    QString text = this->text(row, column);
    const auto isBreak = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
    };
    // Most cells have no break; looking first spares them a copy.
    if (std::any_of(text.cbegin(), text.cend(), isBreak)) {
        std::replace_if(text.begin(), text.end(), isBreak, QLatin1Char(' '));
    }
    return text;
}

int ReportTable::totalWidth() const {
    int total = 0;
    for (const ReportColumn& column : columns_) {
        total += column.width;
    }
    return total;
}

}  // namespace duderav
