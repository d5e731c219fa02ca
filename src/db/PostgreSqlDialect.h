// The PostgreSQL dialect (Qt's QPSQL driver). A scheme is a schema; package members are
// functions named package$member that return their output values as columns.
#pragma once

#include "db/Dialect.h"

namespace db {

class PostgreSqlDialect final : public Dialect {
public:
    Kind kind() const override { return Kind::PostgreSql; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    SqlScanner scanner() const override { return SqlScanner(true); }

    void configure(QSqlDatabase& db, const ConnectParams& params) const override;
    QList<SessionSetupStep> sessionSetup() const override;
    Error connectError(const QSqlError& error, const ConnectParams& params) const override;
    Error translate(const QSqlError& error, ErrorContext context) const override;
    bool connectionLost(const QSqlError& error, const QSqlDatabase& db) const override;
    bool isPrivilegeError(const Error& error) const override;

    bool isPlainIdentifier(QStringView name) const override;
    QString serverUserName(const QString& name) const override;
    QString exactUserName(const QString& serverName) const override;
    QString fieldName(const QString& columnName) const override;
    const RowFetch& rowFetch() const override;
    QString columnReference(const QString& columnName) const override;

    QString callText(const CallSpec& call) const override;
    QString variableText(const QString& owner, const QString& package,
                         const QString& variable) const override;
    bool outputsAsColumns() const override { return true; }
    bool isProcedureBlock(QStringView sql) const override;
    QStringList splitScript(QStringView script) const override;
    // A call of the scheme's kvr_login_pack$change_password with the SCRAM-SHA-256 verifier,
    // computed here: the server never gets the password, and no login needs CREATEROLE.
    BoundStatement passwordChange(const QString& owner, const QString& userName,
                                  const QString& password) const override;

    QStringList serverAliases() const override;
    QList<ClientHome> clientHomes() const override;

    // The Oracle number of a SQLSTATE in that context; ora::kNone when there is none.
    static int oracleCode(const QString& sqlState, ErrorContext context);
    // The Oracle number of a failed connection's libpq text (English), for when the probe
    // could not tell.
    static int codeFromConnectText(const QString& text);

private:
    // The function name of a member: package$member, qualified with the owner.
    QString functionName(const QString& owner, const QString& package, const QString& member) const;
};

}  // namespace db
