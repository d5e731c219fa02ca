// Asks libpq once more why a connection failed. The Qt driver only passes on libpq's text,
// which follows the user's language; the probe gets the server's SQLSTATE and libpq's own
// "a password was needed" flag instead, so the error number never depends on the locale.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace db {

struct PgProbeResult {
    enum class Outcome {
        Unavailable,    // built without libpq: nothing learnt
        Connected,      // the second attempt worked (the first failure was passing)
        ServerError,    // the server refused with a SQLSTATE
        NeedsPassword,  // the server asked for a password and none was given
        ClientFailure,  // libpq failed before the server answered (host, network, socket)
    };
    Outcome outcome = Outcome::Unavailable;
    QString sqlState;
};

PgProbeResult probePgConnect(const QList<QPair<QByteArray, QByteArray>>& keywords);

}  // namespace db
