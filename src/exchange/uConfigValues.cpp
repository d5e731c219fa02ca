/*
 * Checks field texts and maps stored exchange settings to list or radio items and back. The
 * functions share no state, and a stored number outside the known ones lands on a fallback item,
 * so reading that item back gives the fallback's number, not the original.
 */
#include "exchange/uConfigValues.h"

#include <algorithm>

#include "comunits/uAnsiText.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

namespace exchange {

std::optional<QString> ParamTextRefusal(const QString& caption, const QString& text) {
    const std::optional<QByteArray> bytes = comunits::ToAnsi(text);
    if (!bytes) {
        return lang::Format(lang::rstrExchFieldNotAnsi, {caption});
    }
    if (bytes->size() > kMaxParamText) {
        return lang::Format(lang::rstrExchFieldTooLong, {caption, QString::number(bytes->size()),
                                                         QString::number(kMaxParamText)});
    }
    return std::nullopt;
}

// Empty text and a lone "-" are refused by the length test, before the digit loop could accept
// them. Digits beyond the 64-bit range pass the loop but fail toLongLong, so they too give
// nothing.
std::optional<qlonglong> StrictDecimal(const QString& text) {
    const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() <= first) {
        return std::nullopt;
    }
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(value) : std::nullopt;
}

// A stored 7 shows as item 0, which SourceDataOfItem reads back as 1.
int SourceDataItem(int sourceData) {
    switch (sourceData) {
        case 2:
            return 1;
        case 0:
            return 2;
        default:
            return 0;
    }
}

int SourceDataOfItem(int item) {
    return item == 1 ? 2 : item == 2 ? 0 : 1;
}

int ClientTypeItem(int clientType) {
    return clientType == 1 ? 0 : clientType == 2 ? 1 : 2;
}

int ClientTypeOfItem(int item) {
    return item == 0 ? 1 : item == 1 ? 2 : 0;
}

int ExportPeriodItem(int months) {
    const auto* found = std::find(kExportPeriods.begin(), kExportPeriods.end(), months);
    return found == kExportPeriods.end() ? 0 : int(found - kExportPeriods.begin());
}

// The position must be at least 1, since only the upper end is checked.
int PriceItemAt(const QString& priceSchemes, int position) {
    // "0" names the terminal's price; "1", a missing character or any other one the converted.
    return position <= priceSchemes.size() && priceSchemes[position - 1] == QLatin1Char('0') ? 0
                                                                                             : 1;
}

}  // namespace exchange
