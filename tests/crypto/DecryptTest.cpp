// Pass-phrase decryption on real OpenSSL: the reverse of the encryption for every semantics,
// checked once against the openssl command line, and the refusals of what no key of ours made.
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "DecryptCases.h"
#include "KnownAnswers.h"
#include "platform/crypto/EnDeCrypt.h"
#include "support/TestFolder.h"

namespace {

using platform::Rc2Semantics;

TEST(DecryptTest, EveryKnownAnswerDecryptsToItsText) {
    for (const auto& answer : kvrtest::kPassphraseKnownAnswers) {
        const auto crypt = platform::CreateEnDeCrypt(kvrtest::withSemantics(answer.semantics));
        crypt->SetPassphrase(answer.passphrase);
        const auto plain = crypt->DecryptWithPassphrase(answer.cipherHex);
        ASSERT_TRUE(plain.has_value()) << answer.cipherHex << " " << crypt->LastError();
        EXPECT_EQ(*plain, answer.data);
        EXPECT_EQ(crypt->LastError(), "");
    }
}

TEST(DecryptTest, RoundTripsEveryLengthAndTakesLowerCaseDigits) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) {
        bytes += static_cast<char>((i * 53 + 7) % 256);
    }
    for (const Rc2Semantics rc2 :
         {Rc2Semantics::Enhanced, Rc2Semantics::Base, Rc2Semantics::Enhanced40}) {
        for (const std::size_t size : {0, 1, 7, 8, 9, 100}) {
            const std::string data = bytes.substr(0, size);
            const auto cipher = platform::EncryptText(data, "\xCA\xEB\xFE\xF7 \xF1\xE2\xFF\xE7\xE8",
                                                      false, true, kvrtest::withSemantics(rc2));
            std::string lower = cipher.cipherText;
            for (char& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            for (const std::string& hex : {cipher.cipherText, lower}) {
                const auto result = platform::DecryptText(
                    hex, "\xCA\xEB\xFE\xF7 \xF1\xE2\xFF\xE7\xE8", kvrtest::withSemantics(rc2));
                ASSERT_TRUE(result.plainText.has_value()) << result.error;
                EXPECT_EQ(*result.plainText, data) << size;
            }
        }
    }
}

TEST(DecryptTest, ReadsWhatTheOpensslToolEncrypted) {
    const kvrtest::TestFolder folder;
    const std::string phrase = "0123456789";
    const auto phraseFile = folder.write("phrase.bin", phrase);
    const auto in = folder.write("in.bin", "kvrocexportlogin");
    const std::string key =
        kvrtest::runCommand("sha1sum '" + phraseFile.string() + "' | cut -c1-32 | tr -d '\\n'");
    const std::string cipher = kvrtest::runCommand(
        "openssl enc -e -rc2-cbc -K " + key +
        " -iv 0000000000000000 -provider legacy -provider default -in '" + in.string() + "'");
    const auto result = platform::DecryptText(platform::BytesToHex(cipher), phrase);
    ASSERT_TRUE(result.plainText.has_value()) << result.error;
    EXPECT_EQ(*result.plainText, "kvrocexportlogin");
}

TEST(DecryptTest, WhatNoKeyOfOursMadeIsRefusedWithItsReason) {
    for (const auto& c : kvrtest::kDecryptRefusals) {
        const auto crypt = platform::CreateEnDeCrypt(kvrtest::withSemantics(c.semantics));
        crypt->SetPassphrase(c.passphrase);
        EXPECT_EQ(crypt->DecryptWithPassphrase(c.hex), std::nullopt) << c.hex;
        EXPECT_EQ(crypt->LastError(), c.error) << c.hex;
    }
}

}  // namespace
