// The Oracle dialect.
#include "db/OracleDialect.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <algorithm>

#include "lang/StringTable.h"

namespace db {

namespace {

// Adapts the program to an Oracle server: sets up the connection, turns driver errors into
// numbered ones, checks names, builds PL/SQL calls, splits scripts and finds server aliases on the
// client. Errors get their number from nativeNumber(), so connectionLost() and the translated
// errors agree on it. Names pasted into call text are checked first, since an identifier cannot be
// a bind variable.
bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int nativeNumber(const QSqlError& error) {
    // QOCI reports the ORA number itself ("942"); accept an "ORA-00942" form as well.
    QString text = error.nativeErrorCode();
    // "ORA-00942" leaves "00942", which toInt() reads in base 10 as 942. Text that is no number
    // gives ora::kNone.
    text.remove(QStringLiteral("ORA-"));
    bool ok = false;
    const int code = text.toInt(&ok);
    return ok ? code : ora::kNone;
}

QString message(const QSqlError& error) {
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text() : text;
}

// The character after the word must not continue an identifier: BEGIN is found in "begin" and
// "BEGIN;" but not in "BEGINNING" or "BEGIN_X".
bool startsWithWord(QStringView text, QStringView word) {
    return text.size() >= word.size() &&
           text.left(word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
           (text.size() == word.size() ||
            !(text[word.size()].isLetterOrNumber() || text[word.size()] == u'_'));
}

bool isBlockStart(QStringView statement) {
    const QStringView text = SqlScanner::skipLeadingNoise(statement);
    if (startsWithWord(text, u"BEGIN") || startsWithWord(text, u"DECLARE")) {
        return true;
    }
    // Stored units have semicolons inside them, so splitScript() must treat them as blocks. CREATE
    // TABLE does not match and is split as a plain statement.
    static const QRegularExpression unit(
        QStringLiteral(
            "^CREATE\\s+(OR\\s+REPLACE\\s+)?(PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return unit.match(text).hasMatch();
}

}  // namespace

void OracleDialect::configure(QSqlDatabase& db, const ConnectParams& params) const {
    // The server name is a TNS alias or an easy-connect string; both go as the database.
    db.setHostName(QString());
    db.setPort(-1);
    db.setDatabaseName(params.server.trimmed());
    db.setUserName(params.userName);
    db.setPassword(params.password);
    // Emptying the options also removes any set on db before.
    db.setConnectOptions(QString());
}

Error OracleDialect::connectError(const QSqlError& error, const ConnectParams&) const {
    return Error(nativeNumber(error), message(error), error.nativeErrorCode());
}

Error OracleDialect::translate(const QSqlError& error, ErrorContext) const {
    return Error(nativeNumber(error), message(error), error.nativeErrorCode());
}

bool OracleDialect::connectionLost(const QSqlError& error, const QSqlDatabase&) const {
    switch (nativeNumber(error)) {
        case 28:     // session killed
        case 1012:   // not logged on
        case 3113:   // end-of-file on communication channel
        case 3114:   // not connected
        case 3135:   // connection lost contact
        case 12570:  // packet reader failure
            return true;
        default:
            return false;
    }
}

bool OracleDialect::isPrivilegeError(const Error& error) const {
    // The server hides what the user may not use: a missing object may be a missing right.
    switch (error.code()) {
        case ora::kTableOrViewDoesNotExist:
        case ora::kInsufficientPrivileges:
        case ora::kObjectDoesNotExist:
            return true;
        default:
            return false;
    }
}

bool OracleDialect::isPlainIdentifier(QStringView name) const {
    // The first character must be a letter, so "A_1$" passes while "_A" and "1A" do not. Only
    // ASCII letters count, accented ones fail.
    if (name.isEmpty() || name.size() > 128 || !isAsciiLetter(name[0])) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' || c == u'#';
    });
}

QString OracleDialect::columnReference(const QString& columnName) const {
    // Oracle folds unquoted names to upper case, so only a plain name already in upper case can go
    // without quotes: NAME stays as it is, Name is quoted to keep its case.
    return isPlainIdentifier(columnName) && columnName == columnName.toUpper()
               ? columnName
               : quoteIdentifier(columnName);
}

// Builds the name from the inside out and checks each part before it is joined: RUN, then PKG.RUN,
// then APP.PKG.RUN. An empty package or owner is left out together with its dot.
QString OracleDialect::qualifiedName(const QString& owner, const QString& package,
                                     const QString& member) const {
    checkIdentifier(member, QStringLiteral("procedure name"));
    QString name = member;
    if (!package.isEmpty()) {
        checkIdentifier(package, QStringLiteral("package name"));
        name = package + u'.' + name;
    }
    if (!owner.isEmpty()) {
        checkIdentifier(owner, QStringLiteral("scheme name"));
        name = owner + u'.' + name;
    }
    return name;
}

// With an input X and an output RES, a positional call of P gives "begin P(:A1, RES => :RES);
// end;" and any other "begin P(:X, :RES); end;". In the second form only the placeholders carry
// names; the values still go by place, so call.arguments must keep the order of the parameters.
QString OracleDialect::callText(const CallSpec& call) const {
    QStringList arguments;
    int position = 0;
    for (const CallArgument& arg : call.arguments) {
        ++position;
        if (call.positional && arg.direction == ParamDirection::In) {
            arguments.append(QStringLiteral(":A%1").arg(position));
            continue;
        }
        checkIdentifier(arg.name, QStringLiteral("parameter name"));
        // Positional calls name their output arguments, which need not come last.
        arguments.append(call.positional ? QStringLiteral("%1 => :%1").arg(arg.name)
                                         : u':' + arg.name);
    }
    QString callee = qualifiedName(call.owner, call.package, call.member);
    if (!arguments.isEmpty()) {
        callee += u'(' + arguments.join(QStringLiteral(", ")) + u')';
    }
    return call.function ? QStringLiteral("begin :RESULT := %1; end;").arg(callee)
                         : QStringLiteral("begin %1; end;").arg(callee);
}

QString OracleDialect::variableText(const QString& owner, const QString& package,
                                    const QString& variable) const {
    return QStringLiteral("begin :result := %1; end;").arg(qualifiedName(owner, package, variable));
}

bool OracleDialect::isProcedureBlock(QStringView sql) const {
    // Unlike isBlockStart(), this does not count CREATE PROCEDURE and its like: they define code,
    // they do not run it.
    const QStringView text = SqlScanner::skipLeadingNoise(sql);
    return startsWithWord(text, u"BEGIN") || startsWithWord(text, u"DECLARE");
}

QStringList OracleDialect::splitScript(QStringView script) const {
    QStringList statements;
    QString current;
    bool inBlock = false;
    auto flush = [&] {
        QString statement = current.trimmed();
        // A block keeps its last semicolon, which PL/SQL needs after END; a plain statement loses
        // it, as the server does not take it as part of the SQL.
        if (!inBlock && statement.endsWith(u';')) {
            statement.chop(1);
        }
        // Drops pieces with nothing to run, such as the empty text between two "/" lines.
        if (!SqlScanner::skipLeadingNoise(statement).isEmpty()) {
            statements.append(statement.trimmed());
        }
        current.clear();
        inBlock = false;
    };
    const QStringList lines = script.toString().split(u'\n');
    for (const QString& line : lines) {
        // A slash alone on its line ends whatever has been gathered. Within a block it is the only
        // end before that of the script, since semicolons do not count there.
        if (line.trimmed() == QLatin1String("/")) {
            flush();
            continue;
        }
        // Decided anew while only noise has been gathered, so a comment line ahead of CREATE
        // PROCEDURE does not settle the matter too early.
        if (SqlScanner::skipLeadingNoise(current).isEmpty()) {
            inBlock = isBlockStart(line);
        }
        if (inBlock) {
            current += line + u'\n';
            continue;
        }
        // Plain statements: split at ";" outside literals, keep the rest for the next line.
        current += line + u'\n';
        // The whole gathered text is split again with each line, because a literal may run over
        // several lines.
        const QStringList parts = scanner().splitStatements(current);
        const bool complete = current.trimmed().endsWith(u';');
        if (parts.size() > 1 || complete) {
            // With a semicolon at the end all parts are finished; without one the last part is
            // held back: "a; b" adds a and keeps b in current.
            for (qsizetype i = 0; i + (complete ? 0 : 1) < parts.size(); ++i) {
                statements.append(parts[i]);
            }
            current = complete ? QString() : parts.last() + u'\n';
            if (!complete) {
                // The rest may itself open a block: after "commit; begin" the following lines must
                // not be cut at semicolons.
                inBlock = isBlockStart(current);
            }
        }
    }
    flush();
    return statements;
}

BoundStatement OracleDialect::passwordChange(const QString& owner, const QString& userName,
                                             const QString& password) const {
    Q_UNUSED(owner)
    checkIdentifier(userName, QStringLiteral("user name"));
    // ALTER USER takes no bind variables, so the password stands in the text between double
    // quotes, and a double quote within it would end it early.
    if (password.isEmpty() || password.contains(u'"')) {
        throw Error(ora::kNone, lang::rstrSesPasswordInvalid);
    }
    return {QStringLiteral("ALTER USER %1 IDENTIFIED BY \"%2\"").arg(userName, password), {}};
}

// Tracks parentheses: text before a "=" at depth 0 is a list of names, anything deeper belongs to
// a description and is skipped. In "A, B = (X = (Y = 1))" pending holds "A, B " at the first "=",
// which gives A and B; the other two stand at depths 1 and 2.
QStringList OracleDialect::tnsAliases(const QString& text) {
    QStringList aliases;
    int depth = 0;
    QString pending;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.section(u'#', 0, 0);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                // Held at 0, because a stray ")" would otherwise make the depth negative and hide
                // the aliases after it.
                depth = std::max(0, depth - 1);
            } else if (depth == 0 && c == u'=') {
                // "ALIAS1, ALIAS2 = (DESCRIPTION ...)" at the outer level names aliases.
                for (const QString& name : pending.split(u',', Qt::SkipEmptyParts)) {
                    const QString alias = name.trimmed();
                    if (!alias.isEmpty() && !aliases.contains(alias, Qt::CaseInsensitive)) {
                        aliases.append(alias);
                    }
                }
                pending.clear();
            } else if (depth == 0) {
                pending.append(c);
            }
        }
        // Stands in for the line break lost in the split, so words of neighbouring lines stay
        // apart and a "=" on the next line still finds its names.
        if (depth == 0) {
            pending.append(u' ');
        }
    }
    return aliases;
}

QStringList OracleDialect::serverAliases() const {
    const auto env = QProcessEnvironment::systemEnvironment();
    QStringList folders;
    // TNS_ADMIN comes first, so its spelling of an alias wins over the same alias under
    // ORACLE_HOME. Both files are read and merged, and one that does not open is passed over.
    if (!env.value(QStringLiteral("TNS_ADMIN")).isEmpty()) {
        folders.append(env.value(QStringLiteral("TNS_ADMIN")));
    }
    if (!env.value(QStringLiteral("ORACLE_HOME")).isEmpty()) {
        folders.append(env.value(QStringLiteral("ORACLE_HOME")) + QStringLiteral("/network/admin"));
    }
    QStringList aliases;
    for (const QString& folder : folders) {
        QFile file(QDir(folder).filePath(QStringLiteral("tnsnames.ora")));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QString& alias : tnsAliases(QString::fromLocal8Bit(file.readAll()))) {
                if (!aliases.contains(alias, Qt::CaseInsensitive)) {
                    aliases.append(alias);
                }
            }
        }
    }
    return aliases;
}

QList<ClientHome> OracleDialect::clientHomes() const {
    const QString home =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("ORACLE_HOME"));
    if (home.isEmpty() || !QDir(home).exists()) {
        return {};
    }
    // A home of /opt/client_1 gives the name client_1 and the folder /opt/client_1/bin.
    return {ClientHome{QDir(home).dirName(), QDir(home).filePath(QStringLiteral("bin"))}};
}

}  // namespace db
