// The deployment settings file.
#include "exchange/uDeploymentSettings.h"

#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "ini/IniFile.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "system/ProgramFolder.h"

namespace exchange {
namespace {

// Used only while the file sets no key of its own; a deployment whose services use another
// key sets it in the file (README, "Deployment settings").
constexpr const char* kBuiltInScrambleKey = "#Квр-OC;Обмен!Vzd*";

}  // namespace

TDeploymentSettings::TDeploymentSettings()
    : FFile(platform::inProgramFolder(kDeploymentFileName)) {}

TDeploymentSettings::TDeploymentSettings(std::filesystem::path file) : FFile(std::move(file)) {}

QByteArray TDeploymentSettings::ScrambleKey() const {
    const platform::IniFile file(FFile);
    const std::optional<std::string> value = file.readValue(kSecuritySection, "ScrambleKey");
    const auto key = comunits::ToAnsi(QString::fromUtf8(value ? *value : kBuiltInScrambleKey));
    if (!key || key->size() != kScrambleKeyLength) {
        throw comunits::TAppError(
            lang::Format(lang::rstrExchBadScrambleKey, {QString::fromStdString(FFile.string())}));
    }
    return *key;
}

}  // namespace exchange
