// The deployment settings "KvrExchange.ini": any file gives each of its settings or refuses it
// with a TAppError naming the file, and the settings it gives are within their rules. Valid
// values written into the file through the INI writer, over whatever it held, read back as
// written.
#include <QString>
#include <array>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "exchange/uDeploymentSettings.h"
#include "platform/ini/IniFile.h"

namespace {

using exchange::TDeploymentSettings;
using platform::Rc2Semantics;

// The setting, or nothing when it was refused as documented; anything else stops the run.
template <typename Read>
auto readOrRefused(const TDeploymentSettings& settings, Read read)
    -> std::optional<decltype(read(settings))> {
    try {
        return read(settings);
    } catch (const comunits::TAppError& error) {
        fuzz::check(
            std::string(error.what()).find(settings.FileName().string()) != std::string::npos,
            "a refusal does not name the file");
    } catch (const std::exception& error) {
        fuzz::fail(std::string("a setting failed with another error: ") + error.what());
    }
    return std::nullopt;
}

struct Values {
    QString scrambleKey;
    QString passphrase;
    Rc2Semantics rc2;
    const char* rc2Name;  // as the file names it
    int rsaKeyBits;
    std::string keyStore;
};

// Valid values of every setting, some with Cyrillic, blanks and INI characters inside, the
// semantics named in other cases and with blanks around.
const std::array<Values, 3> kValid{{
    {QStringLiteral("#Квр-OC;Обмен!Vzd*"), QStringLiteral("Пароль=10!"), Rc2Semantics::Enhanced,
     "enhanced", 512, "/var/lib/kvr-oc/keys"},
    {QStringLiteral("abcdefgh ijklmnopq"), QStringLiteral("[pass];\"x\""), Rc2Semantics::Base,
     " Base ", 16384, "keys/ключи"},
    {QStringLiteral("\"quoted key\" 12345"), QStringLiteral(" 9 blanks "), Rc2Semantics::Enhanced40,
     "Enhanced40", 2056, "/tmp/a b/=;"},
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::scratchFolder() / exchange::kDeploymentFileName;
    fuzz::writeFile(path, fuzz::bytesOf(data, size));
    const TDeploymentSettings settings(path);

    if (const auto key = readOrRefused(settings, [](const auto& s) { return s.ScrambleKey(); })) {
        fuzz::check(key->size() == exchange::kScrambleKeyLength,
                    "a scramble key of another length");
    }
    if (const auto phrase =
            readOrRefused(settings, [](const auto& s) { return s.ConnectionPassphrase(); })) {
        fuzz::check(phrase->size() == exchange::kConnectionPassphraseLength,
                    "a pass phrase of another length");
    }
    if (const auto crypto =
            readOrRefused(settings, [](const auto& s) { return s.CryptoSettings(); })) {
        fuzz::check(
            crypto->rsaKeyBits >= 512 && crypto->rsaKeyBits <= 16384 && crypto->rsaKeyBits % 8 == 0,
            "a key length outside its rule");
        fuzz::check(crypto->keyStore.is_absolute(), "a key store that is no absolute folder");
        fuzz::check(crypto->keyStoreSettingsFile == path, "the settings name another file");
    }

    const Values& values = kValid[size % kValid.size()];
    {
        platform::IniFile file(path);
        const auto write = [&file](const char* key, const std::string& value) {
            fuzz::check(file.writeString(exchange::kSecuritySection, key, value),
                        "a valid setting could not be written");
        };
        write("ScrambleKey", values.scrambleKey.toStdString());
        write("ConnectionPassphrase", values.passphrase.toStdString());
        write("Rc2Semantics", values.rc2Name);
        write("RsaKeyBits", std::to_string(values.rsaKeyBits));
        write("KeyStore", values.keyStore);
    }
    const auto key = readOrRefused(settings, [](const auto& s) { return s.ScrambleKey(); });
    fuzz::check(key && key == comunits::ToAnsi(values.scrambleKey),
                "a written scramble key reads back otherwise");
    const auto phrase =
        readOrRefused(settings, [](const auto& s) { return s.ConnectionPassphrase(); });
    fuzz::check(phrase && phrase == comunits::ToAnsi(values.passphrase),
                "a written pass phrase reads back otherwise");
    const auto crypto = readOrRefused(settings, [](const auto& s) { return s.CryptoSettings(); });
    fuzz::check(crypto && crypto->rc2 == values.rc2 && crypto->rsaKeyBits == values.rsaKeyBits,
                "written crypto settings read back otherwise");
    const std::filesystem::path store(QString::fromStdString(values.keyStore).toStdU16String());
    fuzz::check(crypto->keyStore == (store.is_absolute() ? store : path.parent_path() / store),
                "a written key store reads back otherwise");
    return 0;
}
