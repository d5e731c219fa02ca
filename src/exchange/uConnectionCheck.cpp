#include "exchange/uConnectionCheck.h"

#include <QObject>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "app/UDataModule.h"
#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "comunits/uKvrBaseForm.h"
#include "comunits/uOraFunctions.h"
#include "db/Error.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/Secret.h"
#include "db/Session.h"
#include "exchange/uConnectionFileEntries.h"
#include "exchange/uConnectionFileWriter.h"
#include "exchange/uDeploymentSettings.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "platform/crypto/EnDeCrypt.h"
#include "platform/ini/IniFile.h"

namespace exchange {
namespace {

namespace entry = connection_file;

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

// Only a file that exists and opens is read: the INI reader takes a missing or unreadable
// file for an empty one, which would pass for a file without entries.
void requireReadable(const std::filesystem::path& file) {
    std::error_code status;
    if (!std::filesystem::exists(file, status) && !status) {
        throw comunits::TAppError(lang::Format(lang::rstrConnFileMissing, {pathText(file)}));
    }
    QString reason;
    if (status) {
        reason = QString::fromStdString(status.message());
    } else if (std::filesystem::is_directory(file, status)) {
        reason = QString::fromStdString(std::make_error_code(std::errc::is_a_directory).message());
    } else {
        std::ifstream probe(file, std::ios::binary);
        if (probe) {
            return;
        }
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    throw comunits::TAppError(lang::Format(lang::rstrConnFileUnreadable, {pathText(file), reason}));
}

class TFileReader {
public:
    TFileReader(const std::filesystem::path& file, const TDeploymentSettings& deployment)
        : FFile(file),
          FDeployment(deployment),
          FPassphrase(deployment.ConnectionPassphrase().toStdString()),
          FCrypto(deployment.CryptoSettings()),
          FIni(file) {}

    // The entry's text; a missing or empty one is refused.
    std::string Value(const char* key) const {
        const auto value = FIni.readValue(entry::kConnectionSection, key);
        if (!value || value->empty()) {
            throw comunits::TAppError(lang::Format(
                lang::rstrConnFileNoEntry,
                {pathText(FFile), QLatin1String(entry::kConnectionSection), QLatin1String(key)}));
        }
        return *value;
    }

    [[noreturn]] void RefuseValue(const char* key, const QString& value) const {
        throw comunits::TAppError(
            lang::Format(lang::rstrConnFileBadValue, {QLatin1String(entry::kConnectionSection),
                                                      QLatin1String(key), pathText(FFile), value}));
    }

    // The client home the file names, 0 to 6.
    int Home() const {
        const std::string text = Value(entry::kOraHome);
        if (text.size() != 1 || text[0] < '0' || text[0] > '6') {
            RefuseValue(entry::kOraHome, QString::fromStdString(text));
        }
        return text[0] - '0';
    }

    // An encrypted entry, decrypted as the services decrypt it. Nothing of the value or of
    // what it decrypts to goes into a message: it may be the password.
    QString Decrypted(const char* key) const {
        const std::string hex = Value(key);
        const auto result = platform::DecryptText(hex, FPassphrase, FCrypto);
        if (result.plainText) {
            return comunits::FromAnsi(QByteArray::fromStdString(*result.plainText));
        }
        if (result.error.rfind(platform::crypt_prefix::Decrypt, 0) == 0 &&
            result.error.find("NTE_BAD_DATA") != std::string::npos) {
            RefuseKey(key);
        }
        throw comunits::TAppError(
            lang::Format(lang::rstrConnFileNotCipher,
                         {QLatin1String(entry::kConnectionSection), QLatin1String(key),
                          pathText(FFile), QString::fromStdString(result.error)}));
    }

    // The entry did not decrypt under the deployment's keys.
    [[noreturn]] void RefuseKey(const char* key) const {
        throw comunits::TAppError(
            lang::Format(lang::rstrConnFileWrongKey,
                         {QLatin1String(entry::kConnectionSection), QLatin1String(key),
                          pathText(FFile), pathText(FDeployment.FileName())}));
    }

private:
    const std::filesystem::path& FFile;
    const TDeploymentSettings& FDeployment;
    // Read once from the deployment settings, which read their file at each call.
    const std::string FPassphrase;
    const platform::CryptoSettings FCrypto;
    platform::IniFile FIni;
};

// Reads the file and checks what the session would refuse; a problem raises TAppError.
TConnectionFileLogin ReadUsable(const std::filesystem::path& file,
                                const TDeploymentSettings& deployment, const db::Dialect& dialect) {
    requireReadable(file);
    const TFileReader reader(file, deployment);
    TConnectionFileLogin login;
    login.OraHome = reader.Home();
    login.Server = QString::fromStdString(reader.Value(entry::kServer));
    login.Scheme = QString::fromStdString(reader.Value(entry::kScheme));
    // The scheme goes into SQL text.
    if (!dialect.isPlainIdentifier(login.Scheme)) {
        reader.RefuseValue(entry::kScheme, login.Scheme);
    }
    login.UserName = reader.Decrypted(entry::kUserName);
    // A wrong key passes the padding check now and then; the login it gives is no name then.
    if (!dialect.isPlainIdentifier(login.UserName)) {
        reader.RefuseKey(entry::kUserName);
    }
    login.Password = reader.Decrypted(entry::kPassword);
    return login;
}

TConnectionCheck Failed(const QString& serverText) {
    return {TConnectionCheckResult::ccFailed,
            lang::rstrConnectError + serverText + QStringLiteral("\r\n") + lang::rstrCheckSchema};
}

// Logs in as the services would and reads what they read first.
TConnectionCheck CheckLogin(const TConnectionFileLogin& login, db::Dialect::Kind dialect) {
    db::Session session(dialect);
    session.setObjectName(QStringLiteral("osConnectionCheck"));
    session.setServer(login.Server);
    // The file holds the name as the server knows it, as the services give it.
    session.setUserName(session.dialect().exactUserName(login.UserName));
    session.setPassword(login.Password);
    session.setHome(login.OraHome);
    session.setLoginPrompt(false);
    session.setErrorHandler([&session](db::Error& error) {
        app::TranslateServerError(error, session.dialect().isPrivilegeError(error));
    });
    try {
        session.connect();
        // Children of an owner of their own, so nothing of the application's binds them.
        QObject owner;
        auto* version = new db::Query(&owner);
        version->setName(QStringLiteral("oqKVROCVersion"));
        version->setSql(QString::fromLatin1(app::kVersionQuerySql));
        auto* package = new db::Package(&owner);
        package->setName(QStringLiteral("opKVRExportOutPack"));
        package->setQualifiedName(login.Scheme + QLatin1Char('.') +
                                  QString::fromLatin1(app::kExportOutPack));
        comunits::SetComponentsSession(owner, &session);
        comunits::SetComponentShema(*version, login.Scheme);
        app::ReadDBVersion(*version);
        package->callFunction(QStringLiteral("CHECK_LNR"));
    } catch (const db::Error& error) {
        const bool missing = (error.code() == 942 || error.code() == 4043) &&
                             !session.dialect().isPrivilegeError(error);
        if (session.connected() && missing) {
            return {TConnectionCheckResult::ccFailed, lang::rstrNoKVR};
        }
        return Failed(error.message());
    } catch (const std::exception& error) {
        return Failed(QString::fromUtf8(error.what()));
    }
    return {TConnectionCheckResult::ccConnected, lang::rstrConnectTrue};
}

}  // namespace

TConnectionFileLogin ReadConnectionFile(const std::filesystem::path& file,
                                        const TDeploymentSettings& deployment,
                                        db::Dialect::Kind dialect) {
    return ReadUsable(file, deployment, db::Dialect::get(dialect));
}

TConnectionCheck CheckConnectionFile(const std::filesystem::path& file,
                                     const TDeploymentSettings& deployment,
                                     db::Dialect::Kind dialect) {
    TConnectionFileLogin login;
    try {
        login = ReadConnectionFile(file, deployment, dialect);
    } catch (const comunits::TAppError& error) {
        return {TConnectionCheckResult::ccUnreadable, QString::fromUtf8(error.what())};
    }
    TConnectionCheck check = CheckLogin(login, dialect);
    db::wipeSecret(login.Password);
    return check;
}

}  // namespace exchange
