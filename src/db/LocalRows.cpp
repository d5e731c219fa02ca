// The local rows of a query.
#include "db/LocalRows.h"

#include <algorithm>
#include <numeric>

namespace db {

// Keeps rows column by column and shows them through view_, a list of storage row numbers in
// ascending order, so filtering rewrites that list and leaves the cells alone. A load runs
// start(), optionally reserve(), the appends and then finish(), which settles rowCount_ and
// rebuilds the view. current_ indexes view_, not the storage; storageRowOf() translates. An edit
// copies the current row into editBuffer_, and postEdit() writes it back through setCell().
void LocalRows::start(int columns) {
    start(std::vector<QMetaType>(static_cast<size_t>(std::max(columns, 0))));
}

void LocalRows::start(const std::vector<QMetaType>& types) {
    cancelEdit();
    columns_.clear();
    columns_.reserve(types.size());
    for (const QMetaType type : types) {
        columns_.push_back(LocalColumn::make(type));
    }
    rowCount_ = 0;
    view_.clear();
    current_ = -1;
    bof_ = eof_ = true;
}

void LocalRows::reserve(qsizetype rows) {
    for (auto& column : columns_) {
        column->reserve(rows);
    }
}

LocalColumn& LocalRows::columnFor(int column, const QVariant& value) {
    auto& slot = columns_[static_cast<size_t>(column)];
    // A null fits any column, and a column without a valid type takes everything. Otherwise the
    // types must be identical: no conversion is tried, so an int offered to a column of doubles
    // makes it generic.
    const bool fits =
        value.isNull() || !slot->metaType().isValid() || value.metaType() == slot->metaType();
    if (!fits) {
        // The slot gets a new object here, so a reference taken earlier through column() must not
        // be used afterwards.
        slot = slot->variantCopy();
    }
    return *slot;
}

void LocalRows::append(int column, const QVariant& value) {
    columnFor(column, value).append(value);
}

void LocalRows::finish() {
    qsizetype rows = 0;
    for (const auto& column : columns_) {
        rows = std::max(rows, column->size());
    }
    // Evens out the lengths: columns of 5, 5 and 0 cells all end at 5, so each storage row below
    // rowCount_ exists in every column.
    for (auto& column : columns_) {
        column->resize(rows);
    }
    rowCount_ = static_cast<int>(rows);
    applyFilter();
}

void LocalRows::addColumns(int count) {
    for (int i = 0; i < count; ++i) {
        columns_.push_back(LocalColumn::makeVariant());
        columns_.back()->resize(rowCount_);
    }
}

void LocalRows::setCell(int storageRow, int column, const QVariant& value) {
    columnFor(column, value).set(storageRow, value);
}

void LocalRows::changeShownCells(int column, const LocalColumn::Change& change) {
    // changeRows() tells how many shown rows it managed: 3 out of 10 leaves view_ entries 3 to 9
    // to the loop.
    const qsizetype count = static_cast<qsizetype>(view_.size());
    const qsizetype done =
        columns_[static_cast<size_t>(column)]->changeRows(view_.data(), count, change);
    // A value of another type: the rest go one by one, the column turning generic.
    for (qsizetype i = done; i < count; ++i) {
        const int row = view_[static_cast<size_t>(i)];
        setCell(row, column, change(cell(row, column)));
    }
}

void LocalRows::removeRow(int storageRow) {
    for (auto& column : columns_) {
        column->erase(storageRow);
    }
    --rowCount_;
    std::vector<int> next;
    next.reserve(view_.size());
    // Storage rows behind the removed one move up by one, and their entries follow: removing 2
    // from 0, 2, 5 leaves 0, 4. current_ is not adjusted here; removeShownRow() does that.
    for (const int r : view_) {
        if (r != storageRow) {
            next.push_back(r > storageRow ? r - 1 : r);
        }
    }
    view_ = std::move(next);
}

void LocalRows::setFilter(QString text, FilterExpression expression) {
    filterText_ = std::move(text);
    filter_ = std::move(expression);
}

void LocalRows::setFiltered(bool on, FilterExpression expression) {
    filtered_ = on;
    filter_ = std::move(expression);
}

bool LocalRows::passes(int storageRow) const {
    return !filtered_ || filter_.isEmpty() || filter_.matches(row(storageRow));
}

void LocalRows::applyFilter() {
    view_.clear();
    view_.reserve(static_cast<size_t>(rowCount_));
    if (filtered_ && !filter_.isEmpty()) {
        std::vector<std::uint8_t> matches;
        filter_.matchRows(columns_.data(), rowCount_, matches);
        // Without a branch a row: which rows pass is what a filter cannot predict.
        view_.resize(static_cast<size_t>(rowCount_));
        const std::uint8_t* match = matches.data();
        size_t shown = 0;
        for (int r = 0; r < rowCount_; ++r) {
            // Each row number goes to the next free place, which advances only on a match: flags
            // 1, 0, 1 write 0, then 1, then 2 over the 1, and shown ends at 2. The flags must be
            // exactly 0 or 1 for this.
            view_[shown] = r;
            shown += match[r];
        }
        view_.resize(shown);
    } else {
        view_.resize(static_cast<size_t>(rowCount_));
        std::iota(view_.begin(), view_.end(), 0);
    }
    current_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
}

int LocalRows::shownRowOf(int storageRow) const {
    const auto at = std::find(view_.begin(), view_.end(), storageRow);
    return at == view_.end() ? -1 : static_cast<int>(at - view_.begin());
}

QVariant LocalRows::value(int shownRow, int column) const {
    if (shownRow < 0 || shownRow >= shownCount() || column < 0 || column >= columnCount()) {
        return QVariant();
    }
    if (editing_ && shownRow == current_) {
        return editBuffer_[static_cast<size_t>(column)];
    }
    return cell(storageRowOf(shownRow), column);
}

void LocalRows::removeShownRow(int row, bool fromStorage) {
    if (fromStorage) {
        removeRow(storageRowOf(row));
    } else {
        view_.erase(view_.begin() + row);
    }
    // Removing row 4 of five shown rows leaves four, and min(4, 3) makes the new last row current.
    current_ = view_.empty() ? -1 : std::min(row, shownCount() - 1);
    eof_ = view_.empty();
}

void LocalRows::beginEdit() {
    // Needs a current row, as storageRowOf() does not check its index.
    const int storage = storageRowOf(current_);
    editBuffer_.clear();
    editBuffer_.reserve(columns_.size());
    for (const auto& column : columns_) {
        editBuffer_.push_back(column->value(storage));
    }
    editing_ = true;
}

void LocalRows::setEditValue(int column, QVariant value) {
    editBuffer_[static_cast<size_t>(column)] = std::move(value);
}

void LocalRows::cancelEdit() {
    editBuffer_.clear();
    editing_ = false;
}

int LocalRows::postEdit() {
    const int storage = storageRowOf(current_);
    for (size_t c = 0; c < columns_.size(); ++c) {
        setCell(storage, static_cast<int>(c), editBuffer_[c]);
    }
    // The buffer goes only after all cells are written. The filter is not run again, so the row
    // stays shown even if it no longer passes.
    cancelEdit();
    return storage;
}

}  // namespace db
