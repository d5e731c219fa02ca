#include <cstdlib>

#include "platform/system/ProgramFolder.h"

namespace platform {

// An installation into a protected folder names its settings folder with --config-dir or
// KVR_OC_HOME, as before.
bool isSharedFolder(const std::filesystem::path&) {
    return false;
}

std::filesystem::path userSettingsFolder() {
    const wchar_t* appData = ::_wgetenv(L"APPDATA");
    if (!appData || !*appData) {
        return {};
    }
    return std::filesystem::path(appData) / L"kvr-oc";
}

}  // namespace platform
