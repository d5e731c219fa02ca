// Sessions against the real server: every row of the login error table, the hooks, a
// connection the server takes away, transactions, and the session's time zone.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QUuid>

#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "db/Abort.h"
#include "db/Error.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/QueryModel.h"
#include "db/Session.h"
#include "db/StoredProc.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "support/TestCluster.h"

using db::Session;

namespace {

const kvrtest::TestCluster& cluster() {
    return kvrtest::TestCluster::get();
}

// Roles the login cases need, made once per run.
void makeRoles() {
    static bool made = false;
    if (made) {
        return;
    }
    dbtest::superExec("DROP ROLE IF EXISTS kvr_t_nologin");
    dbtest::superExec("CREATE ROLE kvr_t_nologin NOLOGIN PASSWORD 'nologin-pw'");
    dbtest::superExec("DROP ROLE IF EXISTS kvr_t_nopass");
    dbtest::superExec("CREATE ROLE kvr_t_nopass LOGIN");
    made = true;
}

struct LoginCase {
    const char* name;
    QString server;
    QString user;
    QString password;
    int code;
    const char* sqlState;  // what the server said; empty when it was never reached
};

// Codes the console translates: every one of them comes from a real failure.
std::vector<LoginCase> loginCases() {
    const QString server = dbtest::serverName();
    return {
        {"wrong password", server, cluster().operatorUser, "wrong", db::ora::kInvalidLogon,
         "28P01"},
        {"unknown user", server, "kvr_t_nobody", "x", db::ora::kInvalidLogon, "28P01"},
        {"role without a password", server, "kvr_t_nopass", "x", db::ora::kInvalidLogon, "28P01"},
        {"no password typed", server, cluster().operatorUser, "", db::ora::kNullPassword, ""},
        {"role may not log in", server, "kvr_t_nologin", "nologin-pw", db::ora::kAccountLocked,
         "28000"},
        {"unknown host", "no-such-host.invalid:5432/kvr", cluster().operatorUser, "x",
         db::ora::kCouldNotResolveService, ""},
        {"unknown service", "no_such_service_kvr", cluster().operatorUser, "x",
         db::ora::kCouldNotResolveService, ""},
        {"refused connection", QStringLiteral("127.0.0.1:%1/kvr").arg(dbtest::closedPort()),
         cluster().operatorUser, "x", db::ora::kConnectFailed, ""},
        {"no local socket", "/tmp/kvr-no-such-socket-folder:5432/kvr", cluster().operatorUser, "x",
         db::ora::kProtocolAdapterError, ""},
        {"unknown database",
         QStringLiteral("%1:%2/no_such_db").arg(cluster().host).arg(cluster().port),
         cluster().operatorUser, cluster().operatorPassword, db::ora::kUnknownService, "3D000"},
    };
}

TEST(SessionLogin, EveryFailureGetsItsOracleNumber) {
    makeRoles();
    for (const LoginCase& c : loginCases()) {
        Session session;
        session.setServer(c.server);
        session.setUserName(c.user);
        session.setPassword(c.password);
        try {
            session.connect();
            ADD_FAILURE() << c.name << ": connected";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.code(), c.code) << c.name << ": " << e.message().toStdString();
            EXPECT_EQ(e.nativeCode(), c.sqlState) << c.name;
            EXPECT_FALSE(e.message().isEmpty()) << c.name;
            EXPECT_FALSE(e.message().contains(c.password) && c.password.size() > 3) << c.name;
        }
        EXPECT_FALSE(session.connected()) << c.name;
    }
}

TEST(SessionLogin, ConnectsByHostPortAndDatabaseOrByService) {
    auto session = dbtest::operatorSession();
    ASSERT_TRUE(session->connected());
    EXPECT_TRUE(session->database().password().isEmpty()) << "the password is not kept";

    // A service file naming the test cluster makes its name a server alias.
    const QByteArray saved = qgetenv("PGSERVICEFILE");
    const QString file = QDir::temp().filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QStringLiteral("[kvr_test]\nhost=%1\nport=%2\ndbname=%3\n")
                  .arg(cluster().host)
                  .arg(cluster().port)
                  .arg(cluster().database)
                  .toUtf8());
    out.close();
    qputenv("PGSERVICEFILE", file.toUtf8());
    Session byService;
    byService.setServer("kvr_test");
    byService.setUserName(cluster().operatorUser);
    byService.setPassword(cluster().operatorPassword);
    EXPECT_TRUE(byService.connect());
    EXPECT_TRUE(byService.dialect().serverAliases().contains("kvr_test"));
    qputenv("PGSERVICEFILE", saved);
    QFile::remove(file);
}

TEST(SessionLogin, PromptRetriesWithTheTranslatedErrorUntilCancelOrSuccess) {
    Session session;
    session.setServer(dbtest::serverName());
    session.setUserName(" " + cluster().operatorUser + " ");
    session.setLoginPrompt(true);
    // The data module's translation: the text changes, the number stays.
    session.setErrorHandler([](db::Error& e) {
        if (e.code() == db::ora::kInvalidLogon) {
            e.setMessage("Неверный пароль/логин");
        }
    });
    std::vector<std::optional<db::Error>> seen;
    int attempts = 0;
    session.setLoginHandler([&](db::LoginRequest& r) {
        seen.push_back(r.error);
        ++attempts;
        r.password = attempts == 1 ? QString("wrong") : cluster().operatorPassword;
        return true;
    });
    session.setBeforeConnect([](Session& s) { s.setUserName(s.userName().trimmed()); });
    std::vector<bool> changes;
    session.setConnectChange([&](Session&, bool connected) { changes.push_back(connected); });

    ASSERT_TRUE(session.connect());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].has_value());
    ASSERT_TRUE(seen[1].has_value());
    EXPECT_EQ(seen[1]->code(), db::ora::kInvalidLogon);
    EXPECT_EQ(seen[1]->message(), "Неверный пароль/логин");
    EXPECT_EQ(session.userName(), cluster().operatorUser);
    session.disconnect();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // Cancel in the dialog, and a silent abort of the before-connect hook: no connection,
    // no error.
    session.setLoginHandler([](db::LoginRequest&) { return false; });
    EXPECT_FALSE(session.connect());
    session.setLoginHandler([](db::LoginRequest& r) {
        r.password = cluster().operatorPassword;
        return true;
    });
    session.setBeforeConnect([](Session&) { throw db::Abort(); });
    EXPECT_FALSE(session.connect());
    EXPECT_FALSE(session.connected());
    EXPECT_EQ(changes.size(), 2u);
}

TEST(SessionErrors, MissingObjectsMapToTheOracleNumbers) {
    auto session = dbtest::operatorSession();
    auto expectCode = [](int code, const std::function<void()>& action, const char* what) {
        try {
            action();
            ADD_FAILURE() << what << ": no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.code(), code) << what << ": " << e.message().toStdString();
            EXPECT_FALSE(e.nativeCode().isEmpty()) << what;
        }
    };
    db::Query q;
    q.setSession(session.get());
    q.setSql("select * from &shema.no_such_view");
    q.setMacro("shema", dbtest::scheme());
    expectCode(
        942, [&] { q.open(); }, "missing view");
    expectCode(
        942, [&] { q.prepare(); }, "missing view, prepared only");
    // The operator has no grant on the tables behind the views: Oracle reads that as missing.
    q.setSql("select * from &shema.kvr_params");
    q.setMacro("shema", dbtest::scheme());
    expectCode(
        942, [&] { q.open(); }, "table without grant");

    db::StoredProc proc;
    proc.setSession(session.get());
    proc.setQualifiedName(dbtest::scheme() + ".KVR_EXPORT_OUT_PACK.NO_SUCH_MEMBER");
    expectCode(
        4043, [&] { proc.execute(); }, "missing function");
    proc.setQualifiedName("NO_SUCH_SCHEME.KVR_EXPORT_OUT_PACK.GET_KVR_PARAM");
    proc.addParam("P_PARAM").setValue("x");
    expectCode(
        4043, [&] { proc.execute(); }, "missing scheme");
    db::Package pack;
    pack.setSession(session.get());
    pack.setQualifiedName(dbtest::scheme() + ".KVR");  // kvr$check_client: internal, no grant
    expectCode(
        4043,
        [&] {
            pack.callProcedure("check_client", {1, 1, 0});
        },
        "function without grant");
    EXPECT_TRUE(session->connected()) << "server errors keep the session";
}

TEST(SessionErrors, ErrorHandlerSeesEveryErrorAndKeepsItsNumber) {
    auto session = dbtest::operatorSession();
    int calls = 0;
    session->setErrorHandler([&](db::Error& e) {
        ++calls;
        e.setMessage("translated: " + e.message());
        e = db::Error(1, "an attempt to change the number");
    });
    db::Query q;
    q.setSession(session.get());
    q.setSql("select * from no_such_view_at_all");
    try {
        q.open();
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), 942);
        EXPECT_EQ(e.nativeCode(), "42P01");
        EXPECT_EQ(e.message(), "an attempt to change the number");
    }
    EXPECT_EQ(calls, 1);
}

TEST(SessionLoss, ServerEndingTheConnectionIsAClearErrorAndReconnectWorks) {
    auto session = dbtest::operatorSession();
    std::vector<bool> changes;
    session->setConnectChange([&](Session&, bool connected) { changes.push_back(connected); });
    db::Query q;
    q.setSession(session.get());
    q.setSql("select pg_backend_pid() as pid");
    q.open();
    const int pid = q.value("PID").toInt();
    // A grid shows the query while the connection goes: its resets stay paired.
    db::QueryModel model(&q);
    int aboutToReset = 0;
    int reset = 0;
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [&] { ++aboutToReset; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++reset; });
    EXPECT_EQ(
        dbtest::superExec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)).toBool(),
        true);

    try {
        q.refresh();
        FAIL() << "the query ran on a terminated connection";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ora::kEndOfFileOnChannel) << e.message().toStdString();
        EXPECT_TRUE(e.connectionLost());
        EXPECT_TRUE(e.message().startsWith(lang::Format(lang::rstrSesConnectionLost, {QString()})))
            << e.message().toStdString();
    }
    EXPECT_FALSE(session->connected());
    EXPECT_FALSE(q.isActive()) << "the session's queries close with it";
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(aboutToReset, reset);
    EXPECT_EQ(changes, std::vector<bool>{false});
    db::StoredProc proc;
    proc.setSession(session.get());
    proc.setQualifiedName(dbtest::scheme() + ".KVR_EXPORT_OUT_PACK.GV_EMITENT");
    try {
        proc.execute();
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ora::kNotConnected);
    }

    session->setPassword(cluster().operatorPassword);
    ASSERT_TRUE(session->connect());
    q.open();
    EXPECT_NE(q.value("PID").toInt(), pid);
}

TEST(SessionSetup, QuotedTextsMeanTheSameWhateverTheServerDefault) {
    auto session = dbtest::backslashEscapingSession("kvr_t_escapes_db");
    db::Query q;
    q.setSession(session.get());
    q.setSql(
        "select setting, reset_val, 'a\\' || 'b' as text, 'it''s' as quoted "
        "from pg_settings where name = 'standard_conforming_strings'");
    q.open();
    EXPECT_EQ(q.value("RESET_VAL").toString(), "off")
        << "the role's default must be off for this test";
    EXPECT_EQ(q.value("SETTING").toString(), "on");
    EXPECT_EQ(q.value("TEXT").toString(), "a\\b");
    EXPECT_EQ(q.value("QUOTED").toString(), "it's");
    q.close();
    session.reset();
    dbtest::superExec("DROP ROLE kvr_t_escapes_db");
}

TEST(SessionTransactions, CommitOnlyWhatTheCallerStarted) {
    auto session = dbtest::operatorSession();
    auto other = dbtest::operatorSession();
    db::StoredProc set;
    set.setSession(session.get());
    set.setQualifiedName(dbtest::scheme() + ".KVR_EXPORT_OUT_PACK.SET_KVR_PARAM");
    set.addParam("P_PARAM");
    set.addParam("P_VALUE");
    db::StoredProc get;
    get.setSession(other.get());
    get.setQualifiedName(dbtest::scheme() + ".KVR_EXPORT_OUT_PACK.GET_KVR_PARAM");
    get.addParam("P_PARAM");
    get.addParam("P_VALUE", db::ParamDirection::Out);
    auto seenByOther = [&] {
        get.setParam("P_PARAM", "KVR_T_TX");
        get.execute();
        return get.paramValue("P_VALUE").toString();
    };
    auto write = [&](const QString& value) {
        set.setParam("P_PARAM", "KVR_T_TX");
        set.setParam("P_VALUE", value);
        set.execute();
    };

    write("autocommitted");
    EXPECT_EQ(seenByOther(), "autocommitted") << "a statement commits by itself";
    session->commit();  // nothing to commit: no error

    session->startTransaction();
    EXPECT_TRUE(session->inTransaction());
    EXPECT_THROW(session->startTransaction(), db::Error);
    write("rolled back");
    EXPECT_EQ(seenByOther(), "autocommitted");
    session->rollback();
    EXPECT_EQ(seenByOther(), "autocommitted");

    session->startTransaction();
    write("committed");
    session->commit();
    EXPECT_FALSE(session->inTransaction());
    EXPECT_EQ(seenByOther(), "committed");
}

TEST(SessionTime, LocalDateTimesTravelAsWallClockTimes) {
    // The suite runs in Moscow time (CMake sets TZ); a server in another zone must not
    // shift what the console binds into timestamp columns or reads back.
    auto session = dbtest::operatorSession();
    db::Query q;
    q.setSession(session.get());
    q.setSql(
        "select cast(:t as timestamp) as t, cast('2024-05-10 00:00:00' as timestamp) as fixed");
    const QDateTime midnight(QDate(2024, 5, 10), QTime(0, 0));
    q.setParam("t", midnight);
    q.open();
    EXPECT_EQ(q.value("T").toDateTime(), midnight);
    EXPECT_EQ(q.value("FIXED").toDateTime(), midnight);
}

}  // namespace
