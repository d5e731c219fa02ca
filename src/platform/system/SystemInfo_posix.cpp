/*
 * Answers the machine's name and the user's language from POSIX calls and the environment.
 * computerName reduces the host name to its short form; localeLanguageId passes the locale
 * variable it picks to languageIdOfLocaleName, which looks the language part up in a fixed table.
 */
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/system/SystemInfo.h"

namespace platform {
namespace {

class PosixSystemInfo final : public SystemInfo {
public:
    std::string computerName() const override {
        std::array<char, 256> name{};
        // One byte is held back: a truncated name may come without a terminator, and the zeroed
        // array then supplies it.
        if (::gethostname(name.data(), name.size() - 1) != 0) {
            return {};
        }
        std::string host(name.data());
        // The short name, as Windows reports its NetBIOS name; upper case like it.
        host = host.substr(0, host.find('.'));
        for (char& c : host) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 32);
            }
        }
        return host;
    }

    int localeLanguageId() const override {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            // The first non-empty variable decides, even when its language is unknown and the
            // result is 0; English is the answer only when none is set.
            if (const char* value = std::getenv(var); value && *value) {
                return languageIdOfLocaleName(value);
            }
        }
        return kLangEnglish;
    }
};

}  // namespace

int languageIdOfLocaleName(const std::string& localeName) {
    static constexpr std::array<std::pair<std::string_view, int>, 16> kIds = {{
        {"en", kLangEnglish},
        {"ru", kLangRussian},
        {"uk", kLangUkrainian},
        {"be", kLangBelarusian},
        {"de", 7},
        {"fr", 12},
        {"es", 10},
        {"it", 16},
        {"pl", 21},
        {"cs", 5},
        {"bg", 2},
        {"kk", 63},
        {"lv", 38},
        {"lt", 39},
        {"et", 37},
        {"tr", 31},
    }};
    const std::string_view name(localeName);
    if (name == "C" || name == "POSIX" || name.starts_with("C.")) {
        return kLangEnglish;
    }
    // "uk_UA.UTF-8" is cut at the underscore to "uk", which gives 34. Without a separator the
    // whole name is compared.
    const auto language = name.substr(0, name.find_first_of("_.@-"));
    for (const auto& [code, id] : kIds) {
        if (language == code) {
            return id;
        }
    }
    return 0;
}

std::unique_ptr<SystemInfo> makeSystemInfo() {
    return std::make_unique<PosixSystemInfo>();
}

}  // namespace platform
