/*
 * Bounds the repeat interval and decides when the list of start times may not be saved or
 * extended, giving each refusal as the text to show and nullopt for no objection.
 */
#include "exchange/uScheduleRules.h"

#include <algorithm>

#include "exchange/uConfigValues.h"
#include "exchange/uScheduleTimes.h"
#include "lang/Format.h"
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
    // Seconds and unknown units both end here, with 86400.
    return 24 * 60 * 60;
}

int ClampInterval(int value, int unitIndex) {
    return std::clamp(value, 1, RepeatMaximum(unitIndex));
}

int MaxListedTimes() {
    constexpr int kStoredTime = 6;  // "hh:mm;"
    // The division drops a partial entry: a limit of 100 characters would allow 16 times.
    return kMaxParamText / kStoredTime;
}

std::optional<QString> ScheduleSaveRefusal(bool planned, const TScheduleTimes& times) {
    if (planned && times.isEmpty()) {
        return lang::rstrScheduleCannotBeEmpty;
    }
    if (times.count() > MaxListedTimes()) {
        return lang::Format(lang::rstrScheduleTooManyTimes,
                            {QString::number(times.count()), QString::number(MaxListedTimes()),
                             lang::vrstrPlanned});
    }
    return std::nullopt;
}

std::optional<QString> TimeAddRefusal(const TScheduleTimes& times, const QString& time) {
    // Brought to the stored form first, so that "9:30" is found as "09:30". Text that is no time
    // is not refused here, as InsertTime rejects it.
    const auto stored = TScheduleTimes::StoredTime(time);
    if (!stored || times.Contains(*stored) || times.count() < MaxListedTimes()) {
        return std::nullopt;
    }
    return lang::Format(lang::rstrScheduleTimeNotAdded,
                        {QString::number(MaxListedTimes()), *stored});
}

}  // namespace exchange
