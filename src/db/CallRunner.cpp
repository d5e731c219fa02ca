// Runs the calls of stored procedures and packages.
#include "db/CallRunner.h"

#include <QSqlError>
#include <QSqlRecord>

#include "db/Session.h"

namespace db {

namespace {

constexpr size_t kCachedCalls = 8;
constexpr int kDefaultOutputSize = 4000;

QSql::ParamType bindType(ParamDirection direction) {
    switch (direction) {
        case ParamDirection::In:
            return QSql::In;
        case ParamDirection::Out:
            return QSql::Out;
        case ParamDirection::InOut:
            return QSql::InOut;
    }
    return QSql::In;
}

}  // namespace

QSqlQuery& CallRunner::prepared(Session& session, const QString& text) {
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->text == text) {
            // Most recently used first.
            Entry entry = std::move(*it);
            cache_.erase(it);
            cache_.insert(cache_.begin(), std::move(entry));
            return *cache_.front().query;
        }
    }
    auto query = std::make_unique<QSqlQuery>(session.prepare(text, ErrorContext::Call));
    // A call's row is read whole: a forward-only statement of the driver stays pending on the
    // connection after finish(), and a list read next would have to go through the driver.
    query->setForwardOnly(false);
    cache_.insert(cache_.begin(), Entry{text, std::move(query)});
    if (cache_.size() > kCachedCalls) {
        cache_.pop_back();
    }
    return *cache_.front().query;
}

void CallRunner::run(Session& session, const CallSpec& call, ParamList& params) {
    const Dialect& dialect = session.dialect();
    const QString text = dialect.callText(call);
    const SqlScanner::Bound bound = dialect.scanner().bindParameters(text);
    std::vector<Bind> binds;
    for (const QString& name : bound.names) {
        const Param& p = params.byName(name);
        Bind bind{p.bindValue(), bindType(p.direction())};
        if (!dialect.outputsAsColumns() && p.isOutput() && p.isNull() &&
            (p.dataType() == FieldType::String || p.dataType() == FieldType::Unknown)) {
            // The Oracle driver sizes an output buffer by the value bound into it.
            bind.value = QString(p.size() > 0 ? p.size() : kDefaultOutputSize, u' ');
        }
        binds.push_back(bind);
    }
    QSqlQuery* query = nullptr;
    QSqlQuery once;
    if (binds.empty()) {
        once = session.execute(bound.text, binds, ErrorContext::Call);
        query = &once;
    } else {
        query = &prepared(session, bound.text);
        try {
            session.run(*query, binds, ErrorContext::Call);
        } catch (...) {
            // A failed statement may be unusable (lost connection, invalidated plan).
            clear();
            throw;
        }
    }
    if (dialect.outputsAsColumns()) {
        for (Param& p : params) {
            if (p.isOutput()) {
                p.clear();
            }
        }
        if (query->next()) {
            const QSqlRecord record = query->record();
            bool resultSet = false;
            for (int c = 0; c < record.count(); ++c) {
                Param* p = params.find(record.fieldName(c));
                // A function without outputs returns one column named after itself.
                const QString column = record.fieldName(c);
                const bool itself =
                    column.compare(call.member, Qt::CaseInsensitive) == 0 ||
                    column.compare(call.package + u'$' + call.member, Qt::CaseInsensitive) == 0;
                if (!p && call.positional && !itself) {
                    // Positional calls learn their outputs from the columns the server sends.
                    p = &params.add(record.fieldName(c), ParamDirection::Out);
                }
                if (p && p->isOutput()) {
                    p->setValue(query->value(c));
                    resultSet = resultSet || p->name().compare(QLatin1String("RESULT"),
                                                               Qt::CaseInsensitive) == 0;
                }
            }
            // A function's value comes as its only column, whatever the server named it.
            if (call.function && !resultSet && record.count() > 0) {
                if (Param* result = params.find(QStringLiteral("RESULT"))) {
                    result->setValue(query->value(0));
                }
            }
        } else if (query->lastError().isValid()) {
            session.fail(query->lastError(), ErrorContext::Call);
        }
        query->finish();
        return;
    }
    for (qsizetype i = 0; i < bound.names.size(); ++i) {
        Param& p = params.byName(bound.names[i]);
        if (p.isOutput()) {
            p.setValue(query->boundValue(static_cast<int>(i)));
        }
    }
    query->finish();
}

QVariant CallRunner::read(Session& session, const QString& owner, const QString& package,
                          const QString& variable) {
    const Dialect& dialect = session.dialect();
    const QString text = dialect.variableText(owner, package, variable);
    if (dialect.outputsAsColumns()) {
        QSqlQuery query = session.execute(text, {}, ErrorContext::Call);
        if (!query.next()) {
            if (query.lastError().isValid()) {
                session.fail(query.lastError(), ErrorContext::Call);
            }
            return QVariant();
        }
        return query.value(0);
    }
    const SqlScanner::Bound bound = dialect.scanner().bindParameters(text);
    std::vector<Bind> binds(static_cast<size_t>(bound.names.size()),
                            Bind{QString(kDefaultOutputSize, u' '), QSql::Out});
    QSqlQuery query = session.execute(bound.text, binds, ErrorContext::Call);
    return query.boundValue(0);
}

}  // namespace db
