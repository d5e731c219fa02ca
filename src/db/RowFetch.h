// Fetches every row of a statement into local rows, all or nothing: the rows arrive in a
// LocalRows of their own, so a failure part way leaves the caller's rows as they were.
// The generic fetch goes through Qt SQL; a dialect may have a faster one of its own.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "db/FieldType.h"
#include "db/LocalRows.h"

class QSqlRecord;

namespace db {

class Dialect;
class Session;
struct Bind;

// A column of a result: the name the program knows it by, its type and size.
struct ResultColumn {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;        // of a text, in characters (0: unknown)
    QString sourceName;  // as the server names it (empty: the name)
};

struct FetchedRows {
    std::vector<ResultColumn> columns;
    LocalRows rows;
};

// What a fetch is asked to run.
struct FetchRequest {
    QString sql;  // macros expanded, ":name" parameters in place
    // The values of the parameters named, in order.
    std::function<std::vector<Bind>(const QStringList& names)> binds;
    QString what;  // the query, for messages
};

class RowFetch {
public:
    virtual ~RowFetch() = default;
    // Throws the session's translated error; a statement that returns no rows is an error.
    virtual FetchedRows fetch(Session& session, const FetchRequest& request) const = 0;

    // Through Qt SQL, for every dialect.
    static const RowFetch& generic();
    // Result column names as the grids know them: the dialect's field names, and a second
    // column of one name as NAME_1.
    static QStringList resultFieldNames(const QStringList& columnNames, const Dialect& dialect);
    static QStringList resultFieldNames(const QSqlRecord& record, const Dialect& dialect);
};

}  // namespace db
