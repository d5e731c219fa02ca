#include "lang/Format.h"

namespace lang {

QString Format(const QString& pattern, const QStringList& arguments) {
    QString out;
    out.reserve(pattern.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const QChar kind = pattern.at(i + 1);
        if (kind == QLatin1Char('%')) {
            out += c;
            ++i;
        } else if ((kind == QLatin1Char('s') || kind == QLatin1Char('d')) &&
                   next < arguments.size()) {
            out += arguments.at(next++);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace lang
