// Names of the entries of "Connection.ini", the file each exchange service reads from its own
// folder: the console writes them, the connection check reads them back.
#pragma once

namespace exchange::connection_file {

inline constexpr const char* kFileName = "Connection.ini";

inline constexpr const char* kConnectionSection = "CONNECTION_OC";
inline constexpr const char* kOraHome = "OraHome";
inline constexpr const char* kServer = "Server";
inline constexpr const char* kScheme = "Scheme";
// Both hold RC2 cipher text of the pass phrase as upper-case hexadecimal digits.
inline constexpr const char* kUserName = "UserName";
inline constexpr const char* kPassword = "Password";

inline constexpr const char* kLogSection = "LOG";
inline constexpr const char* kLogInPath = "LogInPath";
inline constexpr const char* kLogOutPath = "LogOutPath";
inline constexpr const char* kExtendedLog = "ExtendedLog";

// The login of both services when the console's settings name none.
inline constexpr const char* kDefaultExchangeLogin = "KVROCEXPORTLOGIN";

}  // namespace exchange::connection_file
