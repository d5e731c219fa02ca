// One exchange service's "Connection.ini": its entries in their fixed order, set through the
// profile semantics on the file's current content, so that sections and keys of others stay.
// The new content is staged beside the file first and put in place later, so that several
// files change together with the database password they carry.
#pragma once

#include <QString>
#include <optional>

#include "system/AtomicFile.h"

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

// Writes the file's whole new content, with the entries set, into a temporary file beside it
// (readable by its owner only when new; an existing file keeps its mode and owner). Empty on
// success, else the system's reason; the file itself is untouched until staged.commit(). A
// file that exists but cannot be read and written is refused, as the profile functions
// refuse it.
std::optional<QString> StageConnectionFile(const QString& fileName,
                                           const TConnectionEntries& entries,
                                           platform::StagedFile& staged);

}  // namespace exchange
