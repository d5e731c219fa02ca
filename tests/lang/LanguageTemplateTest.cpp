// The program writes a language template without opening a window.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>

#include "lang/StringTable.h"
#include "platform/encoding/Cp1251.h"
#include "platform/ini/IniFile.h"
#include "support/TestFolder.h"

namespace {

using lang::StringEntry;

QString program() {
    return QString::fromStdU16String((kvrtest::binDir() / "ZADADAdido").u16string());
}

// Runs the program to write the template of the built-in texts.
void writeTemplate(const kvrtest::TestFolder& folder, const std::filesystem::path& out) {
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // needs no display at all
    process.setProcessEnvironment(env);
    process.start(program(), {QStringLiteral("--config-dir"), folder.qpath(),
                              QStringLiteral("--write-language-template"),
                              QString::fromStdU16String(out.u16string())});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// The placeholders of a text in order, as lang::Format fills them.
std::string placeholders(const std::string& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%') {
            out += text[++i];
        }
    }
    return out;
}

TEST(LanguageTemplate, ProgramWritesEveryIdInTableOrderWithBuiltInTexts) {
    kvrtest::TestFolder folder;
    const auto out = folder.file("template.ini");
    ASSERT_NO_FATAL_FAILURE(writeTemplate(folder, out));

    const platform::IniFile file(out);
    EXPECT_EQ(file.readInteger("TITLE", "rstrLangId", 0), 25);
    EXPECT_EQ(file.readString("TITLE", "rstrLangName", ""), "Русский");
    const auto keys = file.readSection("WORDS");
    const auto table = lang::stringTable();
    ASSERT_EQ(table.size(), keys.size());
    ASSERT_GT(table.size(), lang::kDefinedEntries);
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(keys[i], table[i].id) << "position " << i;
    }
    // Built-in texts as they stand, blanks included; the file itself is Windows-1251.
    EXPECT_EQ(file.readString("WORDS", "rstrrgClientsType", ""), "  Типы клиентов  ");
    EXPECT_EQ(file.readString("WORDS", "rstrLegend", ""), " Обозначения ");
    EXPECT_EQ(file.readString("WORDS", "vrstrConByScheme", ""), "Соединение по схеме \"%s\"");
    EXPECT_EQ(file.readString("WORDS", "rstrfmEditbtnOK", ""), "ОK");
    EXPECT_EQ(file.encoding(), platform::TextEncoding::Cp1251);
    // The one text with a line break is written on one line.
    EXPECT_EQ(file.readString("WORDS", "rstrlblOCHttpServer", ""),
              "Прием данных по http KVR OC HTTP Server:");
}

// The console's own texts follow the defined table: a translator finds them in the template,
// and the English file gives each an English text with the same placeholders.
TEST(LanguageTemplate, OwnTextsAreInTheTemplateAndTheEnglishFile) {
    kvrtest::TestFolder folder;
    const auto out = folder.file("template.ini");
    ASSERT_NO_FATAL_FAILURE(writeTemplate(folder, out));
    const platform::IniFile templ(out);
    const platform::IniFile english(kvrtest::binDir() / "ZADADAdido_en.ini");
    const auto keys = templ.readSection("WORDS");
    const auto table = lang::stringTable();
    ASSERT_GT(table.size(), lang::kDefinedEntries);
    for (size_t i = lang::kDefinedEntries; i < table.size(); ++i) {
        const StringEntry& entry = table[i];
        SCOPED_TRACE(entry.id);
        ASSERT_LT(i, keys.size());
        EXPECT_EQ(keys[i], entry.id);
        EXPECT_EQ(templ.readString("WORDS", entry.id, ""), entry.builtIn);
        const auto text = english.readValue("WORDS", entry.id);
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(*text, entry.builtIn);
        EXPECT_TRUE(
            std::all_of(text->begin(), text->end(), [](char c) { return c > 0 && c < 127; }));
        EXPECT_EQ(placeholders(*text), placeholders(entry.builtIn));
    }
}

// With a language stored in the settings, the template holds that language's texts: a
// translator brings a translation up to date from it.
TEST(LanguageTemplate, ProgramWritesTheTextsOfTheStoredLanguage) {
    kvrtest::TestFolder folder;
    folder.copyFromBin("ZADADAdido_en.ini");
    folder.write("ZADADAdido.ini", "[LANG_REFERENCE]\r\nCurrentLanguageId=9\r\n");
    const auto out = folder.file("template.ini");
    ASSERT_NO_FATAL_FAILURE(writeTemplate(folder, out));
    const platform::IniFile file(out);
    const platform::IniFile english(folder.file("ZADADAdido_en.ini"));
    EXPECT_EQ(file.readInteger("TITLE", "rstrLangId", 0), 9);
    EXPECT_EQ(file.readString("TITLE", "rstrLangName", ""), "English");
    for (const char* id : {"rstrMainCaption", "vrstrConByScheme", "rstrConnectionLost"}) {
        EXPECT_EQ(file.readString("WORDS", id, ""), english.readString("WORDS", id, "-")) << id;
    }
    EXPECT_EQ(file.readSection("WORDS").size(), lang::stringTable().size());
}

TEST(LanguageTemplate, UnwritableTargetFails) {
    kvrtest::TestFolder folder;
    folder.write("file", "x");
    const int code = QProcess::execute(
        program(), {QStringLiteral("--config-dir"), folder.qpath(),
                    QStringLiteral("--write-language-template"),
                    QString::fromStdU16String(folder.file("file/sub.ini").u16string())});
    EXPECT_EQ(code, 1);
}

}  // namespace
