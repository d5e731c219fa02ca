// Where a PostgreSQL client installation keeps its files on this system, and how to wait
// for a client socket. One implementation per OS.
#pragma once

#include <QString>

namespace db::pgclient {

// The folder with one folder per installed client version ("15/bin/psql").
QString installRoot();
// The file name of psql in a version's bin folder.
QString psqlProgram();
// The user's own service file when PGSERVICEFILE is not set; empty when there is none.
QString userServiceFile();
// The system service folder when PGSYSCONFDIR is not set; empty when there is none.
QString systemConfigFolder();
// True when the socket is ready for reading (or writing) within the time.
bool waitSocket(int fd, bool forReading, int timeoutMs);

}  // namespace db::pgclient
