// One local row of a query. Queries keep their rows column by column (each column one
// block), so a filter pass reads the compared columns as sequential streams; a row is a
// position in those columns.
#pragma once

#include <QVariant>

namespace db {

class RowCells {
public:
    // Cell c of the row is columns[c][row].
    RowCells(const QVariant* const* columns, qsizetype row) : columns_(columns), row_(row) {}

    const QVariant& operator[](int column) const { return columns_[column][row_]; }

private:
    const QVariant* const* columns_;
    qsizetype row_;
};

}  // namespace db
