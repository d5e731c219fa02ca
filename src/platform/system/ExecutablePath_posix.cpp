/*
 * Finds the running program through the /proc/self/exe link, or falls back to a fixed name in the
 * current folder.
 */
#include <system_error>

#include "platform/system/ProgramFolder.h"

namespace platform {

std::filesystem::path executablePath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() / "ZADADAdido" : path;
}

}  // namespace platform
