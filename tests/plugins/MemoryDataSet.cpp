/*
 * Keeps the rows in stored order and, beside them, a view listing the stored indices that pass the
 * predicate. Row numbers taken by the data set interface are positions in that view, so a number
 * may mean another row once a mark change or a new predicate has rebuilt it. Order and filter
 * texts are recorded and kept, but never move or hide rows.
 */
#include "MemoryDataSet.h"

#include <QDate>
#include <stdexcept>

namespace kvrtest {

MemoryDataSet::MemoryDataSet(gridtools::IToolHost& host, std::vector<MemoryColumn> columns,
                             std::vector<Row> rows, QString name)
    : host_(host), columns_(std::move(columns)), rows_(std::move(rows)), name_(std::move(name)) {
    refreshView();
    current_ = view_.empty() ? -1 : 0;
}

void MemoryDataSet::setView(std::function<bool(const Row&)> passes) {
    passes_ = std::move(passes);
    refreshView();
    current_ = view_.empty() ? -1 : 0;
}

// Ignores case and returns the first match, or -1 when no column has the name.
int MemoryDataSet::fieldOf(const QString& name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const MemoryColumn& MemoryDataSet::column(int field) const {
    return columns_.at(static_cast<std::size_t>(field));
}

// Looks up twice: with a view of stored rows 1 and 3, row 1 gives stored row 3. A row outside the
// view throws std::out_of_range from at().
const MemoryDataSet::Row& MemoryDataSet::viewRow(int row) const {
    return rows_.at(static_cast<std::size_t>(view_.at(static_cast<std::size_t>(row))));
}

void MemoryDataSet::refreshView() {
    view_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!passes_ || passes_(rows_[i])) {
            view_.push_back(static_cast<int>(i));
        }
    }
}

QVariant MemoryDataSet::value(int row, int field) const {
    return viewRow(row).at(static_cast<std::size_t>(field));
}

QString MemoryDataSet::displayText(int row, int field) const {
    const QVariant v = value(row, field);
    if (v.typeId() == QMetaType::QDate) {
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    }
    return v.toString();
}

void MemoryDataSet::setCurrentRow(int row) {
    // Counted before the range check, so refused calls are included. -1, meaning no current row,
    // is accepted even when there are rows.
    ++setCurrentCalls;
    if (row < -1 || row >= rowCount()) {
        throw std::out_of_range("setCurrentRow outside the rows");
    }
    current_ = row;
}

QString MemoryDataSet::setOrder(const QString& order) {
    // Recorded before either failure, so a test can see attempts that did not succeed. An empty
    // result means success, and order_ changes only then.
    orderCalls << order;
    if (throwOnOrder) {
        throw std::runtime_error("the session is lost");
    }
    if (!orderError.isEmpty()) {
        return orderError;
    }
    order_ = order;
    return {};
}

QString MemoryDataSet::setFilter(const QString& expression) {
    filterCalls << expression;
    if (!filterError.isEmpty()) {
        return filterError;
    }
    filter_ = expression;
    return {};
}

bool MemoryDataSet::marked(int row, const QString& markField) const {
    return viewRow(row).at(static_cast<std::size_t>(fieldOf(markField))).toString() == "+";
}

void MemoryDataSet::setMarked(int row, const QString& markField, bool marked) {
    const int index = view_.at(static_cast<std::size_t>(row));
    rows_[static_cast<std::size_t>(index)][static_cast<std::size_t>(fieldOf(markField))] =
        marked ? "+" : "-";
    // The current position is kept, not the current row: if the row at position 0 leaves, the next
    // one becomes current. Past the end it falls back to the last row, or to -1 once the view is
    // empty.
    refreshView();
    if (current_ >= rowCount()) {
        current_ = rowCount() - 1;
    }
}

void MemoryDataSet::disableControls() {
    ++disableCalls;
    ++controlsDepth;
}

void MemoryDataSet::enableControls() {
    ++enableCalls;
    // Not clamped at zero, so an extra enable shows up as a negative depth.
    --controlsDepth;
}

}  // namespace kvrtest
