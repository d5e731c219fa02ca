// What is common to the dialects.
#include "db/Dialect.h"

#include <QRegularExpression>

#include "db/OracleDialect.h"
#include "db/PostgreSqlDialect.h"
#include "db/RowFetch.h"

namespace db {

const RowFetch& Dialect::rowFetch() const {
    return RowFetch::generic();
}

const Dialect& Dialect::get(Kind kind) {
    static const PostgreSqlDialect postgres;
    static const OracleDialect oracle;
    return kind == Kind::Oracle ? static_cast<const Dialect&>(oracle) : postgres;
}

QString Dialect::quoteIdentifier(QStringView name) const {
    QString quoted = name.toString();
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

void Dialect::checkIdentifier(QStringView name, const QString& what) const {
    if (!isPlainIdentifier(name)) {
        throw Error(ora::kNone,
                    QStringLiteral("The %1 \"%2\" is not a valid identifier: it must be a letter "
                                   "followed by letters, digits or underscores")
                        .arg(what, name.toString()));
    }
}

void Dialect::checkOrderList(QStringView list, const QString& what) const {
    const QStringList items = list.toString().split(u',');
    for (const QString& raw : items) {
        const QStringList words = raw.simplified().split(u' ', Qt::SkipEmptyParts);
        bool ok = !words.isEmpty() && words.size() <= 2;
        if (ok) {
            // A column: a plain identifier, qualified or not, or a column position.
            const QString& column = words.first();
            bool number = false;
            column.toUInt(&number);
            if (!number) {
                for (const QString& part : column.split(u'.')) {
                    ok = ok && isPlainIdentifier(part);
                }
            }
        }
        if (ok && words.size() == 2) {
            ok = words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
                 words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        }
        if (!ok) {
            throw Error(ora::kNone,
                        QStringLiteral("The %1 \"%2\" is not a valid order list: expected column "
                                       "names separated by commas, each optionally followed by "
                                       "ASC or DESC")
                            .arg(what, list.toString()));
        }
    }
}

QString cleanServerMessage(const QString& text) {
    // libpq puts the severity ("ERROR", "FATAL", or their translations) and two blanks in
    // front of each server message, also in the middle of a connection failure's text.
    static const QRegularExpression severity(QStringLiteral("(^|\\s)[^\\s:]{2,20}:  "));
    // The driver adds the SQLSTATE in parentheses, empty ones when the server sent none.
    static const QRegularExpression sqlState(QStringLiteral("\\(([0-9A-Z]{5})?\\)\\s*$"));
    QString message = text;
    message.remove(sqlState);
    QStringList kept;
    bool skipCaret = false;
    for (QString line : message.split(u'\n')) {
        if (skipCaret) {
            skipCaret = false;
            if (line.trimmed() == QLatin1String("^")) {
                continue;
            }
        }
        // "LINE 1: select ..." and the caret under it only repeat the statement.
        if (line.startsWith(QLatin1String("LINE ")) && line.contains(u':')) {
            skipCaret = true;
            continue;
        }
        line.replace(severity, QStringLiteral("\\1"));
        line = line.trimmed();
        if (!line.isEmpty()) {
            kept.append(line);
        }
    }
    return kept.join(u' ');
}

}  // namespace db
