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

QString FirstInvalidOrderPart(const QString& order, const QStringList& fieldNames) {
    if (order.isEmpty()) {
        return {};
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& part : order.split(QLatin1Char(','))) {
        const QStringList words = part.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            return order;
        }
        // A whole field name, not any part of the joined list: a fragment such as "CLIENT"
        // would make the query fail to open at every start.
        const bool direction = words.size() == 2 &&
                               (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
                                words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0);
        if ((words.size() != 1 && !direction) ||
            !fieldNames.contains(words[0], Qt::CaseSensitive)) {
            return part.trimmed();
        }
    }
    return {};
}

}  // namespace app
