// The local rows of a query without the query: storage column by column, each column in the
// form of its type (LocalColumn), the rows shown (those passing the local filter, in order),
// the current row, the pending edit of it and the filter in force. No server and no signals:
// the query tells the grids what changed. Dropping the rows frees a few blocks per column.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "db/FilterExpression.h"
#include "db/LocalColumn.h"
#include "db/RowCells.h"

namespace db {

class LocalRows {
public:
    // --- filling: a loader starts, reserves, appends cells column by column, finishes ----
    // Drops every row and sets the columns: generic cells, or one column per type (typed
    // loaders then append to column(c) directly). The filter stays.
    void start(int columns);
    void start(const std::vector<QMetaType>& types);
    void reserve(qsizetype rows);
    // A value the column cannot hold in its type turns the column into generic cells.
    void append(int column, const QVariant& value);
    LocalColumn& column(int column) { return *columns_[static_cast<size_t>(column)]; }
    const LocalColumn& column(int column) const { return *columns_[static_cast<size_t>(column)]; }
    // The longest column sets the row count; shorter ones (calculated fields) get nulls.
    // Every row is shown again under the filter in force, the first one current.
    void finish();
    void clear() { start(0); }
    // Adds columns of nulls to filled rows (for calculated fields).
    void addColumns(int count);

    int columnCount() const { return static_cast<int>(columns_.size()); }
    int rowCount() const { return rowCount_; }
    QVariant cell(int storageRow, int column) const {
        return columns_[static_cast<size_t>(column)]->value(storageRow);
    }
    void setCell(int storageRow, int column, const QVariant& value);
    // Changes one column of every row shown, as setCell a row would.
    void changeShownCells(int column, const LocalColumn::Change& change);
    RowCells row(int storageRow) const { return RowCells(columns_.data(), storageRow); }
    // Takes a row out of the storage and out of the rows shown.
    void removeRow(int storageRow);

    // --- the filter ----------------------------------------------------------------------
    const QString& filterText() const { return filterText_; }
    bool filtered() const { return filtered_; }
    const FilterExpression& filter() const { return filter_; }
    // The filter and its switch; the rows shown are left alone until applyFilter().
    void setFilter(QString text, FilterExpression expression);
    void setFiltered(bool on, FilterExpression expression);
    bool passes(int storageRow) const;
    // Shows every row that passes; the current row is the first one (or none).
    void applyFilter();

    // --- the rows shown and the current one ----------------------------------------------
    int shownCount() const { return static_cast<int>(view_.size()); }
    int storageRowOf(int shownRow) const { return view_[static_cast<size_t>(shownRow)]; }
    int shownRowOf(int storageRow) const;  // -1: not shown
    // A value of a shown row; the edit buffer for the current row while editing.
    QVariant value(int shownRow, int column) const;
    int current() const { return current_; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    void setCurrent(int shownRow) { current_ = shownRow; }
    void setBof(bool on) { bof_ = on; }
    void setEof(bool on) { eof_ = on; }
    // A shown row leaves the rows shown, or the local rows altogether; the row that takes
    // its place becomes current, or the one before it at the end.
    void removeShownRow(int shownRow, bool fromStorage);

    // --- the edit of the current row -----------------------------------------------------
    bool editing() const { return editing_; }
    void beginEdit();
    void setEditValue(int column, QVariant value);
    RowCells editCells() const { return RowCells(editBuffer_.data()); }
    void cancelEdit();
    // Writes the buffer into its row and gives that storage row.
    int postEdit();

private:
    // The column of a value it cannot hold as its type becomes generic cells.
    LocalColumn& columnFor(int column, const QVariant& value);

    std::vector<std::unique_ptr<LocalColumn>> columns_;
    int rowCount_ = 0;
    std::vector<int> view_;  // storage rows shown, in order
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    bool editing_ = false;
    std::vector<QVariant> editBuffer_;

    QString filterText_;
    FilterExpression filter_;
    bool filtered_ = false;
};

}  // namespace db
