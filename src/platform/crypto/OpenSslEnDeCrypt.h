// The encryption wrapper on OpenSSL 3, with key containers as files of a key-store folder.
#pragma once

#include <optional>

#include "crypto/EnDeCrypt.h"
#include "crypto/Rc2Cbc.h"

namespace platform {

// A container is the file NAME.key of the key-store folder: empty while it holds no pair,
// else the private key in PEM, readable by its owner only. Failures carry the codes the
// system key store would give: NTE_KEYSET_NOT_DEF for a missing folder, NTE_BAD_KEYSET for a
// missing container, NTE_EXISTS, NTE_NO_KEY for an empty one, NTE_KEYSET_ENTRY_BAD for a file
// that holds no RSA key, NTE_FAIL when a file cannot be read or written.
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
    std::filesystem::path containerFile(const std::string& name) const;
    // The code of a name or folder no container can live in, else 0.
    std::uint32_t storeProblem(const std::string& name) const;
    // The container's content, or nothing with the failure's code.
    std::optional<std::string> acquire(const std::string& name, std::uint32_t& code) const;
    // Creates the container when it is missing and reads it; nothing, with FLastError, on
    // failure or when FLastError was already set.
    std::optional<std::string> open(const std::string& name);
    std::vector<std::uint8_t> exportFrom(const std::string& content);

    CryptoSettings settings_;
};

}  // namespace platform
