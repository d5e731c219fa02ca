// RC2 in CBC mode on OpenSSL 3, keyed the way the pass-phrase encryption derives its keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/EnDeCrypt.h"

namespace platform {

struct Rc2Key {
    std::string bytes;  // 16 bytes
    int effectiveBits = 128;
};

// False when OpenSSL's legacy provider (where RC2 lives) could not be loaded.
bool legacyProviderLoaded();

// The session key a provider of the given semantics derives from a SHA-1 hash of 20 bytes.
Rc2Key rc2KeyFromHash(std::string_view sha1, Rc2Semantics semantics);

// RC2-CBC with an all-zero IV and PKCS#5 padding; nothing when OpenSSL refuses (no legacy
// provider, say).
std::optional<std::string> rc2CbcEncrypt(const Rc2Key& key, std::string_view data);
// The reverse; nothing as well for a cipher text that is no whole number of blocks or whose
// padding is wrong.
std::optional<std::string> rc2CbcDecrypt(const Rc2Key& key, std::string_view cipher);

// SHA-1 of the bytes; nothing when OpenSSL refuses.
std::optional<std::string> sha1(std::string_view bytes);

}  // namespace platform
