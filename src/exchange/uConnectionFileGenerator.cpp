#include "exchange/uConnectionFileGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <optional>

#include "app/UDataModule.h"
#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "db/Session.h"
#include "exchange/uConfigValues.h"
#include "exchange/uConnectionFileEntries.h"
#include "exchange/uConnectionFileWriter.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uGeneratePassword.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

namespace exchange {

namespace cf = connection_file;
using platform::services::TSvcStatus;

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

namespace {

// Why the console cannot write into a folder; empty when it can.
std::optional<QString> FolderNotWritable(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return lang::rstrConnFileNoFolder;
    }
    // A file of a unique name, so that nothing of the folder's own is touched.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("temp.XXXXXX.tmp")));
    if (!probe.open()) {
        return probe.errorString();
    }
    return std::nullopt;
}

}  // namespace

TConnectionFileGenerator::TConnectionFileGenerator(app::TdmMain& dataModule,
                                                   const TDeploymentSettings& deployment)
    : FDataModule(dataModule) {
    // The settings saved before the files are scrambled with this key.
    deployment.ScrambleKey();
    const std::string passphrase = deployment.ConnectionPassphrase().toStdString();
    const platform::CryptoSettings crypto = deployment.CryptoSettings();
    FEncrypt = [passphrase, crypto](const std::string& bytes) {
        return platform::EncryptText(bytes, passphrase, false, true, crypto);
    };
}

void TConnectionFileGenerator::FindFolders(int role) {
    FRole = role;
    FImportFolder = ServiceFolder(app::kImportService);
    FExportFolder = ServiceFolder(app::kExportService);
    const struct {
        bool used;
        const char* service;
        const QString& folder;
    } services[] = {{RoleImports(role), app::kImportService, FImportFolder},
                    {RoleExports(role), app::kExportService, FExportFolder}};
    for (const auto& s : services) {
        if (!s.used) {
            continue;
        }
        const QString service = QString::fromLatin1(s.service);
        if (s.folder.isEmpty()) {
            throw comunits::TAppError(lang::Format(lang::rstrConnFileNoService, {service}));
        }
        if (const auto reason = FolderNotWritable(s.folder)) {
            throw comunits::TAppError(
                lang::Format(lang::rstrConnFileFolderNotWritable, {service, s.folder, *reason}));
        }
    }
}

QString TConnectionFileGenerator::Encrypted(const QString& text) const {
    const std::optional<QByteArray> bytes = comunits::ToAnsi(text);
    if (!bytes) {
        throw comunits::TAppError(lang::Format(lang::rstrdmMainBadUserName, {text}));
    }
    const platform::EncryptTextResult result = FEncrypt(bytes->toStdString());
    if (!result.error.empty()) {
        // The services' own wording, for the password as well.
        throw comunits::TAppError(QStringLiteral("Error in encryption username: ") +
                                  QString::fromStdString(result.error));
    }
    return QString::fromStdString(result.cipherText);
}

void TConnectionFileGenerator::Stage(const QString& folder, const TConnectionEntries& entries) {
    TStagedFile staged{folder + QString::fromLatin1(cf::kFileName), {}};
    if (const auto reason = StageConnectionFile(staged.fileName, entries, staged.file)) {
        throw comunits::TAppError(
            lang::Format(lang::rstrConnFileNotStaged, {staged.fileName, *reason}));
    }
    FStaged.push_back(std::move(staged));
}

void TConnectionFileGenerator::PrepareFiles(const TExchConfigParams& params) {
    FStaged.clear();
    const bool sameFolder = FImportFolder == FExportFolder;
    const bool importFile = RoleImports(FRole);
    const bool exportFile = RoleExports(FRole) && !(importFile && sameFolder);
    if (!importFile && !exportFile) {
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
    if (importFile) {
        entries.LogInPath = params.FolderOCInSrvc;
        if (sameFolder) {
            entries.LogOutPath = params.FolderOut;
        }
        Stage(FImportFolder, entries);
    }
    if (exportFile) {
        entries.LogInPath.reset();
        entries.LogOutPath = params.FolderOut;
        Stage(FExportFolder, entries);
    }
}

QString TConnectionFileGenerator::CommitFiles() {
    if (FStaged.empty()) {
        return {};
    }
    FDataModule.ChangePassword(FPassword, FLogin);
    if (FBeforeFilesPlaced) {
        FBeforeFilesPlaced();
    }
    QString files;
    QStringList placed;
    const bool importFirst = RoleImports(FRole);
    for (TStagedFile& staged : FStaged) {
        std::error_code error;
        if (!staged.file.commit(error)) {
            QString message = lang::Format(
                lang::rstrConnFileNotWritten,
                {staged.fileName, QString::fromStdString(error.message()), FServerLogin});
            if (!placed.isEmpty()) {
                message += QLatin1Char(' ') + lang::Format(lang::rstrConnFileNewPasswordIn,
                                                           {placed.join(QStringLiteral(", "))});
            }
            FStaged.clear();
            throw comunits::TAppError(message);
        }
        // Only the import file, always the first, opens the list without a line break.
        const bool importFile = importFirst && placed.isEmpty();
        files += (importFile ? QString() : QStringLiteral("\r\n")) + staged.fileName;
        placed.append(staged.fileName);
    }
    FStaged.clear();
    return files;
}

}  // namespace exchange
