// The SCRAM-SHA-256 password verifier PostgreSQL stores for a role, computed on the client
// (as psql's \password does) so the clear password never appears in SQL text or server logs.
#pragma once

#include <QByteArray>
#include <QString>

namespace db {

class ScramVerifier {
public:
    static constexpr int kIterations = 4096;
    static constexpr int kSaltLength = 16;

    // "SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>" with a random salt.
    static QString compute(const QString& password);
    // The same with a given salt and iteration count (tests, reproducible output).
    static QString compute(const QString& password, const QByteArray& salt, int iterations);

    // The bytes SCRAM hashes: the password prepared with SASLprep (RFC 4013) the way the
    // server and libpq prepare it, or its plain UTF-8 bytes where SASLprep refuses it.
    static QByteArray prepare(const QString& password);
};

}  // namespace db
