// The settings of the deployment that must match the exchange services: the file
// "KvrExchange.ini" in the program folder, section [SECURITY]. A key the file does not set
// takes its built-in value. Secrets read here are never logged or shown.
#pragma once

#include <QByteArray>
#include <filesystem>

#include "system/ProgramFolder.h"

namespace exchange {

inline constexpr const char* kDeploymentFileName = platform::kDeploymentSettingsFile;
inline constexpr const char* kSecuritySection = "SECURITY";
inline constexpr int kScrambleKeyLength = 18;

class TDeploymentSettings {
public:
    // The file in the program folder.
    TDeploymentSettings();
    explicit TDeploymentSettings(std::filesystem::path file);

    const std::filesystem::path& FileName() const { return FFile; }

    // The key of ScrambleText as its Windows-1251 bytes; a set key of any other length than
    // 18 characters, or one Windows-1251 cannot hold, is refused with an error.
    QByteArray ScrambleKey() const;

private:
    std::filesystem::path FFile;
};

}  // namespace exchange
