// What differs between database servers: how a session connects, how server errors map to
// the Oracle error numbers the console knows, identifier rules, and the SQL text of calls,
// package variables and the password change.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <vector>

#include "db/Error.h"
#include "db/Param.h"
#include "db/SqlScanner.h"

class QSqlDatabase;
class QSqlError;

namespace db {
class RowFetch;
}

namespace db {

// One step of the statements run right after connecting: alternatives tried until one
// succeeds. A required step that no alternative passes fails the login, because the SQL text
// the console builds relies on it.
struct SessionSetupStep {
    QStringList alternatives;
    bool required = false;
};

struct ConnectParams {
    QString server;  // server alias (service) or host[:port][/dbname]
    QString userName;
    QString password;
    int home = 0;
};

// Where an error arose; PostgreSQL reports a missing privilege the same way for a view and a
// function, while the console expects the Oracle number of the object kind.
enum class ErrorContext { Connect, Query, Call, Script };

struct CallArgument {
    QString name;
    ParamDirection direction = ParamDirection::In;
};

// One call of a procedure or function, possibly a member of a package.
struct CallSpec {
    QString owner;    // the scheme; empty: the session's default
    QString package;  // empty for a procedure outside a package
    QString member;
    std::vector<CallArgument> arguments;  // in declaration order
    bool function = false;                // the result is bound to the parameter "RESULT"
    // Arguments travel by position; output arguments (Oracle) by name.
    bool positional = false;
};

// A statement and the values of its "?" placeholders, in order.
struct BoundStatement {
    QString text;
    QVariantList values;
};

// An installed database client (PostgreSQL: a client version; Oracle: an Oracle home).
struct ClientHome {
    QString name;  // what a settings window lists, "PostgreSQL 15"
    QString path;  // the folder of its programs
};

class Dialect {
public:
    enum class Kind { PostgreSql, Oracle };

    virtual ~Dialect() = default;
    static const Dialect& get(Kind kind);

    virtual Kind kind() const = 0;
    virtual QString driverName() const = 0;
    virtual SqlScanner scanner() const = 0;

    // Connection. configure() fills the connection in; connectError() explains a failed open.
    virtual void configure(QSqlDatabase& db, const ConnectParams& params) const = 0;
    // Statements run right after connecting, in this order.
    virtual QList<SessionSetupStep> sessionSetup() const { return {}; }
    virtual Error connectError(const QSqlError& error, const ConnectParams& params) const = 0;
    virtual Error translate(const QSqlError& error, ErrorContext context) const = 0;
    // The connection is gone (the server ended it, the network broke).
    virtual bool connectionLost(const QSqlError& error, const QSqlDatabase& db) const = 0;
    // The server refused a right, as opposed to an object that does not exist or an
    // operator that does not apply.
    virtual bool isPrivilegeError(const Error& error) const = 0;

    // Identifiers. A plain identifier may stand unquoted in SQL text.
    virtual bool isPlainIdentifier(QStringView name) const = 0;
    QString quoteIdentifier(QStringView name) const;
    // Throw db::Error (nothing reaches the server) when the text breaks the rules; what names
    // the value in the message ("scheme name").
    void checkIdentifier(QStringView name, const QString& what) const;
    // The name the server knows a login by, from the name an operator or a settings file gives
    // (PostgreSQL folds a plain name to lower case, as it folds unquoted identifiers, and takes a
    // name in double quotes as written). Logins, password changes and connection files use it.
    virtual QString serverUserName(const QString& name) const { return name; }
    // How to give a login the server knows by that exact name, so that serverUserName gives it
    // back unchanged (a connection file holds server names).
    virtual QString exactUserName(const QString& serverName) const { return serverName; }
    void checkOrderList(QStringView list, const QString& what) const;
    // The field name a result column gets: the case an Oracle server reports it in.
    virtual QString fieldName(const QString& columnName) const { return columnName; }
    // How SQL text refers to a result column by its name as the server reported it.
    virtual QString columnReference(const QString& columnName) const = 0;
    // How a query's rows are fetched into local rows (the generic way through Qt SQL).
    virtual const RowFetch& rowFetch() const;

    // Calls. Parameters appear as ":name" in the text the dialect renders.
    virtual QString callText(const CallSpec& call) const = 0;
    virtual QString variableText(const QString& owner, const QString& package,
                                 const QString& variable) const = 0;
    // Output values come back as the columns of one result row (PostgreSQL) rather than as
    // bound output parameters (Oracle).
    virtual bool outputsAsColumns() const = 0;
    // The text is a procedural block, not a query.
    virtual bool isProcedureBlock(QStringView sql) const = 0;
    virtual QStringList splitScript(QStringView script) const = 0;
    // The statement that gives a database user a new password; owner is the scheme whose
    // server objects may do it.
    virtual BoundStatement passwordChange(const QString& owner, const QString& userName,
                                          const QString& password) const = 0;

    // What the client installation knows: server aliases and client homes.
    virtual QStringList serverAliases() const = 0;
    virtual QList<ClientHome> clientHomes() const = 0;
};

// The message of a driver error without the driver's decorations (severity prefix, position
// lines, the SQLSTATE suffix).
QString cleanServerMessage(const QString& text);

}  // namespace db
