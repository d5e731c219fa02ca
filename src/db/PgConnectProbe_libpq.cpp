// The connection probe on libpq.
#include <libpq-fe.h>

#include <QRegularExpression>
#include <vector>

#include "db/PgClientPaths.h"
#include "db/PgConnectProbe.h"

namespace db {

namespace {

// Waits until the connection's socket is ready for what PQconnectPoll asked for.
bool waitSocket(PGconn* conn, bool forReading, int timeoutMs) {
    const int fd = PQsocket(conn);
    if (fd < 0) {
        return false;
    }
    return pgclient::waitSocket(fd, forReading, timeoutMs);
}

}  // namespace

PgProbeResult probePgConnect(const QList<QPair<QByteArray, QByteArray>>& keywords) {
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& kv : keywords) {
        keys.push_back(kv.first.constData());
        values.push_back(kv.second.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    PgProbeResult result;
    PGconn* conn = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!conn) {
        result.outcome = PgProbeResult::Outcome::ClientFailure;
        return result;
    }
    // With this verbosity a server error reads "FATAL:  28P01" whatever the language.
    PQsetErrorVerbosity(conn, PQERRORS_SQLSTATE);
    PostgresPollingStatusType status =
        PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (status == PGRES_POLLING_READING || status == PGRES_POLLING_WRITING) {
        if (!waitSocket(conn, status == PGRES_POLLING_READING, 15000)) {
            break;
        }
        status = PQconnectPoll(conn);
    }
    if (status == PGRES_POLLING_OK) {
        result.outcome = PgProbeResult::Outcome::Connected;
    } else if (PQconnectionNeedsPassword(conn)) {
        result.outcome = PgProbeResult::Outcome::NeedsPassword;
    } else {
        static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5})\\s*$"));
        const auto match = code.match(QString::fromUtf8(PQerrorMessage(conn)));
        if (match.hasMatch()) {
            result.outcome = PgProbeResult::Outcome::ServerError;
            result.sqlState = match.captured(1);
        } else {
            result.outcome = PgProbeResult::Outcome::ClientFailure;
        }
    }
    PQfinish(conn);
    return result;
}

}  // namespace db
