/*
 * Decides which folder holds the settings and which the shipped files, and keeps the answer for
 * the process. chooseProgramFolders ranks the candidates; resolveProgramFolders feeds it the
 * environment and the executable's folder. The result sits in one function-local optional that the
 * setters fill and the getters read. When nothing was set, the first getter resolves the folders
 * itself, without a command-line folder.
 */
#include "platform/system/ProgramFolder.h"

#include <cstdlib>
#include <system_error>

namespace platform {
namespace {
std::optional<ProgramFolders>& installed() {
    static std::optional<ProgramFolders> folders;
    return folders;
}

const ProgramFolders& folders() {
    auto& current = installed();
    if (!current) {
        current = resolveProgramFolders(std::nullopt);
    }
    return *current;
}
}  // namespace

std::filesystem::path executableFolder() {
    return executablePath().parent_path();
}

ProgramFolders chooseProgramFolders(const std::optional<std::filesystem::path>& configDir,
                                    const std::string& kvrHome,
                                    const std::filesystem::path& executableFolder,
                                    bool executableFolderShared,
                                    const std::filesystem::path& userSettingsFolder) {
    ProgramFolders chosen{executableFolder, executableFolder};
    if (configDir && !configDir->empty()) {
        // Made absolute so that a later change of the working directory does not move the settings
        // folder.
        chosen.settings = std::filesystem::absolute(*configDir);
    } else if (!kvrHome.empty()) {
        chosen.settings = std::filesystem::absolute(std::filesystem::path(kvrHome));
    } else if (executableFolderShared && !userSettingsFolder.empty()) {
        chosen.settings = userSettingsFolder;
    }
    return chosen;
}

ProgramFolders resolveProgramFolders(const std::optional<std::filesystem::path>& configDir) {
    const char* home = std::getenv("KVR_OC_HOME");
    const std::filesystem::path exe = executableFolder();
    // An empty folder or variable counts as not given, the same test chooseProgramFolders makes.
    // With an override the shared-folder check is skipped.
    const bool overridden = (configDir && !configDir->empty()) || (home && *home);
    const bool shared = !overridden && isSharedFolder(exe);
    ProgramFolders chosen =
        chooseProgramFolders(configDir, home ? home : "", exe, shared,
                             shared ? userSettingsFolder() : std::filesystem::path());
    // shared is false under an override, so only the per-user folder is created here; a named
    // folder that is missing stays missing.
    if (chosen.settings != exe && shared) {
        std::error_code ec;
        if (!std::filesystem::exists(chosen.settings, ec)) {
            std::filesystem::create_directories(chosen.settings.parent_path(), ec);
            // True only when this call made the folder, so the permissions of an existing one are
            // left as they are.
            if (std::filesystem::create_directory(chosen.settings, ec)) {
                std::filesystem::permissions(chosen.settings, std::filesystem::perms::owner_all,
                                             ec);
            }
        }
    }
    return chosen;
}

const std::filesystem::path& programFolder() {
    return folders().settings;
}

const std::filesystem::path& shippedFolder() {
    return folders().shipped;
}

void setProgramFolder(std::filesystem::path folder) {
    installed() = ProgramFolders{folder, folder};
}

void setProgramFolders(ProgramFolders chosen) {
    installed() = std::move(chosen);
}

std::vector<std::filesystem::path> languageFolders() {
    const ProgramFolders& current = folders();
    std::vector<std::filesystem::path> list{current.shipped};
    std::error_code ec;
    // equivalent() sees through links but gives false when a folder is missing; the plain
    // comparison then still drops an identical path.
    if (!std::filesystem::equivalent(current.shipped, current.settings, ec) &&
        current.shipped != current.settings) {
        list.push_back(current.settings);
    }
    return list;
}

std::filesystem::path inProgramFolder(const std::filesystem::path& name) {
    return programFolder() / name;
}

}  // namespace platform
