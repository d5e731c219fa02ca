// Key containers in files and the PUBLICKEYBLOB of their RSA keys, built byte for byte.
#include "platform/crypto/OpenSslEnDeCrypt.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/crypto/Rc2Cbc.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/ProgramFolder.h"

namespace platform {
namespace {

using namespace crypt_code;

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using BigNum = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

// The name becomes a file name in containerFile, so whatever could point outside the key-store
// folder or cut the path short is refused. The explicit length 3 keeps the null byte in the
// searched set; without it the set would end before that byte. Dots inside a name are fine: "a..b"
// passes.
bool validName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// Null stands for text without a readable private key and for a key of another type alike, so
// callers need one test. An empty container gives null too, which is why they look for empty
// content first.
PKey parseKey(const std::string& pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    PKey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr,
             &EVP_PKEY_free);
    if (key && EVP_PKEY_is_a(key.get(), "RSA") != 1) {
        key.reset();
    }
    return key;
}

// The null cipher writes the key unencrypted, the form parseKey reads back without a pass phrase.
std::optional<std::string> toPem(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio ||
        PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return std::nullopt;
    }
    // The pointer leads into the BIO's own buffer, so the bytes are copied out before the BIO is
    // freed on return.
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Lowest byte first whatever the machine's byte order: 2048 (0x800) becomes 00 08 00 00.
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// BLOBHEADER (PUBLICKEYBLOB, version 2, CALG_RSA_KEYX), RSAPUBKEY ("RSA1", bit length, public
// exponent) and the modulus, all little-endian.
std::optional<std::vector<std::uint8_t>> publicKeyBlob(EVP_PKEY* key) {
    // OpenSSL allocates both numbers when the pointers come in null, and the caller owns them. A
    // failed call leaves its pointer null, so the test below stands in for the two return values.
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_N, &n);
    EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &e);
    const BigNum modulus(n, &BN_free);
    const BigNum exponent(e, &BN_free);
    // The exponent's field in the blob has four bytes; a longer one would be cut off silently.
    if (!modulus || !exponent || BN_num_bits(exponent.get()) > 32) {
        return std::nullopt;
    }
    const int bits = BN_num_bits(modulus.get());
    // Rounded up to whole bytes: 2048 bits take 256 bytes, 2047 bits also 256.
    const int modulusBytes = (bits + 7) / 8;
    std::vector<std::uint8_t> blob = {0x06, 0x02, 0x00, 0x00, 0x00, 0xA4,
                                      0x00, 0x00, 'R',  'S',  'A',  '1'};
    putLe32(blob, static_cast<std::uint32_t>(bits));
    putLe32(blob, static_cast<std::uint32_t>(BN_get_word(exponent.get())));
    // The modulus starts after 12 + 4 + 4 = 20 bytes, so a 2048-bit key makes a blob of 276 bytes.
    const std::size_t at = blob.size();
    blob.resize(at + static_cast<std::size_t>(modulusBytes));
    // The padded form fills the whole field with zeros at the high end and fails when the number
    // does not fit, so the length depends on the bit count alone.
    if (BN_bn2lebinpad(modulus.get(), blob.data() + at, modulusBytes) != modulusBytes) {
        return std::nullopt;
    }
    return blob;
}

// The whole file, or nothing with the system's reason.
std::optional<std::string> readWhole(const std::filesystem::path& file, std::error_code& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error.assign(errno, std::generic_category());
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    ssize_t n = 0;
    // Zero is the end of the file. A read interrupted by a signal returns -1, appends nothing and
    // is tried again.
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno != EINTR) {
            // Taken before close, which may change errno.
            error.assign(errno, std::generic_category());
            ::close(fd);
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
    }
    ::close(fd);
    return content;
}

std::string quoted(const std::filesystem::path& path) {
    return '"' + path.string() + '"';
}

std::string containerDetail(const std::filesystem::path& file, const char* what,
                            const std::error_code& error) {
    return "the key container " + quoted(file) + ' ' + what + ": " + error.message() + '.';
}

// The folder itself owner-only, its parents as the umask makes them.
std::error_code createKeyStore(const std::filesystem::path& folder) {
    std::error_code error;
    // create_directory below makes one level only, so the parents come first. A relative path of
    // one part has none.
    if (folder.has_parent_path()) {
        std::filesystem::create_directories(folder.parent_path(), error);
    }
    // True only when the folder was made here, so one that already exists keeps its permissions.
    if (!error && std::filesystem::create_directory(folder, error)) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    } else if (error == std::errc::file_exists) {
        error = std::make_error_code(std::errc::not_a_directory);  // a file of that name
    }
    return error;
}

}  // namespace

OpenSslEnDeCrypt::OpenSslEnDeCrypt(CryptoSettings settings) : settings_(std::move(settings)) {}

// The suffix is added to the string, not set as an extension, so "web.1" gives "web.1.key" and
// does not lose its ".1".
std::filesystem::path OpenSslEnDeCrypt::containerFile(const std::string& name) const {
    return settings_.keyStore / (name + ".key");
}

// Code 0 means no problem. The name is judged before the disk is touched, so a bad name never
// creates the folder.
OpenSslEnDeCrypt::Failure OpenSslEnDeCrypt::storeProblem(const std::string& name,
                                                         bool create) const {
    std::error_code error;
    if (!validName(name)) {
        return {NTE_BAD_KEYSET_PARAM, {}};
    }
    if (std::filesystem::is_directory(settings_.keyStore, error)) {
        return {};
    }
    // A mere query ends here and leaves the disk as it was.
    if (!create) {
        return {NTE_KEYSET_NOT_DEF, {}};
    }
    error = createKeyStore(settings_.keyStore);
    if (!error) {
        return {};
    }
    const std::string settingsFile = settings_.keyStoreSettingsFile.empty()
                                         ? std::string(kDeploymentSettingsFile)
                                         : quoted(settings_.keyStoreSettingsFile);
    return {NTE_KEYSET_NOT_DEF,
            "the key-store folder " + quoted(settings_.keyStore) +
                " cannot be created: " + error.message() +
                ". Create it for the account that runs the console, mode 0700, or set KeyStore "
                "in [SECURITY] of " +
                settingsFile + " to another folder."};
}

// Empty content is a success, a container without a pair; only nullopt is a failure. The failure
// is overwritten at the start, so one object can serve several calls.
std::optional<std::string> OpenSslEnDeCrypt::acquire(const std::string& name, Failure& failure,
                                                     bool create) const {
    failure = storeProblem(name, create);
    if (failure.code != 0) {
        return std::nullopt;
    }
    const auto file = containerFile(name);
    std::error_code error;
    auto content = readWhole(file, error);
    if (!content) {
        // Only a missing file gives NTE_BAD_KEYSET, which open takes as leave to create the
        // container. A file that exists but cannot be read must get another code, or open would
        // try to create it anew.
        failure = error == std::errc::no_such_file_or_directory
                      ? Failure{NTE_BAD_KEYSET, {}}
                      : Failure{NTE_FAIL, containerDetail(file, "cannot be read", error)};
    }
    return content;
}

// SetError goes first, because the detail is appended to the text in FLastError.
void OpenSslEnDeCrypt::fail(std::string_view prefix, const Failure& failure) {
    SetError(prefix, failure.code);
    if (!failure.detail.empty()) {
        FLastError += ": " + failure.detail;
    }
}

// The failure is dropped: false also covers a bad name or an unreadable file, and FLastError stays
// as it was.
bool OpenSslEnDeCrypt::ContainerExists(const std::string& name) {
    Failure failure;
    return acquire(name, failure, false).has_value();
}

bool OpenSslEnDeCrypt::CreateContainer(const std::string& name) {
    const auto file = containerFile(name);
    std::error_code error;
    Failure failure = storeProblem(name, true);
    // When the check itself fails it counts as "not there", and the write below then reports the
    // system's reason.
    if (failure.code == 0 && std::filesystem::exists(file, error)) {
        failure = {NTE_EXISTS, {}};
    }
    if (failure.code == 0 && !writeFileAtomically(file, {}, error, FileAccess::Private)) {
        failure = {NTE_FAIL, containerDetail(file, "cannot be written", error)};
    }
    if (failure.code != 0) {
        fail(crypt_prefix::AcquireContext, failure);
        return false;
    }
    return true;
}

// An earlier error blocks the whole operation until FLastError is cleared. Otherwise the first
// read creates a missing folder, and a missing file is created empty and read again.
std::optional<std::string> OpenSslEnDeCrypt::open(const std::string& name) {
    if (!FLastError.empty()) {
        return std::nullopt;
    }
    Failure failure;
    auto content = acquire(name, failure, true);
    if (!content && failure.code == NTE_BAD_KEYSET && CreateContainer(name)) {
        content = acquire(name, failure, false);
    }
    // A failing CreateContainer has recorded its own error, which the older NTE_BAD_KEYSET must
    // not replace.
    if (!content && FLastError.empty()) {
        fail(crypt_prefix::AcquireContext, failure);
    }
    return content;
}

OpenSslEnDeCrypt::Failure OpenSslEnDeCrypt::damaged(const std::string& name) const {
    return {NTE_KEYSET_ENTRY_BAD, "the key container " + quoted(containerFile(name)) +
                                      " is damaged: it holds no RSA key."};
}

// False comes only from a container that was read and is empty. Every failure gives true, so that
// it is not taken for a missing pair; callers have to look at FLastError to tell the two apart.
bool OpenSslEnDeCrypt::HasKeyPair(const std::string& name) {
    const auto content = open(name);
    if (!content) {
        return true;
    }
    if (content->empty()) {
        return false;
    }
    if (!parseKey(*content)) {
        fail(crypt_prefix::GetUserKey, damaged(name));
    }
    return true;
}

// The content open returns is not looked at: an existing pair, or a damaged file, is replaced.
// Callers that want to keep a pair ask HasKeyPair first.
std::vector<std::uint8_t> OpenSslEnDeCrypt::GenerateKeyPair(const std::string& name) {
    if (!open(name)) {
        return {};
    }
    // Both bounds are allowed; the check comes before the cast and the costly key generation.
    if (settings_.rsaKeyBits < 512 || settings_.rsaKeyBits > 16384) {
        SetError(crypt_prefix::GenKey, NTE_BAD_FLAGS);
        return {};
    }
    const PKey key(
        EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<std::size_t>(settings_.rsaKeyBits)),
        &EVP_PKEY_free);
    const auto pem = key ? toPem(key.get()) : std::nullopt;
    if (!pem) {
        SetError(crypt_prefix::GenKey, NTE_FAIL);
        return {};
    }
    // The key goes into a temporary that is owner-only or has the container's mode already.
    const auto file = containerFile(name);
    std::error_code error;
    if (!writeFileAtomically(file, *pem, error, FileAccess::Private)) {
        fail(crypt_prefix::GenKey, {NTE_FAIL, containerDetail(file, "cannot be written", error)});
        return {};
    }
    // Built from the text just written, so the file is not read again.
    return exportFrom(name, *pem);
}

std::vector<std::uint8_t> OpenSslEnDeCrypt::ExportKeyBlob(const std::string& name) {
    const auto content = open(name);
    return content ? exportFrom(name, *content) : std::vector<std::uint8_t>{};
}

// An empty container and a damaged one get different codes, so the empty case must be tested
// before parsing.
std::vector<std::uint8_t> OpenSslEnDeCrypt::exportFrom(const std::string& name,
                                                       const std::string& content) {
    if (content.empty()) {
        SetError(crypt_prefix::GetUserKey, NTE_NO_KEY);
        return {};
    }
    const PKey key = parseKey(content);
    if (!key) {
        fail(crypt_prefix::GetUserKey, damaged(name));
        return {};
    }
    auto blob = publicKeyBlob(key.get());
    if (!blob) {
        SetError(crypt_prefix::ExportKey, NTE_BAD_KEY);
        return {};
    }
    return std::move(*blob);
}

std::optional<Rc2Key> OpenSslEnDeCrypt::PassphraseKey() {
    // Checked first for the sake of the code reported: without the provider sha1 would fail as
    // well and be reported as NTE_BAD_ALGID.
    if (!legacyProviderLoaded()) {
        SetError(crypt_prefix::OpenContainer, NTE_PROV_DLL_NOT_FOUND);
        return std::nullopt;
    }
    const auto hash = sha1(FPassphrase);
    if (!hash) {
        SetError(crypt_prefix::CreateHash, NTE_BAD_ALGID);
        return std::nullopt;
    }
    // The key uses 16 of the 20 hash bytes. Base keeps the first 5 and zeroes the other 11,
    // Enhanced40 keeps all 16, and both set 40 effective bits.
    return rc2KeyFromHash(*hash, settings_.rc2);
}

std::string OpenSslEnDeCrypt::EncryptWithPassphrase(const std::string& data, bool base64,
                                                    bool hex) {
    const auto key = PassphraseKey();
    if (!key) {
        return {};
    }
    // Padding is added even to whole blocks: 5 bytes of data give 8 of cipher text, 8 bytes give
    // 16, and empty data gives 8.
    auto cipher = rc2CbcEncrypt(*key, data);
    if (!cipher) {
        SetError(crypt_prefix::Encrypt, NTE_FAIL);
        return {};
    }
    std::string text = std::move(*cipher);
    // With both flags set the hex is made of the Base64 text, not of the raw cipher, so a reader
    // has to undo the hex first.
    if (base64) {
        text = BytesToBase64(text);
    }
    if (hex) {
        text = BytesToHex(text);
    }
    return text;
}

std::optional<std::string> OpenSslEnDeCrypt::DecryptBlocks(const std::string& cipher) {
    const auto key = PassphraseKey();
    if (!key) {
        return std::nullopt;
    }
    auto plain = rc2CbcDecrypt(*key, cipher);
    if (!plain) {
        // Whole blocks reach here, so it is the padding: another key made the cipher text.
        SetError(crypt_prefix::Decrypt, NTE_BAD_DATA);
    }
    return plain;
}

// The CryptoAPI file defines the same function, so a program links only one of the two.
std::unique_ptr<TEnDeCrypt> CreateEnDeCrypt(const CryptoSettings& settings) {
    return std::make_unique<OpenSslEnDeCrypt>(settings);
}

}  // namespace platform
