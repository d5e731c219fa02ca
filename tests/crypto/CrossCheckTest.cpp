// The OpenSSL implementation of the wrapper against the CryptoAPI one, live: each case runs on
// both sides at test time, the CryptoAPI side being crypt_peer.exe under Wine. The program is
// started with the wine command and the peer's path (the MinGW build registers it so):
//   crypto_cross_check [gtest flags] WINE PATH/crypt_peer.exe
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "CrossCheck.h"
#include "platform/crypto/EnDeCrypt.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace kvrtest::cross;
using platform::BytesToHex;
using platform::Rc2Semantics;

// Each test gets an answer from the peer program and compares it with one computed in this
// process. main() stores the two command line arguments here, and peer() turns them into a shell
// command and returns the printed lines, so both must be set before the tests run. Bytes travel as
// hex in either direction. The key tests read blobs and key files with direct OpenSSL calls, so
// that the wrapper is not checked by its own code.
std::string gWine;
std::string gPeer;

// Within single quotes the shell takes everything literally except the quote itself, which is
// written by closing the quotes, adding an escaped quote and opening them again: a'b becomes
// 'a'\''b'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// What the peer printed, line by line (Wine's console gives CR LF).
std::vector<std::string> peer(const std::string& arguments, const fs::path& input = {}) {
    // The arguments go in unquoted so that one string can carry several words; callers pass only
    // command words, container names, numbers and hex.
    std::string command = shellQuoted(gWine) + " " + shellQuoted(gPeer) + " " + arguments;
    if (!input.empty()) {
        command += " < " + shellQuoted(input.string());
    }
    std::istringstream out(kvrtest::runCommand(command));
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::string fromPeerHex(const std::string& hex) {
    const auto bytes = fromHex(hex);
    EXPECT_TRUE(bytes.has_value()) << "not hex: " << hex;
    // After a failed conversion the caller goes on with an empty string, which its own size check
    // then rejects.
    return bytes.value_or("");
}

// OpenSSL gives RSA results with the most significant byte first, CryptoAPI with the least; this
// converts either way.
std::string reversed(std::string bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using PKeyCtx = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

// Goes from the highest byte down: 00 02 00 00 gives 512. The cast to unsigned char keeps a byte
// of 0x80 or more from being sign-extended over the others. The caller makes sure that four bytes
// exist at the offset.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// The RSA public key of a PUBLICKEYBLOB read as its layout says, without the wrapper's code.
PKey publicKeyOfBlob(const std::string& blob) {
    PKey none(nullptr, &EVP_PKEY_free);
    // The fixed part takes 20 bytes: 12 compared here, then the bit length at 12 and the public
    // exponent at 16. The explicit length of the literal is needed because it contains zero bytes,
    // at the first of which it would otherwise end.
    if (blob.size() < 20 ||
        blob.compare(0, 12, std::string("\x06\x02\x00\x00\x00\xA4\x00\x00RSA1", 12)) != 0) {
        ADD_FAILURE() << "not an RSA PUBLICKEYBLOB: " << BytesToHex(blob);
        return none;
    }
    const std::uint32_t bits = le32(blob, 12);
    // Rounded up to whole bytes: 512 bits give 64, so the blob must have 84 bytes.
    const std::size_t modulusBytes = (bits + 7) / 8;
    if (blob.size() != 20 + modulusBytes) {
        ADD_FAILURE() << "a " << bits << "-bit blob of " << blob.size() << " bytes";
        return none;
    }
    const auto* modulusLe = reinterpret_cast<const unsigned char*>(blob.data() + 20);
    // The blob stores the modulus least significant byte first, hence the little-endian
    // conversion.
    std::unique_ptr<BIGNUM, decltype(&BN_free)> n(
        BN_lebin2bn(modulusLe, static_cast<int>(modulusBytes), nullptr), &BN_free);
    std::unique_ptr<BIGNUM, decltype(&BN_free)> e(BN_new(), &BN_free);
    BN_set_word(e.get(), le32(blob, 16));
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> build(OSSL_PARAM_BLD_new(),
                                                                          &OSSL_PARAM_BLD_free);
    // The builder only refers to n and e until OSSL_PARAM_BLD_to_param copies them, so both have
    // to live until then.
    OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, n.get());
    OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, e.get());
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(
        OSSL_PARAM_BLD_to_param(build.get()), &OSSL_PARAM_free);
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), &EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
        ADD_FAILURE() << "OpenSSL refused the key of " << BytesToHex(blob);
    }
    // The key is still null if OpenSSL refused it; callers assert on the result before using it.
    return PKey(key, &EVP_PKEY_free);
}

// Reads the container's file directly as PEM, so the private key is obtained without the wrapper.
PKey privateKeyOfContainer(const fs::path& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    EVP_PKEY* key = f ? PEM_read_PrivateKey(f, nullptr, nullptr, nullptr) : nullptr;
    if (f) {
        std::fclose(f);
    }
    EXPECT_NE(key, nullptr) << "no private key in " << file;
    return PKey(key, &EVP_PKEY_free);
}

// RSA with PKCS#1 v1.5 padding, the cipher text in CryptoAPI's order (least significant byte
// first); empty on failure.
std::string encryptForCryptoApi(EVP_PKEY* key, const std::string& data) {
    PKeyCtx ctx(EVP_PKEY_CTX_new(key, nullptr), &EVP_PKEY_CTX_free);
    std::size_t size = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_encrypt(ctx.get(), nullptr, &size, in, data.size()) != 1) {
        return {};
    }
    // The call without an output buffer only reported the size needed; the second one encrypts and
    // sets the size actually used.
    std::string out(size, '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size, in,
                         data.size()) != 1) {
        return {};
    }
    out.resize(size);
    return reversed(out);
}

// The inverse, for a cipher text in CryptoAPI's order; nothing on failure.
std::optional<std::string> decryptFromCryptoApi(EVP_PKEY* key, const std::string& cipher) {
    PKeyCtx ctx(EVP_PKEY_CTX_new(key, nullptr), &EVP_PKEY_CTX_free);
    // Back to the byte order that OpenSSL expects.
    const std::string in = reversed(cipher);
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    std::size_t size = 0;
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_decrypt(ctx.get(), nullptr, &size, bytes, in.size()) != 1) {
        return std::nullopt;
    }
    std::string out(size, '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size, bytes,
                         in.size()) != 1) {
        return std::nullopt;
    }
    // The first size is only an upper bound, since the padding is not yet removed: for a 512-bit
    // key the 12 bytes of "KVR exchange" come out of a buffer that may be 64 long.
    out.resize(size);
    return out;
}

const char* semanticsName(Rc2Semantics semantics) {
    switch (semantics) {
        case Rc2Semantics::Enhanced:
            return "Enhanced";
        case Rc2Semantics::Base:
            return "Base";
        case Rc2Semantics::Enhanced40:
            return "Enhanced40";
    }
    return "?";
}

TEST(CrossCheck, EveryPassphraseCaseEncryptsToTheSameBytesOnBothSides) {
    // Empty, the ten ASCII characters of a deployment, and ten Windows-1251 letters ("Ключ
    // связи", я being 0xFF).
    const std::vector<std::string> passphrases = {"", "0123456789",
                                                  "\xCA\xEB\xFE\xF7 \xF1\xE2\xFF\xE7\xE8"};
    std::vector<PassphraseCase> cases;
    for (const Rc2Semantics semantics :
         {Rc2Semantics::Enhanced, Rc2Semantics::Base, Rc2Semantics::Enhanced40}) {
        for (const std::string& passphrase : passphrases) {
            // Around the 8-byte block: nothing, short of it, at it, past it, and many blocks.
            for (const std::size_t length : {0, 1, 7, 8, 9, 100}) {
                std::string data;
                for (std::size_t i = 0; i < length; ++i) {
                    // The cast keeps the low byte: 5, 78, 151, 224, then 297 becomes 41. As 73 is
                    // odd, the values do not repeat within 256 bytes, so swapped or repeated
                    // blocks would be noticed.
                    data += static_cast<char>(i * 73 + 5);
                }
                cases.push_back({semantics, passphrase, data});
            }
        }
    }
    kvrtest::TestFolder folder;
    // All 54 cases (3 semantics, 3 pass phrases, 6 lengths) go in one input file, so the peer is
    // started once.
    std::string input;
    for (const PassphraseCase& c : cases) {
        input += toLine(c) + "\n";
    }
    const auto answers = peer("encrypt", folder.write("cases.txt", input));
    // Has to stop the test: the loop below pairs answers and cases by index.
    ASSERT_EQ(answers.size(), cases.size());

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PassphraseCase& c = cases[i];
        SCOPED_TRACE(testing::Message()
                     << semanticsName(c.semantics) << ", pass phrase " << BytesToHex(c.passphrase)
                     << ", " << c.data.size() << " bytes");
        const std::string ours = encryptCase(c, {});
        EXPECT_EQ(answers[i], ours);
        // Agreeing on a failure would not do: whole blocks, one more than the data fills, and
        // no error after the colon.
        EXPECT_EQ(ours.size(), (c.data.size() / 8 + 1) * 16 + 1) << ours;
        EXPECT_EQ(ours.back(), ':') << ours;
    }
}

// The one container the key tests use on the peer's side; generate, decrypt and delete must name
// the same one.
const std::string kPeerContainer = "KVR_OC_CROSS_CHECK";

// The pair's length is a deployment setting: its default, and a longer one.
class CrossKeys : public testing::TestWithParam<int> {
protected:
    CrossKeys() {
        // Each test has a key store of its own in its test folder, so pairs made for one key
        // length cannot be met by the other.
        settings_.keyStore = folder_.path() / "keys";
        settings_.rsaKeyBits = GetParam();
        fs::create_directory(settings_.keyStore);
    }
    // Runs after each test, even a failed one, so no key container is left for the next key
    // length. The peer's exit status counts here too, as runCommand fails the test on a non-zero
    // one.
    ~CrossKeys() override { peer("delete " + kPeerContainer); }

    std::size_t modulusBytes() const { return static_cast<std::size_t>(GetParam()) / 8; }
    // 84 bytes for a 512-bit key and 148 for a 1024-bit one.
    std::size_t blobBytes() const { return 8 + 12 + modulusBytes(); }
    // Short, and the longest PKCS#1 v1.5 takes (11 bytes less than the modulus).
    std::vector<std::string> messages() const {
        std::string longest;
        // 53 bytes for a 512-bit key, 117 for a 1024-bit one.
        for (std::size_t i = 0; i < modulusBytes() - 11; ++i) {
            longest += static_cast<char>(255 - i * 3);
        }
        return {"KVR exchange", longest};
    }

    kvrtest::TestFolder folder_;
    platform::CryptoSettings settings_;
};

TEST_P(CrossKeys, AnOpenSslPairImportsInCryptoApiAndDecryptsWhatItEncrypts) {
    const auto blob = platform::CreateEnDeCrypt(settings_)->GenerateKeyPair("KVR_OC_IMPORT");
    ASSERT_EQ(blob.size(), blobBytes());
    // The container's name is also the file name in the key store, with ".key" added.
    const PKey privateKey = privateKeyOfContainer(settings_.keyStore / "KVR_OC_IMPORT.key");
    ASSERT_TRUE(privateKey);
    for (const std::string& message : messages()) {
        SCOPED_TRACE(BytesToHex(message));
        // The peer gets only the public blob; it answers with two lines, the blob exported again
        // and the cipher text.
        const auto lines = peer("encrypt-to " + BytesToHex(blob) + " " + BytesToHex(message));
        ASSERT_EQ(lines.size(), 2u);
        // CryptoAPI reads the blob as it is meant and writes the same bytes back.
        EXPECT_EQ(lines[0], BytesToHex(blob));
        const std::string cipher = fromPeerHex(lines[1]);
        EXPECT_EQ(cipher.size(), modulusBytes());
        // An empty optional never equals the message, so a failed decryption fails this check as
        // well.
        EXPECT_EQ(decryptFromCryptoApi(privateKey.get(), cipher), message);
    }
}

TEST_P(CrossKeys, ACryptoApiPairImportsInOpenSslAndDecryptsWhatItEncrypts) {
    const auto generated =
        peer("generate " + kPeerContainer + " " + std::to_string(settings_.rsaKeyBits));
    ASSERT_EQ(generated.size(), 1u);
    const std::string blob = fromPeerHex(generated[0]);
    ASSERT_EQ(blob.size(), blobBytes());
    // Only the public half leaves the peer; the private key stays in its container.
    const PKey publicKey = publicKeyOfBlob(blob);
    ASSERT_TRUE(publicKey);
    for (const std::string& message : messages()) {
        SCOPED_TRACE(BytesToHex(message));
        const std::string cipher = encryptForCryptoApi(publicKey.get(), message);
        ASSERT_EQ(cipher.size(), modulusBytes());
        // A new run of the peer for each message, so the pair from "generate" must have been kept
        // in the container between processes.
        EXPECT_EQ(peer("decrypt " + kPeerContainer + " " + BytesToHex(cipher)),
                  std::vector<std::string>{BytesToHex(message)});
    }
}

INSTANTIATE_TEST_SUITE_P(KeyBits, CrossKeys, testing::Values(512, 1024));

TEST(CrossCheck, AMissingAndAnEmptyContainerAnswerAlikeOnBothSides) {
    kvrtest::TestFolder folder;
    platform::CryptoSettings settings;
    // A fresh folder as the key store means the container is missing when the walk starts, as it
    // requires.
    settings.keyStore = folder.path();
    const std::string name = "KVR_OC_CROSS_PROBE";
    const std::string ours = probeContainer(settings, name);
    std::string theirs;
    for (const std::string& line : peer("probe " + name)) {
        // peer() has stripped the line ends; they are put back so the text can be compared with
        // the report as a whole.
        theirs += line + "\n";
    }
    EXPECT_EQ(theirs, ours);
    // Both sides agree on what the walk is meant to show, not only with each other.
    EXPECT_NE(ours.find("missing HasKeyPair false []"), std::string::npos) << ours;
    EXPECT_NE(ours.find("empty ExportKeyBlob 0 [Error CryptGetUserKey: NTE_NO_KEY]"),
              std::string::npos)
        << ours;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags from argv, so what is left must be the
    // program, the wine command and the peer's path.
    if (argc != 3) {
        std::fprintf(stderr, "usage: crypto_cross_check [gtest flags] WINE PATH/crypt_peer.exe\n");
        return 2;
    }
    gWine = argv[1];
    gPeer = argv[2];
    return RUN_ALL_TESTS();
}
