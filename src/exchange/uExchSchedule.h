// The export schedule of the exchange settings.
#pragma once

#include <QString>
#include <cstdint>

namespace exchange {

struct TSchedule {
    // Run an export when the service starts, whatever the schedule says.
    bool IsAutoStart = false;
    // 1: at the times of TimeList; 0: periodically.
    std::uint8_t ScheduleType = 0;
    // Start times "hh:mm", each followed by ";".
    QString TimeList;
    // Period length in the unit of RepeatEveryTimeHMS.
    std::int32_t Interval = 0;
    // 0 seconds, 1 minutes, 2 hours.
    std::uint8_t RepeatEveryTimeHMS = 0;

    bool operator==(const TSchedule&) const = default;
};

}  // namespace exchange
