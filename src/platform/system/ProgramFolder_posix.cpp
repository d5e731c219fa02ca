#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/ProgramFolder.h"

namespace platform {

bool isSharedFolder(const std::filesystem::path& folder) {
    const auto top = folder.begin();
    if (folder.is_absolute() && top != folder.end() && std::next(top) != folder.end() &&
        *std::next(top) == "usr") {
        return true;
    }
    // The effective ids and capabilities decide, as they do for the writes that follow.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0;
}

std::filesystem::path userSettingsFolder(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && *xdgConfigHome == '/') {
        return std::filesystem::path(xdgConfigHome) / "kvr-oc";
    }
    if (home && *home) {
        return std::filesystem::path(home) / ".config" / "kvr-oc";
    }
    return {};
}

std::filesystem::path userSettingsFolder() {
    const char* home = std::getenv("HOME");
    std::string account;
    if (!home || !*home) {
        // A service or cron job may run without HOME: the account's home from the password file.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir) {
            account = found->pw_dir;
            home = account.c_str();
        }
    }
    return userSettingsFolder(std::getenv("XDG_CONFIG_HOME"), home);
}

}  // namespace platform
