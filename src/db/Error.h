// The exception of the data-access layer: an Oracle error number where one exists, the
// message, and the driver's own code (SQLSTATE on PostgreSQL).
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace db {

// Oracle error numbers the layer reports. The console's translations are keyed by them,
// so every dialect maps its own failures onto these numbers.
namespace ora {
inline constexpr int kNone = 0;                          // no Oracle equivalent
inline constexpr int kUniqueConstraint = 1;              // ORA-00001
inline constexpr int kMaxProcesses = 20;                 // ORA-00020
inline constexpr int kResourceBusy = 54;                 // ORA-00054
inline constexpr int kDeadlock = 60;                     // ORA-00060
inline constexpr int kInvalidSqlStatement = 900;         // ORA-00900
inline constexpr int kInvalidIdentifier = 904;           // ORA-00904
inline constexpr int kTableOrViewDoesNotExist = 942;     // ORA-00942
inline constexpr int kNullPassword = 1005;               // ORA-01005 null password given
inline constexpr int kUserRequestedCancel = 1013;        // ORA-01013
inline constexpr int kInvalidLogon = 1017;               // ORA-01017 invalid username/password
inline constexpr int kInsufficientPrivileges = 1031;     // ORA-01031
inline constexpr int kStartupOrShutdown = 1033;          // ORA-01033
inline constexpr int kNoDataFound = 1403;                // ORA-01403
inline constexpr int kCannotInsertNull = 1400;           // ORA-01400
inline constexpr int kValueTooLargeForPrecision = 1438;  // ORA-01438
inline constexpr int kDivisorIsZero = 1476;              // ORA-01476
inline constexpr int kInvalidNumber = 1722;              // ORA-01722
inline constexpr int kCheckConstraint = 2290;            // ORA-02290
inline constexpr int kParentKeyNotFound = 2291;          // ORA-02291
inline constexpr int kChildRecordFound = 2292;           // ORA-02292
inline constexpr int kEndOfFileOnChannel = 3113;         // ORA-03113 connection lost
inline constexpr int kNotConnected = 3114;               // ORA-03114 not connected
inline constexpr int kObjectDoesNotExist = 4043;         // ORA-04043
inline constexpr int kNumericOrValueError = 6502;        // ORA-06502
inline constexpr int kUserDefined = 20000;               // ORA-20000 raised by server code
inline constexpr int kCouldNotResolveService = 12154;    // ORA-12154
inline constexpr int kConnectTimeout = 12170;            // ORA-12170
inline constexpr int kUnknownService = 12514;            // ORA-12514
inline constexpr int kConnectFailed = 12545;             // ORA-12545 (refused, host unreachable)
inline constexpr int kProtocolAdapterError = 12560;      // ORA-12560 (local transport)
inline constexpr int kValueTooLarge = 12899;             // ORA-12899
inline constexpr int kAccountLocked = 28000;             // ORA-28000 (login not allowed)
}  // namespace ora

class Error : public std::exception {
public:
    Error(int code, QString message, QString nativeCode = {});

    int code() const { return code_; }
    const QString& message() const { return message_; }
    const QString& nativeCode() const { return nativeCode_; }
    // The session's error hook may translate the message; the code never changes.
    void setMessage(QString message);

    // The session has no connection to the server: it lost it just now, or earlier.
    bool connectionLost() const {
        return code_ == ora::kEndOfFileOnChannel || code_ == ora::kNotConnected;
    }

    const char* what() const noexcept override { return what_.constData(); }

private:
    int code_;
    QString message_;
    QString nativeCode_;
    QByteArray what_;
};

}  // namespace db
