#include "exchange/uScheduleRules.h"

#include <algorithm>

#include "exchange/uScheduleTimes.h"
#include "lang/StringTable.h"

namespace exchange {

int RepeatMaximum(int unitIndex) {
    switch (static_cast<TRepeatUnit>(unitIndex)) {
        case TRepeatUnit::Minutes:
            return 24 * 60;
        case TRepeatUnit::Hours:
            return 24;
        case TRepeatUnit::Seconds:
            break;
    }
    return 24 * 60 * 60;
}

int ClampInterval(int value, int unitIndex) {
    return std::clamp(value, 1, RepeatMaximum(unitIndex));
}

std::optional<QString> ScheduleSaveRefusal(bool planned, const TScheduleTimes& times) {
    if (planned && times.isEmpty()) {
        return lang::rstrScheduleCannotBeEmpty;
    }
    return std::nullopt;
}

}  // namespace exchange
