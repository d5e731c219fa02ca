// What the OpenSSL side (crypto_cross_check) and the CryptoAPI side (crypt_peer.exe under
// Wine) of the cross-check share: the line format of the pass-phrase cases, hex text, and the
// walk through a missing and an empty container whose report both sides must print alike.
// Plain C++ on the wrapper's interface, so the MinGW build compiles it too.
#pragma once

#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/crypto/EnDeCrypt.h"

namespace kvrtest::cross {

inline std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const char* digits = hex.data() + i;
        if (std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2) {
            return std::nullopt;
        }
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// One pass-phrase case a line: "SEMANTICS:PASSPHRASE-HEX:DATA-HEX" (either hex may be empty).
// The answer a line: "CIPHER-HEX:LASTERROR".
struct PassphraseCase {
    platform::Rc2Semantics semantics;
    std::string passphrase;
    std::string data;
};

inline std::string toLine(const PassphraseCase& c) {
    return std::to_string(static_cast<int>(c.semantics)) + ":" +
           platform::BytesToHex(c.passphrase) + ":" + platform::BytesToHex(c.data);
}

inline std::optional<PassphraseCase> caseFromLine(std::string_view line) {
    const auto first = line.find(':');
    const auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view semantics = line.substr(0, first);
    const auto passphrase = fromHex(line.substr(first + 1, second - first - 1));
    const auto data = fromHex(line.substr(second + 1));
    if ((semantics != "0" && semantics != "1" && semantics != "2") || !passphrase || !data) {
        return std::nullopt;
    }
    return PassphraseCase{static_cast<platform::Rc2Semantics>(semantics[0] - '0'), *passphrase,
                          *data};
}

inline std::string encryptCase(const PassphraseCase& c, platform::CryptoSettings settings) {
    settings.rc2 = c.semantics;
    const auto crypt = platform::CreateEnDeCrypt(settings);
    crypt->SetPassphrase(c.passphrase);
    const std::string cipherHex = crypt->EncryptWithPassphrase(c.data, false, true);
    return cipherHex + ":" + crypt->LastError();
}

// The container must be missing when this starts; it is left empty. Each line is one call:
// its answer and FLastError afterwards. Each group of calls gets a fresh object; the last group
// has two, so a failure's effect on the next operation is compared too.
inline std::string probeContainer(const platform::CryptoSettings& settings,
                                  const std::string& name) {
    using Call = std::function<std::string(platform::TEnDeCrypt&)>;
    auto boolean = [](bool value) { return std::string(value ? "true" : "false"); };
    const Call exists = [&](platform::TEnDeCrypt& c) { return boolean(c.ContainerExists(name)); };
    const Call hasPair = [&](platform::TEnDeCrypt& c) { return boolean(c.HasKeyPair(name)); };
    const Call create = [&](platform::TEnDeCrypt& c) { return boolean(c.CreateContainer(name)); };
    const Call exportBlob = [&](platform::TEnDeCrypt& c) {
        return std::to_string(c.ExportKeyBlob(name).size());
    };
    const std::vector<std::vector<std::pair<std::string_view, Call>>> groups = {
        {{"missing ContainerExists", exists}},
        {{"missing HasKeyPair", hasPair}},
        {{"empty ContainerExists", exists}},
        {{"empty HasKeyPair", hasPair}},
        {{"empty CreateContainer", create}},
        {{"empty ExportKeyBlob", exportBlob}, {"then HasKeyPair", hasPair}},
    };
    std::ostringstream report;
    for (const auto& calls : groups) {
        const auto crypt = platform::CreateEnDeCrypt(settings);
        for (const auto& [label, call] : calls) {
            const std::string answer = call(*crypt);
            report << label << " " << answer << " [" << crypt->LastError() << "]\n";
        }
    }
    return report.str();
}

}  // namespace kvrtest::cross
