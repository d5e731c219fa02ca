// One exchange service's "Connection.ini": its entries in their fixed order, set through the
// profile semantics on the file's current content, so that sections and keys of others stay.
// The new content is staged beside the file first and put in place later, so that several
// files change together with the database password they carry.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "platform/system/AtomicFile.h"

namespace exchange {

struct TConnectionEntries {
    int OraHome = 0;
    QString Server;
    QString Scheme;
    // Cipher texts of the login and its password, as hexadecimal digits.
    QString UserName;
    QString Password;
    // Log folders; a folder left out is not written.
    std::optional<QString> LogInPath;
    std::optional<QString> LogOutPath;
    bool ExtendedLog = false;
};

// The folder part of a program's path, with its final separator; empty for an empty path.
QString FolderOfProgram(const QString& program);

// The folder of an installed service's program (the service named as the console names it,
// looked up in upper case); empty when its program path cannot be read.
QString ServiceFolder(const char* service);

// The connection file each service of the role reads: the import service's for roles 1 and
// 3, the export service's for 2 and 3, once when both services share a folder. A service
// whose program path cannot be read has an empty folder and file.
struct TServiceConnectionFile {
    QString Service;
    QString File;
    QString Folder;
    bool Import = false;
};
QList<TServiceConnectionFile> ServiceConnectionFiles(int role);

// Both services' programs are in one folder (the import service's file then also names the
// export log folder).
bool ServicesShareFolder();

// Why the console cannot create a file in the folder; nothing when it can.
std::optional<QString> FolderWriteProblem(const QString& folder);

// Writes the file's whole new content, with the entries set, into a temporary file beside it
// (readable by its owner only when new; an existing file keeps its mode and owner). Empty on
// success, else the system's reason; the file itself is untouched until staged.commit(). A
// file that exists but cannot be read and written is refused, as the profile functions
// refuse it.
std::optional<QString> StageConnectionFile(const QString& fileName,
                                           const TConnectionEntries& entries,
                                           platform::StagedFile& staged);

}  // namespace exchange
