// Reachability checks on Windows: not done; the dialects fall back to the driver's text.
#include "db/NetworkProbe.h"

namespace db {

Reachability probeTcp(const QString&, int, int) {
    return Reachability::Unknown;
}

Reachability probeLocalSocket(const QString&) {
    return Reachability::Unknown;
}

}  // namespace db
