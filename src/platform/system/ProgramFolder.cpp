#include "system/ProgramFolder.h"

#include <cstdlib>

namespace platform {
namespace {
std::optional<std::filesystem::path>& installed() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}
}  // namespace

std::filesystem::path executableFolder() {
    return executablePath().parent_path();
}

std::filesystem::path resolveProgramFolder(const std::optional<std::filesystem::path>& configDir) {
    if (configDir && !configDir->empty()) {
        return std::filesystem::absolute(*configDir);
    }
    if (const char* home = std::getenv("KVR_OC_HOME"); home && *home) {
        return std::filesystem::absolute(home);
    }
    return executableFolder();
}

const std::filesystem::path& programFolder() {
    auto& folder = installed();
    if (!folder) {
        folder = resolveProgramFolder(std::nullopt);
    }
    return *folder;
}

void setProgramFolder(std::filesystem::path folder) {
    installed() = std::move(folder);
}

std::filesystem::path inProgramFolder(const std::filesystem::path& name) {
    return programFolder() / name;
}

}  // namespace platform
