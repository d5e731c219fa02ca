// Stored procedures, packages and scripts against the server objects of a scheme: values
// round-trip exactly, owners decide the scheme, the password change works and keeps the
// password out of the SQL text.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "db/Error.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/ScramVerifier.h"
#include "db/Script.h"
#include "db/Session.h"
#include "db/StoredProc.h"
#include "support/TestCluster.h"

using db::ParamDirection;

namespace {

class CallTest : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = dbtest::operatorSession();
        const QString pack = dbtest::scheme() + ".KVR_EXPORT_OUT_PACK";
        get_.setSession(session_.get());
        get_.setQualifiedName(pack + ".GET_KVR_PARAM");
        get_.addParam("P_PARAM", ParamDirection::In, db::FieldType::String, 20);
        get_.addParam("P_VALUE", ParamDirection::Out, db::FieldType::String, 255);
        set_.setSession(session_.get());
        set_.setQualifiedName(pack + ".SET_KVR_PARAM");
        set_.addParam("P_PARAM", ParamDirection::In, db::FieldType::String, 20);
        set_.addParam("P_VALUE", ParamDirection::In, db::FieldType::String, 255);
        package_.setSession(session_.get());
        package_.setQualifiedName(pack);
    }

    QVariant roundTrip(db::StoredProc& set, db::StoredProc& get, const QString& name,
                       const QVariant& value) {
        set.setParam("P_PARAM", name);
        set.setParam("P_VALUE", value);
        set.execute();
        get.setParam("P_PARAM", name);
        get.execute();
        return get.paramValue("P_VALUE");
    }

    std::unique_ptr<db::Session> session_;
    db::StoredProc get_;
    db::StoredProc set_;
    db::Package package_;
};

TEST_F(CallTest, ParameterTextsRoundTripExactly) {
    const QString cyrillic = QString("Ж").repeated(255);
    const struct {
        const char* name;
        QString value;
    } cases[] = {
        {"empty", ""},
        {"one blank", " "},
        {"latin 255", QString("x").repeated(254) + "y"},
        {"cyrillic 255", cyrillic},
        {"quotes and backslashes", "it's \"quoted\" \\ back\\slash; -- $$ :p ?"},
        {"line breaks and tabs", "a\r\nb\tc\n"},
        {"mixed", "Пароль: O'Нил № 5 — ок"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundTrip(set_, get_, "KVR_T_TEXT", c.value).toString(), c.value) << c.name;
    }
    get_.setParam("P_PARAM", "KVR_T_NEVER_SET");
    get_.execute();
    EXPECT_TRUE(get_.params().byName("P_VALUE").isNull());
    // The server refuses 256 characters; the error carries the Oracle number.
    try {
        roundTrip(set_, get_, "KVR_T_TEXT", QString("Ж").repeated(256));
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ora::kValueTooLarge);
        EXPECT_EQ(e.nativeCode(), "22001");
    }
}

TEST_F(CallTest, BytesRoundTripWithZeroBytes) {
    db::StoredProc get;
    get.setSession(session_.get());
    get.setQualifiedName(dbtest::scheme() + ".KVR_EXPORT_OUT_PACK.GET_KVR_PARAM_RAW");
    get.addParam("P_PARAM", ParamDirection::In, db::FieldType::String);
    get.addParam("P_VALUE", ParamDirection::Out, db::FieldType::Blob);
    db::StoredProc set;
    set.setSession(session_.get());
    set.setQualifiedName(dbtest::scheme() + ".KVR_EXPORT_OUT_PACK.SET_KVR_PARAM_RAW");
    set.addParam("P_PARAM", ParamDirection::In, db::FieldType::String);
    set.addParam("P_VALUE", ParamDirection::In, db::FieldType::Blob);
    QByteArray all;
    for (int i = 0; i < 255; ++i) {
        all.append(static_cast<char>(i));
    }
    const QByteArray zeros("\0a\0\0b\0", 6);
    for (const QByteArray& bytes : {all, zeros, QByteArray()}) {
        EXPECT_EQ(roundTrip(set, get, "KVR_T_BYTES", bytes).toByteArray(), bytes);
    }
}

TEST_F(CallTest, PackageFunctionsVariablesAndOwners) {
    // Each scheme holds its own name as a parameter: the owner decides which one is read.
    const QStringList schemes = kvrtest::TestCluster::get().schemes;
    ASSERT_GE(schemes.size(), 2);
    for (const QString& scheme : schemes) {
        set_.setOwner(scheme);
        set_.setParam("P_PARAM", "KVR_T_OWNER");
        set_.setParam("P_VALUE", scheme);
        set_.execute();
    }
    for (const QString& scheme : schemes) {
        package_.setOwner(scheme);
        package_.callProcedure("GET_KVR_PARAM", {"KVR_T_OWNER"}, {"P_VALUE"});
        EXPECT_EQ(package_.paramValue("P_VALUE").toString(), scheme);
        const bool lnr =
            dbtest::superExec(
                QStringLiteral("select exists (select from %1.lnr_clients)").arg(scheme))
                .toBool();
        EXPECT_EQ(package_.callFunction("CHECK_LNR").toInt(), lnr ? 1 : 0) << scheme.toStdString();
        EXPECT_EQ(package_.paramValue("RESULT").toInt(), lnr ? 1 : 0);
    }
    // A stored function: its value is the parameter RESULT.
    db::StoredProc checkLnr;
    checkLnr.setSession(session_.get());
    checkLnr.setQualifiedName(schemes.first() + ".KVR_EXPORT_OUT_PACK.CHECK_LNR");
    checkLnr.addParam("RESULT", ParamDirection::Out, db::FieldType::Integer);
    checkLnr.execute();
    package_.setOwner(schemes.first());
    EXPECT_EQ(checkLnr.paramValue("RESULT"), package_.callFunction("CHECK_LNR"));
    package_.setOwner(dbtest::scheme());
    EXPECT_EQ(package_.variable("GV_EMITENT").toString(), "ООО «ТопливоКарт-Юг»");
    EXPECT_EQ(package_.variable("GV_FILIAL").toString(), "Ростовский филиал");
    EXPECT_THROW(package_.setQualifiedName("NO_SCHEME_PART"), db::Error);
    EXPECT_EQ(package_.qualifiedName(), dbtest::scheme() + ".KVR_EXPORT_OUT_PACK");
}

TEST_F(CallTest, PositionalCallsBindNumbersAndDates) {
    // A client with transactions, and the server's own count of its last 120 days.
    db::Query q;
    q.setSession(session_.get());
    q.setSql("select id from &shema.v_kvr_clients order by id");
    q.setMacro("shema", dbtest::scheme());
    q.open();
    const QDateTime end = QDateTime::currentDateTime();
    const QDateTime begin = end.addDays(-130);
    int total = 0;
    for (q.first(); !q.eof() && q.recNo() <= 5; q.next()) {
        const int id = q.value("ID").toInt();
        // who as the list holds it (1 firm, 2 person): the server checks the pair.
        const int who =
            dbtest::superExec(QStringLiteral("select case when who = 0 then 2 else 1 end "
                                             "from %1.oc_clients where id = %2")
                                  .arg(dbtest::scheme())
                                  .arg(id))
                .toInt();
        package_.callProcedure("reload_transactions", {id, who, 0, begin, end}, {"trn_count"});
        const int expected =
            dbtest::superExec(QStringLiteral("select count(*) from %1.transactions where "
                                             "client_lnr = 0 and client_id = %2")
                                  .arg(dbtest::scheme())
                                  .arg(id))
                .toInt();
        EXPECT_EQ(package_.paramValue("trn_count").toInt(), expected) << "client " << id;
        total += expected;
    }
    EXPECT_GT(total, 0) << "the demo data have transactions";

    // Dates and a floating price: an accepted request stays as it is, an unknown one is the
    // server's error (reached only when every value arrived typed right).
    const int accepted =
        dbtest::superExec(QStringLiteral("select min(dr_request_id) from %1.dr_requests "
                                         "where request_state_id = 1")
                              .arg(dbtest::scheme()))
            .toInt();
    ASSERT_GT(accepted, 0);
    package_.callProcedure("dr_request_confirm", {accepted, QDate::currentDate(),
                                                  QDate::currentDate().addDays(30), 150.5});
    try {
        package_.callProcedure("oil_request_confirm",
                               {999999, QDate::currentDate(), QDate::currentDate()});
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ora::kNoDataFound) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("999999")) << e.message().toStdString();
    }
}

// Passwords, attributes and memberships of the roles an operator might take over (other
// suites make and drop roles of their own meanwhile), to see that nothing changed.
QString rolesAndMemberships(const QStringList& roles) {
    const QString list = "'" + roles.join("', '") + "'";
    return dbtest::superExec(
               QString(
                   "select string_agg(x, ' ' order by x) from ("
                   " select format('%s:%s:%s%s%s', rolname, coalesce(rolpassword, '-'), rolsuper,"
                   "               rolcreaterole, rolcanlogin) as x from pg_authid where rolname "
                   "in (%1)"
                   " union all select format('%s>%s:%s', roleid::regrole, member::regrole, "
                   "admin_option)"
                   " from pg_auth_members"
                   " where (roleid::regrole::text in (%1) or member::regrole::text in (%1))"
                   // Logins other suites make and drop meanwhile on the same cluster.
                   "   and (member::regrole::text in (%1) or member::regrole::text not like "
                   "'kvr\\_t\\_%')) t")
                   .arg(list))
        .toString();
}

// A list read right after a procedure call takes the connection's own fetch (it gives a
// positive bigint as qlonglong, the driver's as qulonglong): the call leaves nothing pending.
TEST_F(CallTest, AListReadAfterACallUsesTheFastFetch) {
    db::Query list;
    list.setSession(session_.get());
    list.setSql("select cast(7800000000 as bigint) as card_number");
    for (int round = 0; round < 2; ++round) {
        package_.callProcedure("SET_KVR_PARAM", {"KVR_T_FAST", QString::number(round)});
        list.close();
        list.open();
        EXPECT_STREQ(list.value(0, 0).metaType().name(), "qlonglong") << round;
        EXPECT_EQ(list.value(0, 0).toLongLong(), 7800000000LL);
    }
}

TEST_F(CallTest, TheOperatorCannotTakeOverTheServer) {
    const QString owner = dbtest::scheme().toLower();
    const QString superUser = kvrtest::TestCluster::get().superUser;
    dbtest::superExec("DROP ROLE IF EXISTS kvr_t_operator2");
    dbtest::superExec(
        "CREATE ROLE kvr_t_operator2 LOGIN PASSWORD 'operator2-pw' IN ROLE kvr_operators");
    const QString verifier = db::ScramVerifier::compute("taken-over");
    const QStringList watched = {owner,
                                 superUser,
                                 "kvr_user",
                                 "kvr_t_operator2",
                                 "kvr_login_admin",
                                 "kvr_operators",
                                 "kvr_exchange_logins",
                                 "pg_execute_server_program"};
    const QString before = rolesAndMemberships(watched);
    const QStringList statements = {
        "GRANT pg_execute_server_program TO kvr_user",
        "COPY (SELECT 1) TO PROGRAM 'true'",
        "GRANT " + owner + " TO kvr_user",
        "SET ROLE " + owner,
        "SET ROLE kvr_login_admin",
        "CREATE ROLE kvr_t_mine LOGIN",
        "ALTER ROLE " + owner + " PASSWORD '" + verifier + "'",
        "ALTER ROLE " + superUser + " PASSWORD '" + verifier + "'",
        "ALTER ROLE kvr_t_operator2 PASSWORD '" + verifier + "'",
        "ALTER ROLE kvrocexportlogin PASSWORD '" + verifier + "'",
    };
    for (const QString& statement : statements) {
        EXPECT_THROW(session_->execute(statement, {}, db::ErrorContext::Script), db::Error)
            << statement.toStdString();
    }
    db::Script script;
    script.setSession(session_.get());
    script.setOwner(dbtest::scheme());
    for (const QString& user : {owner, superUser, QString("kvr_user"), QString("kvr_t_operator2"),
                                QString("kvr_login_admin"), QString("kvr_exchange_logins")}) {
        EXPECT_THROW(script.changePassword(user, "taken-over"), db::Error) << user.toStdString();
    }
    EXPECT_EQ(rolesAndMemberships(watched), before);
    EXPECT_TRUE(dbtest::connect("kvr_t_operator2", "operator2-pw")->connected());
}

TEST_F(CallTest, PasswordChangeWorksAndNeverSendsThePassword) {
    dbtest::superExec("DROP ROLE IF EXISTS kvr_t_exchange");
    dbtest::superExec(
        "CREATE ROLE kvr_t_exchange LOGIN PASSWORD 'old-password' IN ROLE kvr_exchange_logins");
    db::Script script;
    script.setSession(session_.get());
    script.setOwner(dbtest::scheme());
    // Cyrillic, a ligature that SASLprep folds, a quote and a blank.
    const QString password = QString::fromUtf8("Нов'ый \uFB01 пароль 1");
    script.changePassword("kvr_t_exchange", password);
    EXPECT_TRUE(script.sql().isEmpty());
    EXPECT_TRUE(
        dbtest::superExec("select rolpassword from pg_authid where rolname = 'kvr_t_exchange'")
            .toString()
            .startsWith("SCRAM-SHA-256$4096:"));

    auto login = dbtest::connect("kvr_t_exchange", password);
    EXPECT_TRUE(login->connected());
    try {
        dbtest::connect("kvr_t_exchange", "old-password");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ora::kInvalidLogon);
    }
    // A name that is no identifier never reaches the server.
    try {
        script.changePassword("kvr_t_exchange; drop role kvr_user", "x");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.nativeCode().isEmpty());
        EXPECT_TRUE(e.message().contains("user name")) << e.message().toStdString();
    }
    // The server refuses a login of the group that holds a right of its own.
    dbtest::superExec("ALTER ROLE kvr_t_exchange CREATEDB");
    try {
        script.changePassword("kvr_t_exchange", "another-password");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.nativeCode(), "42501");
        EXPECT_TRUE(e.message().contains("rights of its own")) << e.message().toStdString();
    }
    EXPECT_TRUE(dbtest::connect("kvr_t_exchange", password)->connected());
}

TEST_F(CallTest, ScriptsRunStatementsInOrderAndStopAtTheFirstError) {
    db::Script script;
    script.setSession(session_.get());
    script.setSql(
        "create temporary table kvr_t_script (a text);\n"
        "insert into kvr_t_script values ('a;b');\n"
        "do $$ begin insert into kvr_t_script values ('c'); end $$;\n"
        "insert into kvr_t_script values (1/0);\n"
        "insert into kvr_t_script values ('never');");
    try {
        script.execute();
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ora::kDivisorIsZero);
    }
    db::Query q;
    q.setSession(session_.get());
    q.setSql("select a from kvr_t_script order by a");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    q.first();
    EXPECT_EQ(q.value("A").toString(), "a;b");
}

}  // namespace
