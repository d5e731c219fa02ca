// Building and reading back order texts.
#include "SortOrderText.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace duderav {

QString SortOrderText::build(const gridtools::IDataSet& dataSet, const std::vector<SortKey>& keys) {
    QStringList parts;
    for (const SortKey& key : keys) {
        parts << dataSet.fieldName(key.field) +
                     (key.descending ? QStringLiteral(" DESC") : QString());
    }
    return parts.join(QStringLiteral(", "));
}

std::optional<std::vector<SortKey>> SortOrderText::parse(const gridtools::IDataSet& dataSet,
                                                         const QString& order,
                                                         const std::vector<int>& fields) {
    std::vector<SortKey> keys;
    if (order.trimmed().isEmpty()) {
        return keys;
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& part : order.split(QLatin1Char(','))) {
        const QStringList words = part.trimmed().split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2) {
            return std::nullopt;
        }
        SortKey key;
        if (words.size() == 2) {
            if (words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
                key.descending = true;
            } else if (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0) {
                return std::nullopt;
            }
        }
        const auto match = std::find_if(fields.begin(), fields.end(), [&](int field) {
            return dataSet.fieldName(field).compare(words[0], Qt::CaseInsensitive) == 0;
        });
        if (match == fields.end()) {
            return std::nullopt;
        }
        key.field = *match;
        const bool repeated = std::any_of(keys.begin(), keys.end(),
                                          [&](const SortKey& k) { return k.field == key.field; });
        if (!repeated) {
            keys.push_back(key);
        }
    }
    return keys;
}

}  // namespace duderav
