// Hexadecimal text and the encrypted entries of the connection files: the input read as hex
// text is refused exactly for an odd count or a character that is no digit, and otherwise
// gives bytes that print back as the same digits in upper case; bytes printed as hex read back
// in either case. Decrypting a text either fails with one of the documented errors or gives
// plain bytes that encrypt back to the same cipher text; encrypted bytes decrypt to themselves.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/crypto/EnDeCrypt.h"

namespace {

const std::string kPassphrase = "Fuzz-Pass1";

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isHexText(std::string_view text) {
    return text.size() % 2 == 0 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isxdigit(c) != 0;
           });
}

std::string errorOf(std::string_view prefix, std::uint32_t code) {
    return std::string(prefix) + platform::ErrorName(code);
}

// A cipher text decrypts, or is refused for the reason its form gives, or (whole blocks of
// hex) for its padding; what it decrypts to encrypts back to it.
void checkDecrypt(std::string_view hexText, const platform::CryptoSettings& settings) {
    const platform::DecryptTextResult plain = platform::DecryptText(hexText, kPassphrase, settings);
    const auto cipher = platform::HexToBytes(hexText);
    if (!cipher) {
        fuzz::check(!plain.plainText, "a text that is no hex decrypted");
        fuzz::check(plain.error == errorOf(platform::crypt_prefix::HexText,
                                           platform::crypt_code::NTE_BAD_DATA),
                    "no hex text refused with another error");
        return;
    }
    if (cipher->empty() || cipher->size() % 8 != 0) {
        fuzz::check(!plain.plainText, "no whole number of blocks decrypted");
        fuzz::check(plain.error ==
                        errorOf(platform::crypt_prefix::Decrypt, platform::crypt_code::NTE_BAD_LEN),
                    "a cipher text of a wrong length refused with another error");
        return;
    }
    if (!plain.plainText) {
        fuzz::check(plain.error == errorOf(platform::crypt_prefix::Decrypt,
                                           platform::crypt_code::NTE_BAD_DATA),
                    "whole blocks refused with another error than a wrong padding");
        return;
    }
    fuzz::check(plain.error.empty(), "a decryption that worked left an error");
    fuzz::check(
        plain.plainText->size() < cipher->size() && cipher->size() - plain.plainText->size() <= 8,
        "the plain text is no cipher text without its padding");
    const platform::EncryptTextResult again =
        platform::EncryptText(*plain.plainText, kPassphrase, false, true, settings);
    fuzz::check(again.error.empty(), "the plain text of a cipher text did not encrypt");
    fuzz::check(again.cipherText == upper(hexText), "the plain text encrypts to another text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);

    const auto bytes = platform::HexToBytes(input);
    fuzz::check(bytes.has_value() == isHexText(input), "hex text refused or taken wrongly");
    if (bytes) {
        fuzz::check(bytes->size() * 2 == input.size(), "not one byte per two digits");
        fuzz::check(platform::BytesToHex(*bytes) == upper(input), "hex reads as other bytes");
    }

    const std::string hex = platform::BytesToHex(input);
    fuzz::check(hex.size() == input.size() * 2 && isHexText(hex) && hex == upper(hex),
                "bytes printed as other than two upper-case digits each");
    fuzz::check(platform::HexToBytes(hex) == std::string(input),
                "printed bytes read back otherwise");
    fuzz::check(platform::HexToBytes(lower(hex)) == std::string(input),
                "lower-case digits read back otherwise");

    for (const auto semantics : {platform::Rc2Semantics::Enhanced, platform::Rc2Semantics::Base,
                                 platform::Rc2Semantics::Enhanced40}) {
        platform::CryptoSettings settings;
        settings.rc2 = semantics;
        checkDecrypt(input, settings);
        checkDecrypt(hex, settings);  // the bytes as cipher text

        const platform::EncryptTextResult cipher =
            platform::EncryptText(std::string(input), kPassphrase, false, true, settings);
        fuzz::check(cipher.error.empty(), "bytes did not encrypt");
        const platform::DecryptTextResult plain =
            platform::DecryptText(cipher.cipherText, kPassphrase, settings);
        fuzz::check(plain.plainText == std::string(input), "encrypted bytes decrypt otherwise");
    }
    return 0;
}
