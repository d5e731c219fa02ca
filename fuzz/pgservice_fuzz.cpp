// The libpq service file: the services read from any file, written out again in the file's
// format, read back the same.
#include <QFile>
#include <QString>

#include "FuzzSupport.h"
#include "db/PgServiceFile.h"

namespace {

QString pathOf(const char* name) {
    return QString::fromStdU16String((fuzz::scratchFolder() / name).u16string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = pathOf("pg_service.conf");
    fuzz::writeFile(path.toStdU16String(), fuzz::bytesOf(data, size));
    const QList<db::PgServiceFile::Service> services = db::PgServiceFile::read(path);

    QByteArray rewritten;
    for (const db::PgServiceFile::Service& service : services) {
        fuzz::check(!service.name.contains(u'\n'), "a service name holds a line break");
        rewritten += '[' + service.name.toUtf8() + "]\n";
        for (auto it = service.keywords.cbegin(); it != service.keywords.cend(); ++it) {
            fuzz::check(!it.key().isEmpty(), "a keyword without a name");
            rewritten += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
        }
    }
    const QString again = pathOf("pg_service_again.conf");
    fuzz::writeFile(again.toStdU16String(),
                    std::string_view(rewritten.constData(), rewritten.size()));
    const QList<db::PgServiceFile::Service> reread = db::PgServiceFile::read(again);
    fuzz::check(reread.size() == services.size(), "the rewritten file has other services");
    for (qsizetype i = 0; i < services.size(); ++i) {
        fuzz::check(
            reread[i].name == services[i].name && reread[i].keywords == services[i].keywords,
            "a service read back differently");
    }
    return 0;
}
