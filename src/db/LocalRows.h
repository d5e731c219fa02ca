// The local rows of a query without the query: storage column by column, the rows shown
// (those passing the local filter, in order), the current row, the pending edit of it and
// the filter in force. No server and no signals: the query tells the grids what changed.
#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "FilterExpression.h"
#include "RowCells.h"

namespace db {

class LocalRows {
public:
    // --- filling: a loader starts, reserves, appends cells column by column, finishes ----
    // Drops every row and sets the number of columns; the filter stays.
    void start(int columns);
    void reserve(qsizetype rows);
    void append(int column, QVariant value);
    // The longest column sets the row count; shorter ones (calculated fields) get nulls.
    // Every row is shown again under the filter in force, the first one current.
    void finish();
    void clear() { start(0); }
    // Adds columns of nulls to filled rows (for calculated fields).
    void addColumns(int count);

    int columnCount() const { return static_cast<int>(columns_.size()); }
    int rowCount() const { return rowCount_; }
    const QVariant& cell(int storageRow, int column) const;
    void setCell(int storageRow, int column, QVariant value);
    RowCells row(int storageRow) const { return RowCells(columnData_.data(), storageRow); }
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
    const QVariant& value(int shownRow, int column) const;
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
    RowCells editCells() const { return RowCells(editData_.data(), 0); }
    void cancelEdit();
    // Writes the buffer into its row and gives that storage row.
    int postEdit();

private:
    void syncColumnData();

    std::vector<std::vector<QVariant>> columns_;  // one block per column
    std::vector<const QVariant*> columnData_;     // their starts, for RowCells
    int rowCount_ = 0;
    std::vector<int> view_;  // storage rows shown, in order
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    bool editing_ = false;
    std::vector<QVariant> editBuffer_;
    std::vector<const QVariant*> editData_;  // the buffer as a row of one-cell columns

    QString filterText_;
    FilterExpression filter_;
    bool filtered_ = false;
};

}  // namespace db
