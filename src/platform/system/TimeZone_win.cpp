#include "platform/system/TimeZone.h"

namespace platform {

// The Windows C runtime reads the zone once; there is nothing to pin.
void PinLocalTimeZone() {}

}  // namespace platform
