// One displayText and one case-insensitive contains per row: light enough for 100,000 rows.
#include "RowSearch.h"

namespace duderav {

RowSearch::Result RowSearch::find(const gridtools::IDataSet& dataSet, int field,
                                  const QString& text, bool forward) {
    const int count = dataSet.rowCount();
    if (count <= 0 || text.isEmpty() || field < 0 || field >= dataSet.fieldCount()) {
        return {};
    }
    int current = dataSet.currentRow();
    if (current < 0 || current >= count) {
        current = forward ? -1 : count;  // no current row: start at the first (last) row
    }
    const int step = forward ? 1 : -1;
    int row = current;
    bool wrapped = false;
    for (int i = 0; i < count; ++i) {
        row += step;
        if (row >= count) {
            row = 0;
            wrapped = true;
        } else if (row < 0) {
            row = count - 1;
            wrapped = true;
        }
        if (dataSet.displayText(row, field).contains(text, Qt::CaseInsensitive)) {
            return {row, wrapped};
        }
    }
    return {};
}

}  // namespace duderav
