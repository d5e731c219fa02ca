// Text encodings: decoding any bytes and encoding the text again in the encoding found gives
// the bytes back, and a text encoded in any encoding decodes to itself.
#include "FuzzSupport.h"
#include "platform/encoding/Cp1251.h"
#include "platform/encoding/TextCodec.h"

using platform::TextEncoding;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const platform::DecodedText decoded = platform::decodeText(bytes);
    fuzz::check(platform::isValidUtf8(decoded.utf8), "decoding gave no valid UTF-8");
    TextEncoding used{};
    fuzz::check(platform::encodeText(decoded.utf8, decoded.encoding, &used) == bytes,
                "decoding and encoding again changed the bytes");
    fuzz::check(used == decoded.encoding, "encoding again changed the encoding");

    // The decoded text is any valid UTF-8; written in each encoding it must read back.
    for (const TextEncoding wanted : {TextEncoding::Cp1251, TextEncoding::Cp1251Bom,
                                      TextEncoding::Utf8, TextEncoding::Utf8Bom}) {
        const std::string encoded = platform::encodeText(decoded.utf8, wanted, &used);
        fuzz::check(platform::decodeText(encoded).utf8 == decoded.utf8,
                    "an encoded text did not decode to itself");
    }
    return 0;
}
