// The encryption wrapper on OpenSSL 3, with key containers as files of a key-store folder.
#pragma once

#include <optional>

#include "platform/crypto/EnDeCrypt.h"
#include "platform/crypto/Rc2Cbc.h"

namespace platform {

// A container is the file NAME.key of the key-store folder: empty while it holds no pair,
// else the private key in PEM. A new one is readable by its owner only, a rewritten one keeps
// its mode; a missing folder is created owner-only. Failures carry the codes the
// system key store would give: NTE_KEYSET_NOT_DEF for a folder that is missing and cannot be
// created, NTE_BAD_KEYSET for a missing container, NTE_EXISTS, NTE_NO_KEY for an empty one,
// NTE_KEYSET_ENTRY_BAD for a file that holds no RSA key, NTE_FAIL when a file cannot be read
// or written. After NTE_KEYSET_NOT_DEF, NTE_KEYSET_ENTRY_BAD and a file's NTE_FAIL, plain
// words name the folder or file and the system's reason; the other texts read as the system
// key store's do.
class OpenSslEnDeCrypt : public TEnDeCrypt {
public:
    explicit OpenSslEnDeCrypt(CryptoSettings settings);

    bool ContainerExists(const std::string& name) override;
    bool CreateContainer(const std::string& name) override;
    bool HasKeyPair(const std::string& name) override;
    std::vector<std::uint8_t> GenerateKeyPair(const std::string& name) override;
    std::vector<std::uint8_t> ExportKeyBlob(const std::string& name) override;
    std::string EncryptWithPassphrase(const std::string& data, bool base64, bool hex) override;

protected:
    std::optional<std::string> DecryptBlocks(const std::string& cipher) override;

private:
    // The RC2 key of the pass phrase; nothing, with FLastError, when OpenSSL refuses.
    std::optional<Rc2Key> PassphraseKey();
    // What went wrong: a code and the words that follow it in FLastError (none when empty).
    struct Failure {
        std::uint32_t code = 0;
        std::string detail;
    };

    std::filesystem::path containerFile(const std::string& name) const;
    // The failure of a name no container can have, or of a missing key-store folder; with
    // create, a missing folder is created first (owner only, its parents as needed).
    Failure storeProblem(const std::string& name, bool create) const;
    // The container's content, or nothing with the failure.
    std::optional<std::string> acquire(const std::string& name, Failure& failure,
                                       bool create) const;
    Failure damaged(const std::string& name) const;
    void fail(std::string_view prefix, const Failure& failure);
    // Creates the container when it is missing and reads it; nothing, with FLastError, on
    // failure or when FLastError was already set.
    std::optional<std::string> open(const std::string& name);
    std::vector<std::uint8_t> exportFrom(const std::string& name, const std::string& content);

    CryptoSettings settings_;
};

}  // namespace platform
