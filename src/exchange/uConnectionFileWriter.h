// One exchange service's "Connection.ini": its entries written one by one in their fixed
// order, through the profile semantics, so that sections and keys of others stay.
#pragma once

#include <QString>
#include <optional>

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

// Writes the entries into the file (created when missing). Empty on success, else the
// system's reason; the entries before the failing one are then in the file. A file that
// exists but may not be written is refused before anything is written, as the profile
// functions refuse it.
std::optional<QString> WriteConnectionFile(const QString& fileName,
                                           const TConnectionEntries& entries);

}  // namespace exchange
