#include "encoding/TextCodec.h"

#include "encoding/Cp1251.h"

namespace platform {
namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}

DecodedText decodeText(std::string_view bytes) {
    if (bytes.starts_with(kBom)) {
        bytes.remove_prefix(kBom.size());
        if (isValidUtf8(bytes)) {
            return {std::string(bytes), TextEncoding::Utf8Bom};
        }
        return {cp1251ToUtf8(bytes), TextEncoding::Utf8Bom};
    }
    if (isValidUtf8(bytes)) {
        bool ascii = true;
        for (const char c : bytes) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        // Plain ASCII is as much Windows-1251 as UTF-8; keep the Windows default for it.
        return {std::string(bytes), ascii ? TextEncoding::Cp1251 : TextEncoding::Utf8};
    }
    return {cp1251ToUtf8(bytes), TextEncoding::Cp1251};
}

std::string encodeText(std::string_view utf8, TextEncoding wanted, TextEncoding* used) {
    auto report = [used](TextEncoding e) {
        if (used) {
            *used = e;
        }
    };
    switch (wanted) {
        case TextEncoding::Cp1251:
            // Windows-1251 bytes that happen to be valid UTF-8 ("Пџ" is CF 9F) would read
            // back as UTF-8: such a text is written in UTF-8 with a byte-order mark.
            if (auto bytes = utf8ToCp1251(utf8); bytes && (*bytes == utf8 || !isValidUtf8(*bytes))) {
                report(TextEncoding::Cp1251);
                return *bytes;
            }
            [[fallthrough]];
        case TextEncoding::Utf8Bom:
            report(TextEncoding::Utf8Bom);
            return std::string(kBom) + std::string(utf8);
        case TextEncoding::Utf8:
            break;
    }
    report(TextEncoding::Utf8);
    return std::string(utf8);
}

}  // namespace platform
