// Pass-phrase encryptions every implementation of the wrapper must reproduce byte for byte.
// Texts and pass phrases are Windows-1251 bytes; the cipher texts are the hex form of the raw
// cipher bytes (no Base64). The Enhanced rows are confirmed by `openssl enc -rc2-cbc` with the
// key taken from the pass phrase's SHA-1 by hand.
#pragma once

#include "platform/crypto/EnDeCrypt.h"

namespace kvrtest {

inline platform::CryptoSettings withSemantics(platform::Rc2Semantics rc2) {
    platform::CryptoSettings settings;
    settings.rc2 = rc2;
    return settings;
}

struct PassphraseKnownAnswer {
    const char* data;
    const char* passphrase;
    platform::Rc2Semantics semantics;
    const char* cipherHex;
};

inline constexpr PassphraseKnownAnswer kPassphraseKnownAnswers[] = {
    {"", "0123456789", platform::Rc2Semantics::Enhanced, "C18C2A9DB4EF22CE"},
    {"", "0123456789", platform::Rc2Semantics::Base, "48493FDCDB4DA022"},
    {"", "0123456789", platform::Rc2Semantics::Enhanced40, "3B4FB427F563F655"},
    {"a", "0123456789", platform::Rc2Semantics::Enhanced, "DA14FCDAC888EBE7"},
    {"a", "0123456789", platform::Rc2Semantics::Base, "F53623F26371A6E5"},
    {"a", "0123456789", platform::Rc2Semantics::Enhanced40, "FF2B538D356CFB9C"},
    {"1234567", "0123456789", platform::Rc2Semantics::Enhanced, "23524A67873EFDFB"},
    {"1234567", "0123456789", platform::Rc2Semantics::Base, "FC7578B600D49E2C"},
    {"1234567", "0123456789", platform::Rc2Semantics::Enhanced40, "DA79782DEDFD2E83"},
    {"12345678", "0123456789", platform::Rc2Semantics::Enhanced,
     "E69018130874F0DE6DF273EBD230DD2A"},
    {"12345678", "0123456789", platform::Rc2Semantics::Base, "1F5685338E138EDDE4FB4F2504CE6D07"},
    {"12345678", "0123456789", platform::Rc2Semantics::Enhanced40,
     "EA89E8D5DF3BA3C114FA77527A75FEC9"},
    {"123456789", "0123456789", platform::Rc2Semantics::Enhanced,
     "E69018130874F0DEBE0FCD0A23880904"},
    {"123456789", "0123456789", platform::Rc2Semantics::Base, "1F5685338E138EDD0ED9054439BC2CC1"},
    {"123456789", "0123456789", platform::Rc2Semantics::Enhanced40,
     "EA89E8D5DF3BA3C1D8334497C2EC9AFD"},
    {"exchange_user", "Kvr!2026pw", platform::Rc2Semantics::Enhanced,
     "C10F59A0349F4E3DCB5BB6CFEFD3347B"},
    {"exchange_user", "Kvr!2026pw", platform::Rc2Semantics::Base,
     "A99557AB905667DF73BC5B8BF89A1521"},
    {"exchange_user", "Kvr!2026pw", platform::Rc2Semantics::Enhanced40,
     "F4357A25B2DE2D46B0496E3098ECC763"},
    // "Пароль обмена" under the pass phrase "Ключ связи"
    {"\xCF\xE0\xF0\xEE\xEB\xFC \xEE\xE1\xEC\xE5\xED\xE0", "\xCA\xEB\xFE\xF7 \xF1\xE2\xFF\xE7\xE8",
     platform::Rc2Semantics::Enhanced, "00AE1B1DB6698E51EEDE669B8AE0E2CD"},
    {"\xCF\xE0\xF0\xEE\xEB\xFC \xEE\xE1\xEC\xE5\xED\xE0", "\xCA\xEB\xFE\xF7 \xF1\xE2\xFF\xE7\xE8",
     platform::Rc2Semantics::Base, "3EE64DF5C661942BA21CE590E8D0D983"},
    {"\xCF\xE0\xF0\xEE\xEB\xFC \xEE\xE1\xEC\xE5\xED\xE0", "\xCA\xEB\xFE\xF7 \xF1\xE2\xFF\xE7\xE8",
     platform::Rc2Semantics::Enhanced40, "DCED3B6B30CE8332ACD6A4DCF6AF6F5A"},
};

}  // namespace kvrtest
