/*
 * Gives the exchange login a new password and writes it, encrypted, into the services' connection
 * files. FindFolders must run first, since it fills the file list and the shared-folder flag that
 * PrepareFiles works from; PrepareFiles then makes the password and stages the files, and
 * CommitFiles changes the database and puts them in place. Whatever can be refused early is
 * refused in the first two steps, because the password change cannot be undone by dropping staged
 * files.
 */
#include "exchange/uConnectionFileGenerator.h"

#include <optional>

#include "app/UDataModule.h"
#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "db/Secret.h"
#include "db/Session.h"
#include "exchange/uConnectionFileEntries.h"
#include "exchange/uConnectionFileWriter.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uGeneratePassword.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "platform/system/SecretMemory.h"

namespace exchange {

namespace cf = connection_file;
using platform::services::TSvcStatus;

// A stopped or stopping service, like any state not listed, gives false.
bool ReadsConnectionUntilRestart(TSvcStatus status) {
    switch (status) {
        case platform::services::svsStartPending:
        case platform::services::svsStarted:
        case platform::services::svsContinuePending:
        case platform::services::svsPausePending:
        case platform::services::svsPaused:
            return true;
        default:
            return false;
    }
}

TConnectionFileGenerator::TConnectionFileGenerator(app::TdmMain& dataModule,
                                                   const TDeploymentSettings& deployment)
    : FDataModule(dataModule) {
    // The settings saved before the files are scrambled with this key.
    deployment.ScrambleKey();
    // The lambda keeps its own copies of the pass phrase and cipher settings, so encrypting later
    // does not depend on the deployment object still existing.
    const std::string passphrase = deployment.ConnectionPassphrase().toStdString();
    const platform::CryptoSettings crypto = deployment.CryptoSettings();
    FEncrypt = [passphrase, crypto](const std::string& bytes) {
        return platform::EncryptText(bytes, passphrase, false, true, crypto);
    };
}

TConnectionFileGenerator::~TConnectionFileGenerator() {
    db::wipeSecret(FPassword);
}

// The shared-folder flag is taken from both services whatever the role. The first service without
// a usable folder ends the check with an error.
void TConnectionFileGenerator::FindFolders(int role) {
    FFiles = ServiceConnectionFiles(role);
    FSameFolder = ServicesShareFolder();
    for (const TServiceConnectionFile& file : FFiles) {
        if (file.Folder.isEmpty()) {
            throw comunits::TAppError(lang::Format(lang::rstrConnFileNoService, {file.Service}));
        }
        if (const auto reason = FolderWriteProblem(file.Folder)) {
            throw comunits::TAppError(lang::Format(lang::rstrConnFileFolderNotWritable,
                                                   {file.Service, file.Folder, *reason}));
        }
    }
}

// Text that has no Windows-1251 form is refused before the cipher is called. The byte array is
// wiped as soon as its copy exists, and the copy before the result is examined, so the error path
// leaves neither behind.
QString TConnectionFileGenerator::Encrypted(const QString& text) const {
    std::optional<QByteArray> bytes = comunits::ToAnsi(text);
    if (!bytes) {
        throw comunits::TAppError(lang::Format(lang::rstrdmMainBadUserName, {text}));
    }
    // The clear text (the password, too) is wiped once encrypted.
    std::string plain = bytes->toStdString();
    db::wipeSecret(*bytes);
    const platform::EncryptTextResult result = FEncrypt(plain);
    platform::wipe(plain);
    if (!result.error.empty()) {
        // The services' own wording, for the password as well.
        throw comunits::TAppError(QStringLiteral("Error in encryption username: ") +
                                  QString::fromStdString(result.error));
    }
    return QString::fromStdString(result.cipherText);
}

// Dropping earlier staged files first means a repeated call never mixes two passwords. With no
// files for the role it stops there, and CommitFiles then leaves the database password alone.
void TConnectionFileGenerator::PrepareFiles(const TExchConfigParams& params) {
    FStaged.clear();
    if (FFiles.isEmpty()) {
        return;
    }
    FLogin = FDataModule.GetDefaultUser();
    if (FLogin.isEmpty()) {
        FLogin = QString::fromLatin1(cf::kDefaultExchangeLogin);
    }
    // The services log in with the name as it stands in the file.
    FServerLogin = FDataModule.sesMain().dialect().serverUserName(FLogin);
    FPassword = GeneratePassword(10, true, true, true);
    TConnectionEntries entries;
    entries.OraHome = params.OraHome;
    entries.Server = params.ServerName;
    entries.Scheme = params.Shema;
    entries.UserName = Encrypted(FServerLogin);
    entries.Password = Encrypted(FPassword);
    entries.ExtendedLog = params.OCExtendedLogs;
    for (const TServiceConnectionFile& file : FFiles) {
        // The same entries object serves each file, so the log folders are cleared to keep one
        // service's path out of the next file. For role 3 with separate folders, the import file
        // gets only LogInPath and the export file only LogOutPath; in a shared folder the single
        // import file gets both.
        entries.LogInPath.reset();
        entries.LogOutPath.reset();
        if (file.Import) {
            entries.LogInPath = params.FolderOCInSrvc;
        }
        if (!file.Import || FSameFolder) {
            entries.LogOutPath = params.FolderOut;
        }
        TStagedFile staged{file, {}};
        if (const auto reason = StageConnectionFile(file.File, entries, staged.staged)) {
            throw comunits::TAppError(
                lang::Format(lang::rstrConnFileNotStaged, {file.File, *reason}));
        }
        FStaged.push_back(std::move(staged));
    }
}

QString TConnectionFileGenerator::CommitFiles() {
    if (FStaged.empty()) {
        return {};
    }
    // From here the old password no longer works for the login. If this call throws, no file has
    // been replaced yet.
    FDataModule.ChangePassword(FPassword, FLogin);
    if (FBeforeFilesPlaced) {
        FBeforeFilesPlaced();
    }
    QString files;
    QStringList placed;
    for (TStagedFile& staged : FStaged) {
        std::error_code error;
        if (!staged.staged.commit(error)) {
            QString message = lang::Format(
                lang::rstrConnFileNotWritten,
                {staged.file.File, QString::fromStdString(error.message()), FServerLogin});
            if (!placed.isEmpty()) {
                message += QLatin1Char(' ') + lang::Format(lang::rstrConnFileNewPasswordIn,
                                                           {placed.join(QStringLiteral(", "))});
            }
            // The message is complete before this point because staged refers to an element of the
            // list being cleared. Files placed earlier in the loop stay in place with the new
            // password.
            FStaged.clear();
            throw comunits::TAppError(message);
        }
        // Only the import file, always the first, opens the list without a line break.
        files += (staged.file.Import ? QString() : QStringLiteral("\r\n")) + staged.file.File;
        placed.append(staged.file.File);
    }
    FStaged.clear();
    return files;
}

}  // namespace exchange
