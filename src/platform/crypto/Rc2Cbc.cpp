// RC2 lives in OpenSSL's legacy provider. Loading it into a context of our own keeps the rest
// of the process on OpenSSL's defaults; the default provider is loaded next to it because an
// explicitly loaded provider switches off the implicit one.
#include "platform/crypto/Rc2Cbc.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>

#include <algorithm>
#include <memory>

namespace platform {
namespace {

struct LegacyContext {
    OSSL_LIB_CTX* context = nullptr;
    bool ready = false;

    LegacyContext() {
        context = OSSL_LIB_CTX_new();
        ready = context != nullptr && OSSL_PROVIDER_load(context, "legacy") != nullptr &&
                OSSL_PROVIDER_load(context, "default") != nullptr;
    }
};

OSSL_LIB_CTX* legacyContext() {
    static const LegacyContext shared;
    return shared.ready ? shared.context : nullptr;
}

}  // namespace

bool legacyProviderLoaded() {
    return legacyContext() != nullptr;
}

Rc2Key rc2KeyFromHash(std::string_view sha1, Rc2Semantics semantics) {
    Rc2Key key;
    key.bytes = std::string(sha1.substr(0, 16));
    key.bytes.resize(16, '\0');
    switch (semantics) {
        case Rc2Semantics::Enhanced:
            break;
        case Rc2Semantics::Base:
            std::fill(key.bytes.begin() + 5, key.bytes.end(), '\0');
            key.effectiveBits = 40;
            break;
        case Rc2Semantics::Enhanced40:
            key.effectiveBits = 40;
            break;
    }
    return key;
}

namespace {

std::optional<std::string> rc2Cbc(const Rc2Key& key, std::string_view data, bool encrypt) {
    OSSL_LIB_CTX* context = legacyContext();
    if (context == nullptr) {
        return std::nullopt;
    }
    const std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(context, "RC2-CBC", nullptr), &EVP_CIPHER_free);
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
    if (!cipher || !ctx) {
        return std::nullopt;
    }
    // Key length and effective bits must be in place before the key is set: given together
    // with the key they would be applied after its schedule was computed.
    unsigned int bits = static_cast<unsigned int>(key.effectiveBits);
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_uint(OSSL_CIPHER_PARAM_RC2_KEYBITS, &bits),
                                 OSSL_PARAM_construct_end()};
    const unsigned char iv[8] = {};
    const int direction = encrypt ? 1 : 0;
    if (EVP_CipherInit_ex2(ctx.get(), cipher.get(), nullptr, nullptr, direction, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.bytes.size())) != 1 ||
        EVP_CIPHER_CTX_set_params(ctx.get(), params) != 1 ||
        EVP_CipherInit_ex2(ctx.get(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.bytes.data()), iv, direction,
                           nullptr) != 1) {
        return std::nullopt;
    }
    std::string out(data.size() + 8, '\0');
    int written = 0;
    int last = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    // The final step checks every padding byte when decrypting.
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                         reinterpret_cast<const unsigned char*>(data.data()),
                         static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

}  // namespace

std::optional<std::string> rc2CbcEncrypt(const Rc2Key& key, std::string_view data) {
    return rc2Cbc(key, data, true);
}

std::optional<std::string> rc2CbcDecrypt(const Rc2Key& key, std::string_view cipher) {
    return rc2Cbc(key, cipher, false);
}

std::optional<std::string> sha1(std::string_view bytes) {
    OSSL_LIB_CTX* context = legacyContext();
    if (context == nullptr) {
        return std::nullopt;
    }
    const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(EVP_MD_fetch(context, "SHA1", nullptr),
                                                             &EVP_MD_free);
    std::string hash(20, '\0');
    unsigned int size = 0;
    if (!md ||
        EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(hash.data()), &size,
                   md.get(), nullptr) != 1 ||
        size != hash.size()) {
        return std::nullopt;
    }
    return hash;
}

}  // namespace platform
