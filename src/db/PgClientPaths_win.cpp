// The PostgreSQL client's places on Windows (the installer's defaults).
#include <winsock2.h>

#include <QProcessEnvironment>

#include "db/PgClientPaths.h"

namespace db::pgclient {

QString installRoot() {
    return QStringLiteral("C:/Program Files/PostgreSQL");
}

QString psqlProgram() {
    return QStringLiteral("psql.exe");
}

QString userServiceFile() {
    const QString appData =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("APPDATA"));
    return appData.isEmpty() ? QString() : appData + QStringLiteral("/postgresql/.pg_service.conf");
}

QString systemConfigFolder() {
    return QString();
}

bool waitSocket(int fd, bool forReading, int timeoutMs) {
    WSAPOLLFD p{};
    p.fd = static_cast<SOCKET>(fd);
    p.events = forReading ? POLLRDNORM : POLLWRNORM;
    return WSAPoll(&p, 1, timeoutMs) > 0;
}

}  // namespace db::pgclient
