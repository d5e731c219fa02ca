/*
 * Finds where each exchange service keeps its connection file and prepares new content for it. The
 * folder comes from the service's program path, and the file name is appended to that folder's
 * text, so the final separator must survive. Problems with folders and files come back as a reason
 * text for the caller to word, with an empty optional meaning success.
 */
#include "exchange/uConnectionFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <system_error>

#include "app/UDataModule.h"
#include "comunits/uKvrBaseForm.h"
#include "exchange/uConfigValues.h"
#include "exchange/uConnectionFileEntries.h"
#include "lang/StringTable.h"
#include "platform/ini/IniFile.h"

namespace exchange {

namespace cf = connection_file;

// Both separators are accepted and the later one wins: "C:\Svc\a.exe" has its last at index 6, so
// the first 7 characters, "C:\Svc\", are kept. Without a separator both searches give -1 and the
// result is empty.
QString FolderOfProgram(const QString& program) {
    const qsizetype cut =
        std::max(program.lastIndexOf(QLatin1Char('/')), program.lastIndexOf(QLatin1Char('\\')));
    return program.left(cut + 1);
}

QString ServiceFolder(const char* service) {
    return FolderOfProgram(comunits::GetServiceImagePath(QString::fromLatin1(service).toUpper()));
}

QList<TServiceConnectionFile> ServiceConnectionFiles(int role) {
    const auto fileOf = [](const char* service, bool import) {
        const QString folder = ServiceFolder(service);
        TServiceConnectionFile file{QString::fromLatin1(service), QString(), QString(), import};
        if (!folder.trimmed().isEmpty()) {
            file.Folder = folder;
            file.File = folder + QLatin1String(cf::kFileName);
        }
        return file;
    };
    QList<TServiceConnectionFile> files;
    if (RoleImports(role)) {
        files.append(fileOf(app::kImportService, true));
    }
    if (RoleExports(role)) {
        const TServiceConnectionFile exportFile = fileOf(app::kExportService, false);
        // An export entry without a path is kept even beside an import entry without one, so that
        // the caller can still report the export service as missing. Otherwise paths are compared
        // as exact text.
        if (files.isEmpty() || exportFile.File.isEmpty() || exportFile.File != files[0].File) {
            files.append(exportFile);
        }
    }
    return files;
}

bool ServicesShareFolder() {
    return ServiceFolder(app::kImportService) == ServiceFolder(app::kExportService);
}

std::optional<QString> FolderWriteProblem(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return lang::rstrConnFileNoFolder;
    }
    // A file of a unique name, so that nothing of the folder's own is touched.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("temp.XXXXXX.tmp")));
    // The probe file is deleted when it goes out of scope.
    if (!probe.open()) {
        return probe.errorString();
    }
    return std::nullopt;
}

std::optional<QString> StageConnectionFile(const QString& fileName,
                                           const TConnectionEntries& entries,
                                           platform::StagedFile& staged) {
    // The file is replaced by a renamed copy, which a read-only file would not stop, and an
    // unreadable one would lose the entries of others: ask the file itself (opening it for
    // reading and writing changes nothing).
    if (QFileInfo::exists(fileName)) {
        // Opening for reading and writing would create a missing file, hence the existence test
        // around it. The handle closes at the end of this block, before the content is read and
        // staged.
        QFile file(fileName);
        if (!file.open(QIODevice::ReadWrite)) {
            return file.errorString();
        }
    }
    const std::filesystem::path path(fileName.toStdU16String());
    platform::IniFile ini(path);
    // The entries must collect in memory, since the finished content is taken from contentBytes
    // and the real file has to stay unchanged until commit.
    ini.holdWrites();
    const auto write = [&ini](const char* section, const char* key, const QString& value) {
        return ini.writeString(section, key, value.toStdString());
    };
    // The chain stops at the first failed write, so lastWriteError belongs to that entry. A log
    // folder that is not given counts as success and leaves any existing entry for it as it was.
    const bool written =
        write(cf::kConnectionSection, cf::kOraHome, QString::number(entries.OraHome)) &&
        write(cf::kConnectionSection, cf::kServer, entries.Server) &&
        write(cf::kConnectionSection, cf::kScheme, entries.Scheme) &&
        write(cf::kConnectionSection, cf::kUserName, entries.UserName) &&
        write(cf::kConnectionSection, cf::kPassword, entries.Password) &&
        (!entries.LogInPath || write(cf::kLogSection, cf::kLogInPath, *entries.LogInPath)) &&
        (!entries.LogOutPath || write(cf::kLogSection, cf::kLogOutPath, *entries.LogOutPath)) &&
        write(cf::kLogSection, cf::kExtendedLog,
              entries.ExtendedLog ? QStringLiteral("1") : QStringLiteral("0"));
    if (!written) {
        return QString::fromStdString(ini.lastWriteError().message());
    }
    std::error_code error;
    if (!staged.stage(path, ini.contentBytes(), platform::FileAccess::Private, error)) {
        return QString::fromStdString(error.message());
    }
    return std::nullopt;
}

}  // namespace exchange
