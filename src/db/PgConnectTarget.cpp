// Where a PostgreSQL session connects.
#include "db/PgConnectTarget.h"

#include <QProcessEnvironment>

#include "db/PgServiceFile.h"

namespace db {

PgConnectTarget PgConnectTarget::fromServerName(const QString& server) {
    PgConnectTarget target;
    const QString name = server.trimmed();
    if (name.isEmpty()) {
        return target;
    }
    if (PgServiceFile::find(name)) {
        target.service = name;
        return target;
    }
    QString rest = name;
    // A socket folder may hold "/" itself: only a "/" after its port separates a database.
    const bool socketFolder = rest.startsWith(u'/');
    qsizetype slash = -1;
    if (socketFolder) {
        const qsizetype colon = rest.lastIndexOf(u':');
        slash = colon < 0 ? -1 : rest.indexOf(u'/', colon);
    } else {
        slash = rest.indexOf(u'/');
    }
    if (slash >= 0) {
        target.database = rest.mid(slash + 1);
        rest.truncate(slash);
    }
    if (rest.startsWith(u'[')) {  // [IPv6 address]:port
        const qsizetype close = rest.indexOf(u']');
        if (close > 0) {
            target.host = rest.mid(1, close - 1);
            rest = rest.mid(close + 1);
            if (rest.startsWith(u':')) {
                bool ok = false;
                const int port = rest.mid(1).toInt(&ok);
                target.port = ok ? port : -1;
            }
            return target;
        }
    }
    const qsizetype colon = rest.lastIndexOf(u':');
    bool ok = false;
    const int port = colon >= 0 ? rest.mid(colon + 1).toInt(&ok) : 0;
    if (colon >= 0 && ok && rest.count(u':') == 1) {
        target.port = port;
        rest.truncate(colon);
    }
    target.host = rest;
    return target;
}

QList<QPair<QByteArray, QByteArray>> PgConnectTarget::keywords(const QString& userName,
                                                               const QString& password) const {
    QList<QPair<QByteArray, QByteArray>> list;
    auto add = [&list](const char* key, const QString& value) {
        if (!value.isEmpty()) {
            list.append({QByteArray(key), value.toUtf8()});
        }
    };
    add("service", service);
    add("host", host);
    if (port > 0) {
        add("port", QString::number(port));
    }
    add("dbname", database);
    add("user", userName);
    add("password", password);
    add("connect_timeout", QString::number(kConnectTimeoutSeconds));
    add("application_name", QString::fromLatin1(kApplicationName));
    return list;
}

QString PgConnectTarget::effectiveHost() const {
    if (!host.isEmpty()) {
        return host;
    }
    if (!service.isEmpty()) {
        if (const auto keys = PgServiceFile::find(service)) {
            const QString fromService = keys->value(QStringLiteral("host"));
            if (!fromService.isEmpty()) {
                return fromService.section(u',', 0, 0);
            }
        }
    }
    return QProcessEnvironment::systemEnvironment()
        .value(QStringLiteral("PGHOST"))
        .section(u',', 0, 0);
}

int PgConnectTarget::effectivePort() const {
    if (port > 0) {
        return port;
    }
    QString text;
    if (!service.isEmpty()) {
        if (const auto keys = PgServiceFile::find(service)) {
            text = keys->value(QStringLiteral("port"));
        }
    }
    if (text.isEmpty()) {
        text = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PGPORT"));
    }
    bool ok = false;
    const int value = text.section(u',', 0, 0).toInt(&ok);
    return ok && value > 0 ? value : 5432;
}

}  // namespace db
