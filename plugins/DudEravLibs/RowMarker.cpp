// Marks rows in one pass between disableControls and enableControls, so the grids refresh
// once. A filter on the mark itself (RCHECK = '-') makes rows leave the view as they change;
// the pass notices the row count falling and stays on the same position then.
#include "RowMarker.h"

namespace duderav {

using gridtools::IDataSet;

namespace {

// Re-enables the controls also when a handler or the data set throws.
class ControlsDisabled {
public:
    explicit ControlsDisabled(IDataSet& dataSet) : dataSet_(dataSet) { dataSet_.disableControls(); }
    ~ControlsDisabled() { dataSet_.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    IDataSet& dataSet_;
};

bool knownMode(int mode) {
    return mode == gridtools::kSelectAll || mode == gridtools::kUnselectAll ||
           mode == gridtools::kInvertSelection;
}

bool wanted(int mode, bool markedNow) {
    switch (mode) {
        case gridtools::kSelectAll:
            return true;
        case gridtools::kUnselectAll:
            return false;
        default:
            return !markedNow;
    }
}

}  // namespace

void RowMarker::run(IDataSet& dataSet, int mode, const QString& markField, MarkHandler before,
                    MarkHandler after) {
    if (!knownMode(mode) || markField.isEmpty() || !dataSet.hasField(markField)) {
        return;
    }
    const bool withHandlers = before.call != nullptr || after.call != nullptr;
    const int startRow = dataSet.currentRow();
    ControlsDisabled disabled(dataSet);

    // Every row is visited once; the bound keeps a data set whose count misbehaves from
    // holding the loop.
    const int total = dataSet.rowCount();
    int row = 0;
    for (int visited = 0; visited < total && row < dataSet.rowCount(); ++visited) {
        if (withHandlers) {
            dataSet.setCurrentRow(row);
        }
        if (before.call != nullptr) {
            before.call(before.object, &dataSet);
        }
        const bool markedNow = dataSet.marked(row, markField);
        const int countBefore = dataSet.rowCount();
        if (wanted(mode, markedNow) != markedNow) {
            dataSet.setMarked(row, markField, !markedNow);
        }
        if (after.call != nullptr) {
            after.call(after.object, &dataSet);
        }
        if (dataSet.rowCount() >= countBefore) {
            ++row;
        }
    }
    if (withHandlers) {
        dataSet.setCurrentRow(startRow < dataSet.rowCount() ? startRow : dataSet.rowCount() - 1);
    }
}

}  // namespace duderav
