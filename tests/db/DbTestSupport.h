// Sessions on the test cluster for the db suites: the operator's and the superuser's.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>

#include "db/Session.h"

namespace dbtest {

// "host:port/dbname" of the test cluster, the server name form the console accepts.
QString serverName();
QString scheme();  // the first installed scheme ("VARDOMEX5")

// To the test database, or another one of the cluster.
std::unique_ptr<db::Session> connect(const QString& user, const QString& password,
                                     const QString& database = QString());
std::unique_ptr<db::Session> operatorSession();
std::unique_ptr<db::Session> superSession();

// A login of the operator's rights whose server default is standard_conforming_strings =
// off, so that a backslash in a quoted text escapes the quote unless the session says
// otherwise. Each suite names a role of its own: suites run in parallel.
std::unique_ptr<db::Session> backslashEscapingSession(const QString& role);

// Runs a statement as superuser (setting up roles and data); the first value of the first
// row comes back.
QVariant superExec(const QString& sql);

// Ends the server side of a session without the session knowing, as a server that stops
// would: whatever still talks to the server after this fails.
void cutServerSession(db::Session& session);

// A port on the loopback address nothing listens on.
int closedPort();

}  // namespace dbtest
