/*
 * Reads the computer's name and the user's language from the Windows API, and returns the name as
 * UTF-8.
 */
#include <windows.h>

#include "platform/system/SystemInfo.h"

namespace platform {
namespace {

class WindowsSystemInfo final : public SystemInfo {
public:
    std::string computerName() const override {
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        if (!::GetComputerNameW(name, &size)) {
            return {};
        }
        // On success size holds the length without the terminator, so neither the measured byte
        // count nor the string includes a null.
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(size), nullptr,
                                                0, nullptr, nullptr);
        std::string out(static_cast<size_t>(bytes), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(size), out.data(), bytes, nullptr,
                              nullptr);
        return out;
    }

    int localeLanguageId() const override { return PRIMARYLANGID(::GetUserDefaultLangID()); }
};

}  // namespace

// Locale names are not parsed here: any name gives 0, and localeLanguageId asks the system
// instead.
int languageIdOfLocaleName(const std::string&) {
    return 0;
}

std::unique_ptr<SystemInfo> makeSystemInfo() {
    return std::make_unique<WindowsSystemInfo>();
}

}  // namespace platform
