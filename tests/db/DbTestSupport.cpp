// Sessions on the test cluster for the db suites.
#include "DbTestSupport.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSqlQuery>
#include <QUuid>

#include "db/Query.h"
#include "db/ScramVerifier.h"
#include "support/TestCluster.h"

namespace dbtest {

QString serverName() {
    const auto& c = kvrtest::TestCluster::get();
    return QStringLiteral("%1:%2/%3").arg(c.host).arg(c.port).arg(c.database);
}

QString scheme() {
    const auto& c = kvrtest::TestCluster::get();
    return c.schemes.isEmpty() ? QStringLiteral("VARDOMEX5") : c.schemes.first();
}

std::unique_ptr<db::Session> connect(const QString& user, const QString& password,
                                     const QString& database) {
    auto session = std::make_unique<db::Session>();
    const auto& c = kvrtest::TestCluster::get();
    session->setServer(database.isEmpty()
                           ? serverName()
                           : QStringLiteral("%1:%2/%3").arg(c.host).arg(c.port).arg(database));
    session->setUserName(user);
    session->setPassword(password);
    session->connect();
    return session;
}

std::unique_ptr<db::Session> operatorSession() {
    const auto& c = kvrtest::TestCluster::get();
    return connect(c.operatorUser, c.operatorPassword);
}

std::unique_ptr<db::Session> superSession() {
    const auto& c = kvrtest::TestCluster::get();
    return connect(c.superUser, c.superPassword);
}

namespace {

// The superuser's session lives until the suites end: it must close before Qt SQL's own
// globals go at process exit.
class SuperSession : public ::testing::Environment {
public:
    static db::Session& get() {
        if (!instance().session_ || !instance().session_->connected()) {
            instance().session_ = superSession();
            instance().session_->execute("SET client_min_messages = warning", {},
                                         db::ErrorContext::Script);
        }
        return *instance().session_;
    }
    void TearDown() override { session_.reset(); }

private:
    static SuperSession& instance() {
        static SuperSession* env = [] {
            auto* e = new SuperSession;
            ::testing::AddGlobalTestEnvironment(e);  // gtest owns it
            return e;
        }();
        return *env;
    }

    std::unique_ptr<db::Session> session_;
};

}  // namespace

QVariant superExec(const QString& sql) {
    QSqlQuery q = SuperSession::get().execute(sql, {}, db::ErrorContext::Script);
    return q.next() ? q.value(0) : QVariant();
}

std::unique_ptr<db::Session> backslashEscapingSession(const QString& role) {
    const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
    superExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    superExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                  .arg(role, db::ScramVerifier::compute(password),
                       kvrtest::TestCluster::get().operatorUser));
    superExec(QStringLiteral("ALTER ROLE %1 SET standard_conforming_strings = off").arg(role));
    return connect(role, password);
}

void cutServerSession(db::Session& session) {
    db::Query self;
    self.setSession(&session);
    self.setSql(QStringLiteral("select pg_backend_pid() as pid"));
    self.open();
    const QString pid = self.value(QStringLiteral("PID")).toString();
    self.close();
    ASSERT_FALSE(pid.isEmpty());
    // Waits until the backend is gone, so the next statement meets a closed connection.
    superExec(QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid));
}

int closedPort() {
    // Bind a port, learn its number, let it go: nothing listens there afterwards.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace dbtest
