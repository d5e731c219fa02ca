// The PostgreSQL client's places on POSIX systems (Debian's layout first).
#include <poll.h>

#include <QDir>

#include "db/PgClientPaths.h"

namespace db::pgclient {

QString installRoot() {
    return QStringLiteral("/usr/lib/postgresql");
}

QString psqlProgram() {
    return QStringLiteral("psql");
}

QString userServiceFile() {
    return QDir::homePath() + QStringLiteral("/.pg_service.conf");
}

QString systemConfigFolder() {
    // Debian's libpq is built with this folder; other systems use /etc.
    return QDir(QStringLiteral("/etc/postgresql-common")).exists()
               ? QStringLiteral("/etc/postgresql-common")
               : QStringLiteral("/etc");
}

bool waitSocket(int fd, bool forReading, int timeoutMs) {
    pollfd p{};
    p.fd = fd;
    p.events = forReading ? POLLIN : POLLOUT;
    return poll(&p, 1, timeoutMs) > 0;
}

}  // namespace db::pgclient
