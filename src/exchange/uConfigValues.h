// How the settings window shows exchange settings in its controls and reads them back: the
// radio items of the data source and client types, the export period's list, the price rows.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace exchange {

// The exchange role of the console's computer: 1 import, 2 export, 3 both.
inline bool RoleImports(int role) {
    return role == 1 || role == 3;
}
inline bool RoleExports(int role) {
    return role == 2 || role == 3;
}

// An exchange parameter holds at most this many Windows-1251 characters; the data module
// refuses a longer value when saving.
inline constexpr int kMaxParamText = 255;

// What refuses saving the text of a field as an exchange parameter, if anything: a character
// Windows-1251 lacks, or more characters than the parameter holds. The refusal names the field.
std::optional<QString> ParamTextRefusal(const QString& caption, const QString& text);

// Decimal digits with an optional minus sign and nothing else (no blanks, no "+", no hex).
std::optional<qlonglong> StrictDecimal(const QString& text);

// SOURCE_DATA 1 (OC), 2 (LNR), 0 (both) as the items 0, 1, 2; any other value as item 0.
int SourceDataItem(int sourceData);
int SourceDataOfItem(int item);
// CLIENT_TYPE_EXPORT 1 (firms), 2 (private persons) as the items 0, 1; anything else as 2 (all).
int ClientTypeItem(int clientType);
int ClientTypeOfItem(int item);

// The months the export period list offers, in item order.
inline constexpr std::array<int, 4> kExportPeriods = {1, 2, 3, 6};
// The item of a period; a period the list does not offer shows as its first item.
int ExportPeriodItem(int months);

// TYPE_PRICE_SCHEMES holds one character per servicing scheme, positions counted from 1.
inline constexpr int kPriceSchemeLength = 9;
// The item ("терминала" 0, "пересчета" 1) a price list at that position shows. A text shorter
// than nine characters counts as followed by "1"s.
int PriceItemAt(const QString& priceSchemes, int position);
// The nine characters of the lists' items at their positions; positions without a list are "0".
template <class Lists>
QString PriceSchemesOf(const Lists& positionsAndItems) {
    QString text(kPriceSchemeLength, QLatin1Char('0'));
    for (const auto& [position, item] : positionsAndItems) {
        text[position - 1] = QLatin1Char(item == 1 ? '1' : '0');
    }
    return text;
}

}  // namespace exchange
