// The PostgreSQL dialect.
#include "db/PostgreSqlDialect.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>

#include "db/NetworkProbe.h"
#include "db/PgClientPaths.h"
#include "db/PgConnectProbe.h"
#include "db/PgConnectTarget.h"
#include "db/PgRowFetch.h"
#include "db/PgServiceFile.h"
#include "db/ScramVerifier.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

namespace db {

namespace {

// Does the PostgreSQL side of the console's work: it turns a server name into libpq options,
// prepares the session, maps failures to Oracle numbers and writes the SQL text of calls. A failed
// statement gets its number straight from its SQLSTATE. A failed connection goes through up to
// three stages: a second attempt by the probe, a check whether the host or socket can be reached,
// and last a search of the message text. The class holds no data of its own, so its methods depend
// on their arguments and on the environment of the process.
bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// conninfo value quoting: single quotes, backslash escapes.
QString conninfoValue(const QByteArray& value) {
    QString text = QString::fromUtf8(value);
    // Backslashes go first. In the other order the backslash put before a quote would be doubled
    // itself, and the quote would end the value early. The value it's becomes 'it\'s'.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + text + u'\'';
}

// The number of a client-side failure, from where the connection was meant to go.
int codeFromReachability(const PgConnectTarget& target) {
    const QString host = target.effectiveHost();
    const int port = target.effectivePort();
    Reachability reach = Reachability::Unknown;
    // libpq takes a host that starts with "/" as the folder of a Unix socket. The socket's file
    // name carries the port: with no host and port 5432 the probe looks at
    // /var/run/postgresql/.s.PGSQL.5432.
    if (host.isEmpty() || host.startsWith(u'/')) {
        const QString folder = host.isEmpty() ? QStringLiteral("/var/run/postgresql") : host;
        reach = probeLocalSocket(folder + QStringLiteral("/.s.PGSQL.") + QString::number(port));
    } else {
        reach = probeTcp(host, port, kConnectTimeoutSeconds * 1000);
    }
    switch (reach) {
        case Reachability::UnknownHost:
            return ora::kCouldNotResolveService;
        case Reachability::Refused:
            return ora::kConnectFailed;
        case Reachability::TimedOut:
            return ora::kConnectTimeout;
        case Reachability::NoSocket:
            return ora::kProtocolAdapterError;
        case Reachability::Unknown:
        // A server that can be reached does not explain the failure, so no number is given here
        // and connectError goes on to the message text.
        case Reachability::Reachable:
            break;
    }
    return ora::kNone;
}

QString serverMessage(const QSqlError& error) {
    const QString text = cleanServerMessage(error.databaseText());
    return text.isEmpty() ? error.text() : text;
}

}  // namespace

void PostgreSqlDialect::configure(QSqlDatabase& db, const ConnectParams& params) const {
    // The driver turns every ";" of its connect options into a blank, and a zero ends the
    // text: such a server name would connect somewhere else than it says.
    if (params.server.contains(u';') || params.server.contains(QChar(0))) {
        throw Error(ora::kCouldNotResolveService,
                    lang::Format(lang::rstrSesServerSemicolon, {params.server}));
    }
    const PgConnectTarget target = PgConnectTarget::fromServerName(params.server);
    // Host, port and database are cleared because they travel in the options below; values left in
    // the connection object would be passed beside them. A port of -1 means "not set" to Qt.
    db.setHostName(QString());
    db.setPort(-1);
    db.setDatabaseName(QString());
    db.setUserName(serverUserName(params.userName));
    db.setPassword(params.password);
    // Everything but user and password goes as libpq keywords, the same the probe uses.
    QStringList options;
    // User and password are left empty here since they were set above through their own setters.
    // connectError passes the real ones, because the probe has no other way to get them.
    for (const auto& [key, value] : target.keywords(QString(), QString())) {
        options.append(QString::fromLatin1(key) + u'=' + conninfoValue(value));
    }
    db.setConnectOptions(options.join(u' '));
}

QList<SessionSetupStep> PostgreSqlDialect::sessionSetup() const {
    // Quoted texts in our SQL (literals of the filters, translated names in the list queries)
    // double their quotes and nothing else; with this setting off, a backslash would escape
    // the closing quote. A server or role may default to off, so every session says so.
    const SessionSetupStep literals{{QStringLiteral("SET standard_conforming_strings = on")}, true};
    // Oracle dates have no time zone: the console binds and reads local wall-clock times.
    // The driver sends a QDateTime with the client's offset, so the session must convert
    // in the client's zone, not the server's. The zone's name keeps summer time right; a
    // server that does not know the name gets today's offset.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QString id = QString::fromLatin1(zone.id());
    QStringList alternatives;
    // The zone's id is put between quotes in the statement text, so an id with a quote, a blank or
    // another unexpected character is skipped and the offset alone remains. "Europe/Berlin"
    // passes.
    if (!id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) {
            return c.isLetterOrNumber() || c == u'/' || c == u'_' || c == u'-' || c == u'+';
        })) {
        alternatives.append(QStringLiteral("SET TIME ZONE '%1'").arg(id));
    }
    // The sign is taken apart from the digits, because whole-number division would lose it for
    // offsets under an hour. For -12600 seconds: 12600 / 3600 is 3, the rest of 1800 / 60 is 30,
    // which gives '-03:30'.
    const int seconds = zone.offsetFromUtc(QDateTime::currentDateTime());
    alternatives.append(QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                            .arg(seconds < 0 ? u'-' : u'+')
                            .arg(std::abs(seconds) / 3600, 2, 10, QLatin1Char('0'))
                            .arg(std::abs(seconds) % 3600 / 60, 2, 10, QLatin1Char('0')));
    return {literals, {alternatives, false}};
}

// Connects a second time through the probe, with the keywords configure uses, to learn what the
// driver's error does not tell. The probe decides the number; the message shown stays the
// driver's. This can take as long as another connection attempt, plus the reachability check after
// a client-side failure.
Error PostgreSqlDialect::connectError(const QSqlError& error, const ConnectParams& params) const {
    const QString message = serverMessage(error);
    const PgConnectTarget target = PgConnectTarget::fromServerName(params.server);
    const PgProbeResult probe =
        probePgConnect(target.keywords(serverUserName(params.userName), params.password));
    switch (probe.outcome) {
        case PgProbeResult::Outcome::ServerError: {
            const int code = oracleCode(probe.sqlState, ErrorContext::Connect);
            // In this branch the server itself answered, so there is a SQLSTATE to hand on with
            // the error. The other branches have none.
            return Error(code, message, probe.sqlState);
        }
        case PgProbeResult::Outcome::NeedsPassword:
            return Error(ora::kNullPassword, message);
        case PgProbeResult::Outcome::ClientFailure: {
            const int code = codeFromReachability(target);
            // The reachability check comes before the text, since it does not depend on the
            // wording of a message. The text is searched when the check gives no number.
            return Error(code != ora::kNone ? code : codeFromConnectText(error.databaseText()),
                         message);
        }
        case PgProbeResult::Outcome::Unavailable:
        // When the second attempt succeeds, it says nothing about why the first one failed, so the
        // first one's text has to do.
        case PgProbeResult::Outcome::Connected:
            break;
    }
    return Error(codeFromConnectText(error.databaseText()), message);
}

// The first clue found in the text wins, so the order of the table matters. A message that reports
// "Connection refused" for one address and "timeout expired" for another gives kConnectFailed.
// "does not exist" stands last because it is the broadest. The comparison is case-sensitive.
int PostgreSqlDialect::codeFromConnectText(const QString& text) {
    struct Clue {
        const char* text;
        int code;
    };
    static const Clue clues[] = {
        {"password authentication failed", ora::kInvalidLogon},
        {"no password supplied", ora::kNullPassword},
        {"is not permitted to log in", ora::kAccountLocked},
        {"no pg_hba.conf entry", ora::kAccountLocked},
        {"could not translate host name", ora::kCouldNotResolveService},
        {"definition of service", ora::kCouldNotResolveService},
        {"Connection refused", ora::kConnectFailed},
        {"timeout expired", ora::kConnectTimeout},
        {"No such file or directory", ora::kProtocolAdapterError},
        {"does not exist", ora::kUnknownService},
    };
    for (const Clue& clue : clues) {
        if (text.contains(QLatin1String(clue.text))) {
            return clue.code;
        }
    }
    return ora::kNone;
}

// Looks for the whole five-character state first and for its class after that. 42501 is handled
// ahead of the table because its number depends on the context; the table has one number for each
// state.
int PostgreSqlDialect::oracleCode(const QString& sqlState, ErrorContext context) {
    struct Entry {
        const char* state;
        int code;
    };
    static const Entry table[] = {
        {"42P01", ora::kTableOrViewDoesNotExist},
        {"42883", ora::kObjectDoesNotExist},
        {"3F000", ora::kObjectDoesNotExist},
        {"28P01", ora::kInvalidLogon},
        {"28000", ora::kAccountLocked},
        {"3D000", ora::kUnknownService},
        {"53300", ora::kMaxProcesses},
        {"57P03", ora::kStartupOrShutdown},
        {"57P01", ora::kEndOfFileOnChannel},
        {"57P02", ora::kEndOfFileOnChannel},
        {"23505", ora::kUniqueConstraint},
        {"23502", ora::kCannotInsertNull},
        {"23503", ora::kParentKeyNotFound},
        {"23514", ora::kCheckConstraint},
        {"22001", ora::kValueTooLarge},
        {"22003", ora::kValueTooLargeForPrecision},
        {"22012", ora::kDivisorIsZero},
        {"22P02", ora::kInvalidNumber},
        {"42601", ora::kInvalidSqlStatement},
        {"42703", ora::kInvalidIdentifier},
        {"P0001", ora::kUserDefined},
        {"P0002", ora::kNoDataFound},
        {"40P01", ora::kDeadlock},
        {"55P03", ora::kResourceBusy},
        {"57014", ora::kUserRequestedCancel},
    };
    if (sqlState == QLatin1String("42501")) {
        // Oracle hides objects the user may not use: a view reads as missing (942), a
        // package member as not existing (4043).
        switch (context) {
            case ErrorContext::Query:
                return ora::kTableOrViewDoesNotExist;
            case ErrorContext::Call:
                return ora::kObjectDoesNotExist;
            case ErrorContext::Connect:
            case ErrorContext::Script:
                return ora::kInsufficientPrivileges;
        }
    }
    for (const Entry& e : table) {
        if (sqlState == QLatin1String(e.state)) {
            return e.code;
        }
    }
    // Class 08 holds the connection exceptions, such as 08006, and they all count as a lost
    // connection. No table entry starts with 08, so none is overridden here.
    if (sqlState.startsWith(QLatin1String("08"))) {
        return ora::kEndOfFileOnChannel;
    }
    return ora::kNone;
}

Error PostgreSqlDialect::translate(const QSqlError& error, ErrorContext context) const {
    const QString state = error.nativeErrorCode();
    return Error(oracleCode(state, context), serverMessage(error), state);
}

bool PostgreSqlDialect::connectionLost(const QSqlError& error, const QSqlDatabase& db) const {
    // The driver reports the connection's libpq status as "open".
    if (!db.isOpen()) {
        return true;
    }
    // The state matters when the connection still reads as open: 57P01 is a shutdown by the
    // administrator, 57P02 a crash of the server. oracleCode gives kEndOfFileOnChannel for these
    // same states, so a change to one list belongs in the other too. 57P03 is left out: there the
    // server refuses a new connection, and no session is lost.
    const QString state = error.nativeErrorCode();
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
           state == QLatin1String("57P02");
}

const RowFetch& PostgreSqlDialect::rowFetch() const {
    return pgRowFetch();
}

bool PostgreSqlDialect::isPrivilegeError(const Error& error) const {
    // 42P01 and 42883 share their Oracle numbers with a refused right, but the server
    // says which it was.
    return error.nativeCode() == QLatin1String("42501");
}

bool PostgreSqlDialect::isPlainIdentifier(QStringView name) const {
    // PostgreSQL cuts names to 63 bytes by default. Since the check below lets only ASCII through,
    // characters and bytes are the same count here. The first character may not be a digit or "$".
    if (name.isEmpty() || name.size() > 63 || !(isAsciiLetter(name[0]) || name[0] == u'_')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_' || c == u'$';
    });
}

namespace {

bool isQuotedName(const QString& name) {
    return name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"');
}

}  // namespace

// Gives the role name as the server stores it. A quoted name loses its outer quotes and has
// doubled ones halved, so "a""b" becomes a"b with its case kept. A plain name is folded as the
// server would fold it, Scott to scott. Any other name, such as one with a blank, stays as typed.
QString PostgreSqlDialect::serverUserName(const QString& name) const {
    if (isQuotedName(name)) {
        QString inner = name.mid(1, name.size() - 2);
        inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return inner;
    }
    return isPlainIdentifier(name) ? name.toLower() : name;
}

// The way back from serverUserName: a name that survives the folding is returned bare, any other
// is quoted so that it does. scott stays scott, while Scott would fold to scott and therefore
// comes back in quotes.
QString PostgreSqlDialect::exactUserName(const QString& serverName) const {
    return serverUserName(serverName) == serverName ? serverName : quoteIdentifier(serverName);
}

QString PostgreSqlDialect::fieldName(const QString& columnName) const {
    // PostgreSQL folds unquoted names to lower case, Oracle to upper case; the console's
    // field names ("CLIENT_ID", "RCHECK") are Oracle's. Names quoted in mixed case stay.
    return columnName == columnName.toLower() ? columnName.toUpper() : columnName;
}

QString PostgreSqlDialect::columnReference(const QString& columnName) const {
    // The server folds an unquoted name to lower case, so a column stored as Id would be looked up
    // as id. Only a plain name already in lower case can go without quotes.
    return isPlainIdentifier(columnName) && columnName == columnName.toLower()
               ? columnName
               : quoteIdentifier(columnName);
}

QString PostgreSqlDialect::functionName(const QString& owner, const QString& package,
                                        const QString& member) const {
    // The name goes into the SQL text unquoted, so each part passes checkIdentifier before it is
    // joined. Owner APP, package KVR_LOGIN_PACK and member CHANGE_PASSWORD give
    // app.kvr_login_pack$change_password. An empty package or owner drops out together with its
    // separator.
    checkIdentifier(member, QStringLiteral("procedure name"));
    QString name = member.toLower();
    if (!package.isEmpty()) {
        checkIdentifier(package, QStringLiteral("package name"));
        name = package.toLower() + u'$' + name;
    }
    if (!owner.isEmpty()) {
        checkIdentifier(owner, QStringLiteral("scheme name"));
        name = owner.toLower() + u'.' + name;
    }
    return name;
}

QString PostgreSqlDialect::callText(const CallSpec& call) const {
    QStringList inputs;
    int position = 0;
    for (const CallArgument& arg : call.arguments) {
        // Output arguments are counted although they are skipped, so a generated name shows the
        // place in the full list. In, out, in gives (:a1, :a3), and the code that binds the values
        // must number them the same way.
        ++position;
        if (arg.direction == ParamDirection::Out) {
            continue;  // output values come back as columns
        }
        const QString name =
            call.positional || arg.name.isEmpty() ? QStringLiteral("a%1").arg(position) : arg.name;
        checkIdentifier(name, QStringLiteral("parameter name"));
        inputs.append(u':' + name.toLower());
    }
    // Selecting from the function, not calling it in the select list, spreads its output values
    // over separate columns. Both texts go into one arg call, so a "%2" inside the first would not
    // be replaced by the second.
    return QStringLiteral("SELECT * FROM %1(%2)")
        .arg(functionName(call.owner, call.package, call.member),
             inputs.join(QStringLiteral(", ")));
}

QString PostgreSqlDialect::variableText(const QString& owner, const QString& package,
                                        const QString& variable) const {
    // A package variable is read through a function of the same name without arguments.
    return QStringLiteral("SELECT %1()").arg(functionName(owner, package, variable));
}

bool PostgreSqlDialect::isProcedureBlock(QStringView sql) const {
    const QStringView text = SqlScanner::skipLeadingNoise(sql);
    // The character after the word decides: "DO $$" and a bare "do" are blocks, "DOMAIN" is not,
    // because a letter follows.
    return text.size() >= 2 && text.left(2).compare(u"DO", Qt::CaseInsensitive) == 0 &&
           (text.size() == 2 || !text[2].isLetterOrNumber());
}

QStringList PostgreSqlDialect::splitScript(QStringView script) const {
    return scanner().splitStatements(script);
}

BoundStatement PostgreSqlDialect::passwordChange(const QString& owner, const QString& userName,
                                                 const QString& password) const {
    // The role's name travels as a bound value; a quoted name may hold any character but a zero.
    const QString role = serverUserName(userName);
    // The two forms need different checks. An unquoted name must be an identifier as typed; a
    // quoted one is judged by its unquoted form, where "" leaves nothing and is refused.
    if (!isQuotedName(userName)) {
        checkIdentifier(userName, QStringLiteral("user name"));
    } else if (role.isEmpty() || role.size() > 63 || role.contains(QChar(0))) {
        throw Error(ora::kNone, lang::Format(lang::rstrdmMainBadUserName, {userName}));
    }
    // functionName accepts an empty owner and would leave the call unqualified, to be found
    // through the search path. A password change has to name its scheme, so it stops here.
    if (owner.isEmpty()) {
        throw Error(ora::kNone, lang::rstrSesPasswordScheme);
    }
    if (password.isEmpty()) {
        throw Error(ora::kNone, lang::Format(lang::rstrSesEmptyPassword, {userName}));
    }
    // The values are bound by position: the role first, then the verifier. The password is used
    // for computing the verifier and does not appear in the statement or its values.
    return {QStringLiteral("SELECT * FROM %1(?, ?)")
                .arg(functionName(owner, QStringLiteral("KVR_LOGIN_PACK"),
                                  QStringLiteral("CHANGE_PASSWORD"))),
            {role, ScramVerifier::compute(password)}};
}

QStringList PostgreSqlDialect::serverAliases() const {
    return PgServiceFile::serviceNames();
}

QList<ClientHome> PostgreSqlDialect::clientHomes() const {
    QList<ClientHome> homes;
    const QString root = pgclient::installRoot();
    const QString program = pgclient::psqlProgram();
    QDir dir(root);
    QStringList versions = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Newest first: "15" before "9.6".
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) {
        // The parts are compared as numbers, since as text "9.6" would come before "15". A missing
        // or non-numeric part counts as 0, so "10" is ranked as 10.0 and a folder without a
        // version number goes to the end.
        return a.section(u'.', 0, 0).toInt() != b.section(u'.', 0, 0).toInt()
                   ? a.section(u'.', 0, 0).toInt() > b.section(u'.', 0, 0).toInt()
                   : a.section(u'.', 1, 1).toInt() > b.section(u'.', 1, 1).toInt();
    });
    for (const QString& version : versions) {
        const QString bin = dir.filePath(version + QStringLiteral("/bin"));
        // A folder counts as a client home when its bin folder holds an executable psql program,
        // which also drops folders that are not versions at all.
        if (QFileInfo(bin + u'/' + program).isExecutable()) {
            homes.append(ClientHome{QStringLiteral("PostgreSQL ") + version, bin});
        }
    }
    return homes;
}

}  // namespace db
