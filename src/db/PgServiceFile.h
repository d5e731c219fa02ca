// The libpq connection service files: the PostgreSQL counterpart of server aliases.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {

class PgServiceFile {
public:
    // The files libpq reads, in its order: PGSERVICEFILE (or the user's ~/.pg_service.conf,
    // %APPDATA%\postgresql\.pg_service.conf on Windows), then PGSYSCONFDIR/pg_service.conf
    // (or the system folder the distribution's libpq was built with).
    static QStringList searchPaths();

    // Service names of all files, in file order, each once (names are case-sensitive).
    static QStringList serviceNames();
    // The keywords of the first service of that name; none when no file defines it.
    static std::optional<QMap<QString, QString>> find(const QString& name);

    // One file: services in file order with their keywords.
    struct Service {
        QString name;
        QMap<QString, QString> keywords;
    };
    static QList<Service> read(const QString& path);
};

}  // namespace db
