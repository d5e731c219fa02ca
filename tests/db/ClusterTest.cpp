// The suites that need the server find the cluster scripts/test started.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "support/TestCluster.h"

TEST(TestCluster, AcceptsTheOperatorLogin) {
    const auto& cluster = kvrtest::TestCluster::get();
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("cluster"));
    db.setHostName(cluster.host);
    db.setPort(cluster.port);
    db.setDatabaseName(cluster.database);
    db.setUserName(cluster.operatorUser);
    db.setPassword(cluster.operatorPassword);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("select current_user, version()")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), cluster.operatorUser);
    EXPECT_TRUE(query.value(1).toString().startsWith(QLatin1String("PostgreSQL 15")));
    EXPECT_FALSE(cluster.schemes.isEmpty());
    db.close();
}
