// The table model grids show a query through: the rows that pass its local filter, one
// column per visible field. Nothing is copied; the model reads the query's local rows.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

#include "db/Query.h"

namespace db {

class QueryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Roles beyond Qt's: the width in characters a field asks for (header), and the name of
    // the field a column shows (header and cells).
    static constexpr int DisplayWidthRole = Qt::UserRole + 1;
    static constexpr int FieldNameRole = Qt::UserRole + 2;

    explicit QueryModel(Query* query = nullptr, QObject* parent = nullptr);

    Query* query() const { return query_; }
    void setQuery(Query* query);

    // The field a column shows, and the column of a field (-1: not shown).
    Field* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the field's text; edit: the value; alignment: numbers to the right.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Horizontal: the display label. Vertical: the row number.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void rebuildColumns();

    QPointer<Query> query_;
    std::vector<int> columns_;  // field index of each column
    int rows_ = 0;              // row count as of the last reset or row signal
    QList<QMetaObject::Connection> connections_;
};

}  // namespace db
