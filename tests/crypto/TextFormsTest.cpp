// Base64 and hex forms of bytes, and the names of error codes.
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "platform/crypto/EnDeCrypt.h"
#include "support/TestFolder.h"

namespace {

std::string pattern(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
        bytes += static_cast<char>((i * 37 + 11) % 256);
    }
    return bytes;
}

std::string withCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

TEST(TextFormsTest, Base64MatchesTheReferenceToolWithCrLfLineEnds) {
    const kvrtest::TestFolder folder;
    // 48 bytes fill one line exactly; 47 and 49 sit on either side of the break.
    for (const std::size_t size : {1u, 2u, 3u, 47u, 48u, 49u, 100u, 300u}) {
        const std::string bytes = pattern(size);
        const auto file = folder.write("in.bin", bytes);
        const std::string expected =
            withCrLf(kvrtest::runCommand("base64 -w 64 '" + file.string() + "'"));
        const std::string text = platform::BytesToBase64(bytes);
        EXPECT_EQ(text, expected) << size << " bytes";
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << size << " bytes";
    }
}

TEST(TextFormsTest, Base64LineBreaksAndPadding) {
    EXPECT_EQ(platform::BytesToBase64(std::string()), "");
    EXPECT_EQ(platform::BytesToBase64(std::string("f")), "Zg==\r\n");
    EXPECT_EQ(platform::BytesToBase64(std::string("fo")), "Zm8=\r\n");
    const std::string one = platform::BytesToBase64(pattern(48));
    EXPECT_EQ(one.size(), 66u);
    EXPECT_EQ(one.find("\r\n"), 64u);
    const std::string two = platform::BytesToBase64(pattern(49));
    EXPECT_EQ(two.size(), 66u + 6u);
    EXPECT_EQ(two.substr(66), "+w==\r\n");
    const std::vector<std::uint8_t> blob = {0x06, 0x02, 0xFF};
    EXPECT_EQ(platform::BytesToBase64(blob), "BgL/\r\n");
}

TEST(TextFormsTest, HexIsTwoUpperCaseDigitsPerByteInOrder) {
    EXPECT_EQ(platform::BytesToHex(std::string()), "");
    EXPECT_EQ(platform::BytesToHex(std::vector<std::uint8_t>{10, 27, 44}), "0A1B2C");
    EXPECT_EQ(platform::BytesToHex(std::string("\x00\x7F\x80\xFF", 4)), "007F80FF");
    const std::string all = pattern(256);
    EXPECT_EQ(kvrtest::hexToBytes(platform::BytesToHex(all)), all);
}

TEST(TextFormsTest, ErrorNamesOfTheReportedCodesAndUnknownOtherwise) {
    using namespace platform::crypt_code;
    const struct {
        std::uint32_t code;
        const char* name;
    } cases[] = {
        {ERROR_INVALID_HANDLE, "ERROR_INVALID_HANDLE"},
        {ERROR_MORE_DATA, "ERROR_MORE_DATA"},
        {ERROR_NO_MORE_ITEMS, "ERROR_NO_MORE_ITEMS"},
        {0x80090001, "NTE_BAD_UID"},
        {0x8009000D, "NTE_NO_KEY"},
        {0x8009000F, "NTE_EXISTS"},
        {0x80090016, "NTE_BAD_KEYSET"},
        {0x8009001A, "NTE_KEYSET_ENTRY_BAD"},
        {0x80090020, "NTE_FAIL"},
        {0, "unknown error"},
        {5, "unknown error"},
        {NTE_BAD_KEY_STATE, "unknown error"},
        {0x80090010, "unknown error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ErrorName(c.code), c.name) << std::hex << c.code;
        EXPECT_EQ(platform::TEnDeCrypt::ErrorName(c.code), c.name);
    }
}

}  // namespace
