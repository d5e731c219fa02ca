// The SQL scanner: macros, parameters and statements found in any text agree with each other
// and with the text, and expanding each macro into itself gives the text back.
#include <QString>

#include "FuzzSupport.h"
#include "db/SqlScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the dialect's quoting, the rest is the text.
    const bool dollarQuotes = (data[0] & 1) != 0;
    const QString sql = QString::fromUtf8(fuzz::bytesOf(data + 1, size - 1));
    const db::SqlScanner scanner(dollarQuotes);

    const QStringList macros = scanner.macroNames(sql);
    QStringList asked;
    scanner.expandMacros(sql, [&](const QString& name) {
        if (!asked.contains(name, Qt::CaseInsensitive)) {
            asked << name;
        }
        return QString();
    });
    fuzz::check(asked == macros, "expanding asked for other macros than the text names");
    fuzz::check(scanner.expandMacros(
                    sql, [](const QString& name) { return QLatin1Char('&') + name; }) == sql,
                "expanding each macro into itself changed the text");

    const db::SqlScanner::Bound bound = scanner.bindParameters(sql);
    fuzz::check(bound.text.count(QLatin1Char('?')) >= bound.names.size(),
                "fewer placeholders than parameters");
    QStringList once;
    for (const QString& name : bound.names) {
        if (!once.contains(name, Qt::CaseInsensitive)) {
            once << name;
        }
    }
    fuzz::check(once == scanner.parameterNames(sql), "bound parameters and parameter names differ");

    qsizetype statementChars = 0;
    for (const QString& statement : scanner.splitStatements(sql)) {
        fuzz::check(!statement.trimmed().isEmpty(), "a blank statement was kept");
        statementChars += statement.size();
    }
    fuzz::check(statementChars <= sql.size(), "the statements are longer than the script");
    const QStringView rest = db::SqlScanner::skipLeadingNoise(sql);
    fuzz::check(rest.size() <= sql.size(), "skipping noise made the text longer");
    return 0;
}
