// The string table and the translator over language files.
#include <gtest/gtest.h>

#include <set>

#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "platform/encoding/Cp1251.h"
#include "platform/ini/IniFile.h"
#include "platform/system/ProgramFolder.h"
#include "support/TestFolder.h"

namespace {

using lang::TTranslator;

// Runs the translator over language files written into a scratch folder and checks which files it
// lists and which texts it puts in force. The usual path is to write files, call LoadLanguageList
// with the base name, then SelectLanguage with an id, and read the global text variables in lang.
// Those variables and the program folder are shared by the whole process, so the fixture sets the
// folder before each test and restores the built-in texts before and after it. File changes made
// after a scan need another LoadLanguageList to show in the list.
class TranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        lang::restoreBuiltInTexts();
        platform::setProgramFolder(folder.path());
    }
    void TearDown() override { lang::restoreBuiltInTexts(); }

    // The title block comes first and must end with a line break, or the [WORDS] header would run
    // into its last line. An empty words argument still leaves the section header in the file.
    void language(const std::string& name, const std::string& title, const std::string& words) {
        folder.write(name, title + "[WORDS]\r\n" + words);
    }
    // The id is a string so that a test can also write one that isn't a number, such as "x12".
    static std::string title(const std::string& name, const std::string& id) {
        return "[TITLE]\r\nrstrLangName=" + name + "\r\nrstrLangId=" + id + "\r\n";
    }
    // Returns a set, so comparisons don't depend on the order in which files were found. File and
    // language name are joined as "ZADADAdido_de.ini|Deutsch". Equal entries would merge here, so
    // tests that care about the count check Languages().size() as well.
    std::set<std::pair<QString, int>> listed(const TTranslator& t) const {
        std::set<std::pair<QString, int>> out;
        for (const auto& info : t.Languages()) {
            out.insert({info.FileName + "|" + info.LangName, info.LangId});
        }
        return out;
    }

    kvrtest::TestFolder folder;
};

TEST_F(TranslatorTest, TableHasEveryIdOnceWithItsBuiltInText) {
    const auto table = lang::stringTable();
    ASSERT_GT(table.size(), lang::kDefinedEntries);
    std::set<std::string> ids;
    for (const auto& entry : table) {
        // insert reports false in second when the id is already there, which is how a duplicate
        // shows.
        EXPECT_TRUE(ids.insert(entry.id).second) << "duplicate id " << entry.id;
        // The language template is written in Windows-1251, so each built-in text has to be
        // convertible to it.
        EXPECT_TRUE(platform::utf8ToCp1251(entry.builtIn).has_value())
            << entry.id << " has a text Windows-1251 cannot hold";
    }
    // These three pin the borders of the table: the first entry, the last defined one at
    // kDefinedEntries - 1, and the first of the console's own at kDefinedEntries. An entry added
    // to the defined part moves the last two.
    EXPECT_EQ(std::string(table.front().id), "rstrMainCaption");
    EXPECT_EQ(std::string(table[lang::kDefinedEntries - 1].id), "vrstrSaveToBackup");
    EXPECT_EQ(std::string(table[lang::kDefinedEntries].id), "rstrdmMainSchemeNotIdentifier");

    // Pairs each global variable with its exact text, which also ties the variables to the right
    // entries. Blanks at the ends count, and the text with a line break has \n before \r.
    const std::pair<QString*, const char*> quoted[] = {
        {&lang::rstrMainCaption, "KVR OC Администратор"},
        {&lang::vrstrConByScheme, "Соединение по схеме \"%s\""},
        {&lang::rstrServerName, "Сервер: "},
        {&lang::rstrDBConnectError, "Ошибка соединения с базой: "},
        {&lang::rstrrgClientsType, "  Типы клиентов  "},
        {&lang::rstrrgChecks, "  Выделение  "},
        {&lang::rstrLegend, " Обозначения "},
        {&lang::vrstrPrevious, "Предудыщий"},
        {&lang::rstrfmEditbtnOK, "ОK"},
        {&lang::vrstrOK, "ОК"},
        {&lang::rstrlblOCHttpServer, "Прием данных по http\n\rKVR OC HTTP Server:"},
        {&lang::vrstrNoPriveledgesEx,
         "Не достаточно привелегий для подключения к БД (используйте для подключения к БД "
         "пользователя kvr_user)"},
    };
    for (const auto& [entry, text] : quoted) {
        EXPECT_EQ(entry->toStdString(), text);
    }
}

TEST_F(TranslatorTest, ListsOnlyLanguageFilesWithATitle) {
    language("ZADADAdido_de.ini", title("Deutsch", "7"), "");
    language("zadadadido_UK.INI", title("Українська", "34"), "");  // the mask ignores case
    // Stored in Windows-1251, unlike its neighbours in UTF-8; its name must still come out right
    // in the list.
    folder.write("ZADADAdido_cp.ini", *platform::utf8ToCp1251(title("Беларуская", "35")));
    // A name is enough to be listed: a missing id, or one that isn't a number as in the next file,
    // is listed as 0.
    language("ZADADAdido_noid.ini", "[TITLE]\r\nrstrLangName=Без номера\r\n", "");
    language("ZADADAdido_badid.ini", title("Bad", "x12"), "");
    // From here on nothing may be listed: no title, binary content, one huge line, the base name
    // without a suffix, another base name, another extension, and a directory with a matching
    // name.
    folder.write("ZADADAdido_words.ini", "[WORDS]\r\nrstrMainCaption=No title\r\n");
    // The explicit length keeps the zero bytes. Built from the literal alone, the string would end
    // at its first byte and the file would be empty.
    folder.write("ZADADAdido_garbage.ini", std::string("\x00\x01\xff\xfe[TITLE\x00]", 11));
    folder.write("ZADADAdido_long.ini", std::string(2'000'000, 'z') + "\n");
    language("ZADADAdido.ini", title("Settings", "1"), "");
    language("Other_en.ini", title("Other", "9"), "");
    language("ZADADAdido_x.txt", title("Text", "9"), "");
    std::filesystem::create_directory(folder.file("ZADADAdido_dir.ini"));

    TTranslator translator;
    translator.LoadLanguageList("ZADADAdido");
    const std::set<std::pair<QString, int>> expected = {
        {"ZADADAdido_de.ini|Deutsch", 7},     {"zadadadido_UK.INI|Українська", 34},
        {"ZADADAdido_cp.ini|Беларуская", 35}, {"ZADADAdido_noid.ini|Без номера", 0},
        {"ZADADAdido_badid.ini|Bad", 0},
    };
    EXPECT_EQ(listed(translator), expected);

    // A second scan replaces the list.
    std::filesystem::remove(folder.file("ZADADAdido_de.ini"));
    translator.LoadLanguageList("ZADADAdido");
    // Five were listed and one was removed. A scan that added to the old list would give 5 + 4 =
    // 9.
    EXPECT_EQ(translator.Languages().size(), 4);
}

TEST_F(TranslatorTest, NoLanguageFilesLeavesTheBuiltInTexts) {
    TTranslator translator;
    translator.LoadLanguageList("ZADADAdido");
    EXPECT_TRUE(translator.Languages().isEmpty());
    // Selecting an id with no file is not an error for the caller: NoFile() reports it and the
    // texts stay as they were.
    translator.SelectLanguage(9);
    EXPECT_TRUE(translator.NoFile());
    EXPECT_EQ(lang::rstrMainCaption, "KVR OC Администратор");
}

TEST_F(TranslatorTest, EnglishFileCoversEveryIdAndSwitchesTheTexts) {
    folder.copyFromBin("ZADADAdido_en.ini");
    const platform::IniFile english(folder.file("ZADADAdido_en.ini"));
    for (const auto& entry : lang::stringTable()) {
        const auto text = english.readValue("WORDS", entry.id);
        ASSERT_TRUE(text.has_value()) << entry.id << " missing from the English file";
        EXPECT_FALSE(text->empty()) << entry.id;
        // Compares the number of percent signs, since the texts are filled with values at run
        // time. The built-in "Соединение по схеме \"%s\"" has one, so its English text must have
        // one as well.
        EXPECT_EQ(QString::fromStdString(*text).count('%'),
                  QString::fromUtf8(entry.builtIn).count('%'))
            << entry.id << ": placeholders differ";
    }

    TTranslator translator;
    translator.LoadLanguageList("ZADADAdido");
    ASSERT_EQ(translator.Languages().size(), 1);
    EXPECT_EQ(translator.Languages()[0].LangName, "English");
    EXPECT_EQ(translator.Languages()[0].LangId, 9);
    translator.SelectLanguage(9);
    EXPECT_FALSE(translator.NoFile());
    EXPECT_EQ(lang::rstrMainCaption, "KVR OC Administrator");
    EXPECT_EQ(lang::vrstrCancel, "Cancel");
    // Leading and trailing blanks belong to the text, so reading the file must not trim them.
    EXPECT_TRUE(lang::rstrrgClientsType.startsWith("  ") && lang::rstrrgClientsType.endsWith("  "));
}

TEST_F(TranslatorTest, MissingIdsKeepTheTextInForce) {
    // Covers three kinds of line: ids with a text, a known id with an empty text, and a key that
    // is not in the table and has no effect.
    language("ZADADAdido_a.ini", title("A", "7"),
             "rstrMainCaption=Titel A\r\nvrstrYes=Ja\r\nvrstrNo=\r\nnotAnId=ignored\r\n");
    language("ZADADAdido_b.ini", title("B", "12"), "rstrMainCaption=Titre B\r\n");
    TTranslator translator;
    translator.LoadLanguageList("ZADADAdido");

    translator.SelectLanguage(7);
    EXPECT_EQ(lang::rstrMainCaption, "Titel A");
    EXPECT_EQ(lang::vrstrYes, "Ja");
    EXPECT_EQ(lang::vrstrNo, "");  // present and empty: an empty text
    // The file has no vrstrCancel, so the built-in text is still in force.
    EXPECT_EQ(lang::vrstrCancel, "Отмена");

    translator.SelectLanguage(12);
    EXPECT_EQ(lang::rstrMainCaption, "Titre B");
    EXPECT_EQ(lang::vrstrYes, "Ja");  // not the built-in text: the one in force before

    // An id without a file, or a file that vanished: nothing changes.
    translator.SelectLanguage(99);
    EXPECT_TRUE(translator.NoFile());
    EXPECT_EQ(lang::rstrMainCaption, "Titre B");
    // Removed without a new scan: id 7 was listed while the file existed, and the failure only
    // comes up when it is selected.
    std::filesystem::remove(folder.file("ZADADAdido_a.ini"));
    translator.SelectLanguage(7);
    EXPECT_TRUE(translator.NoFile());
    EXPECT_EQ(lang::rstrMainCaption, "Titre B");
}

// Two files share id 7, and the order in which a folder lists them isn't fixed. The test therefore
// takes its expected text from the translator's own list instead of assuming an order.
TEST_F(TranslatorTest, TheLastListedFileOfAnIdWins) {
    language("ZADADAdido_one.ini", title("One", "7"), "rstrMainCaption=one\r\n");
    language("ZADADAdido_two.ini", title("Two", "7"), "rstrMainCaption=two\r\n");
    language("ZADADAdido_ru.ini", title("Russian file", "25"), "rstrMainCaption=из файла\r\n");
    TTranslator translator;
    translator.LoadLanguageList("ZADADAdido");
    QString last;
    for (const auto& info : translator.Languages()) {
        if (info.LangId == 7) {
            // Each match overwrites the one before, so last ends as the text of the final entry
            // with id 7: if the list has one and then two, it is "two".
            last = info.FileName == "ZADADAdido_one.ini" ? "one" : "two";
        }
    }
    translator.SelectLanguage(7);
    EXPECT_EQ(lang::rstrMainCaption, last);
    // 25 is the id the language template carries for the built-in Russian texts. A file with that
    // id is still read and replaces them.
    translator.SelectLanguage(25);
    EXPECT_EQ(lang::rstrMainCaption, "из файла");
}

TEST_F(TranslatorTest, ListsTheShippedFilesThenTheOperatorsOwn) {
    // An installed copy: the English file beside the executable, the operator's files (one of
    // them a corrected English file) in the settings folder.
    const kvrtest::TestFolder shipped;
    shipped.copyFromBin("ZADADAdido_en.ini");
    shipped.write("ZADADAdido_fr.ini", title("Français", "12") + "[WORDS]\r\nvrstrYes=Oui\r\n");
    language("ZADADAdido_de.ini", title("Deutsch", "7"), "vrstrYes=Ja\r\n");
    language("zadadadido_EN.INI", title("English (site)", "9"), "rstrMainCaption=Our console\r\n");
    // The settings folder is given first, yet its files are listed last. For the same file name,
    // compared without case, the operator's copy wins.
    platform::setProgramFolders({folder.path(), shipped.path()});

    TTranslator translator;
    translator.LoadLanguageList("ZADADAdido");
    // Four files but three entries: the operator's zadadadido_EN.INI stands in for the shipped
    // ZADADAdido_en.ini instead of being added to it.
    ASSERT_EQ(translator.Languages().size(), 3);
    EXPECT_EQ(translator.Languages()[2].FileName, "ZADADAdido_de.ini");  // the settings folder last
    const std::set<std::pair<QString, int>> expected = {
        {"zadadadido_EN.INI|English (site)", 9},
        {"ZADADAdido_fr.ini|Français", 12},
        {"ZADADAdido_de.ini|Deutsch", 7},
    };
    EXPECT_EQ(listed(translator), expected);

    translator.SelectLanguage(12);
    EXPECT_EQ(lang::vrstrYes, "Oui");
    translator.SelectLanguage(7);
    EXPECT_EQ(lang::vrstrYes, "Ja");
    translator.SelectLanguage(9);
    EXPECT_EQ(lang::rstrMainCaption, "Our console");

    // Without its own English file the operator gets the shipped one.
    std::filesystem::remove(folder.file("zadadadido_EN.INI"));
    // The scan has to be repeated, because the list still names the removed file. Now the shipped
    // English file is no longer hidden, and its caption replaces "Our console".
    translator.LoadLanguageList("ZADADAdido");
    translator.SelectLanguage(9);
    EXPECT_EQ(lang::rstrMainCaption, "KVR OC Administrator");
}

TEST_F(TranslatorTest, ReadsWindows1251AndUtf8Files) {
    // The conversion gives an optional that is empty if a character has no place in Windows-1251;
    // title and word here both fit, so it can be dereferenced.
    folder.write("ZADADAdido_cp.ini",
                 *platform::utf8ToCp1251(title("Тест", "50") + "[WORDS]\r\nvrstrYes=Ага\r\n"));
    language("ZADADAdido_utf.ini", title("Тест2", "51"), "vrstrYes=Угу\r\n");
    TTranslator translator;
    // Neither this call nor SelectLanguage is told an encoding, so it has to be worked out for
    // each file. Two ids let one translator read both kinds in a row.
    translator.LoadLanguageList("ZADADAdido");
    translator.SelectLanguage(50);
    EXPECT_EQ(lang::vrstrYes, "Ага");
    translator.SelectLanguage(51);
    EXPECT_EQ(lang::vrstrYes, "Угу");
}

}  // namespace
