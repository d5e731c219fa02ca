// The deployment settings file.
#include "exchange/uDeploymentSettings.h"

#include <algorithm>
#include <iterator>

#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "exchange/uConfigValues.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "platform/ini/IniFile.h"
#include "platform/system/ProgramFolder.h"

namespace exchange {
namespace {

// Used only while the file sets no key of its own; a deployment whose services use another
// key sets it in the file (README, "Deployment settings").
constexpr const char* kBuiltInScrambleKey = "#Квр-OC;Обмен!Vzd*";

}  // namespace

// FFile is the one thing kept; its contents are read anew by the getters, so an edited file counts
// at the next call.
TDeploymentSettings::TDeploymentSettings()
    : FFile(platform::inProgramFolder(kDeploymentFileName)) {}

TDeploymentSettings::TDeploymentSettings(std::filesystem::path file) : FFile(std::move(file)) {}

// The file's text wins over builtIn. A key that is set but empty has length 0 and is refused; it
// does not fall back to the built-in text.
QByteArray TDeploymentSettings::FixedAnsiText(const char* key, int length, const char* builtIn,
                                              const QString& refusal) const {
    const platform::IniFile file(FFile);
    const std::optional<std::string> value = file.readValue(kSecuritySection, key);
    // Both sources are UTF-8 and converted the same way. ToAnsi gives nullopt for text
    // Windows-1251 cannot hold, and a null builtIn gives nullopt as well, so one test below covers
    // both.
    const auto text = value     ? comunits::ToAnsi(QString::fromUtf8(*value))
                      : builtIn ? comunits::ToAnsi(QString::fromUtf8(builtIn))
                                : std::nullopt;
    // Windows-1251 uses one byte per character, so the byte count is the character count: ten
    // Cyrillic letters are 20 bytes in the file but 10 here. The message is given the file name
    // and not the value.
    if (!text || text->size() != length) {
        throw comunits::TAppError(lang::Format(refusal, {QString::fromStdString(FFile.string())}));
    }
    return *text;
}

// The null builtIn is what makes a missing key an error here, unlike in ScrambleKey.
QByteArray TDeploymentSettings::ConnectionPassphrase() const {
    return FixedAnsiText("ConnectionPassphrase", kConnectionPassphraseLength, nullptr,
                         lang::rstrExchBadPassphrase);
}

// Starts from the defaults of platform::CryptoSettings and overrides just the keys the file sets.
// The first bad value throws, so a half-checked record does not leave this method.
platform::CryptoSettings TDeploymentSettings::CryptoSettings() const {
    const platform::IniFile file(FFile);
    // Builds the error and leaves the throw to the caller. It quotes the value as it stands in the
    // file, untrimmed.
    const auto refuse = [this](const char* key, const std::string& value, const char* allowed) {
        return comunits::TAppError(
            lang::Format(lang::rstrExchBadCryptoSetting,
                         {QString::fromLatin1(key), QString::fromStdString(FFile.string()),
                          QString::fromStdString(value), QString::fromUtf8(allowed)}));
    };
    platform::CryptoSettings settings;
    settings.keyStoreSettingsFile = FFile;
    if (const auto semantics = file.readValue(kSecuritySection, "Rc2Semantics")) {
        // Case and outer blanks do not matter: " base " is taken as Base.
        const QString name = QString::fromStdString(*semantics).trimmed();
        const struct {
            const char* name;
            platform::Rc2Semantics semantics;
        } known[] = {{"Enhanced", platform::Rc2Semantics::Enhanced},
                     {"Base", platform::Rc2Semantics::Base},
                     {"Enhanced40", platform::Rc2Semantics::Enhanced40}};
        const auto* found = std::find_if(std::begin(known), std::end(known), [&](const auto& k) {
            return name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0;
        });
        if (found == std::end(known)) {
            throw refuse("Rc2Semantics", *semantics, "Enhanced, Base, Enhanced40");
        }
        settings.rc2 = found->semantics;
    }
    if (const auto bits = file.readValue(kSecuritySection, "RsaKeyBits")) {
        const std::optional<qlonglong> value = StrictDecimal(QString::fromStdString(*bits));
        // The value must be whole bytes: 1024 passes, 1020 leaves 4 after division by 8 and is
        // refused. The upper bound also keeps the cast to int exact.
        if (!value || *value < 512 || *value > 16384 || *value % 8 != 0) {
            throw refuse("RsaKeyBits", *bits, "512, 520, 528 … 16384");
        }
        settings.rsaKeyBits = int(*value);
    }
    if (const auto store = file.readValue(kSecuritySection, "KeyStore")) {
        // An empty path is relative and would turn into the folder of the settings file itself, so
        // it is refused before the join below.
        if (store->empty()) {
            throw refuse("KeyStore", *store, "/var/lib/kvr-oc/keys");
        }
        // Going through UTF-16 keeps non-Latin folder names intact whatever the narrow encoding of
        // the platform is.
        const std::filesystem::path folder(QString::fromUtf8(*store).toStdU16String());
        // For a file in folder P, the value "keys" gives P/keys; an absolute folder is taken as it
        // is.
        settings.keyStore = folder.is_absolute() ? folder : FFile.parent_path() / folder;
    }
    return settings;
}

QByteArray TDeploymentSettings::ScrambleKey() const {
    return FixedAnsiText("ScrambleKey", kScrambleKeyLength, kBuiltInScrambleKey,
                         lang::rstrExchBadScrambleKey);
}

}  // namespace exchange
