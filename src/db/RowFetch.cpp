// The generic fetch through Qt SQL.
#include "db/RowFetch.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "db/Error.h"
#include "db/Session.h"

namespace db {

namespace {

class QtRowFetch final : public RowFetch {
public:
    FetchedRows fetch(Session& s, const FetchRequest& request) const override {
        // The scanner yields both the rewritten text and the parameter names, and the request
        // supplies its values for exactly those names, so text and binds stay in step.
        const SqlScanner::Bound bound = s.dialect().scanner().bindParameters(request.sql);
        QSqlQuery q = s.execute(bound.text, request.binds(bound.names), ErrorContext::Query, true);
        if (!q.isSelect()) {
            s.raise(Error(ora::kNone, QStringLiteral("%1 returns no rows").arg(request.what)));
        }
        const QSqlRecord record = q.record();
        const QStringList names = resultFieldNames(record, s.dialect());
        FetchedRows fetched;
        std::vector<QMetaType> types;
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField column = record.field(i);
            const FieldType type = fieldTypeOf(column.metaType());
            fetched.columns.push_back(
                ResultColumn{names[i], type,
                             type == FieldType::String && column.length() > 0 ? column.length() : 0,
                             column.name()});
            types.push_back(column.metaType());
        }
        fetched.rows.start(types);
        // A driver that cannot tell the row count in advance reports -1; the rows are then
        // appended without reserving.
        if (q.size() > 0) {
            fetched.rows.reserve(q.size());
        }
        while (q.next()) {
            for (int c = 0; c < record.count(); ++c) {
                fetched.rows.append(c, q.value(c));
            }
        }
        // next() returns false at the end of the rows and on a failure alike, so only the error
        // tells a complete result from a broken one.
        if (q.lastError().isValid()) {
            s.fail(q.lastError(), ErrorContext::Query);
        }
        fetched.rows.finish();
        return fetched;
    }
};

}  // namespace

const RowFetch& RowFetch::generic() {
    // One instance serves all callers, which works because it holds no state; it is built on the
    // first call.
    static const QtRowFetch fetch;
    return fetch;
}

QStringList RowFetch::resultFieldNames(const QSqlRecord& record, const Dialect& dialect) {
    QStringList columnNames;
    for (int i = 0; i < record.count(); ++i) {
        columnNames.append(record.fieldName(i));
    }
    return resultFieldNames(columnNames, dialect);
}

QStringList RowFetch::resultFieldNames(const QStringList& columnNames, const Dialect& dialect) {
    QStringList names;
    for (const QString& column : columnNames) {
        const QString base = dialect.fieldName(column);
        QString name = base;
        // The suffix starts again at 1 for each column and grows until the name is free, ignoring
        // case. If the dialect keeps the names, ID, ID, ID become ID, ID_1, ID_2, while ID_1, ID,
        // ID become ID_1, ID, ID_2.
        for (int n = 1; names.contains(name, Qt::CaseInsensitive); ++n) {
            name = base + QStringLiteral("_%1").arg(n);
        }
        names.append(name);
    }
    return names;
}

}  // namespace db
