// One open key of the legacy registry and the values read from it.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

enum class RegistryType { String, ExpandString, Number, Binary, Other };

struct RegistryValue {
    RegistryType type = RegistryType::Other;
    std::string text;          // String, ExpandString: UTF-8, no terminating NUL
    std::uint32_t number = 0;  // Number
    std::string bytes;         // Binary and Other: the stored bytes
};

// A registry read that cannot go on: a value of the wrong type or size, an unreadable export.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // Empty when the key has no value of that name ("" is the key's default value); names
    // compare without regard to case. Throws RegistryError when the value cannot be read.
    virtual std::optional<RegistryValue> value(std::string_view name) const = 0;
};

// The legacy text reading: binary data of at most 250 bytes gives one character per byte
// (the byte as Windows-1251), a string value its text, a missing value an empty text. Longer
// binary data or any other type throws RegistryError.
std::string readRegistryText(const RegistryKey& key, std::string_view name);
// A string value's text, or empty when missing; another type throws RegistryError.
std::optional<std::string> readRegistryString(const RegistryKey& key, std::string_view name);
// A 32-bit number, or empty when missing; another type throws RegistryError.
std::optional<std::uint32_t> readRegistryNumber(const RegistryKey& key, std::string_view name);

}  // namespace platform
