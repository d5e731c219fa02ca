// Work that the server keeps whole or not at all: one transaction of a session around it.
#pragma once

#include <exception>
#include <utility>

#include "db/Session.h"

namespace db {

// Runs work in a transaction of the session and commits it; an error of the work or of the
// commit rolls the transaction back and is thrown on.
template <class Work>
void RunInTransaction(Session& session, Work&& work) {
    session.startTransaction();
    try {
        std::forward<Work>(work)();
        session.commit();
    } catch (...) {
        if (session.inTransaction()) {
            try {
                session.rollback();
            } catch (const std::exception&) {
                // The connection may be gone; the first error is the one to report.
            }
        }
        throw;
    }
}

}  // namespace db
