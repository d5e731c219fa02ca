// Where a PostgreSQL session connects: a service of the service files, or a server name read
// as host[:port][/dbname].
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace db {

struct PgConnectTarget {
    QString service;   // set when the server name is a known service
    QString host;      // host name, address, or socket folder (starts with "/")
    int port = -1;     // -1: libpq's default
    QString database;  // empty: libpq's default

    static PgConnectTarget fromServerName(const QString& server);

    // The libpq keywords of a connection to this target (password only when not empty).
    QList<QPair<QByteArray, QByteArray>> keywords(const QString& userName,
                                                  const QString& password) const;

    // Host and port libpq will use after applying the service and the PGHOST/PGPORT
    // defaults; an empty host means the default socket folder.
    QString effectiveHost() const;
    int effectivePort() const;
};

// Keywords every connection of the console adds.
inline constexpr int kConnectTimeoutSeconds = 10;
inline constexpr const char* kApplicationName = "kvr_oc_vezad";

}  // namespace db
