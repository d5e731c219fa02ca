#include "platform/encoding/TextCodec.h"

#include <algorithm>
#include <optional>

#include "platform/encoding/Cp1251.h"

namespace platform {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Windows-1251 bytes of the text that decodeText would read back as Windows-1251 again.
std::optional<std::string> unambiguousCp1251(std::string_view utf8) {
    auto bytes = utf8ToCp1251(utf8);
    if (!bytes || bytes->starts_with(kBom) || (!isAscii(*bytes) && isValidUtf8(*bytes))) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

DecodedText decodeText(std::string_view bytes) {
    if (bytes.starts_with(kBom)) {
        bytes.remove_prefix(kBom.size());
        if (isValidUtf8(bytes)) {
            return {std::string(bytes), TextEncoding::Utf8Bom};
        }
        return {cp1251ToUtf8(bytes), TextEncoding::Cp1251Bom};
    }
    if (isValidUtf8(bytes)) {
        return {std::string(bytes), isAscii(bytes) ? TextEncoding::Cp1251 : TextEncoding::Utf8};
    }
    return {cp1251ToUtf8(bytes), TextEncoding::Cp1251};
}

std::string encodeText(std::string_view utf8, TextEncoding wanted, TextEncoding* used) {
    auto result = [used](TextEncoding e, std::string bytes) {
        if (used) {
            *used = e;
        }
        return bytes;
    };
    switch (wanted) {
        case TextEncoding::Cp1251:
            if (auto bytes = unambiguousCp1251(utf8)) {
                return result(TextEncoding::Cp1251, std::move(*bytes));
            }
            break;
        case TextEncoding::Cp1251Bom:
            // Behind the mark only bytes that are no valid UTF-8 read as Windows-1251.
            if (auto bytes = utf8ToCp1251(utf8); bytes && !isValidUtf8(*bytes)) {
                return result(TextEncoding::Cp1251Bom, std::string(kBom) + *bytes);
            }
            break;
        case TextEncoding::Utf8:
            if (isAscii(utf8)) {
                return result(TextEncoding::Cp1251, std::string(utf8));
            }
            if (!utf8.starts_with(kBom)) {
                return result(TextEncoding::Utf8, std::string(utf8));
            }
            break;
        case TextEncoding::Utf8Bom:
            break;
    }
    return result(TextEncoding::Utf8Bom, std::string(kBom) + std::string(utf8));
}

}  // namespace platform
