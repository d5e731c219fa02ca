/*
 * Builds the local date-time from the process clock's milliseconds since the epoch; finer parts
 * are dropped.
 */
#include "comunits/uClockTime.h"

#include <chrono>

#include "platform/system/Clock.h"

namespace comunits {

QDateTime ClockNow() {
    const auto since = platform::clock().now().time_since_epoch();
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace comunits
