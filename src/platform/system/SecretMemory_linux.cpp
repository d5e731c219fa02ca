#include <sys/prctl.h>

#include <cstdlib>
#include <string_view>

#include "platform/system/SecretMemory.h"

namespace platform {

bool protectProcessMemory() {
    const char* allow = std::getenv(kAllowDumpsVariable);
    if (allow && std::string_view(allow) == "1") {
        return true;
    }
    // Not dumpable: no core file, and /proc/PID/mem and ptrace are closed to other processes
    // of the same user.
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

}  // namespace platform
