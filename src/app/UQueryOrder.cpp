#include "app/UQueryOrder.h"

#include <QRegularExpression>

#include "encoding/Cp1251.h"

namespace app {

QString QueryTextHash(const QStringList& sqlLines) {
    QString text;
    for (const QString& line : sqlLines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    const std::string utf8 = text.toStdString();
    const auto ansi = platform::utf8ToCp1251(utf8);
    unsigned hash = 0;
    if (ansi) {
        for (size_t i = 0; i < ansi->size(); ++i) {
            hash ^= static_cast<unsigned char>((*ansi)[i]) + static_cast<unsigned>(i + 1);
        }
    } else {
        // A text Windows-1251 cannot hold: its UTF-16 code units stand in.
        for (qsizetype i = 0; i < text.size(); ++i) {
            hash ^= text.at(i).unicode() + static_cast<unsigned>(i + 1);
        }
    }
    return QString::number(hash, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString QueryOrderKey(const QString& owner, const QString& queryName, const QStringList& sqlLines) {
    return owner + QLatin1Char('.') + queryName + QLatin1Char('.') + QueryTextHash(sqlLines);
}

QString FirstUnknownOrderWord(const QString& order, const QStringList& fieldNames) {
    static const QRegularExpression separators(QStringLiteral("[, ]"));
    for (const QString& word : order.split(separators, Qt::SkipEmptyParts)) {
        if (word.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        // A whole field name, not any part of the joined list: a fragment such as "CLIENT"
        // would make the query fail to open at every start.
        if (!fieldNames.contains(word, Qt::CaseSensitive)) {
            return word;
        }
    }
    return {};
}

}  // namespace app
