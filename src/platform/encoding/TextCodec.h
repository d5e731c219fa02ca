// Reading and writing whole text files in the encodings the console meets.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Cp1251Bom is Windows-1251 behind a UTF-8 byte-order mark, as an editor that adds the mark
// to any file leaves it; kept so that such a file is rewritten as it was found.
enum class TextEncoding { Cp1251, Utf8, Utf8Bom, Cp1251Bom };

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Cp1251;
};

// One leading UTF-8 byte-order mark is taken off. What follows reads as UTF-8 when it is valid
// UTF-8, else as Windows-1251. Plain ASCII without the mark counts as Windows-1251.
DecodedText decodeText(std::string_view bytes);

// Encodes valid UTF-8 so that decodeText gives the same text back, in the wanted encoding where
// that can hold: Windows-1251 falls back to UTF-8 with a BOM when the text has a character
// Windows-1251 lacks or its bytes would read as UTF-8; UTF-8 gets a BOM when the text itself
// starts with U+FEFF. `used` is the encoding decodeText will report for the bytes.
// decodeText and encodeText are inverse both ways.
std::string encodeText(std::string_view utf8, TextEncoding wanted, TextEncoding* used = nullptr);

}  // namespace platform
