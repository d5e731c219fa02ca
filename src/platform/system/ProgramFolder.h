// The program folder: where the settings files, language files and presence checks live, and
// the folder of the files shipped with the program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The running executable's own file.
std::filesystem::path executablePath();
std::filesystem::path executableFolder();

// The two folders of a run. They are one folder unless the executable's folder is shared
// (an installed copy in a read-only place).
struct ProgramFolders {
    // Every INI file the console reads or writes, the operator's language files, presence checks.
    std::filesystem::path settings;
    // The language files that ship with the program (the libraries load from the executable's
    // folder).
    std::filesystem::path shipped;
};

// The folder given on the command line wins, then the environment variable KVR_OC_HOME, then
// the executable's folder; when that is shared, the user's settings folder. The shipped files
// are always those beside the executable.
ProgramFolders chooseProgramFolders(const std::optional<std::filesystem::path>& configDir,
                                    const std::string& kvrHome,
                                    const std::filesystem::path& executableFolder,
                                    bool executableFolderShared,
                                    const std::filesystem::path& userSettingsFolder);

// The choice for this process (environment, executable); creates the user's settings folder
// (owner only) when it is chosen and missing.
ProgramFolders resolveProgramFolders(const std::optional<std::filesystem::path>& configDir);

// Per OS. Linux: a folder under /usr, or one this process may not write to, is shared; the
// user's settings folder is $XDG_CONFIG_HOME/kvr-oc, by default ~/.config/kvr-oc. Windows: the
// executable's folder is never taken for shared; %APPDATA%\kvr-oc.
bool isSharedFolder(const std::filesystem::path& folder);
std::filesystem::path userSettingsFolder();
#ifndef _WIN32
// The rule of userSettingsFolder() from the two variables (either may be null): an
// XDG_CONFIG_HOME that is not absolute is ignored, as the base directory rules say. Empty when
// neither gives a folder.
std::filesystem::path userSettingsFolder(const char* xdgConfigHome, const char* home);
#endif

// The settings folder of the process.
const std::filesystem::path& programFolder();
// The folder of the shipped language files.
const std::filesystem::path& shippedFolder();
// One folder for both (tests give each case its own).
void setProgramFolder(std::filesystem::path folder);
void setProgramFolders(ProgramFolders folders);
// Where language files are looked for: the shipped folder, then the settings folder when it
// is another one.
std::vector<std::filesystem::path> languageFolders();

// programFolder() / name.
std::filesystem::path inProgramFolder(const std::filesystem::path& name);

// The deployment settings shared with the exchange services, in the program folder.
inline constexpr const char* kDeploymentSettingsFile = "KvrExchange.ini";

}  // namespace platform
