// Cipher texts the pass-phrase decryption of every implementation must refuse, each with the
// error it must name.
#pragma once

#include "platform/crypto/EnDeCrypt.h"

namespace kvrtest {

struct DecryptRefusal {
    const char* hex;
    const char* passphrase;
    platform::Rc2Semantics semantics;
    const char* error;
};

// The cipher text of "12345678" (Enhanced, "0123456789"): a second block of padding only.
inline constexpr const char* kTwoBlockCipher = "E69018130874F0DE6DF273EBD230DD2A";

inline constexpr DecryptRefusal kDecryptRefusals[] = {
    {"E69018130874F0DZ", "0123456789", platform::Rc2Semantics::Enhanced,
     "Error of hexadecimal text: NTE_BAD_DATA"},
    {"E69018130874F0D", "0123456789", platform::Rc2Semantics::Enhanced,
     "Error of hexadecimal text: NTE_BAD_DATA"},
    {"E6901813 0874F0DE", "0123456789", platform::Rc2Semantics::Enhanced,
     "Error of hexadecimal text: NTE_BAD_DATA"},
    {"", "0123456789", platform::Rc2Semantics::Enhanced, "Error CryptDecrypt: NTE_BAD_LEN"},
    {"E6901813", "0123456789", platform::Rc2Semantics::Enhanced, "Error CryptDecrypt: NTE_BAD_LEN"},
    {"E69018130874F0DE6D", "0123456789", platform::Rc2Semantics::Enhanced,
     "Error CryptDecrypt: NTE_BAD_LEN"},
    // Another pass phrase, another semantics.
    {kTwoBlockCipher, "0123456788", platform::Rc2Semantics::Enhanced,
     "Error CryptDecrypt: NTE_BAD_DATA"},
    {kTwoBlockCipher, "0123456789", platform::Rc2Semantics::Base,
     "Error CryptDecrypt: NTE_BAD_DATA"},
    {kTwoBlockCipher, "0123456789", platform::Rc2Semantics::Enhanced40,
     "Error CryptDecrypt: NTE_BAD_DATA"},
    // One bit of the first block flipped: the padding reads 08 .. 08 09 08, so a check of its
    // last byte alone would hand back eight bytes of garbage.
    {"E69018130874F1DE6DF273EBD230DD2A", "0123456789", platform::Rc2Semantics::Enhanced,
     "Error CryptDecrypt: NTE_BAD_DATA"},
};

}  // namespace kvrtest
