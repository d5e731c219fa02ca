// The rules of the export schedule that need no window: the units of the repeat interval
// with their maxima, and the refusals of an empty list of start times and of a list longer
// than its exchange parameter holds.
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

// The most times the stored list holds: "hh:mm;" each, in one exchange parameter.
int MaxListedTimes();

// What refuses saving the schedule, if anything: listed times with no time listed, or more
// times than the stored list holds (in either mode, since the list is saved in both).
std::optional<QString> ScheduleSaveRefusal(bool planned, const TScheduleTimes& times);
// What refuses adding the time, if anything: a list that holds as many times as can be stored.
// A time listed already is no refusal (adding it changes nothing).
std::optional<QString> TimeAddRefusal(const TScheduleTimes& times, const QString& time);

}  // namespace exchange
