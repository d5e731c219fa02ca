// The CryptoAPI pass-phrase decryption under Wine: it reads back the cipher texts OpenSSL
// computed for each RC2 semantics and what CryptoAPI itself encrypted, and refuses what no key
// of ours made with the same errors as the OpenSSL implementation.
#include <gtest/gtest.h>

#include <string>

#include "DecryptCases.h"
#include "KnownAnswers.h"
#include "platform/crypto/EnDeCrypt.h"

namespace {

using namespace platform;

// Each answer gets a new object, so neither a pass phrase nor an error carries over from the one
// before.
TEST(CapiDecrypt, EveryKnownAnswerDecryptsToItsText) {
    for (const kvrtest::PassphraseKnownAnswer& answer : kvrtest::kPassphraseKnownAnswers) {
        SCOPED_TRACE(testing::Message() << "semantics " << static_cast<int>(answer.semantics)
                                        << ", cipher " << answer.cipherHex);
        const auto crypt = CreateEnDeCrypt(kvrtest::withSemantics(answer.semantics));
        crypt->SetPassphrase(answer.passphrase);
        const auto plain = crypt->DecryptWithPassphrase(answer.cipherHex);
        // Stops the test here, because the next check reads the optional's value.
        ASSERT_TRUE(plain.has_value()) << crypt->LastError();
        EXPECT_EQ(*plain, answer.data);
        EXPECT_EQ(crypt->LastError(), "");
    }
}

TEST(CapiDecrypt, RoundTripsEveryLength) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) {
        // The first values are 7, 60 and 113. The factor is odd, so all 100 bytes differ; byte 53
        // is zero, so the longest text also has a zero inside it.
        bytes += static_cast<char>((i * 53 + 7) % 256);
    }
    const std::string phrase = "\xCA\xEB\xFE\xF7 \xF1\xE2\xFF\xE7\xE8";
    for (const Rc2Semantics rc2 :
         {Rc2Semantics::Enhanced, Rc2Semantics::Base, Rc2Semantics::Enhanced40}) {
        // RC2 works on blocks of 8 bytes, so 7, 8 and 9 lie on either side of a block boundary; 0
        // covers the empty text and 100 one of several blocks.
        for (const std::size_t size : {0, 1, 7, 8, 9, 100}) {
            const std::string data = bytes.substr(0, size);
            const EncryptTextResult cipher =
                EncryptText(data, phrase, false, true, kvrtest::withSemantics(rc2));
            ASSERT_EQ(cipher.error, "");
            const DecryptTextResult plain =
                DecryptText(cipher.cipherText, phrase, kvrtest::withSemantics(rc2));
            ASSERT_TRUE(plain.plainText.has_value()) << plain.error;
            EXPECT_EQ(*plain.plainText, data) << static_cast<int>(rc2) << " " << size;
        }
    }
}

// A refusal has to give no text at all and exactly the error in the table, so rewording a message
// in the implementation means changing the shared cases too.
TEST(CapiDecrypt, WhatNoKeyOfOursMadeIsRefusedWithItsReason) {
    for (const kvrtest::DecryptRefusal& c : kvrtest::kDecryptRefusals) {
        const auto crypt = CreateEnDeCrypt(kvrtest::withSemantics(c.semantics));
        crypt->SetPassphrase(c.passphrase);
        EXPECT_EQ(crypt->DecryptWithPassphrase(c.hex), std::nullopt) << c.hex;
        EXPECT_EQ(crypt->LastError(), c.error) << c.hex;
    }
}

}  // namespace
