// What the installed database client knows.
#include "db/ClientCatalog.h"

namespace db {

QStringList ServerAliases(Dialect::Kind kind) {
    return Dialect::get(kind).serverAliases();
}

QList<ClientHome> ClientHomes(Dialect::Kind kind) {
    return Dialect::get(kind).clientHomes();
}

}  // namespace db
