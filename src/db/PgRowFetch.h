// The PostgreSQL fetch: straight from libpq where the build has it, else the generic one.
#pragma once

#include "db/RowFetch.h"

namespace db {

class Session;

const RowFetch& pgRowFetch();
// Whether the session's connection is one libpq's fetch can use.
bool fetchesThroughLibpq(const Session& session);

}  // namespace db
