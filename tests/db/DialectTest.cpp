// The SQL text the dialects render, their identifier rules and error numbers, without a
// server: the Oracle dialect has none here, and the PostgreSQL text is pinned the same way.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <tuple>
#include <utility>

#include "QtPrinters.h"
#include "db/Dialect.h"
#include "db/OracleDialect.h"
#include "db/PostgreSqlDialect.h"
#include "db/ScramVerifier.h"

using db::CallArgument;
using db::CallSpec;
using db::Dialect;
using db::ErrorContext;
using db::ParamDirection;

namespace {

const Dialect& oracle() {
    return Dialect::get(Dialect::Kind::Oracle);
}
const Dialect& postgres() {
    return Dialect::get(Dialect::Kind::PostgreSql);
}

CallSpec getParam() {
    CallSpec c;
    c.owner = "S";
    c.package = "KVR_EXPORT_OUT_PACK";
    c.member = "GET_KVR_PARAM";
    c.arguments = {CallArgument{"P_PARAM", ParamDirection::In},
                   CallArgument{"P_VALUE", ParamDirection::Out}};
    return c;
}

TEST(DialectCalls, RenderPackageMembers) {
    EXPECT_EQ(oracle().callText(getParam()),
              "begin S.KVR_EXPORT_OUT_PACK.GET_KVR_PARAM(:P_PARAM, :P_VALUE); end;");
    EXPECT_EQ(postgres().callText(getParam()),
              "SELECT * FROM s.kvr_export_out_pack$get_kvr_param(:p_param)");

    CallSpec checkLnr;
    checkLnr.owner = "VARDOMEX5";
    checkLnr.package = "KVR_EXPORT_OUT_PACK";
    checkLnr.member = "CHECK_LNR";
    checkLnr.function = true;
    EXPECT_EQ(oracle().callText(checkLnr),
              "begin :RESULT := VARDOMEX5.KVR_EXPORT_OUT_PACK.CHECK_LNR; end;");
    EXPECT_EQ(postgres().callText(checkLnr),
              "SELECT * FROM vardomex5.kvr_export_out_pack$check_lnr()");

    // Positional calls: inputs by position, outputs by name wherever they stand.
    CallSpec reload;
    reload.owner = "S";
    reload.package = "KVR_EXPORT_OUT_PACK";
    reload.member = "reload_transactions";
    reload.positional = true;
    reload.arguments = {CallArgument{"A1", ParamDirection::In},
                        CallArgument{"A2", ParamDirection::In},
                        CallArgument{"trn_count", ParamDirection::Out}};
    EXPECT_EQ(
        oracle().callText(reload),
        "begin S.KVR_EXPORT_OUT_PACK.reload_transactions(:A1, :A2, trn_count => :trn_count); end;");
    EXPECT_EQ(postgres().callText(reload),
              "SELECT * FROM s.kvr_export_out_pack$reload_transactions(:a1, :a2)");

    CallSpec bare;
    bare.member = "SET_DR_PARAMS";
    bare.package = "KVR_EXPORT_OUT_PACK";
    EXPECT_EQ(oracle().callText(bare), "begin KVR_EXPORT_OUT_PACK.SET_DR_PARAMS; end;");
}

TEST(DialectCalls, RenderPackageVariables) {
    EXPECT_EQ(oracle().variableText("S", "KVR_EXPORT_OUT_PACK", "GV_EMITENT"),
              "begin :result := S.KVR_EXPORT_OUT_PACK.GV_EMITENT; end;");
    EXPECT_EQ(postgres().variableText("S", "KVR_EXPORT_OUT_PACK", "GV_EMITENT"),
              "SELECT s.kvr_export_out_pack$gv_emitent()");
}

TEST(DialectCalls, RefuseNamesThatAreNoIdentifiers) {
    for (const Dialect* d : {&oracle(), &postgres()}) {
        CallSpec c = getParam();
        c.owner = "S; drop table x";
        EXPECT_THROW(d->callText(c), db::Error);
        c = getParam();
        c.member = "GET_KVR_PARAM(1)--";
        EXPECT_THROW(d->callText(c), db::Error);
        EXPECT_THROW(d->variableText("S", "P", "V\""), db::Error);
    }
}

struct IdentifierCase {
    const char* name;
    bool oracle;
    bool postgres;
};

class PlainIdentifierTest : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(PlainIdentifierTest, FollowsTheServersRules) {
    const IdentifierCase& c = GetParam();
    EXPECT_EQ(oracle().isPlainIdentifier(QString::fromUtf8(c.name)), c.oracle) << c.name;
    EXPECT_EQ(postgres().isPlainIdentifier(QString::fromUtf8(c.name)), c.postgres) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainIdentifierTest,
    ::testing::Values(IdentifierCase{"kvrocexportlogin", true, true},
                      IdentifierCase{"VARDOMEX5", true, true}, IdentifierCase{"A$B#C", true, false},
                      IdentifierCase{"pack$member", true, true}, IdentifierCase{"_x", false, true},
                      IdentifierCase{"5abc", false, false}, IdentifierCase{"", false, false},
                      IdentifierCase{"a b", false, false}, IdentifierCase{"a-b", false, false},
                      IdentifierCase{"a\"b", false, false}, IdentifierCase{"x;drop", false, false},
                      IdentifierCase{"пользователь", false, false}),
    [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(DialectIdentifiers, OrderListsAreChecked) {
    for (const char* ok :
         {"client_id", "CLIENT_NAME DESC", "a, b desc,c ASC", "t.client_id", "2"}) {
        EXPECT_NO_THROW(postgres().checkOrderList(QString::fromUtf8(ok), "order")) << ok;
    }
    for (const char* bad :
         {"client_id; drop table x", "a,,b", "a desc desc", "a--", "(select 1)", "a nulls", ""}) {
        EXPECT_THROW(postgres().checkOrderList(QString::fromUtf8(bad), "order"), db::Error) << bad;
    }
    EXPECT_EQ(postgres().quoteIdentifier(u"a\"b"), "\"a\"\"b\"");
}

TEST(DialectPasswords, OracleQuotesThePasswordAndRefusesWhatWouldBreakIt) {
    const db::BoundStatement statement =
        oracle().passwordChange("VARDOMEX5", "kvrocexportlogin", "Ab1!x y");
    EXPECT_EQ(statement.text, "ALTER USER kvrocexportlogin IDENTIFIED BY \"Ab1!x y\"");
    EXPECT_TRUE(statement.values.isEmpty());
    for (const auto& [user, password] : {std::pair{"kvrocexportlogin", "a\"b"},
                                         {"kvrocexportlogin", ""},
                                         {"login; drop user x", "pw"},
                                         {"\"quoted\"", "pw"}}) {
        EXPECT_THROW(oracle().passwordChange("VARDOMEX5", user, password), db::Error)
            << user << password;
    }
}

TEST(DialectPasswords, PostgreSqlCallsTheSchemeWithAVerifierNotThePassword) {
    const db::BoundStatement statement =
        postgres().passwordChange("VARDOMEX5", "KvrOcExportLogin", "Сек'рет-пароль");
    EXPECT_EQ(statement.text, "SELECT * FROM vardomex5.kvr_login_pack$change_password(?, ?)");
    ASSERT_EQ(statement.values.size(), 2);
    EXPECT_EQ(statement.values[0].toString(), "kvrocexportlogin");
    const QString verifier = statement.values[1].toString();
    EXPECT_TRUE(verifier.startsWith("SCRAM-SHA-256$4096:")) << verifier.toStdString();
    EXPECT_NE(
        verifier,
        postgres().passwordChange("VARDOMEX5", "kvrocexportlogin", "Сек'рет-пароль").values[1])
        << "each verifier gets a fresh salt";
    for (const auto& [owner, user, password] :
         {std::tuple{"VARDOMEX5", "x'; drop role y; --", "pw"},
          {"VARDOMEX5", "kvrocexportlogin", ""},
          {"", "kvrocexportlogin", "pw"},
          {"x.y", "kvrocexportlogin", "pw"}}) {
        EXPECT_THROW(postgres().passwordChange(owner, user, password), db::Error)
            << owner << user << password;
    }
}

TEST(ScramVerifier, MatchesTheKnownAnswer) {
    // The verifier of "pencil" with the salt and iterations of RFC 7677's example exchange:
    // its StoredKey and ServerKey follow from the RFC's proof values.
    const QByteArray salt = QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ==");
    EXPECT_EQ(
        db::ScramVerifier::compute("pencil", salt, 4096),
        "SCRAM-SHA-256$4096:W22ZaJ0SNY7soEsUEjb6gQ==$WG5d8oPm3OtcPnkdi4Uo7BkeZkBFzpcXkuLmtbsT4qY=:"
        "wfPLwcE6nTWhTAmQ7tl2KeoiWGPlZqQxSrmfPwDl2dU=");
}

TEST(ScramVerifier, PreparesPasswordsAsSaslPrepDoes) {
    EXPECT_EQ(db::ScramVerifier::prepare("plain ascii\t"), QByteArray("plain ascii\t"));
    // Non-ASCII spaces become blanks, soft hyphens vanish, compatibility forms fold.
    EXPECT_EQ(db::ScramVerifier::prepare(QString::fromUtf8("a\u00A0b\u00ADc\uFB01")),
              QByteArray("a bcfi"));
    EXPECT_EQ(db::ScramVerifier::prepare("пароль"), QString("пароль").toUtf8());
    // A prohibited character leaves the password as it is.
    const QString privateUse = QString::fromUtf8("x\uE000y");
    EXPECT_EQ(db::ScramVerifier::prepare(privateUse), privateUse.toUtf8());
}

struct ErrorCase {
    const char* nativeCode;
    ErrorContext context;
    int oracle;
};

class PostgresErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PostgresErrorTest, MapsSqlStateToOracleNumbers) {
    const ErrorCase& c = GetParam();
    const QSqlError error(
        "QPSQL: Unable to create query",
        QString("ERROR:  something\nLINE 1: select\n               ^\n(%1)").arg(c.nativeCode),
        QSqlError::StatementError, c.nativeCode);
    const db::Error mapped = postgres().translate(error, c.context);
    EXPECT_EQ(mapped.code(), c.oracle) << c.nativeCode;
    EXPECT_EQ(mapped.nativeCode(), c.nativeCode);
    EXPECT_EQ(mapped.message(), "something");
}

INSTANTIATE_TEST_SUITE_P(Cases, PostgresErrorTest,
                         ::testing::Values(ErrorCase{"42P01", ErrorContext::Query, 942},
                                           ErrorCase{"42883", ErrorContext::Call, 4043},
                                           ErrorCase{"3F000", ErrorContext::Call, 4043},
                                           ErrorCase{"42501", ErrorContext::Query, 942},
                                           ErrorCase{"42501", ErrorContext::Call, 4043},
                                           ErrorCase{"42501", ErrorContext::Script, 1031},
                                           ErrorCase{"28P01", ErrorContext::Connect, 1017},
                                           ErrorCase{"28000", ErrorContext::Connect, 28000},
                                           ErrorCase{"57P01", ErrorContext::Query, 3113},
                                           ErrorCase{"08006", ErrorContext::Query, 3113},
                                           ErrorCase{"23505", ErrorContext::Call, 1},
                                           ErrorCase{"22001", ErrorContext::Call, 12899},
                                           ErrorCase{"P0001", ErrorContext::Call, 20000},
                                           ErrorCase{"XX000", ErrorContext::Query, 0}),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(OracleErrors, KeepTheServersNumbers) {
    const QSqlError missing("QOCI: Unable to execute", "ORA-00942: table or view does not exist",
                            QSqlError::StatementError, "942");
    EXPECT_EQ(oracle().translate(missing, ErrorContext::Query).code(), 942);
    EXPECT_EQ(
        oracle()
            .connectError(
                QSqlError("", "ORA-12545: Connect failed", QSqlError::ConnectionError, "12545"), {})
            .code(),
        12545);
    EXPECT_TRUE(oracle().connectionLost(QSqlError("", "", QSqlError::StatementError, "3113"),
                                        QSqlDatabase()));
    EXPECT_FALSE(oracle().connectionLost(missing, QSqlDatabase()));
}

// Which errors are refused rights: PostgreSQL says so; Oracle hides what may not be used, so
// its "missing" objects count as well.
TEST(PrivilegeErrors, AreTheServersRefusalsOnly) {
    const struct {
        const Dialect& dialect;
        int code;
        const char* native;
        bool privilege;
    } cases[] = {
        {postgres(), 942, "42501", true},   {postgres(), 4043, "42501", true},
        {postgres(), 942, "42P01", false},  {postgres(), 4043, "42883", false},
        {postgres(), 4043, "3F000", false}, {oracle(), 942, "942", true},
        {oracle(), 4043, "4043", true},     {oracle(), 1031, "1031", true},
        {oracle(), 904, "904", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.native);
        EXPECT_EQ(c.dialect.isPrivilegeError(db::Error(c.code, "m", c.native)), c.privilege);
    }
}

TEST(OracleScripts, SplitStatementsAndBlocks) {
    const QString script =
        "create table t (a varchar2(10));\n"
        "insert into t values ('x;y');\n"
        "begin\n  insert into t values ('1');\n  commit;\nend;\n/\n"
        "create or replace procedure p is\nbegin\n  null;\nend;\n/\n"
        "-- a comment\nselect 1 from dual";
    const QStringList statements = oracle().splitScript(script);
    ASSERT_EQ(statements.size(), 5) << statements.join("|").toStdString();
    EXPECT_EQ(statements[0], "create table t (a varchar2(10))");
    EXPECT_EQ(statements[1], "insert into t values ('x;y')");
    EXPECT_EQ(statements[2], "begin\n  insert into t values ('1');\n  commit;\nend;");
    EXPECT_TRUE(statements[3].startsWith("create or replace procedure p is"));
    EXPECT_TRUE(statements[4].endsWith("select 1 from dual"));
    EXPECT_TRUE(oracle().isProcedureBlock(u"  -- x\n BEGIN null; end;"));
    EXPECT_FALSE(oracle().isProcedureBlock(u"select begin_date from t"));
    EXPECT_TRUE(postgres().isProcedureBlock(u"DO $$ begin end $$"));
    EXPECT_FALSE(postgres().isProcedureBlock(u"select 1"));
}

TEST(OracleAliases, AreReadFromTnsNames) {
    const QString tns =
        "# comment = not an alias\n"
        "VARDOMEX =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = db)(PORT = 1521))\n"
        "    (CONNECT_DATA = (SERVICE_NAME = orcl)))\n"
        "OTHER, SECOND.world = (DESCRIPTION = (ADDRESS = (HOST = x)))\n";
    EXPECT_EQ(db::OracleDialect::tnsAliases(tns),
              QStringList({"VARDOMEX", "OTHER", "SECOND.world"}));
}

TEST(ServerMessages, LoseTheDriversDecorations) {
    EXPECT_EQ(db::cleanServerMessage(
                  "ERROR:  relation \"s.v\" does not exist\nLINE 1: select * from s.v\n"
                  "                      ^\n(42P01)"),
              "relation \"s.v\" does not exist");
    EXPECT_EQ(
        db::cleanServerMessage("connection to server at \"127.0.0.1\", port 5 failed: FATAL:  "
                               "password authentication failed for user \"x\"\n"),
        "connection to server at \"127.0.0.1\", port 5 failed: password authentication failed for "
        "user \"x\"");
}

}  // namespace
