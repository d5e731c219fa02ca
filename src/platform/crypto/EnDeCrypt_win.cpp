// The encryption wrapper over CryptoAPI: containers of the machine key set under the default
// PROV_RSA_FULL provider, pass-phrase keys derived in a temporary context.
// First: the code names it declares are macros once windows.h is in.
#include "platform/crypto/EnDeCrypt.h"
// Windows headers after it.
#include <windows.h>
// wincrypt.h needs windows.h first.
#include <wincrypt.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/encoding/WideText_win.h"

namespace platform {

namespace {

class TCapiEnDeCrypt;

// A handle of one kind that is given back when it goes out of scope, on every path; a failing
// release is reported like any failing call.
template <typename Handle, BOOL(WINAPI* Free)(Handle)>
class TScopedCrypt {
public:
    TScopedCrypt(TCapiEnDeCrypt& owner, std::string_view prefix) : FOwner(owner), FPrefix(prefix) {}
    TScopedCrypt(const TScopedCrypt&) = delete;
    TScopedCrypt& operator=(const TScopedCrypt&) = delete;
    ~TScopedCrypt() { Close(); }

    Handle* Out() { return &FHandle; }
    Handle Get() const { return FHandle; }
    bool Close();

private:
    TCapiEnDeCrypt& FOwner;
    std::string_view FPrefix;
    Handle FHandle = 0;
};

BOOL WINAPI ReleaseProvider(HCRYPTPROV provider) {
    return CryptReleaseContext(provider, 0);
}

using TScopedContext = TScopedCrypt<HCRYPTPROV, ReleaseProvider>;
using TScopedKey = TScopedCrypt<HCRYPTKEY, CryptDestroyKey>;
using TScopedHash = TScopedCrypt<HCRYPTHASH, CryptDestroyHash>;

class TCapiEnDeCrypt final : public TEnDeCrypt {
public:
    explicit TCapiEnDeCrypt(const CryptoSettings& settings) : FSettings(settings) {}

    bool ContainerExists(const std::string& name) override;
    bool CreateContainer(const std::string& name) override;
    bool HasKeyPair(const std::string& name) override;
    std::vector<std::uint8_t> GenerateKeyPair(const std::string& name) override;
    std::vector<std::uint8_t> ExportKeyBlob(const std::string& name) override;
    std::string EncryptWithPassphrase(const std::string& data, bool base64, bool hex) override;

    // Records the failure of the call just made, with the system's code of it.
    void Fail(std::string_view prefix) {
        const DWORD code = GetLastError();
        ++FFailures;
        SetError(prefix, code);
    }

private:
    bool AcquireContainer(TScopedContext& context, const std::string& name, DWORD flags);
    bool EnsureContainer(const std::string& name);
    bool GenerateIn(HCRYPTPROV provider);
    bool ExportInto(HCRYPTPROV provider, std::vector<std::uint8_t>& blob);
    // The container's public key blob, after a new pair is generated when asked.
    std::vector<std::uint8_t> PublicKeyOf(const std::string& name, bool generate);
    // Runs the cipher step with the pass phrase's session key, made in a temporary context
    // that is given back afterwards; false when any call failed.
    template <typename Step>
    bool WithPassphraseKey(Step step);
    std::optional<std::string> DecryptBlocks(const std::string& cipher) override;

    CryptoSettings FSettings;
    // Failures so far: an operation's result counts only when none came during it.
    int FFailures = 0;
};

template <typename Handle, BOOL(WINAPI* Free)(Handle)>
bool TScopedCrypt<Handle, Free>::Close() {
    if (FHandle == 0) {
        return true;
    }
    const Handle handle = std::exchange(FHandle, 0);
    if (!Free(handle)) {
        FOwner.Fail(FPrefix);
        return false;
    }
    return true;
}

bool TCapiEnDeCrypt::AcquireContainer(TScopedContext& context, const std::string& name,
                                      DWORD flags) {
    const std::wstring container = toWide(name);
    return CryptAcquireContextW(context.Out(), container.c_str(), nullptr, PROV_RSA_FULL,
                                CRYPT_MACHINE_KEYSET | flags) != FALSE;
}

bool TCapiEnDeCrypt::ContainerExists(const std::string& name) {
    TScopedContext context(*this, crypt_prefix::ReleaseContext);
    if (!AcquireContainer(context, name, 0)) {
        return false;
    }
    context.Close();
    return true;
}

bool TCapiEnDeCrypt::CreateContainer(const std::string& name) {
    TScopedContext context(*this, crypt_prefix::ReleaseContext);
    if (!AcquireContainer(context, name, CRYPT_NEWKEYSET)) {
        Fail(crypt_prefix::AcquireContext);
        return false;
    }
    return context.Close();
}

bool TCapiEnDeCrypt::EnsureContainer(const std::string& name) {
    if (!ContainerExists(name) && FLastError.empty()) {
        CreateContainer(name);
    }
    return FLastError.empty();
}

bool TCapiEnDeCrypt::HasKeyPair(const std::string& name) {
    if (!EnsureContainer(name)) {
        return true;
    }
    TScopedContext context(*this, crypt_prefix::ReleaseContext);
    if (!AcquireContainer(context, name, 0)) {
        Fail(crypt_prefix::AcquireContext);
        return true;
    }
    TScopedKey key(*this, crypt_prefix::DestroyKey);
    if (CryptGetUserKey(context.Get(), AT_KEYEXCHANGE, key.Out())) {
        return true;
    }
    if (GetLastError() == static_cast<DWORD>(NTE_NO_KEY)) {
        return false;
    }
    // Any other failure does not show that the pair is missing.
    Fail(crypt_prefix::GetUserKey);
    return true;
}

bool TCapiEnDeCrypt::ExportInto(HCRYPTPROV provider, std::vector<std::uint8_t>& blob) {
    TScopedKey key(*this, crypt_prefix::DestroyKey);
    if (!CryptGetUserKey(provider, AT_KEYEXCHANGE, key.Out())) {
        Fail(crypt_prefix::GetUserKey);
        return false;
    }
    DWORD size = 0;
    if (!CryptExportKey(key.Get(), 0, PUBLICKEYBLOB, 0, nullptr, &size)) {
        Fail(crypt_prefix::ExportKey);
        return false;
    }
    std::vector<std::uint8_t> bytes(size);
    if (!CryptExportKey(key.Get(), 0, PUBLICKEYBLOB, 0, bytes.data(), &size)) {
        Fail(crypt_prefix::ExportKey);
        return false;
    }
    bytes.resize(size);
    if (!key.Close()) {
        return false;
    }
    blob = std::move(bytes);
    return true;
}

bool TCapiEnDeCrypt::GenerateIn(HCRYPTPROV provider) {
    // No CRYPT_EXPORTABLE: the private key never leaves the container.
    TScopedKey key(*this, crypt_prefix::DestroyKey);
    const DWORD flags = static_cast<DWORD>(FSettings.rsaKeyBits) << 16;
    if (!CryptGenKey(provider, AT_KEYEXCHANGE, flags, key.Out())) {
        Fail(crypt_prefix::GenKey);
        return false;
    }
    return key.Close();
}

std::vector<std::uint8_t> TCapiEnDeCrypt::PublicKeyOf(const std::string& name, bool generate) {
    std::vector<std::uint8_t> blob;
    const int failures = FFailures;
    if (!EnsureContainer(name)) {
        return {};
    }
    {
        TScopedContext context(*this, crypt_prefix::ReleaseContext);
        if (!AcquireContainer(context, name, 0)) {
            Fail(crypt_prefix::AcquireContext);
            return {};
        }
        if (!generate || GenerateIn(context.Get())) {
            ExportInto(context.Get(), blob);
        }
    }
    return FFailures == failures ? blob : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> TCapiEnDeCrypt::GenerateKeyPair(const std::string& name) {
    return PublicKeyOf(name, true);
}

std::vector<std::uint8_t> TCapiEnDeCrypt::ExportKeyBlob(const std::string& name) {
    return PublicKeyOf(name, false);
}

template <typename Step>
bool TCapiEnDeCrypt::WithPassphraseKey(Step step) {
    const int failures = FFailures;
    {
        // The Base provider is asked for by name: it derives a 40-bit key, where the default
        // provider (Enhanced) derives a 128-bit one.
        const wchar_t* provider = FSettings.rc2 == Rc2Semantics::Base ? MS_DEF_PROV_W : nullptr;
        TScopedContext context(*this, crypt_prefix::ReleaseContext);
        if (!CryptAcquireContextW(context.Out(), nullptr, provider, PROV_RSA_FULL,
                                  CRYPT_VERIFYCONTEXT)) {
            Fail(crypt_prefix::OpenContainer);
            return false;
        }
        TScopedHash hash(*this, crypt_prefix::DestroyHash);
        if (!CryptCreateHash(context.Get(), CALG_SHA1, 0, 0, hash.Out())) {
            Fail(crypt_prefix::CreateHash);
            return false;
        }
        if (!CryptHashData(hash.Get(), reinterpret_cast<const BYTE*>(FPassphrase.data()),
                           static_cast<DWORD>(FPassphrase.size()), 0)) {
            Fail(crypt_prefix::HashData);
            return false;
        }
        // Destroyed before the hash (declared after it).
        TScopedKey key(*this, crypt_prefix::DestroyKey);
        if (!CryptDeriveKey(context.Get(), CALG_RC2, hash.Get(), 0, key.Out())) {
            Fail(crypt_prefix::DeriveKey);
            return false;
        }
        if (FSettings.rc2 == Rc2Semantics::Enhanced40) {
            // What the Enhanced provider of older systems derives by default.
            const DWORD effectiveBits = 40;
            if (!CryptSetKeyParam(key.Get(), KP_EFFECTIVE_KEYLEN,
                                  reinterpret_cast<const BYTE*>(&effectiveBits), 0)) {
                Fail(crypt_prefix::DeriveKey);
                return false;
            }
        }
        if (!step(key.Get())) {
            return false;
        }
    }
    return FFailures == failures;
}

std::string TCapiEnDeCrypt::EncryptWithPassphrase(const std::string& data, bool base64, bool hex) {
    std::string cipher;
    const bool done = WithPassphraseKey([&](HCRYPTKEY key) {
        const DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD size = dataSize;
        if (!CryptEncrypt(key, 0, TRUE, 0, nullptr, &size, 0)) {
            Fail(crypt_prefix::Encrypt);
            return false;
        }
        std::string buffer(std::max(size, dataSize), '\0');
        buffer.replace(0, data.size(), data);
        size = dataSize;
        if (!CryptEncrypt(key, 0, TRUE, 0, reinterpret_cast<BYTE*>(buffer.data()), &size,
                          static_cast<DWORD>(buffer.size()))) {
            Fail(crypt_prefix::Encrypt);
            return false;
        }
        buffer.resize(size);
        cipher = std::move(buffer);
        return true;
    });
    if (!done) {
        return {};
    }
    if (base64) {
        cipher = BytesToBase64(cipher);
    }
    if (hex) {
        cipher = BytesToHex(cipher);
    }
    return cipher;
}

std::optional<std::string> TCapiEnDeCrypt::DecryptBlocks(const std::string& cipher) {
    std::string plain = cipher;
    const bool done = WithPassphraseKey([&](HCRYPTKEY key) {
        DWORD size = static_cast<DWORD>(plain.size());
        // The final block's padding is checked by the call.
        if (!CryptDecrypt(key, 0, TRUE, 0, reinterpret_cast<BYTE*>(plain.data()), &size)) {
            Fail(crypt_prefix::Decrypt);
            return false;
        }
        plain.resize(size);
        return true;
    });
    if (!done) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace

std::unique_ptr<TEnDeCrypt> CreateEnDeCrypt(const CryptoSettings& settings) {
    return std::make_unique<TCapiEnDeCrypt>(settings);
}

}  // namespace platform
