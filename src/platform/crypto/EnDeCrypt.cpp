// The platform-neutral part of the encryption wrapper: error naming and the text forms.
#include "platform/crypto/EnDeCrypt.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace platform {

std::string ErrorName(std::uint32_t code) {
    using namespace crypt_code;
    static constexpr std::array<std::pair<std::uint32_t, const char*>, 34> names{{
        {ERROR_INVALID_HANDLE, "ERROR_INVALID_HANDLE"},
        {ERROR_NOT_ENOUGH_MEMORY, "ERROR_NOT_ENOUGH_MEMORY"},
        {ERROR_INVALID_PARAMETER, "ERROR_INVALID_PARAMETER"},
        {ERROR_CALL_NOT_IMPLEMENTED, "ERROR_CALL_NOT_IMPLEMENTED"},
        {ERROR_BUSY, "ERROR_BUSY"},
        {ERROR_MORE_DATA, "ERROR_MORE_DATA"},
        {ERROR_NO_MORE_ITEMS, "ERROR_NO_MORE_ITEMS"},
        {NTE_BAD_UID, "NTE_BAD_UID"},
        {NTE_BAD_HASH, "NTE_BAD_HASH"},
        {NTE_BAD_KEY, "NTE_BAD_KEY"},
        {NTE_BAD_LEN, "NTE_BAD_LEN"},
        {NTE_BAD_DATA, "NTE_BAD_DATA"},
        {NTE_BAD_SIGNATURE, "NTE_BAD_SIGNATURE"},
        {NTE_BAD_ALGID, "NTE_BAD_ALGID"},
        {NTE_BAD_FLAGS, "NTE_BAD_FLAGS"},
        {NTE_BAD_TYPE, "NTE_BAD_TYPE"},
        {NTE_BAD_HASH_STATE, "NTE_BAD_HASH_STATE"},
        {NTE_NO_KEY, "NTE_NO_KEY"},
        {NTE_NO_MEMORY, "NTE_NO_MEMORY"},
        {NTE_EXISTS, "NTE_EXISTS"},
        {NTE_DOUBLE_ENCRYPT, "NTE_DOUBLE_ENCRYPT"},
        {NTE_BAD_PROV_TYPE, "NTE_BAD_PROV_TYPE"},
        {NTE_BAD_PUBLIC_KEY, "NTE_BAD_PUBLIC_KEY"},
        {NTE_BAD_KEYSET, "NTE_BAD_KEYSET"},
        {NTE_PROV_TYPE_NOT_DEF, "NTE_PROV_TYPE_NOT_DEF"},
        {NTE_PROV_TYPE_ENTRY_BAD, "NTE_PROV_TYPE_ENTRY_BAD"},
        {NTE_KEYSET_NOT_DEF, "NTE_KEYSET_NOT_DEF"},
        {NTE_KEYSET_ENTRY_BAD, "NTE_KEYSET_ENTRY_BAD"},
        {NTE_PROV_TYPE_NO_MATCH, "NTE_PROV_TYPE_NO_MATCH"},
        {NTE_SIGNATURE_FILE_BAD, "NTE_SIGNATURE_FILE_BAD"},
        {NTE_PROVIDER_DLL_FAIL, "NTE_PROVIDER_DLL_FAIL"},
        {NTE_PROV_DLL_NOT_FOUND, "NTE_PROV_DLL_NOT_FOUND"},
        {NTE_BAD_KEYSET_PARAM, "NTE_BAD_KEYSET_PARAM"},
        {NTE_FAIL, "NTE_FAIL"},
    }};
    for (const auto& [value, name] : names) {
        if (value == code) {
            return name;
        }
    }
    return "unknown error";
}

void TEnDeCrypt::SetError(std::string_view prefix, std::uint32_t code) {
    FLastError = std::string(prefix) + ErrorName(code);
}

std::optional<std::string> TEnDeCrypt::DecryptWithPassphrase(std::string_view hexText) {
    const auto cipher = HexToBytes(hexText);
    if (!cipher) {
        SetError(crypt_prefix::HexText, crypt_code::NTE_BAD_DATA);
        return std::nullopt;
    }
    // Checked here, so both implementations refuse it alike before their provider is asked.
    constexpr std::size_t blockSize = 8;
    if (cipher->empty() || cipher->size() % blockSize != 0) {
        SetError(crypt_prefix::Decrypt, crypt_code::NTE_BAD_LEN);
        return std::nullopt;
    }
    return DecryptBlocks(*cipher);
}

DecryptTextResult DecryptText(std::string_view hexText, const std::string& passphrase,
                              const CryptoSettings& settings) {
    const auto crypt = CreateEnDeCrypt(settings);
    crypt->SetPassphrase(passphrase);
    DecryptTextResult result;
    result.plainText = crypt->DecryptWithPassphrase(hexText);
    result.error = crypt->LastError();
    return result;
}

EncryptTextResult EncryptText(const std::string& data, const std::string& passphrase, bool base64,
                              bool hex, const CryptoSettings& settings) {
    const auto crypt = CreateEnDeCrypt(settings);
    crypt->SetPassphrase(passphrase);
    EncryptTextResult result;
    result.cipherText = crypt->EncryptWithPassphrase(data, base64, hex);
    result.error = crypt->LastError();
    return result;
}

std::string BytesToBase64(std::string_view bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::size_t lineChars = 64;
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4 * 66 / 64 + 2);
    std::size_t onLine = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            text += k <= n ? alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
        }
        onLine += 4;
        if (onLine == lineChars) {
            text += "\r\n";
            onLine = 0;
        }
    }
    if (onLine != 0) {
        text += "\r\n";
    }
    return text;
}

std::string BytesToHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

std::optional<std::string> HexToBytes(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // Two digits exactly: from_chars takes no sign into an unsigned value, nor a blank or
        // prefix.
        unsigned int value = 0;
        const char* end = text.data() + i + 2;
        const auto [stop, error] = std::from_chars(text.data() + i, end, value, 16);
        if (error != std::errc() || stop != end) {
            return std::nullopt;
        }
        bytes += static_cast<char>(value);
    }
    return bytes;
}

}  // namespace platform
