// "Now" of the process clock as the windows show it: a local date-time.
#pragma once

#include <QDateTime>

namespace comunits {

QDateTime ClockNow();

}  // namespace comunits
