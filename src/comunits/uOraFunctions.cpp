#include "comunits/uOraFunctions.h"

#include "comunits/uAppError.h"

namespace comunits {

QString fSetShemaName(const QString& name, const QString& schema) {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        throw TAppError(
            QStringLiteral("uOraFunctions.fSetShemaName: Symbol \".\" is not found in \"%1\"").arg(name));
    }
    return schema + name.mid(dot);
}

QString DoubleQuotes(const QString& text) {
    // Doubled pairs are parked as U+0001 so they are not doubled again; a U+0001 of the
    // input comes out as a pair as well.
    QString out = text;
    out.replace(QStringLiteral("''"), QString(QChar(1)));
    out.replace(QStringLiteral("'"), QStringLiteral("''"));
    out.replace(QChar(1), QStringLiteral("''"));
    return out;
}

QString SqlQuoted(const QString& text) { return QLatin1Char('\'') + DoubleQuotes(text) + QLatin1Char('\''); }

}  // namespace comunits
