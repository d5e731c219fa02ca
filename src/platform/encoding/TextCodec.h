// Reading and writing whole text files in the encodings the console meets.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class TextEncoding { Cp1251, Utf8, Utf8Bom };

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Cp1251;
};

// A leading UTF-8 byte-order mark or valid UTF-8 reads as UTF-8; anything else as Windows-1251.
DecodedText decodeText(std::string_view bytes);

// Encodes in the wanted encoding. Windows-1251 falls back to UTF-8 with a BOM when the text
// has a character Windows-1251 lacks; `used` tells which encoding was written.
std::string encodeText(std::string_view utf8, TextEncoding wanted, TextEncoding* used = nullptr);

}  // namespace platform
