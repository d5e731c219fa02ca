// A read-only view of one local row of a query.
#include "db/Record.h"

#include "db/Error.h"
#include "db/Query.h"

namespace db {

QVariant Record::value(const QString& fieldName) const {
    const int index = query_.fieldIndex(fieldName);
    if (index < 0) {
        throw Error(ora::kInvalidIdentifier,
                    QStringLiteral("Field \"%1\" not found").arg(fieldName));
    }
    return cells_[index];
}

}  // namespace db
