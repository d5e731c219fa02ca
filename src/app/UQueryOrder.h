// The key under which the data module keeps a query's sort order, and the check of a stored
// order; both are the shared window code's (comunits/uQueryOrders.h).
#pragma once

#include <QString>

#include "comunits/uQueryOrders.h"

namespace app {

// The name under which the data module keeps its queries' orders in the order store.
inline const QString kQueryOrderStoreName = QStringLiteral("kvr");

using comunits::FirstInvalidOrderPart;
using comunits::QueryOrderKey;
using comunits::QueryTextHash;

}  // namespace app
