// Pass-phrase encryption on real OpenSSL, checked against the openssl command line and the
// known answers other implementations must reproduce.
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "KnownAnswers.h"
#include "platform/crypto/EnDeCrypt.h"
#include "platform/crypto/Rc2Cbc.h"
#include "support/TestFolder.h"

namespace {

using platform::Rc2Semantics;

// The openssl tool with RC2 available and the key derived from the pass phrase by hand:
// the first 16 bytes of its SHA-1, as sha1sum prints it.
std::string openssl(const kvrtest::TestFolder& folder, const std::string& passphrase,
                    const std::string& direction, const std::string& input) {
    const auto phrase = folder.write("phrase.bin", passphrase);
    const auto in = folder.write("in.bin", input);
    const std::string key =
        kvrtest::runCommand("sha1sum '" + phrase.string() + "' | cut -c1-32 | tr -d '\\n'");
    return kvrtest::runCommand("openssl enc " + direction + " -rc2-cbc -K " + key +
                               " -iv 0000000000000000 -provider legacy -provider default -in '" +
                               in.string() + "'");
}

std::string pattern(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
        bytes += static_cast<char>((i * 53 + 7) % 256);
    }
    return bytes;
}

TEST(PassphraseTest, EnhancedMatchesTheOpensslToolBothWays) {
    const kvrtest::TestFolder folder;
    const std::string inputs[] = {
        "",
        "x",
        "1234567",
        "12345678",
        "123456789",
        "login@exchange",
        pattern(100),
        "\xCF\xE0\xF0\xEE\xEB\xFC",  // Windows-1251 bytes go in unconverted
    };
    const std::string phrases[] = {"0123456789", "\xCA\xEB\xFE\xF7 \xF1\xE2\xFF\xE7\xE8\xFF"};
    for (const auto& phrase : phrases) {
        for (const auto& input : inputs) {
            const auto crypt = platform::CreateEnDeCrypt();
            crypt->SetPassphrase(phrase);
            const std::string cipher = crypt->EncryptWithPassphrase(input, false, false);
            ASSERT_EQ(crypt->LastError(), "");
            EXPECT_EQ(cipher.size(), (input.size() / 8 + 1) * 8);
            EXPECT_EQ(cipher, openssl(folder, phrase, "-e", input)) << input;
            EXPECT_EQ(openssl(folder, phrase, "-d", cipher), input) << input;
        }
    }
}

TEST(PassphraseTest, EveryImplementationReproducesTheKnownAnswers) {
    const kvrtest::TestFolder folder;
    for (const auto& answer : kvrtest::kPassphraseKnownAnswers) {
        const auto result = platform::EncryptText(answer.data, answer.passphrase, false, true,
                                                  kvrtest::withSemantics(answer.semantics));
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.cipherText, answer.cipherHex)
            << answer.data << " " << static_cast<int>(answer.semantics);
        if (answer.semantics == Rc2Semantics::Enhanced) {
            EXPECT_EQ(
                openssl(folder, answer.passphrase, "-d", kvrtest::hexToBytes(answer.cipherHex)),
                answer.data);
        }
    }
}

// The openssl tool cannot set RC2's effective key bits apart from the key length, so the
// 40-bit semantics rest on the cipher honouring them (RFC 2268's vectors for a 16-byte key)
// and on the key each semantics takes from the hash.
TEST(PassphraseTest, EffectiveKeyBitsAreHonouredForA16ByteKey) {
    platform::Rc2Key key;
    key.bytes = kvrtest::hexToBytes("88BCA90E90875A7F0F79C384627BAFB2");
    for (const auto& [bits, block] :
         {std::pair{64, "1A807D272BBE5DB1"}, std::pair{128, "2269552AB0F85CA6"}}) {
        key.effectiveBits = bits;
        const auto cipher = platform::rc2CbcEncrypt(key, std::string(8, '\0'));
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(platform::BytesToHex(cipher->substr(0, 8)), block) << bits;
    }
}

TEST(PassphraseTest, EachSemanticsTakesItsKeyFromTheHash) {
    const std::string hash = kvrtest::hexToBytes("0102030405060708090A0B0C0D0E0F1011121314");
    const struct {
        Rc2Semantics semantics;
        const char* keyHex;
        int bits;
    } cases[] = {
        {Rc2Semantics::Enhanced, "0102030405060708090A0B0C0D0E0F10", 128},
        {Rc2Semantics::Base, "01020304050000000000000000000000", 40},
        {Rc2Semantics::Enhanced40, "0102030405060708090A0B0C0D0E0F10", 40},
    };
    for (const auto& c : cases) {
        const auto key = platform::rc2KeyFromHash(hash, c.semantics);
        EXPECT_EQ(platform::BytesToHex(key.bytes), c.keyHex);
        EXPECT_EQ(key.effectiveBits, c.bits);
    }
}

TEST(PassphraseTest, OptionsGiveBase64ThenHexOfTheSameCipher) {
    const auto crypt = platform::CreateEnDeCrypt();
    crypt->SetPassphrase("0123456789");
    const std::string raw = crypt->EncryptWithPassphrase("exchange_user", false, false);
    EXPECT_EQ(crypt->EncryptWithPassphrase("exchange_user", true, false),
              platform::BytesToBase64(raw));
    EXPECT_EQ(crypt->EncryptWithPassphrase("exchange_user", false, true),
              platform::BytesToHex(raw));
    EXPECT_EQ(crypt->EncryptWithPassphrase("exchange_user", true, true),
              platform::BytesToHex(platform::BytesToBase64(raw)));
    EXPECT_EQ(crypt->LastError(), "");
}

TEST(PassphraseTest, EncryptTextIsStableAndDependsOnThePassphrase) {
    const auto first = platform::EncryptText("exchange_user", "0123456789", false, true);
    EXPECT_EQ(first.cipherText,
              platform::EncryptText("exchange_user", "0123456789", false, true).cipherText);
    EXPECT_EQ(first.cipherText.size() % 16, 0u);
    EXPECT_NE(first.cipherText,
              platform::EncryptText("exchange_user", "0123456788", false, true).cipherText);
    EXPECT_EQ(first.error, "");
}

}  // namespace
