// The connection check: reads a "Connection.ini" as the exchange services read it, decrypts
// their login with the deployment's pass phrase, logs in with it on a session of its own and
// checks that the scheme holds the exchange objects. The decrypted password is never shown.
#pragma once

#include <QList>
#include <QString>
#include <filesystem>

#include "db/Dialect.h"
#include "exchange/uConnectionFileWriter.h"

namespace exchange {

class TDeploymentSettings;

// What a service finds in its connection file, decrypted.
struct TConnectionFileLogin {
    int OraHome = 0;
    QString Server;
    QString Scheme;
    QString UserName;
    QString Password;
};

// The exit codes of the check without a window, too.
enum class TConnectionCheckResult {
    ccConnected = 0,   // the login works and the scheme holds the exchange objects
    ccFailed = 1,      // the login fails, or the scheme lacks the objects
    ccUnreadable = 2,  // the file, or the deployment settings to decrypt it, are unusable
};

struct TConnectionCheck {
    TConnectionCheckResult Result = TConnectionCheckResult::ccUnreadable;
    // The answer in the interface language. A file problem names the file; the answer of a
    // login does not (the caller shows which file it checked).
    QString Message;
};

// Reads and decrypts the file. Raises comunits::TAppError naming the file, the entry and
// what to do when the file is missing or unreadable, an entry is missing or not usable (a
// scheme or decrypted login that is no plain name of the dialect), or an encrypted entry does
// not decrypt; the deployment settings raise their own refusals.
TConnectionFileLogin ReadConnectionFile(const std::filesystem::path& file,
                                        const TDeploymentSettings& deployment,
                                        db::Dialect::Kind dialect);

// The whole check of one file.
TConnectionCheck CheckConnectionFile(const std::filesystem::path& file,
                                     const TDeploymentSettings& deployment,
                                     db::Dialect::Kind dialect);

}  // namespace exchange
