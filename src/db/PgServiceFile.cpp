// The libpq connection service files.
#include "db/PgServiceFile.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include "db/PgClientPaths.h"

namespace db {

// Finds the connection service files and parses them into named sets of keywords. The list of
// names and the lookup by name both walk searchPaths in order and hand each path to read, so a
// service in an earlier file hides one of the same name further on. Nothing is cached: the
// environment and the files are read again on each call, and an edited file counts from the next
// one.
QStringList PgServiceFile::searchPaths() {
    const auto env = QProcessEnvironment::systemEnvironment();
    QStringList paths;
    const QString userFile = env.value(QStringLiteral("PGSERVICEFILE"));
    if (!userFile.isEmpty()) {
        paths.append(userFile);
    } else {
        const QString own = pgclient::userServiceFile();
        if (!own.isEmpty()) {
            paths.append(own);
        }
    }
    QString sysconf = env.value(QStringLiteral("PGSYSCONFDIR"));
    if (sysconf.isEmpty()) {
        sysconf = pgclient::systemConfigFolder();
    }
    if (!sysconf.isEmpty()) {
        paths.append(sysconf + QStringLiteral("/pg_service.conf"));
    }
    return paths;
}

// A file that cannot be opened gives an empty list, the same as an empty file. searchPaths does
// not check that its files exist, so callers rely on this.
QList<PgServiceFile::Service> PgServiceFile::read(const QString& path) {
    QList<Service> services;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return services;
    }
    // libpq's format: "[name]" starts a service, "keyword=value" lines follow, "#" starts
    // a comment line; blanks around lines are ignored.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // "[sales]" has 7 characters, and mid(1, 5) leaves "sales". "[]" still starts a
            // service, with an empty name, so its keywords do not end up in the service before it.
            services.append(Service{line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Drops lines without "=" (eq is -1), lines with nothing before it (eq is 0), and keywords
        // ahead of the first header, which belong to no service. The split is at the first "=", so
        // "options=-c a=b" keeps "-c a=b" as its value. A repeated keyword overwrites the earlier
        // one.
        if (eq > 0 && !services.isEmpty()) {
            services.last().keywords.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }
    return services;
}

QStringList PgServiceFile::serviceNames() {
    QStringList names;
    for (const QString& path : searchPaths()) {
        for (const Service& service : read(path)) {
            if (!service.name.isEmpty() && !names.contains(service.name)) {
                names.append(service.name);
            }
        }
    }
    return names;
}

// An empty name is refused at once, otherwise it would match a "[]" section. The first match ends
// the search; keywords of a later service with the same name are not merged in.
std::optional<QMap<QString, QString>> PgServiceFile::find(const QString& name) {
    if (name.isEmpty()) {
        return std::nullopt;
    }
    for (const QString& path : searchPaths()) {
        for (const Service& service : read(path)) {
            if (service.name == name) {
                return service.keywords;
            }
        }
    }
    return std::nullopt;
}

}  // namespace db
