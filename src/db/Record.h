// A read-only view of one local row of a query: what a calculated field is computed from.
#pragma once

#include <QString>
#include <QVariant>

#include "db/RowCells.h"

namespace db {

class Query;

class Record {
public:
    Record(const Query& query, RowCells cells) : query_(query), cells_(cells) {}

    const Query& query() const { return query_; }
    QVariant value(int fieldIndex) const { return cells_[fieldIndex]; }
    // Throws db::Error when the query has no such field.
    QVariant value(const QString& fieldName) const;

private:
    const Query& query_;
    RowCells cells_;
};

}  // namespace db
