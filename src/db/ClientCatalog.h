// What the installed database client knows, for the settings window's lists: the server
// aliases (PostgreSQL: services of the libpq service files; Oracle: TNS names) and the client
// homes (PostgreSQL: installed client versions; Oracle: the Oracle home).
#pragma once

#include <QList>
#include <QStringList>

#include "db/Dialect.h"

namespace db {

QStringList ServerAliases(Dialect::Kind kind = Dialect::Kind::PostgreSql);
QList<ClientHome> ClientHomes(Dialect::Kind kind = Dialect::Kind::PostgreSql);

}  // namespace db
