// Runs the calls of stored procedures and packages: renders them through the session's
// dialect, keeps the prepared statements of recent calls (the same call often runs once per
// marked row), binds the values and collects the output values.
#pragma once

#include <QSqlQuery>
#include <QString>
#include <memory>
#include <vector>

#include "db/Dialect.h"
#include "db/ParamList.h"

namespace db {

class Session;

class CallRunner {
public:
    // Runs the call with the parameters (by name) and stores the output values in them.
    void run(Session& session, const CallSpec& call, ParamList& params);
    // Reads a package variable.
    QVariant read(Session& session, const QString& owner, const QString& package,
                  const QString& variable);
    // Forgets the prepared statements (the connection closes).
    void clear() { cache_.clear(); }

private:
    struct Entry {
        QString text;
        std::unique_ptr<QSqlQuery> query;
    };
    QSqlQuery& prepared(Session& session, const QString& text);

    std::vector<Entry> cache_;
};

}  // namespace db
