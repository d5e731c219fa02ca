// Exported registry files: both formats, every value type, deletions, and the clear errors of
// malformed and cut-off files.
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "platform/registry/RegFile.h"

namespace {

using platform::RegFile;
using platform::RegistryError;
using platform::RegistryType;
using platform::RegistryValue;

const std::string kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\DBServer";

// A "Windows Registry Editor Version 5.00" file as regedit writes it: UTF-16LE, BOM, CRLF.
std::string v5(const std::u16string& body) {
    return "\xFF\xFE" + kvrtest::utf16le(
                            u"Windows Registry Editor Version 5.00\r\n\r\n"
                            u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\DBServer]\r\n" +
                            body + u"\r\n");
}
std::string v5utf8(const std::string& body) {
    return "Windows Registry Editor Version 5.00\n\n[" + kKey + "]\n" + body + "\n";
}
std::string regedit4(const std::string& body) {
    return "REGEDIT4\r\n\r\n[" + kKey + "]\r\n" + body + "\r\n";
}

RegistryValue only(const std::string& bytes, const std::string& name) {
    const RegFile file = RegFile::parse(bytes, "test.reg");
    const RegFile::Values* values = file.key(kKey);
    if (values == nullptr || !values->contains(name)) {
        ADD_FAILURE() << "no value " << name;
        return {};
    }
    return values->at(name);
}

struct ValueCase {
    const char* what;
    std::string file;
    std::string name;  // folded
    RegistryType type;
    std::string text;
    std::uint32_t number;
    std::string bytes;
};

TEST(RegFile, ReadsEveryValueTypeInBothFormats) {
    const ValueCase cases[] = {
        {"escaped string, UTF-16", v5(u"\"Folder\"=\"C:\\\\Обмен \\\"OC\\\"\""), "folder",
         RegistryType::String, "C:\\Обмен \"OC\"", 0, ""},
        {"string, UTF-8", v5utf8("\"SMTPServer\"=\"почта.рф\""), "smtpserver", RegistryType::String,
         "почта.рф", 0, ""},
        {"string, Windows-1251", regedit4("\"Name\"=\"\xCF\xF0\xE8\xE2\xE5\xF2\""), "name",
         RegistryType::String, "Привет", 0, ""},
        {"default value", v5(u"@=\"main\""), "", RegistryType::String, "main", 0, ""},
        {"line breaks escaped", v5utf8("\"T\"=\"a\\nb\\r\""), "t", RegistryType::String, "a\nb\r",
         0, ""},
        {"dword", v5(u"\"TimeOutCount\"=dword:0000002a"), "timeoutcount", RegistryType::Number, "",
         42, ""},
        {"dword, all bits", regedit4("\"N\"=dword:FFFFFFFF"), "n", RegistryType::Number, "",
         0xFFFFFFFFu, ""},
        {"binary", v5(u"\"SMTPPass\"=hex:01,ff,00,7a"), "smtppass", RegistryType::Binary, "", 0,
         std::string("\x01\xFF\x00\x7A", 4)},
        {"binary over lines", v5(u"\"B\"=hex:01,02,\\\r\n  03,04,\\\r\n  05"), "b",
         RegistryType::Binary, "", 0, "\x01\x02\x03\x04\x05"},
        {"empty binary", v5utf8("\"B\"=hex:"), "b", RegistryType::Binary, "", 0, ""},
        {"expandable string, UTF-16 bytes", v5(u"\"P\"=hex(2):25,00,50,00,1f,04,25,00,00,00"), "p",
         RegistryType::ExpandString, "%PП%", 0, ""},
        {"expandable string, ANSI bytes", regedit4("\"P\"=hex(2):25,cf,25,00"), "p",
         RegistryType::ExpandString, "%П%", 0, ""},
        {"ANSI bytes that would read as UTF-8", regedit4("\"P\"=hex(2):d0,9f,00"), "p",
         RegistryType::ExpandString, "Рџ", 0, ""},
        {"string as typed hex", v5(u"\"S\"=hex(1):61,00,00,00"), "s", RegistryType::String, "a", 0,
         ""},
        {"dword as typed hex", v5(u"\"D\"=hex(4):2a,00,00,00"), "d", RegistryType::Number, "", 42,
         ""},
        {"multi-string", v5(u"\"M\"=hex(7):61,00,00,00,00,00"), "m", RegistryType::Other, "", 0,
         std::string("a\0\0\0\0\0", 6)},
        {"qword", v5(u"\"Q\"=hex(b):01,00,00,00,00,00,00,00"), "q", RegistryType::Other, "", 0,
         std::string("\x01\0\0\0\0\0\0\0", 8)},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        const RegistryValue value = only(c.file, c.name);
        EXPECT_EQ(value.type, c.type);
        EXPECT_EQ(value.text, c.text);
        EXPECT_EQ(value.number, c.number);
        EXPECT_EQ(value.bytes, c.bytes);
    }
}

TEST(RegFile, FormatIsTakenFromTheHeader) {
    EXPECT_EQ(RegFile::parse(regedit4(""), "a.reg").format(), RegFile::Format::Regedit4);
    EXPECT_EQ(RegFile::parse(v5(u""), "a.reg").format(), RegFile::Format::Version5);
    EXPECT_EQ(RegFile::parse("\xEF\xBB\xBF" + v5utf8(""), "a.reg").format(),
              RegFile::Format::Version5);
}

TEST(RegFile, KeysAndDeletionsApplyInFileOrder) {
    const RegFile file = RegFile::parse(v5utf8("; a comment\n"
                                               "\"Gone\"=\"x\"\n"
                                               "\"Kept\"=\"y\"\n"
                                               "\"gone\"=-\n"
                                               "\n"
                                               "[" +
                                               kKey +
                                               "\\SMTP]\n"
                                               "\"Port\"=dword:00000019\n"
                                               "[" +
                                               kKey +
                                               "\\SMTP\\Deep]\n"
                                               "[" +
                                               kKey +
                                               "\\POP3]\n"
                                               "[-" +
                                               kKey +
                                               "\\smtp]\n"
                                               "\"Ignored\"=\"in a deleted key\"\n"
                                               "[" +
                                               kKey + "\\Schedule]\n"),
                                        "order.reg");
    const RegFile::Values* main = file.key("hkey_local_machine\\software\\kvr\\dbserver");
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->contains("gone"));
    EXPECT_EQ(main->at("kept").text, "y");
    EXPECT_EQ(file.key(kKey + "\\SMTP"), nullptr);
    EXPECT_EQ(file.key(kKey + "\\SMTP\\Deep"), nullptr);
    ASSERT_NE(file.key(kKey + "\\POP3"), nullptr);
    EXPECT_TRUE(file.key(kKey + "\\POP3")->empty());
    EXPECT_EQ(file.keyNames(),
              (std::vector<std::string>{kKey, kKey + "\\POP3", kKey + "\\Schedule"}));
}

struct BadCase {
    const char* what;
    std::string file;
    int line;  // 0: no line
    const char* says;
};

TEST(RegFile, MalformedAndCutOffFilesAreRefusedWithFileLineAndReason) {
    const BadCase cases[] = {
        {"empty", "", 1, "empty"},
        {"no header", "[" + kKey + "]\n", 1, "first line"},
        {"old header version", "Windows Registry Editor Version 4.00\n", 1, "first line"},
        {"value before key", "REGEDIT4\n\"A\"=\"b\"\n", 2, "before the first key"},
        {"key without ]", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\X\n", 2, "closing ]"},
        {"key without name", "REGEDIT4\n[-]\n", 2, "no name"},
        {"stray text", v5utf8("Name=1"), 4, "no key, value or comment"},
        {"unclosed name", v5utf8("\"A=b"), 4, "closing quote"},
        {"unclosed text (cut off)", v5utf8("\"A\"=\"abc"), 4, "closing quote"},
        {"no =", v5utf8("\"A\" \"b\""), 4, "not followed by ="},
        {"unknown escape", v5utf8("\"A\"=\"a\\qb\""), 4, "unknown escape"},
        {"text after value", v5utf8("\"A\"=\"a\" b"), 4, "text follows"},
        {"dword not hex", v5utf8("\"A\"=dword:12g4"), 4, "dword"},
        {"dword too long", v5utf8("\"A\"=dword:123456789"), 4, "dword"},
        {"bad byte", v5utf8("\"A\"=hex:01,2,03"), 4, "\"2\""},
        {"bad type", v5utf8("\"A\"=hex(x):01"), 4, "hex(2)"},
        {"unknown value form", v5utf8("\"A\"=42"), 4, "neither"},
        {"cut inside continued value", v5utf8("\"A\"=\"x\"\n\"B\"=hex:01,02,\\"), 5,
         "ends inside this value"},
        {"cut inside a UTF-16 character", v5(u"\"A\"=\"b\"").substr(0, 81), 0, "UTF-16"},
        {"string bytes not UTF-16", v5(u"\"A\"=hex(1):61,00,62"), 4, "UTF-16"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            RegFile::parse(c.file, "legacy.reg");
            ADD_FAILURE() << "accepted";
        } catch (const RegistryError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"legacy.reg\""), std::string::npos) << message;
            if (c.line > 0) {
                EXPECT_NE(message.find(", line " + std::to_string(c.line) + ":"), std::string::npos)
                    << message;
            } else {
                EXPECT_EQ(message.find(", line "), std::string::npos) << message;
            }
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            EXPECT_NE(message.find("regedit /e"), std::string::npos) << message;
        }
    }
}

TEST(RegFile, LoadReadsTheFileAndNamesAFileThatCannotBeOpened) {
    const kvrtest::ScratchFolder folder;
    const auto path = folder.write("legacy.reg", v5(u"\"A\"=dword:00000007"));
    EXPECT_EQ(RegFile::load(path).key(kKey)->at("a").number, 7u);
    try {
        RegFile::load(folder.path() / "missing.reg");
        ADD_FAILURE() << "a missing file loaded";
    } catch (const RegistryError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.reg\" cannot be opened"), std::string::npos)
            << e.what();
    }
}

}  // namespace
