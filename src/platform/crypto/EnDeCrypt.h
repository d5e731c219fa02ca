// The encryption wrapper: RSA key pairs in named key containers, pass-phrase encryption of
// texts, and the byte-to-text forms both use. One interface, one implementation per platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Which key the provider derives from the pass phrase's SHA-1 hash for RC2; it must match the
// provider the exchange services decrypt with.
enum class Rc2Semantics {
    Enhanced,    // the first 16 bytes of the hash, 128 effective bits
    Base,        // the first 5 bytes of the hash and 11 zero bytes, 40 effective bits
    Enhanced40,  // the first 16 bytes of the hash, 40 effective bits
};

struct CryptoSettings {
    Rc2Semantics rc2 = Rc2Semantics::Enhanced;
    int rsaKeyBits = 512;
    // Where the containers live on platforms without a system key store (one file each).
    std::filesystem::path keyStore = "/var/lib/kvr-oc/keys";
    // The settings file whose KeyStore of section [SECURITY] chose keyStore, or would choose
    // another one; empty when none was read. Failures of the key store name it.
    std::filesystem::path keyStoreSettingsFile;
};

// System error codes the wrapper reports (values of the Windows error header).
namespace crypt_code {
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_CALL_NOT_IMPLEMENTED = 120;
inline constexpr std::uint32_t ERROR_BUSY = 170;
inline constexpr std::uint32_t ERROR_MORE_DATA = 234;
inline constexpr std::uint32_t ERROR_NO_MORE_ITEMS = 259;
inline constexpr std::uint32_t NTE_BAD_UID = 0x80090001;
inline constexpr std::uint32_t NTE_BAD_HASH = 0x80090002;
inline constexpr std::uint32_t NTE_BAD_KEY = 0x80090003;
inline constexpr std::uint32_t NTE_BAD_LEN = 0x80090004;
inline constexpr std::uint32_t NTE_BAD_DATA = 0x80090005;
inline constexpr std::uint32_t NTE_BAD_SIGNATURE = 0x80090006;
inline constexpr std::uint32_t NTE_BAD_ALGID = 0x80090008;
inline constexpr std::uint32_t NTE_BAD_FLAGS = 0x80090009;
inline constexpr std::uint32_t NTE_BAD_TYPE = 0x8009000A;
inline constexpr std::uint32_t NTE_BAD_KEY_STATE = 0x8009000B;
inline constexpr std::uint32_t NTE_BAD_HASH_STATE = 0x8009000C;
inline constexpr std::uint32_t NTE_NO_KEY = 0x8009000D;
inline constexpr std::uint32_t NTE_NO_MEMORY = 0x8009000E;
inline constexpr std::uint32_t NTE_EXISTS = 0x8009000F;
inline constexpr std::uint32_t NTE_DOUBLE_ENCRYPT = 0x80090012;
inline constexpr std::uint32_t NTE_BAD_PROV_TYPE = 0x80090014;
inline constexpr std::uint32_t NTE_BAD_PUBLIC_KEY = 0x80090015;
inline constexpr std::uint32_t NTE_BAD_KEYSET = 0x80090016;
inline constexpr std::uint32_t NTE_PROV_TYPE_NOT_DEF = 0x80090017;
inline constexpr std::uint32_t NTE_PROV_TYPE_ENTRY_BAD = 0x80090018;
inline constexpr std::uint32_t NTE_KEYSET_NOT_DEF = 0x80090019;
inline constexpr std::uint32_t NTE_KEYSET_ENTRY_BAD = 0x8009001A;
inline constexpr std::uint32_t NTE_PROV_TYPE_NO_MATCH = 0x8009001B;
inline constexpr std::uint32_t NTE_SIGNATURE_FILE_BAD = 0x8009001C;
inline constexpr std::uint32_t NTE_PROVIDER_DLL_FAIL = 0x8009001D;
inline constexpr std::uint32_t NTE_PROV_DLL_NOT_FOUND = 0x8009001E;
inline constexpr std::uint32_t NTE_BAD_KEYSET_PARAM = 0x8009001F;
inline constexpr std::uint32_t NTE_FAIL = 0x80090020;
}  // namespace crypt_code

// The call a failure happened in; FLastError starts with it.
namespace crypt_prefix {
inline constexpr std::string_view AcquireContext = "Error CryptAcquireContext: ";
inline constexpr std::string_view ReleaseContext = "Error CryptReleaseContext: ";
inline constexpr std::string_view GetUserKey = "Error CryptGetUserKey: ";
inline constexpr std::string_view ExportKey = "Error CryptExportKey: ";
inline constexpr std::string_view GenKey = "Error CryptGenKey: ";
inline constexpr std::string_view DestroyKey = "Error CryptDestroyKey: ";
inline constexpr std::string_view OpenContainer = "Error of containger opening: ";
inline constexpr std::string_view CreateHash = "Error of hash creating: ";
inline constexpr std::string_view HashData = "Error CryptHashData: ";
inline constexpr std::string_view DeriveKey = "Error CryptDeriveKey: ";
inline constexpr std::string_view Encrypt = "Error CryptEncrypt: ";
inline constexpr std::string_view DestroyHash = "Error CryptDestroyHash: ";
inline constexpr std::string_view Decrypt = "Error CryptDecrypt: ";
// A cipher text that is no hexadecimal text, before any call.
inline constexpr std::string_view HexText = "Error of hexadecimal text: ";
}  // namespace crypt_prefix

// Created for one operation and dropped right after. Failures are not thrown: each sets
// FLastError (prefix of the failing call followed by ErrorName of its code), replacing the
// previous one.
class TEnDeCrypt {
public:
    virtual ~TEnDeCrypt() = default;

    // True when the container can be opened; a failure leaves FLastError as it was.
    virtual bool ContainerExists(const std::string& name) = 0;
    // Creates an empty container; false with FLastError when it exists or cannot be made.
    virtual bool CreateContainer(const std::string& name) = 0;
    // Creates the container when it is missing. True unless the container is known to hold no
    // key-exchange pair (a failure to open it answers true, with FLastError).
    virtual bool HasKeyPair(const std::string& name) = 0;
    // Replaces the container's key-exchange pair by a new one and returns its PUBLICKEYBLOB;
    // empty on failure.
    virtual std::vector<std::uint8_t> GenerateKeyPair(const std::string& name) = 0;
    // The PUBLICKEYBLOB of the container's key-exchange pair; empty on failure.
    virtual std::vector<std::uint8_t> ExportKeyBlob(const std::string& name) = 0;

    // Bytes as they are hashed (Windows-1251 for the connection pass phrase).
    void SetPassphrase(std::string passphrase) { FPassphrase = std::move(passphrase); }
    // RC2-CBC of the data's bytes under the key derived from the pass phrase; the raw cipher
    // bytes, or their Base64 text, either of them then as hex when asked. Empty on failure.
    virtual std::string EncryptWithPassphrase(const std::string& data, bool base64, bool hex) = 0;
    // The reverse of EncryptWithPassphrase(data, false, true): the plain bytes of a cipher
    // text in hexadecimal digits (either case). Nothing, with FLastError, for a text that is no
    // hexadecimal (HexText, NTE_BAD_DATA), a cipher text that is empty or no whole number of
    // blocks (Decrypt, NTE_BAD_LEN), or one whose padding is wrong, which is what another pass
    // phrase or semantics gives (Decrypt, NTE_BAD_DATA).
    std::optional<std::string> DecryptWithPassphrase(std::string_view hexText);

    const std::string& LastError() const { return FLastError; }

    static std::string ErrorName(std::uint32_t code);

protected:
    void SetError(std::string_view prefix, std::uint32_t code);
    // RC2-CBC decryption of whole blocks (at least one) with the padding checked; nothing,
    // with FLastError, on failure.
    virtual std::optional<std::string> DecryptBlocks(const std::string& cipher) = 0;

    std::string FPassphrase;
    std::string FLastError;
};

// The symbolic name of a code the wrapper reports, "unknown error" for any other.
std::string ErrorName(std::uint32_t code);
inline std::string TEnDeCrypt::ErrorName(std::uint32_t code) {
    return platform::ErrorName(code);
}

// The platform's implementation.
std::unique_ptr<TEnDeCrypt> CreateEnDeCrypt(const CryptoSettings& settings = {});

struct EncryptTextResult {
    std::string cipherText;
    std::string error;  // FLastError of the encryption, empty on success
};

EncryptTextResult EncryptText(const std::string& data, const std::string& passphrase, bool base64,
                              bool hex, const CryptoSettings& settings = {});

struct DecryptTextResult {
    std::optional<std::string> plainText;
    std::string error;  // FLastError of the decryption, empty on success
};

// The reverse of EncryptText(data, passphrase, false, true, settings).
DecryptTextResult DecryptText(std::string_view hexText, const std::string& passphrase,
                              const CryptoSettings& settings = {});

// Base64 as CryptBinaryToString CRYPT_STRING_BASE64 prints it: 64 characters a line, each line
// (the last one too) ended with CR LF; nothing at all for no bytes.
std::string BytesToBase64(std::string_view bytes);
// Two upper-case hexadecimal digits per byte.
std::string BytesToHex(std::string_view bytes);
// The bytes of two hexadecimal digits each (either case); nothing for an odd count or a
// character that is no digit.
std::optional<std::string> HexToBytes(std::string_view text);

inline std::string BytesToBase64(const std::vector<std::uint8_t>& bytes) {
    return BytesToBase64(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
inline std::string BytesToHex(const std::vector<std::uint8_t>& bytes) {
    return BytesToHex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace platform
