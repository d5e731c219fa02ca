// The key under which the data module keeps a query's sort order: it changes with the
// query's SQL text, so an order saved for an older text is ignored.
#pragma once

#include <QString>
#include <QStringList>

namespace app {

// The name under which the data module keeps its queries' orders in the order store.
inline const QString kQueryOrderStoreName = QStringLiteral("kvr");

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

}  // namespace app
