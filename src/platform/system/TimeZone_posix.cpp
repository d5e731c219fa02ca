/*
 * Points TZ at the system's zone file, unless TZ is already set, even to nothing, or the file is
 * missing.
 */
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/system/TimeZone.h"

namespace platform {

void PinLocalTimeZone() {
    const char* const zoneFile = "/etc/localtime";
    std::error_code error;
    if (std::getenv("TZ") == nullptr && std::filesystem::exists(zoneFile, error)) {
        ::setenv("TZ", ":/etc/localtime", 0);
        ::tzset();
    }
}

}  // namespace platform
