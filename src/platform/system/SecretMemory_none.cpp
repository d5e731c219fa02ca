#include "platform/system/SecretMemory.h"

namespace platform {

// Windows writes no core files of its own; a crash dump needs a debugger or a tool the
// administrator set up.
bool protectProcessMemory() {
    return true;
}

}  // namespace platform
