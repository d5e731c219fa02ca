// The PostgreSQL fetch: straight from libpq where the build has it, else the generic one.
#pragma once

#include "RowFetch.h"

namespace db {

const RowFetch& pgRowFetch();

}  // namespace db
