// One local row of a query: a position in its columns, or a row of values of its own (the
// edit buffer). The filter reads cells through it without making a QVariant where the
// column can answer in its own type.
#pragma once

#include <QVariant>
#include <memory>

#include "db/LocalColumn.h"

namespace db {

class RowCells {
public:
    // Cell c of the row is columns[c] at row.
    RowCells(const std::unique_ptr<LocalColumn>* columns, qsizetype row)
        : columns_(columns), row_(row) {}
    // Cell c is cells[c].
    explicit RowCells(const QVariant* cells) : cells_(cells) {}

    QVariant operator[](int column) const {
        return cells_ ? cells_[column] : columns_[column]->value(row_);
    }
    bool isNull(int column) const {
        if (cells_) {
            return !cells_[column].isValid() || cells_[column].isNull();
        }
        return columns_[column]->isNull(row_);
    }
    // Of a non-null cell.
    bool number(int column, double& out) const {
        return cells_ ? numberOf(cells_[column], out) : columns_[column]->number(row_, out);
    }
    bool isText(int column) const {
        return cells_ ? cells_[column].typeId() == QMetaType::QString
                      : columns_[column]->isText(row_);
    }
    // Of a non-null text cell.
    int compareText(int column, const TextKey& key) const {
        return cells_ ? compareUtf16(cells_[column].toString(), key.text)
                      : columns_[column]->compareText(row_, key);
    }

private:
    const std::unique_ptr<LocalColumn>* columns_ = nullptr;
    qsizetype row_ = 0;
    const QVariant* cells_ = nullptr;
};

}  // namespace db
