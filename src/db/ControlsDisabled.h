// Keeps a query's bound controls disabled for a scope: they come back however it ends.
#pragma once

#include "db/Query.h"

namespace db {

class ControlsDisabled {
public:
    explicit ControlsDisabled(Query& query) : FQuery(query) { FQuery.disableControls(); }
    ~ControlsDisabled() { FQuery.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Query& FQuery;
};

}  // namespace db
