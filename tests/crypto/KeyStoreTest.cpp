// Key containers as files of the key-store folder, and the public-key blob of their keys.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/crypto/EnDeCrypt.h"
#include "support/TestFolder.h"
#include "support/TinyFileSystem.h"
#include "support/Umask.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
const std::string kContainer = "KVR_OC_IMPORT";

class KeyStoreTest : public ::testing::Test {
protected:
    KeyStoreTest() {
        settings_.keyStore = folder_.path() / "keys";
        fs::create_directory(settings_.keyStore);
    }

    std::unique_ptr<platform::TEnDeCrypt> crypt() const {
        return platform::CreateEnDeCrypt(settings_);
    }
    fs::path containerFile() const { return settings_.keyStore / (kContainer + ".key"); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(settings_.keyStore)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // HasKeyPair, and then GenerateKeyPair or ExportKeyBlob, each on an object of its own,
    // fail with that text.
    void expectEachFails(const std::string& expected, bool generate) const {
        auto c = crypt();
        EXPECT_TRUE(c->HasKeyPair(kContainer));
        EXPECT_EQ(c->LastError(), expected);
        auto o = crypt();
        EXPECT_TRUE(
            (generate ? o->GenerateKeyPair(kContainer) : o->ExportKeyBlob(kContainer)).empty());
        EXPECT_EQ(o->LastError(), expected);
    }

    kvrtest::TestFolder folder_;
    platform::CryptoSettings settings_;
};

// The modulus of the private key in the container file, big-endian, as OpenSSL reads it.
std::vector<std::uint8_t> modulusOfFile(const fs::path& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    EVP_PKEY* key = f ? PEM_read_PrivateKey(f, nullptr, nullptr, nullptr) : nullptr;
    if (f) {
        std::fclose(f);
    }
    BIGNUM* n = nullptr;
    std::vector<std::uint8_t> bytes;
    if (key && EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_N, &n) == 1) {
        bytes.resize(static_cast<std::size_t>(BN_num_bytes(n)));
        BN_bn2bin(n, bytes.data());
    }
    BN_free(n);
    EVP_PKEY_free(key);
    return bytes;
}

std::uint32_t le32(const std::vector<std::uint8_t>& blob, std::size_t at) {
    return blob[at] | blob[at + 1] << 8 | blob[at + 2] << 16 |
           static_cast<std::uint32_t>(blob[at + 3]) << 24;
}

TEST_F(KeyStoreTest, AMissingContainerIsCreatedEmptyAndHasNoKeyToExport) {
    auto c = crypt();
    EXPECT_FALSE(c->ContainerExists(kContainer));
    EXPECT_FALSE(c->HasKeyPair(kContainer));
    EXPECT_EQ(c->LastError(), "");
    EXPECT_TRUE(c->ContainerExists(kContainer));
    EXPECT_EQ(fs::file_size(containerFile()), 0u);

    EXPECT_TRUE(c->ExportKeyBlob(kContainer).empty());
    EXPECT_EQ(c->LastError(), "Error CryptGetUserKey: NTE_NO_KEY");

    auto again = crypt();
    EXPECT_FALSE(again->CreateContainer(kContainer));
    EXPECT_EQ(again->LastError(), "Error CryptAcquireContext: NTE_EXISTS");
}

TEST_F(KeyStoreTest, GeneratedPairIsStoredOwnerOnlyAndExportsItsPublicKeyBlob) {
    const auto blob = crypt()->GenerateKeyPair(kContainer);
    ASSERT_EQ(blob.size(), 84u);
    const std::vector<std::uint8_t> header = {0x06, 0x02, 0x00, 0x00, 0x00, 0xA4,
                                              0x00, 0x00, 'R',  'S',  'A',  '1'};
    EXPECT_EQ(std::vector<std::uint8_t>(blob.begin(), blob.begin() + 12), header);
    EXPECT_EQ(le32(blob, 12), 512u);
    EXPECT_EQ(le32(blob, 16), 65537u);
    const std::vector<std::uint8_t> modulus(blob.rbegin(), blob.rbegin() + 64);
    EXPECT_EQ(modulus, modulusOfFile(containerFile()));

    struct stat st {};
    ASSERT_EQ(::stat(containerFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(files(), std::vector<std::string>{kContainer + ".key"});

    auto c = crypt();
    EXPECT_TRUE(c->HasKeyPair(kContainer));
    EXPECT_EQ(c->ExportKeyBlob(kContainer), blob);
    EXPECT_EQ(c->LastError(), "");
}

TEST_F(KeyStoreTest, GeneratingAgainReplacesThePair) {
    const auto first = crypt()->GenerateKeyPair(kContainer);
    const auto second = crypt()->GenerateKeyPair(kContainer);
    ASSERT_EQ(second.size(), 84u);
    EXPECT_NE(first, second);
    EXPECT_EQ(crypt()->ExportKeyBlob(kContainer), second);
}

TEST_F(KeyStoreTest, KeyLengthFollowsTheSetting) {
    settings_.rsaKeyBits = 1024;
    const auto blob = crypt()->GenerateKeyPair(kContainer);
    ASSERT_EQ(blob.size(), 20u + 128u);
    EXPECT_EQ(le32(blob, 12), 1024u);

    settings_.rsaKeyBits = 256;
    auto c = crypt();
    EXPECT_TRUE(c->GenerateKeyPair(kContainer).empty());
    EXPECT_EQ(c->LastError(), "Error CryptGenKey: NTE_BAD_FLAGS");
    EXPECT_EQ(crypt()->ExportKeyBlob(kContainer), blob);
}

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string quoted(const fs::path& path) {
    return '"' + path.string() + '"';
}

std::string notWritten(const fs::path& file, const std::string& reason) {
    return "NTE_FAIL: the key container " + quoted(file) + " cannot be written: " + reason + '.';
}

TEST_F(KeyStoreTest, AMissingFolderIsCreatedOwnerOnlyWithItsParents) {
    const kvrtest::Umask noMask(0);
    settings_.keyStore = folder_.path() / "var" / "lib" / "keys";
    EXPECT_FALSE(crypt()->ContainerExists(kContainer));
    EXPECT_FALSE(fs::exists(folder_.path() / "var")) << "a question created the folder";

    auto c = crypt();
    EXPECT_EQ(c->GenerateKeyPair(kContainer).size(), 84u);
    EXPECT_EQ(c->LastError(), "");
    EXPECT_EQ(modeOf(settings_.keyStore), 0700u);
    EXPECT_EQ(modeOf(folder_.path() / "var" / "lib"), 0777u);  // as the umask makes them
    EXPECT_EQ(modeOf(containerFile()), 0600u);
}

TEST_F(KeyStoreTest, AFolderThatCannotBeCreatedIsNamedWithTheReasonAndTheFix) {
    const fs::path file = folder_.write("plain-file", "x");
    const fs::path settingsFile = folder_.file("KvrExchange.ini");
    const struct {
        fs::path keyStore;
        fs::path settingsFile;
        std::string settingsText;
    } cases[] = {
        {file / "keys", settingsFile, quoted(settingsFile)},  // its parent is a file
        {file, {}, "KvrExchange.ini"},                        // it is a file itself
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.keyStore);
        settings_.keyStore = k.keyStore;
        settings_.keyStoreSettingsFile = k.settingsFile;
        const std::string expected =
            "Error CryptAcquireContext: NTE_KEYSET_NOT_DEF: the key-store folder " +
            quoted(k.keyStore) +
            " cannot be created: Not a directory. Create it for the account that runs the "
            "console, mode 0700, or set KeyStore in [SECURITY] of " +
            k.settingsText + " to another folder.";
        expectEachFails(expected, true);
    }
    EXPECT_EQ(folder_.read("plain-file"), "x");
}

TEST_F(KeyStoreTest, AnUnwritableFolderIsNamedWithTheReasonAndNothingIsWritten) {
    kvrtest::ObeyFilePermissions obey;
    fs::permissions(settings_.keyStore, fs::perms::owner_read | fs::perms::owner_exec);
    auto c = crypt();
    EXPECT_TRUE(c->GenerateKeyPair(kContainer).empty());
    EXPECT_EQ(c->LastError(),
              "Error CryptAcquireContext: " + notWritten(containerFile(), "Permission denied"));
    EXPECT_TRUE(files().empty());

    // An existing container keeps its old content when the new key cannot be written.
    fs::permissions(settings_.keyStore, fs::perms::owner_all);
    const auto blob = crypt()->GenerateKeyPair(kContainer);
    const std::string stored = folder_.read("keys/" + kContainer + ".key");
    fs::permissions(settings_.keyStore, fs::perms::owner_read | fs::perms::owner_exec);
    auto g = crypt();
    EXPECT_TRUE(g->GenerateKeyPair(kContainer).empty());
    EXPECT_EQ(g->LastError(),
              "Error CryptGenKey: " + notWritten(containerFile(), "Permission denied"));
    EXPECT_EQ(folder_.read("keys/" + kContainer + ".key"), stored);
    EXPECT_EQ(crypt()->ExportKeyBlob(kContainer), blob);
    fs::permissions(settings_.keyStore, fs::perms::owner_all);
}

TEST_F(KeyStoreTest, AFullOrReadOnlyFileSystemIsNamedWithItsReason) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        kvrtest::TinyFileSystem disk(folder_.path() / (readOnly ? "ro" : "full"));
        if (!disk.mounted()) {
            GTEST_SKIP() << disk.reason();
        }
        settings_.keyStore = disk.path();
        ASSERT_FALSE(crypt()->HasKeyPair(kContainer));  // the empty container fits
        if (readOnly) {
            ASSERT_TRUE(disk.makeReadOnly());
        } else {
            disk.fill();
        }
        auto g = crypt();
        EXPECT_TRUE(g->GenerateKeyPair(kContainer).empty());
        EXPECT_EQ(g->LastError(),
                  "Error CryptGenKey: " +
                      notWritten(containerFile(),
                                 readOnly ? "Read-only file system" : "No space left on device"));
        EXPECT_EQ(fs::file_size(containerFile()), 0u);
    }
}

TEST_F(KeyStoreTest, AnUnreadableContainerIsNamedWithTheReasonAndKeptAsItIs) {
    ASSERT_EQ(crypt()->GenerateKeyPair(kContainer).size(), 84u);
    fs::permissions(containerFile(), fs::perms::none);
    const std::string expected = "Error CryptAcquireContext: NTE_FAIL: the key container " +
                                 quoted(containerFile()) + " cannot be read: Permission denied.";
    kvrtest::ObeyFilePermissions obey;
    expectEachFails(expected, false);
    EXPECT_EQ(modeOf(containerFile()), 0u);
}

TEST_F(KeyStoreTest, ACorruptContainerFileIsNamedAndAGenerationRepairsIt) {
    const std::string expected = "Error CryptGetUserKey: NTE_KEYSET_ENTRY_BAD: the key container " +
                                 quoted(containerFile()) + " is damaged: it holds no RSA key.";
    for (const std::string& junk :
         {std::string("not a key"), std::string("-----BEGIN PRIVATE KEY-----\nAAAA\n"
                                                "-----END PRIVATE KEY-----\n")}) {
        folder_.write("keys/" + kContainer + ".key", junk);
        expectEachFails(expected, false);
        EXPECT_EQ(crypt()->GenerateKeyPair(kContainer).size(), 84u);
    }
}

TEST_F(KeyStoreTest, AnExistingContainerKeepsItsMode) {
    ASSERT_FALSE(crypt()->HasKeyPair(kContainer));
    fs::permissions(containerFile(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(crypt()->GenerateKeyPair(kContainer).size(), 84u);
    EXPECT_EQ(modeOf(containerFile()), 0640u);
}

TEST_F(KeyStoreTest, AFailureStopsTheOperationsThatFollowOnTheSameObject) {
    auto c = crypt();
    EXPECT_TRUE(c->ExportKeyBlob(kContainer).empty());
    ASSERT_EQ(c->LastError(), "Error CryptGetUserKey: NTE_NO_KEY");
    EXPECT_TRUE(c->GenerateKeyPair(kContainer).empty());
    EXPECT_EQ(fs::file_size(containerFile()), 0u);
}

}  // namespace
