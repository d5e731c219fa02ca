// The scheme of a client-window suite and its data, on the test cluster.
#include "ClientTestSupport.h"

#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>

#include "DbTestSupport.h"
#include "comunits/uLoginDialog.h"
#include "db/Query.h"
#include "lang/StringTable.h"
#include "platform/system/ProgramFolder.h"
#include "support/TestCluster.h"

namespace clienttest {
namespace {

QString& registeredScheme() {
    static QString name;
    return name;
}

QString literal(const QString& text) {
    return QStringLiteral("'") + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QStringLiteral("'");
}

QString literalOrNull(const QString& text) {
    return text.isNull() ? QStringLiteral("null") : literal(text);
}

QString numberOrNull(const QVariant& value) {
    return value.isNull() ? QStringLiteral("null") : QString::number(value.toInt());
}

// Runs one of the server scripts with psql as the cluster's superuser.
void runScript(const char* script, const QString& scheme) {
    const kvrtest::TestCluster& c = kvrtest::TestCluster::get();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), c.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(c.port));
    env.insert(QStringLiteral("PGDATABASE"), c.database);
    env.insert(QStringLiteral("PGUSER"), c.superUser);
    env.insert(QStringLiteral("PGPASSWORD"), c.superPassword);
    const QString file = QString::fromStdU16String(
        (kvrtest::sourceDir() / "server" / "postgresql" / script).u16string());
    QProcess psql;
    psql.setProcessEnvironment(env);
    psql.start(
        QStringLiteral("psql"),
        {QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
         QStringLiteral("-v"), QStringLiteral("scheme=") + scheme, QStringLiteral("-f"), file});
    const bool finished = psql.waitForFinished(120000);
    EXPECT_TRUE(finished && psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0)
        << script << " " << scheme.toStdString() << ": "
        << psql.readAllStandardError().toStdString();
}

}  // namespace

SchemeEnvironment::SchemeEnvironment(QString scheme) : FScheme(std::move(scheme)) {
    registeredScheme() = FScheme;
}

void SchemeEnvironment::SetUp() {
    runScript("install.sql", FScheme);
}

void SchemeEnvironment::TearDown() {
    runScript("uninstall.sql", FScheme);
}

QString schemeName() {
    return registeredScheme();
}
QString schema() {
    return registeredScheme().toLower();
}

QVariant exec(const QString& sql) {
    return dbtest::superExec(QString(sql).replace(QStringLiteral("&s"), schema()));
}

void clearClients() {
    exec(QStringLiteral("truncate &s.trn_queue, &s.transactions, &s.oc_clients, &s.lnr_clients"));
    exec(QStringLiteral("update &s.kvr_settings set bonus_club = 0"));
}

void addClient(const OcClient& c) {
    exec(QStringLiteral(
             "insert into &s.oc_clients (id, who, name, e_mail, kvr_state, dogovor, note, in_work, "
             "export_to_kvr) values (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
             .arg(c.id)
             .arg(c.who)
             .arg(literal(c.name), literalOrNull(c.email))
             .arg(c.state)
             .arg(literalOrNull(c.dogovor), literalOrNull(c.note))
             .arg(c.inWork)
             .arg(numberOrNull(c.exportToKvr)));
}

void addClient(const LnrClient& c) {
    exec(
        QStringLiteral("insert into &s.lnr_clients (client_id, client_who, client_name, e_mail, "
                       "kvr_state, dogovor, "
                       "descr, udalena, export_to_kvr) values (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
            .arg(c.id)
            .arg(c.who)
            .arg(literal(c.name), literalOrNull(c.email))
            .arg(c.state)
            .arg(literalOrNull(c.dogovor), literalOrNull(c.descr))
            .arg(c.udalena)
            .arg(numberOrNull(c.exportToKvr)));
}

int exportFlag(int clientId, int lnr) {
    const QVariant flag =
        lnr == 0 ? exec(QStringLiteral("select export_to_kvr from &s.v_kvr_clients where id = %1")
                            .arg(clientId))
                 : exec(QStringLiteral(
                            "select export_to_kvr from &s.v_kvr_lnr_clients where client_id = %1")
                            .arg(clientId));
    return flag.isNull() ? -1 : flag.toInt();
}

void addTransaction(int clientId, int lnr, const QString& at) {
    static int card = 1000;
    exec(QStringLiteral("insert into &s.transactions (client_id, client_lnr, card_number, "
                        "service_id, trn_date) "
                        "values (%1, %2, %3, 1, %4)")
             .arg(clientId)
             .arg(lnr)
             .arg(++card)
             .arg(literal(at)));
}

QString queuedTransactions() {
    return exec(
               QStringLiteral(
                   "select coalesce(string_agg(k, ',' order by client_lnr, client_id), '') from ("
                   "select t.client_id, t.client_lnr, t.client_id || '/' || t.client_lnr || ':' || "
                   "count(*) as k from &s.trn_queue q join &s.transactions t using (trn_id) "
                   "group by t.client_id, t.client_lnr) x"))
        .toString();
}

void LoggedIn::SetUp() {
    WindowCase::SetUp();
    dm = std::make_unique<app::TdmMain>();
    dm->SetServer(dbtest::serverName());
    dm->SetActiveScheme(schemeName());
    clearClients();
    answerLogin();
    ASSERT_TRUE(dm->ConnectToActiveScheme());
}

void LoggedIn::answerLogin() {
    const kvrtest::TestCluster& cluster = kvrtest::TestCluster::get();
    dialogs->answerExec([&cluster](QDialog& dialog) {
        auto& login = dynamic_cast<comunits::TLoginDialog&>(dialog);
        login.SetUser(cluster.operatorUser);
        login.findChild<QLineEdit*>(QStringLiteral("edPassword"))
            ->setText(cluster.operatorPassword);
        return int(QDialog::Accepted);
    });
}

void LoggedIn::TearDown() {
    dm.reset();
    WindowCase::TearDown();
}

void LoggedIn::cutServerSession() {
    dbtest::cutServerSession(dm->sesMain());
}

}  // namespace clienttest
