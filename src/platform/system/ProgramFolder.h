// The program folder: where the settings files, language files and presence checks live.
#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The running executable's own file.
std::filesystem::path executablePath();
std::filesystem::path executableFolder();

// The folder given on the command line wins, then the environment variable KVR_OC_HOME,
// then the executable's folder.
std::filesystem::path resolveProgramFolder(const std::optional<std::filesystem::path>& configDir);

const std::filesystem::path& programFolder();
void setProgramFolder(std::filesystem::path folder);

// programFolder() / name.
std::filesystem::path inProgramFolder(const std::filesystem::path& name);

// The deployment settings shared with the exchange services, in the program folder.
inline constexpr const char* kDeploymentSettingsFile = "KvrExchange.ini";

}  // namespace platform
