// The connection probe when the build has no libpq: it learns nothing, and the dialect
// falls back to reading the driver's (English) text.
#include "db/PgConnectProbe.h"

namespace db {

PgProbeResult probePgConnect(const QList<QPair<QByteArray, QByteArray>>&) {
    return {};
}

}  // namespace db
