// The legacy registry read from an export file, and the typed reads the settings migration
// makes of its values.
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "platform/encoding/Cp1251.h"
#include "platform/registry/ExportedRegistry.h"

namespace {

using platform::ExportedRegistry;
using platform::RegistryError;

// Feeds ExportedRegistry small export files and checks what the typed readers make of their
// values. An opened key is passed to readRegistryText, readRegistryNumber or readRegistryString; a
// missing value gives an empty text or nullopt, while an unsuited type or length throws
// RegistryError. Further tests cover where a key path is looked up and how an unreadable file is
// reported. hexList and allBytes spell the same bytes, one as export text and one raw, so they
// have to change together.
std::string hexList(std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        static const char digits[] = "0123456789abcdef";
        list += i ? "," : "";
        // The high digit comes first: for i = 171, 171 >> 4 is 10 and 171 % 16 is 11, which gives
        // "ab".
        list += digits[(i % 256) >> 4];
        list += digits[i % 16];
    }
    return list;
}

std::string allBytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes += static_cast<char>(i % 256);
    }
    return bytes;
}

class LegacyRegistryTest : public ::testing::Test {
protected:
    std::filesystem::path writeExport(const std::string& values) {
        return folder_.write("legacy.reg",
                             "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\DBServer]\r\n" +
                                 values + "\r\n");
    }
    kvrtest::ScratchFolder folder_;
};

TEST_F(LegacyRegistryTest, TextIsReadAsTheLegacyProgramReadIt) {
    // hex(2) is an expandable string in UTF-16, low byte first: 61,00 is "a" and 00,00 its
    // terminator, which must not show up in the text.
    ExportedRegistry registry(
        writeExport("\"Str\"=\"Логин\"\r\n"
                    "\"Exp\"=hex(2):61,00,00,00\r\n"
                    "\"Bin250\"=hex:" +
                    hexList(250) +
                    "\r\n"
                    "\"Bin251\"=hex:" +
                    hexList(251) +
                    "\r\n"
                    "\"Num\"=dword:00000001\r\n"
                    "\"Multi\"=hex(7):61,00,00,00,00,00\r\n"));
    const auto key = registry.openForReading("SOFTWARE\\KVR\\DBServer");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(platform::readRegistryText(*key, "str"), "Логин");
    EXPECT_EQ(platform::readRegistryText(*key, "Exp"), "a");
    EXPECT_EQ(platform::readRegistryText(*key, "Missing"), "");
    // One character per byte: the bytes come back as the Windows-1251 text they spell.
    const std::string text = platform::readRegistryText(*key, "Bin250");
    // The bytes run from 0 to 249, so zero and the control characters have to survive as well.
    EXPECT_EQ(platform::utf8ToCp1251(text), allBytes(250));

    struct Refused {
        const char* name;
        const char* says;
    };
    // 250 bytes were read above, so 251 is the first length refused, and it is refused outright,
    // not cut short.
    for (const Refused& r : {Refused{"Bin251", "holds 251 bytes; at most 250"},
                             Refused{"Num", "is not a string or binary data"},
                             Refused{"Multi", "is not a string or binary data"}}) {
        SCOPED_TRACE(r.name);
        try {
            platform::readRegistryText(*key, r.name);
            // Reached only when nothing was thrown. EXPECT_THROW would not let the message be
            // checked.
            ADD_FAILURE() << "read";
        } catch (const RegistryError& e) {
            EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(LegacyRegistryTest, StringsAndNumbersRefuseEachOthersType) {
    ExportedRegistry registry(writeExport("\"Str\"=\"12\"\r\n\"Num\"=dword:0000000c\r\n"));
    const auto key = registry.openForReading("SOFTWARE\\KVR\\DBServer");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(platform::readRegistryNumber(*key, "Num"), 12u);
    EXPECT_EQ(platform::readRegistryString(*key, "Str"), "12");
    EXPECT_EQ(platform::readRegistryNumber(*key, "None"), std::nullopt);
    EXPECT_EQ(platform::readRegistryString(*key, "None"), std::nullopt);
    // "12" could be parsed as a number, but the stored type decides, not the look of the text.
    EXPECT_THROW(platform::readRegistryNumber(*key, "Str"), RegistryError);
    EXPECT_THROW(platform::readRegistryString(*key, "Num"), RegistryError);
}

TEST_F(LegacyRegistryTest, KeysAreFoundBelowTheMachineHiveAndThe32BitView) {
    const auto file = folder_.write(
        "views.reg",
        "REGEDIT4\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\KVR\\DBServer]\r\n\"View\"=\"32\"\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\DBServer]\r\n\"View\"=\"64\"\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\DBServer\\SMTP]\r\n\"View\"=\"64\"\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\KVR\\DBServer\\POP3]\r\n");
    ExportedRegistry registry(file);
    // The same path exists in both views, and the one below WOW6432Node wins.
    EXPECT_EQ(
        platform::readRegistryText(*registry.openForReading("Software\\KVR\\DBServer"), "View"),
        "32");
    // SMTP has no key below WOW6432Node, so the lookup falls back to the plain path.
    EXPECT_EQ(platform::readRegistryText(*registry.openForReading("SOFTWARE\\KVR\\DBServer\\SMTP"),
                                         "View"),
              "64");
    // POP3 exists for the current user only, and that hive is not searched.
    EXPECT_EQ(registry.openForReading("SOFTWARE\\KVR\\DBServer\\POP3"), nullptr);
    // Full access cannot add to the file: a missing key opens with nothing in it.
    const auto created = registry.openOrCreate("SOFTWARE\\KVR\\DBServer\\POP3");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->value("View"), std::nullopt);
    EXPECT_EQ(registry.openForReading("SOFTWARE\\KVR\\DBServer\\POP3"), nullptr);
}

TEST_F(LegacyRegistryTest, WithoutAFileNoKeyExistsAndABadFileFailsEveryOpen) {
    ExportedRegistry none(std::nullopt);
    EXPECT_EQ(none.openForReading("SOFTWARE\\KVR\\DBServer"), nullptr);

    ExportedRegistry bad(writeExport("\"A\"=hex:01,\\"));
    // Tried twice, because the second open must report the damage again and not act as if the
    // registry were empty.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            bad.openForReading("SOFTWARE\\KVR\\DBServer");
            ADD_FAILURE() << "a cut-off file opened";
        } catch (const RegistryError& e) {
            EXPECT_NE(std::string(e.what()).find("legacy.reg\" cannot be read, line 4"),
                      std::string::npos)
                << e.what();
        }
    }
    ExportedRegistry missing(folder_.path() / "none.reg");
    // openOrCreate makes up for a missing key, but not for a named file that does not exist.
    EXPECT_THROW(missing.openOrCreate("SOFTWARE\\KVR\\DBServer"), RegistryError);
}

}  // namespace
