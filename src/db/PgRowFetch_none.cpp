// Without libpq in the build the PostgreSQL dialect fetches through Qt SQL.
#include "db/PgRowFetch.h"

namespace db {

bool fetchesThroughLibpq(const Session&) {
    return false;
}

const RowFetch& pgRowFetch() {
    return RowFetch::generic();
}

}  // namespace db
