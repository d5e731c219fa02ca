// The names of the request acceptance parameters kept on the server, and how their
// floating-point values are read as days, flags and prices.
#pragma once

#include <QString>

namespace requests {

namespace drparam {
inline const QString PeriodDays = QStringLiteral("DR_PERIOD_DAYS");
inline const QString Price = QStringLiteral("DR_PRICE");
inline const QString ShowSettings = QStringLiteral("DR_SHOW_SETTINGS");
inline const QString AutoConfirm = QStringLiteral("DR_AUTO_CONFIRM");
inline const QString OilPeriodDays = QStringLiteral("OIL_PERIOD_DAYS");
inline const QString OilAutoConfirm = QStringLiteral("OIL_AUTO_CONFIRM");
}  // namespace drparam

// The whole-number part (toward zero); out-of-range values clamp to the int range.
int ParamWholeDays(double value);
// A flag counts as set exactly when its whole-number part is 1.
bool ParamIsSet(double value);
// A price below 0 or not a number reads as 0.
double ParamPrice(double value);

}  // namespace requests
