// The throwaway PostgreSQL cluster that scripts/test starts for the suites.
#pragma once

#include <QString>
#include <QStringList>

namespace kvrtest {

struct TestCluster {
    QString host;
    int port = 0;
    QString database;
    QString superUser;
    QString superPassword;
    QString operatorUser;  // the console's login
    QString operatorPassword;
    QStringList schemes;  // installed schemes, the first one is the default

    // Read from the environment scripts/test exports; the suite fails when it is missing.
    static const TestCluster& get();
    // "host=... port=... dbname=..." for libpq-style connection options.
    QString connectOptions() const;
};

}  // namespace kvrtest
