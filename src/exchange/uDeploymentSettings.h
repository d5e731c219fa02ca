// The settings of the deployment that must match the exchange services: the file
// "KvrExchange.ini" in the program folder, section [SECURITY]. A key the file does not set
// takes its built-in value. Secrets read here are never logged or shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>

#include "platform/crypto/EnDeCrypt.h"
#include "platform/system/ProgramFolder.h"

namespace exchange {

inline constexpr const char* kDeploymentFileName = platform::kDeploymentSettingsFile;
inline constexpr const char* kSecuritySection = "SECURITY";
inline constexpr int kScrambleKeyLength = 18;
inline constexpr int kConnectionPassphraseLength = 10;

class TDeploymentSettings {
public:
    // The file in the program folder.
    TDeploymentSettings();
    explicit TDeploymentSettings(std::filesystem::path file);

    const std::filesystem::path& FileName() const { return FFile; }

    // The key of ScrambleText as its Windows-1251 bytes; a set key of any other length than
    // 18 characters, or one Windows-1251 cannot hold, is refused with an error.
    QByteArray ScrambleKey() const;
    // The pass phrase of the connection file's encrypted entries as its Windows-1251 bytes: it
    // has no built-in value, so a missing one is refused like one of another length than 10.
    QByteArray ConnectionPassphrase() const;
    // The cipher semantics ("Rc2Semantics": Enhanced, Base or Enhanced40; Enhanced when
    // missing), the key length ("RsaKeyBits": 512 to 16384 in steps of 8; 512 when missing)
    // and the key store ("KeyStore"; a relative folder counts from the program folder). A value
    // outside these is refused with an error naming the key, the file and what is allowed.
    // The settings name this file as the one that chose the key store.
    platform::CryptoSettings CryptoSettings() const;

private:
    // The Windows-1251 bytes of a key of exactly that many characters (the built-in text when
    // the file sets none; no built-in: refused), or the refusal naming the file.
    QByteArray FixedAnsiText(const char* key, int length, const char* builtIn,
                             const QString& refusal) const;

    std::filesystem::path FFile;
};

}  // namespace exchange
