// Facts about the machine the console runs on.
#pragma once

#include <memory>
#include <string>

namespace platform {

// Windows primary language identifiers the console tells apart.
inline constexpr int kLangEnglish = 9;
inline constexpr int kLangRussian = 25;
inline constexpr int kLangUkrainian = 34;
inline constexpr int kLangBelarusian = 35;

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual std::string computerName() const = 0;
    // Primary language id of the user's locale (0 when it cannot be told).
    virtual int localeLanguageId() const = 0;
};

std::unique_ptr<SystemInfo> makeSystemInfo();

// Primary language id of a POSIX locale name ("ru_RU.UTF-8" -> 25); 0 when unknown.
int languageIdOfLocaleName(const std::string& localeName);

}  // namespace platform
