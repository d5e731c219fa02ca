// One open key of the legacy registry and the values read from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

enum class RegistryType { String, ExpandString, Number, Binary, Other };

struct RegistryValue {
    RegistryType type = RegistryType::Other;
    std::string text;          // String, ExpandString: UTF-8, no terminating NUL
    std::uint32_t number = 0;  // Number
    std::string bytes;         // Binary and Other: the stored bytes
};

// A registry read that cannot go on: a value of the wrong type or size, an unreadable export.
// what() is a sentence for logs; the kind and the fields let a caller say it in the
// operator's language.
class RegistryError : public std::runtime_error {
public:
    enum class Kind {
        Other,            // only what() says it
        FileMissing,      // file() cannot be opened
        FileUnreadable,   // file() opened but not read
        FileMalformed,    // file() is no registry export; line() where, 0 for the whole file
        WrongType,        // value() holds another type than expected()
        TooLong,          // value() holds size() bytes, more than can be read as text
        ValueUnreadable,  // value() cannot be read (detail() says why)
        OutOfRange,       // value() holds detail(), outside range() of its setting
        NotCp1251         // value() holds a character outside Windows-1251
    };
    // What a value of the wrong type should have been.
    enum class Expected { None, String, StringOrBinary, Number };

    using std::runtime_error::runtime_error;
    RegistryError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}

    Kind kind() const { return kind_; }
    const std::string& file() const { return file_; }
    std::size_t line() const { return line_; }
    const std::string& key() const { return key_; }
    const std::string& value() const { return value_; }
    Expected expected() const { return expected_; }
    std::size_t size() const { return size_; }
    const std::string& detail() const { return detail_; }
    const std::string& range() const { return range_; }

    RegistryError& withFile(std::string file, std::size_t line = 0) {
        file_ = std::move(file);
        line_ = line;
        return *this;
    }
    // The key the value was read from, set by whoever opened it.
    RegistryError& withKey(std::string key) {
        key_ = std::move(key);
        return *this;
    }
    RegistryError& withValue(std::string name, Expected expected = Expected::None,
                             std::size_t size = 0) {
        value_ = std::move(name);
        expected_ = expected;
        size_ = size;
        return *this;
    }
    RegistryError& withDetail(std::string detail) {
        detail_ = std::move(detail);
        return *this;
    }
    RegistryError& withRange(std::string range) {
        range_ = std::move(range);
        return *this;
    }

private:
    Kind kind_ = Kind::Other;
    std::string file_;
    std::size_t line_ = 0;
    std::string key_;
    std::string value_;
    Expected expected_ = Expected::None;
    std::size_t size_ = 0;
    std::string detail_;
    std::string range_;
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
