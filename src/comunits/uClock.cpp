/*
 * Turns the process clock's time point into a QDateTime, cut to whole milliseconds.
 */
#include "comunits/uClock.h"

#include <chrono>

#include "system/Clock.h"

namespace comunits {

QDateTime ClockNow() {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        platform::clock().now().time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(since.count());
}

}  // namespace comunits
