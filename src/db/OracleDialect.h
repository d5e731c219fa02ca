// The Oracle dialect (Qt's QOCI driver): what the product's users run. Package members are
// called in anonymous blocks with bound output parameters; aliases are TNS names.
#pragma once

#include "db/Dialect.h"

namespace db {

class OracleDialect final : public Dialect {
public:
    Kind kind() const override { return Kind::Oracle; }
    QString driverName() const override { return QStringLiteral("QOCI"); }
    SqlScanner scanner() const override { return SqlScanner(false); }

    void configure(QSqlDatabase& db, const ConnectParams& params) const override;
    Error connectError(const QSqlError& error, const ConnectParams& params) const override;
    Error translate(const QSqlError& error, ErrorContext context) const override;
    bool connectionLost(const QSqlError& error, const QSqlDatabase& db) const override;
    bool isPrivilegeError(const Error& error) const override;

    bool isPlainIdentifier(QStringView name) const override;
    QString columnReference(const QString& columnName) const override;

    QString callText(const CallSpec& call) const override;
    QString variableText(const QString& owner, const QString& package,
                         const QString& variable) const override;
    bool outputsAsColumns() const override { return false; }
    bool isProcedureBlock(QStringView sql) const override;
    // Statements end with ";"; blocks (BEGIN, DECLARE, CREATE of program units) end with a
    // line holding only "/".
    QStringList splitScript(QStringView script) const override;
    // ALTER USER name IDENTIFIED BY "password": the user a plain identifier, the password a
    // quoted identifier without double quotes in it.
    BoundStatement passwordChange(const QString& owner, const QString& userName,
                                  const QString& password) const override;

    // TNS aliases of tnsnames.ora in TNS_ADMIN or ORACLE_HOME/network/admin.
    QStringList serverAliases() const override;
    // The Oracle home of ORACLE_HOME, when set.
    QList<ClientHome> clientHomes() const override;

    // Aliases defined in the text of a tnsnames.ora file.
    static QStringList tnsAliases(const QString& text);

private:
    QString qualifiedName(const QString& owner, const QString& package,
                          const QString& member) const;
};

}  // namespace db
