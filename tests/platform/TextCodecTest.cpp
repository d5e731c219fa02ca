// Text encodings: decoding and encoding give each other's input back.
#include <gtest/gtest.h>

#include <array>

#include "platform/encoding/TextCodec.h"

using platform::TextEncoding;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

constexpr std::array kEncodings = {TextEncoding::Cp1251, TextEncoding::Utf8, TextEncoding::Utf8Bom,
                                   TextEncoding::Cp1251Bom};

// Bytes -> text and encoding -> the same bytes; text -> bytes -> the same text and encoding.
void expectInverse(const std::string& bytes) {
    const auto decoded = platform::decodeText(bytes);
    TextEncoding used{};
    EXPECT_EQ(platform::encodeText(decoded.utf8, decoded.encoding, &used), bytes);
    EXPECT_EQ(used, decoded.encoding);
    for (const TextEncoding wanted : kEncodings) {
        const auto again = platform::decodeText(platform::encodeText(decoded.utf8, wanted, &used));
        EXPECT_EQ(again.utf8, decoded.utf8);
        EXPECT_EQ(again.encoding, used);
    }
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string text;
    TextEncoding encoding;
};

TEST(TextCodec, DecodesAndEncodesBack) {
    const DecodeCase cases[] = {
        {"ascii", "ac", "ac", TextEncoding::Cp1251},
        {"windows-1251", "\xCA\xEB\xFE\xF7", "Ключ", TextEncoding::Cp1251},
        {"utf-8", "Ключ", "Ключ", TextEncoding::Utf8},
        {"bom and utf-8", kBom + "Ключ", "Ключ", TextEncoding::Utf8Bom},
        {"doubled bom", kBom + kBom + "ac", kBom + "ac", TextEncoding::Utf8Bom},
        {"bom and windows-1251", kBom + "\xCA\xEB\xFE\xF7", "Ключ", TextEncoding::Cp1251Bom},
        {"bom alone", kBom, "", TextEncoding::Utf8Bom},
        {"windows-1251 bytes that are utf-8 read as utf-8", "\xD0\xB0", "а", TextEncoding::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = platform::decodeText(c.bytes);
        EXPECT_EQ(decoded.utf8, c.text);
        EXPECT_EQ(decoded.encoding, c.encoding);
        expectInverse(c.bytes);
    }
}

// Texts whose wanted encoding would not read back as written.
TEST(TextCodec, FallsBackWhereTheWantedEncodingWouldReadOtherwise) {
    struct Case {
        const char* name;
        std::string text;
        TextEncoding wanted;
        TextEncoding used;
    };
    const Case cases[] = {
        {"character windows-1251 lacks", "λ", TextEncoding::Cp1251, TextEncoding::Utf8Bom},
        {"windows-1251 bytes that are utf-8", "Р°", TextEncoding::Cp1251, TextEncoding::Utf8Bom},
        {"windows-1251 bytes that are a bom", "п»ї", TextEncoding::Cp1251, TextEncoding::Utf8Bom},
        {"utf-8 text starting with U+FEFF", kBom + "ac", TextEncoding::Utf8, TextEncoding::Utf8Bom},
        {"ascii is windows-1251", "ac", TextEncoding::Utf8, TextEncoding::Cp1251},
        {"windows-1251 behind a bom that reads as utf-8", "ac", TextEncoding::Cp1251Bom,
         TextEncoding::Utf8Bom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextEncoding used{};
        const auto bytes = platform::encodeText(c.text, c.wanted, &used);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(platform::decodeText(bytes).utf8, c.text);
    }
}

// Every input of up to two bytes, alone and behind a byte-order mark.
TEST(TextCodec, InverseForAllShortInputs) {
    for (int n = 0; n < 0x10100; ++n) {
        std::string bytes;
        if (n >= 0x100) {
            bytes = {static_cast<char>((n - 0x100) >> 8), static_cast<char>(n & 0xFF)};
        } else {
            bytes = {static_cast<char>(n)};
        }
        for (const std::string& input : {bytes, kBom + bytes}) {
            expectInverse(input);
            if (HasFailure()) {
                FAIL() << "first failing input of " << input.size() << " bytes, value " << n;
            }
        }
    }
}

}  // namespace
