#include "support/TestCluster.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>

namespace kvrtest {

const TestCluster& TestCluster::get() {
    static const TestCluster cluster = [] {
        const auto env = QProcessEnvironment::systemEnvironment();
        TestCluster c;
        c.host = env.value(QStringLiteral("KVR_TEST_PGHOST"));
        c.port = env.value(QStringLiteral("KVR_TEST_PGPORT")).toInt();
        c.database = env.value(QStringLiteral("KVR_TEST_PGDATABASE"));
        c.superUser = env.value(QStringLiteral("KVR_TEST_PGSUPERUSER"));
        c.superPassword = env.value(QStringLiteral("KVR_TEST_PGSUPERPASSWORD"));
        c.operatorUser = env.value(QStringLiteral("KVR_TEST_OPERATOR"));
        c.operatorPassword = env.value(QStringLiteral("KVR_TEST_OPERATOR_PASSWORD"));
        c.schemes = env.value(QStringLiteral("KVR_TEST_SCHEMES"))
                        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return c;
    }();
    if (cluster.host.isEmpty() || cluster.port == 0) {
        ADD_FAILURE() << "No test cluster: run the suites through scripts/test, which starts one";
    }
    return cluster;
}

QString TestCluster::connectOptions() const {
    return QStringLiteral("host=%1 port=%2 dbname=%3").arg(host).arg(port).arg(database);
}

}  // namespace kvrtest
