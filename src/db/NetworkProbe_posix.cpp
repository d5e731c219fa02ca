// Reachability checks with POSIX sockets.
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "db/NetworkProbe.h"

namespace db {

namespace {

// One connect attempt to one address, with a timeout.
Reachability tryAddress(const addrinfo& ai, int timeoutMs) {
    const int fd = socket(ai.ai_family, ai.ai_socktype, ai.ai_protocol);
    if (fd < 0) {
        return Reachability::Unknown;
    }
    // Non-blocking mode lets connect() return at once with EINPROGRESS, so that poll() can limit
    // the wait to timeoutMs.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    Reachability result = Reachability::Reachable;
    if (connect(fd, ai.ai_addr, ai.ai_addrlen) != 0) {
        if (errno == EINPROGRESS) {
            pollfd p{};
            p.fd = fd;
            p.events = POLLOUT;
            // Zero means the time ran out, a negative value that poll() failed; both count as no
            // answer.
            if (poll(&p, 1, timeoutMs) <= 0) {
                result = Reachability::TimedOut;
            } else {
                int err = 0;
                socklen_t len = sizeof err;
                // Being writable only says that the attempt has ended; SO_ERROR holds its outcome,
                // 0 for success.
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                result = err == 0              ? Reachability::Reachable
                         : err == ECONNREFUSED ? Reachability::Refused
                                               : Reachability::TimedOut;
            }
        } else {
            result = errno == ECONNREFUSED ? Reachability::Refused : Reachability::TimedOut;
        }
    }
    close(fd);
    return result;
}

}  // namespace

// Tries the resolved addresses in turn until one accepts, each with its own timeoutMs, so two
// silent addresses take twice that long. If none accepts, the last one decides: a refusal followed
// by silence gives TimedOut.
Reachability probeTcp(const QString& host, int port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    if (getaddrinfo(name.constData(), service.constData(), &hints, &found) != 0 || !found) {
        return Reachability::UnknownHost;
    }
    Reachability result = Reachability::TimedOut;
    for (const addrinfo* ai = found; ai; ai = ai->ai_next) {
        result = tryAddress(*ai, timeoutMs);
        if (result == Reachability::Reachable) {
            break;
        }
    }
    freeaddrinfo(found);
    return result;
}

Reachability probeLocalSocket(const QString& path) {
    const QByteArray bytes = path.toLocal8Bit();
    sockaddr_un addr{};
    // A path as long as the array is refused too, which leaves room for the terminating zero that
    // the cleared addr already holds.
    if (bytes.size() >= static_cast<qsizetype>(sizeof addr.sun_path)) {
        return Reachability::NoSocket;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        return Reachability::Unknown;
    }
    // A missing file and a socket nobody listens on both end as NoSocket.
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok ? Reachability::Reachable : Reachability::NoSocket;
}

}  // namespace db
