// The rules of the export schedule that need no window: the units of the repeat interval
// with their maxima, and the refusal of an empty list of start times.
#pragma once

#include <QString>
#include <optional>

namespace exchange {

class TScheduleTimes;

// Item indexes of the unit list, as the schedule stores them.
enum class TRepeatUnit { Seconds = 0, Minutes = 1, Hours = 2 };

// The largest interval of the unit: one day. An unknown unit counts as seconds.
int RepeatMaximum(int unitIndex);
// The interval as the unit allows it: at least 1, at most the unit's maximum.
int ClampInterval(int value, int unitIndex);

// What refuses saving the schedule, if anything: listed times with no time listed.
std::optional<QString> ScheduleSaveRefusal(bool planned, const TScheduleTimes& times);

}  // namespace exchange
