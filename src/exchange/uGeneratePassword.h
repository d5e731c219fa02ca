// Passwords of the exchange login: characters drawn from the system's cryptographic random
// source, a character class first (each allowed class equally likely), then a character of it.
#pragma once

#include <QString>

namespace exchange {

inline constexpr const char* kPasswordLower = "abcdefghijklmnopqrstuvwxyz";
inline constexpr const char* kPasswordUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr const char* kPasswordDigits = "1234567890";
inline constexpr const char* kPasswordSymbols = "!@#$%^&*()_+=-|\\/?.,<>{}[]:;";

// Lower-case letters always; upper-case letters, digits and symbols when asked for.
QString GeneratePassword(int length, bool upper, bool digits, bool symbols);

}  // namespace exchange
