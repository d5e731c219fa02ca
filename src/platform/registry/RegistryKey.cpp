/*
 * Converts the values of an open key to the types callers ask for. Each reader fetches the value
 * through RegistryKey::value(), answers a missing one with an empty result and throws when the
 * stored type does not fit. Errors of the fetch itself pass through unchanged.
 */
#include "platform/registry/RegistryKey.h"

#include "platform/encoding/Cp1251.h"

namespace platform {

namespace {

// The limit is inclusive: 250 bytes are read, 251 throw. The error text in readRegistryText()
// spells the number out, so both must change together.
constexpr std::size_t kMaxBinaryText = 250;

[[noreturn]] void wrongType(std::string_view name, std::string_view wanted,
                            RegistryError::Expected expected) {
    throw RegistryError(RegistryError::Kind::WrongType,
                        "The registry value \"" + std::string(name) + "\" is not " +
                            std::string(wanted) +
                            ". Correct or delete the value in the registry and try again.")
        .withValue(std::string(name), expected);
}

}  // namespace

std::string readRegistryText(const RegistryKey& key, std::string_view name) {
    const std::optional<RegistryValue> value = key.value(name);
    if (!value) {
        return {};
    }
    if (value->type == RegistryType::Binary) {
        if (value->bytes.size() > kMaxBinaryText) {
            throw RegistryError(RegistryError::Kind::TooLong,
                                "The registry value \"" + std::string(name) + "\" holds " +
                                    std::to_string(value->bytes.size()) +
                                    " bytes; at most 250 can be read. Enter the setting again "
                                    "and delete the value from the registry.")
                .withValue(std::string(name), RegistryError::Expected::None, value->bytes.size());
        }
        return cp1251ToUtf8(value->bytes);
    }
    if (value->type != RegistryType::String && value->type != RegistryType::ExpandString) {
        wrongType(name, "a string or binary data", RegistryError::Expected::StringOrBinary);
    }
    return value->text;
}

// Unlike readRegistryText(), this keeps a missing value apart from an empty string, and it refuses
// binary data.
std::optional<std::string> readRegistryString(const RegistryKey& key, std::string_view name) {
    std::optional<RegistryValue> value = key.value(name);
    if (!value) {
        return std::nullopt;
    }
    if (value->type != RegistryType::String && value->type != RegistryType::ExpandString) {
        wrongType(name, "a string", RegistryError::Expected::String);
    }
    return std::move(value->text);
}

std::optional<std::uint32_t> readRegistryNumber(const RegistryKey& key, std::string_view name) {
    const std::optional<RegistryValue> value = key.value(name);
    if (!value) {
        return std::nullopt;
    }
    // WindowsKey and the .reg parser give Number for four-byte data alone; a number stored in
    // another length arrives as Other and is refused here.
    if (value->type != RegistryType::Number) {
        wrongType(name, "a 32-bit number", RegistryError::Expected::Number);
    }
    return value->number;
}

}  // namespace platform
