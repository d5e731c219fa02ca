// Keeping secrets out of the process's leftovers: memory that held one is overwritten, and the
// process gives no core dump and cannot be traced by other processes of the same user.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Overwrites the bytes in a way the compiler keeps.
void wipeMemory(void* data, std::size_t size);
// Overwrites the text's characters, then empties it.
void wipe(std::string& text);

// The environment variable that lets a developer keep dumps and tracing ("1").
inline constexpr const char* kAllowDumpsVariable = "KVR_OC_ALLOW_DUMPS";

// Turns core dumps and tracing off for the rest of the process (Linux: not dumpable; other
// systems: nothing). Returns false when the system refused. Does nothing when the developer
// variable is "1".
bool protectProcessMemory();

}  // namespace platform
