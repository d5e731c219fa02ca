// Server names: libpq service files in libpq's order, and host[:port][/dbname].
#include <gtest/gtest.h>

#include <QDir>

#include "QtPrinters.h"
#include "db/ClientCatalog.h"
#include "db/PgConnectTarget.h"
#include "db/PgServiceFile.h"
#include "support/TestFolder.h"

namespace {

// Points libpq's variables at a test folder while the case runs.
class ServiceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        saved_[0] = qgetenv("PGSERVICEFILE");
        saved_[1] = qgetenv("PGSYSCONFDIR");
        folder_.write(
            "user.conf",
            "# the user's services\n[vardomex]\nhost=db.example\nport=5433\ndbname=kvr\n\n"
            "[Shared]\nhost=/var/run/postgresql\n");
        QDir().mkpath(folder_.qpath() + "/sys");
        folder_.write("sys/pg_service.conf",
                      "[shared]\nhost=other\n[vardomex]\nhost=ignored\n[system]\n");
        qputenv("PGSERVICEFILE", (folder_.qpath() + "/user.conf").toUtf8());
        qputenv("PGSYSCONFDIR", (folder_.qpath() + "/sys").toUtf8());
    }
    void TearDown() override {
        qputenv("PGSERVICEFILE", saved_[0]);
        qputenv("PGSYSCONFDIR", saved_[1]);
    }

    kvrtest::TestFolder folder_;
    QByteArray saved_[2];
};

TEST_F(ServiceFiles, ListsServicesInLibpqsOrder) {
    EXPECT_EQ(db::ServerAliases(), QStringList({"vardomex", "Shared", "shared", "system"}));
    const auto vardomex = db::PgServiceFile::find("vardomex");
    ASSERT_TRUE(vardomex);
    EXPECT_EQ(vardomex->value("host"), "db.example");   // the user's file wins
    EXPECT_FALSE(db::PgServiceFile::find("VARDOMEX"));  // names are case-sensitive
}

TEST_F(ServiceFiles, ServerNamesAreServicesOrHosts) {
    const auto service = db::PgConnectTarget::fromServerName(" vardomex ");
    EXPECT_EQ(service.service, "vardomex");
    EXPECT_EQ(service.effectiveHost(), "db.example");
    EXPECT_EQ(service.effectivePort(), 5433);

    struct Case {
        const char* server;
        const char* host;
        int port;
        const char* database;
    };
    for (const Case& c : {Case{"dbhost", "dbhost", -1, ""}, Case{"dbhost:6543", "dbhost", 6543, ""},
                          Case{"dbhost/kvr", "dbhost", -1, "kvr"},
                          Case{"10.0.0.5:5433/kvr", "10.0.0.5", 5433, "kvr"},
                          Case{"[::1]:5434/kvr", "::1", 5434, "kvr"},
                          Case{"/tmp/sock:5435/kvr", "/tmp/sock", 5435, "kvr"},
                          Case{"/var/run/postgresql", "/var/run/postgresql", -1, ""},
                          Case{"unknown_service", "unknown_service", -1, ""}}) {
        const auto t = db::PgConnectTarget::fromServerName(c.server);
        EXPECT_TRUE(t.service.isEmpty()) << c.server;
        EXPECT_EQ(t.host, c.host) << c.server;
        EXPECT_EQ(t.port, c.port) << c.server;
        EXPECT_EQ(t.database, c.database) << c.server;
    }
}

TEST(ClientHomes, ListTheInstalledClients) {
    // scripts/setup installs the PostgreSQL client.
    const auto homes = db::ClientHomes();
    ASSERT_FALSE(homes.isEmpty());
    EXPECT_TRUE(homes.first().name.startsWith("PostgreSQL ")) << homes.first().name.toStdString();
    EXPECT_TRUE(QFileInfo(homes.first().path + "/psql").isExecutable());
}

}  // namespace
