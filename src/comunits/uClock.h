// "Now" of the process clock as the windows use it.
#pragma once

#include <QDateTime>

namespace comunits {

// platform::clock()'s now, in local time.
QDateTime ClockNow();

}  // namespace comunits
