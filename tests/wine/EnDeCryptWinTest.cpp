// The CryptoAPI encryption wrapper under Wine: key containers of the machine key set, the
// exported public key blob, the pass-phrase encryption against cipher texts computed with
// OpenSSL for each RC2 semantics, and Base64 against CryptBinaryToString.
#include <gtest/gtest.h>
// First: the code names the wrapper declares are macros once windows.h is in.
#include "KnownAnswers.h"
#include "platform/crypto/EnDeCrypt.h"
// Windows headers after them.
#include <windows.h>
// wincrypt.h needs windows.h first.
#include <wincrypt.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace platform;

const std::string kContainer = "KVR_OC_TEST_CAPI";

void DeleteContainer(const std::string& name) {
    HCRYPTPROV provider = 0;
    CryptAcquireContextA(&provider, name.c_str(), nullptr, PROV_RSA_FULL,
                         CRYPT_MACHINE_KEYSET | CRYPT_DELETEKEYSET);
}

std::uint32_t ReadLe32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

class CapiContainers : public testing::Test {
protected:
    void SetUp() override { DeleteContainer(kContainer); }
    void TearDown() override { DeleteContainer(kContainer); }
};

TEST_F(CapiContainers, AMissingContainerIsCreatedEmptyThenRefusedASecondTime) {
    const auto crypt = CreateEnDeCrypt();
    EXPECT_FALSE(crypt->ContainerExists(kContainer));
    EXPECT_EQ(crypt->LastError(), "");
    // Asking for the pair makes the container, which holds none yet.
    EXPECT_FALSE(crypt->HasKeyPair(kContainer));
    EXPECT_EQ(crypt->LastError(), "");
    EXPECT_TRUE(crypt->ContainerExists(kContainer));

    EXPECT_FALSE(crypt->CreateContainer(kContainer));
    EXPECT_EQ(crypt->LastError(), "Error CryptAcquireContext: NTE_EXISTS");
}

TEST_F(CapiContainers, AnExportWithoutAPairNamesTheMissingKey) {
    const auto crypt = CreateEnDeCrypt();
    EXPECT_TRUE(crypt->ExportKeyBlob(kContainer).empty());
    EXPECT_EQ(crypt->LastError(), "Error CryptGetUserKey: NTE_NO_KEY");
}

TEST_F(CapiContainers, AGeneratedPairIsExportedAsA512BitPublicKeyBlob) {
    const std::vector<std::uint8_t> blob = CreateEnDeCrypt()->GenerateKeyPair(kContainer);
    ASSERT_EQ(blob.size(), 84u);
    EXPECT_EQ(blob[0], PUBLICKEYBLOB);
    EXPECT_EQ(blob[1], CUR_BLOB_VERSION);
    EXPECT_EQ(blob[2] | blob[3] << 8, 0);
    EXPECT_EQ(ReadLe32(blob, 4), static_cast<std::uint32_t>(CALG_RSA_KEYX));
    EXPECT_EQ(std::string(blob.begin() + 8, blob.begin() + 12), "RSA1");
    EXPECT_EQ(ReadLe32(blob, 12), 512u);
    EXPECT_EQ(ReadLe32(blob, 16), 65537u);
    // The modulus is little-endian: its top byte, last, has the high bit of a 512-bit number.
    EXPECT_GE(blob[83], 0x80);

    const auto again = CreateEnDeCrypt();
    EXPECT_TRUE(again->HasKeyPair(kContainer));
    EXPECT_EQ(again->ExportKeyBlob(kContainer), blob);
    EXPECT_EQ(again->LastError(), "");

    // A second generation replaces the pair.
    const std::vector<std::uint8_t> replaced = again->GenerateKeyPair(kContainer);
    ASSERT_EQ(replaced.size(), 84u);
    EXPECT_NE(replaced, blob);
    EXPECT_EQ(again->ExportKeyBlob(kContainer), replaced);
}

// The blob is the public half of the container's own pair: what is encrypted with it
// imported elsewhere, the container decrypts; and the private key cannot be exported.
TEST_F(CapiContainers, TheExportedBlobBelongsToTheContainersPrivateKey) {
    const std::vector<std::uint8_t> blob = CreateEnDeCrypt()->GenerateKeyPair(kContainer);
    ASSERT_FALSE(blob.empty());

    HCRYPTPROV verify = 0;
    ASSERT_TRUE(
        CryptAcquireContextA(&verify, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));
    HCRYPTKEY publicKey = 0;
    ASSERT_TRUE(
        CryptImportKey(verify, blob.data(), static_cast<DWORD>(blob.size()), 0, 0, &publicKey));
    const std::string plain = "KVR exchange";
    std::vector<BYTE> buffer(64);
    std::memcpy(buffer.data(), plain.data(), plain.size());
    DWORD size = static_cast<DWORD>(plain.size());
    ASSERT_TRUE(CryptEncrypt(publicKey, 0, TRUE, 0, buffer.data(), &size,
                             static_cast<DWORD>(buffer.size())));
    CryptDestroyKey(publicKey);
    CryptReleaseContext(verify, 0);

    HCRYPTPROV container = 0;
    ASSERT_TRUE(CryptAcquireContextA(&container, kContainer.c_str(), nullptr, PROV_RSA_FULL,
                                     CRYPT_MACHINE_KEYSET));
    HCRYPTKEY privateKey = 0;
    ASSERT_TRUE(CryptGetUserKey(container, AT_KEYEXCHANGE, &privateKey));
    EXPECT_TRUE(CryptDecrypt(privateKey, 0, TRUE, 0, buffer.data(), &size));
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + size), plain);
    DWORD privateSize = 0;
    EXPECT_FALSE(CryptExportKey(privateKey, 0, PRIVATEKEYBLOB, 0, nullptr, &privateSize));
    CryptDestroyKey(privateKey);
    CryptReleaseContext(container, 0);
}

TEST_F(CapiContainers, TheKeyLengthFollowsTheSettingAndABadOneIsNamed) {
    CryptoSettings settings;
    settings.rsaKeyBits = 1024;
    const std::vector<std::uint8_t> blob = CreateEnDeCrypt(settings)->GenerateKeyPair(kContainer);
    ASSERT_EQ(blob.size(), 8u + 12u + 128u);
    EXPECT_EQ(ReadLe32(blob, 12), 1024u);

    settings.rsaKeyBits = 100;
    const auto crypt = CreateEnDeCrypt(settings);
    EXPECT_TRUE(crypt->GenerateKeyPair(kContainer).empty());
    EXPECT_EQ(crypt->LastError().rfind("Error CryptGenKey: ", 0), 0u) << crypt->LastError();
    // The former pair stays.
    EXPECT_EQ(CreateEnDeCrypt()->ExportKeyBlob(kContainer), blob);
}

// The known answers of every implementation, computed with OpenSSL on Linux.
TEST(CapiPassphrase, EachSemanticsGivesTheKnownCipherText) {
    for (const kvrtest::PassphraseKnownAnswer& answer : kvrtest::kPassphraseKnownAnswers) {
        SCOPED_TRACE(testing::Message()
                     << "semantics " << static_cast<int>(answer.semantics) << ", pass phrase "
                     << BytesToHex(answer.passphrase) << ", data " << BytesToHex(answer.data));
        CryptoSettings settings;
        settings.rc2 = answer.semantics;
        const auto crypt = CreateEnDeCrypt(settings);
        crypt->SetPassphrase(answer.passphrase);
        EXPECT_EQ(crypt->EncryptWithPassphrase(answer.data, false, true), answer.cipherHex);
        EXPECT_EQ(crypt->LastError(), "");
    }
}

TEST(CapiPassphrase, TheTextFormsStackBase64ThenHex) {
    const kvrtest::PassphraseKnownAnswer& answer =
        *(std::end(kvrtest::kPassphraseKnownAnswers) - 1);
    ASSERT_EQ(answer.semantics, Rc2Semantics::Enhanced40);
    CryptoSettings settings;
    settings.rc2 = answer.semantics;
    const auto crypt = CreateEnDeCrypt(settings);
    crypt->SetPassphrase(answer.passphrase);
    const std::string raw = crypt->EncryptWithPassphrase(answer.data, false, false);
    EXPECT_EQ(BytesToHex(raw), answer.cipherHex);
    EXPECT_EQ(crypt->EncryptWithPassphrase(answer.data, true, false), BytesToBase64(raw));
    EXPECT_EQ(crypt->EncryptWithPassphrase(answer.data, true, true),
              BytesToHex(BytesToBase64(raw)));

    const EncryptTextResult text =
        EncryptText(answer.data, answer.passphrase, false, true, settings);
    EXPECT_EQ(text.cipherText, answer.cipherHex);
    EXPECT_EQ(text.error, "");
}

std::string SystemBase64(const std::string& bytes) {
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    const auto length = static_cast<DWORD>(bytes.size());
    DWORD size = 0;
    if (!CryptBinaryToStringA(data, length, CRYPT_STRING_BASE64, nullptr, &size)) {
        return "(size query failed)";
    }
    std::string text(size, '\0');
    if (!CryptBinaryToStringA(data, length, CRYPT_STRING_BASE64, text.data(), &size)) {
        return "(conversion failed)";
    }
    // Wine 8 may give a size past the text it wrote.
    text.resize(std::min<std::size_t>(size, std::strlen(text.c_str())));
    return text;
}

// Every length up to three full lines and a few past, so each remainder of a three-byte group
// and each end of a 64-character line is met.
TEST(CapiBase64, EqualsCryptBinaryToStringForEveryLength) {
    std::string bytes;
    for (std::size_t length = 0; length <= 160; ++length) {
        const std::string ours = BytesToBase64(bytes);
        const std::string system = SystemBase64(bytes);
        if (ours != system && length > 48 && length % 48 < 3) {
            // Wine 8 writes a padded group that starts a line at the end of the line before
            // (68 characters); Windows starts the new line. All else must be equal.
            std::string joined = ours;
            joined.erase(joined.size() - 8, 2);
            EXPECT_EQ(joined, system) << length << " bytes";
        } else {
            EXPECT_EQ(ours, system) << length << " bytes";
        }
        bytes.push_back(static_cast<char>(length * 97 + 31));
    }
}

}  // namespace
