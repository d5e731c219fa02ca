// The sort order of a query kept in the order store: its key, which changes with the query's
// SQL text (so an order saved for an older text is ignored), the check of a stored order
// against the query's fields, and restoring and saving it.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class Query;
}

namespace comunits {

class TSortOrderStore;

// XOR over (character code + position), positions from 1, of the lines joined by CR LF with
// a line break after the last one; upper-case hex, at least four digits. Character codes
// are those of the Windows-1251 text, as the stored keys were made from it.
QString QueryTextHash(const QStringList& sqlLines);

// owner + "." + query + "." + hash
QString QueryOrderKey(const QString& owner, const QString& queryName, const QStringList& sqlLines);

// A stored order is acceptable when it is empty or a valid ORDER BY list: parts separated by
// commas, each one of the field names (in the same letter case) with an optional ASC or DESC
// (any case). Returns the first part that is not (the whole order for an empty part), or an
// empty string.
QString FirstInvalidOrderPart(const QString& order, const QStringList& fieldNames);

// A query keeps its order when it has the macros "ORDER" and "FIELD" and "ORDER" begins
// with "ORDER" (any case).
bool TakesPartInOrder(db::Query& query);

// The error box naming the order item the query lacks; the saved order is forgotten.
void NotFindFieldForOrder(QWidget* owner, TSortOrderStore& store, const QString& name,
                          const QString& key, const QString& text);

// Notes the query's designed order as the default and puts a saved order in force ("FIELD";
// an empty one switches the order clause off). A saved order that is not a valid list of the
// query's fields is refused with the error box and deleted; the designed order stays. An
// open query is reopened in the new order.
void RestoreSavedOrder(TSortOrderStore& store, const QString& name, const QString& key,
                       db::Query& query, QWidget* owner);

// An order that differs from the default noted at the restore is saved, one equal to it
// deleted; then the default is removed. A query without a default saves nothing.
void SaveQueryOrder(TSortOrderStore& store, const QString& name, const QString& key,
                    db::Query& query);

}  // namespace comunits
