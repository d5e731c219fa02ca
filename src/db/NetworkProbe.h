// Why a database client could not reach its server: the host name, a refused or silent
// port, a missing local socket. Used to give client-side connection failures their Oracle
// numbers without reading the client library's translated texts.
#pragma once

#include <QString>

namespace db {

enum class Reachability {
    Unknown,      // not checked on this system
    Reachable,    // something accepts connections there
    UnknownHost,  // the name does not resolve
    Refused,      // the host answers, nothing listens on the port
    TimedOut,     // no answer (filtered, unreachable network)
    NoSocket,     // no local socket at that path, or nobody behind it
};

Reachability probeTcp(const QString& host, int port, int timeoutMs);
Reachability probeLocalSocket(const QString& path);

}  // namespace db
