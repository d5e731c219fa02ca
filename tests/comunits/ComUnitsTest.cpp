// The shared resources of the window code: locale texts, colours, the image library,
// the debug switch and the phrase capture message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>

#include "comunits/uBaseFormSettings.h"
#include "comunits/uComFunctions.h"
#include "comunits/uCommonTexts.h"
#include "comunits/uPhraseCapture.h"
#include "comunits/uProcessObjects.h"
#include "comunits/uSchemeList.h"
#include "comunits/uSharedColours.h"
#include "comunits/uSortOrderStore.h"
#include "comunits/uUnsavedSettings.h"
#include "platform/system/PlatformRegistry.h"
#include "platform/system/ProgramFolder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/Unprivileged.h"
#include "support/WithLocale.h"

namespace {

using kvrtest::WithLocale;

// Languages 34 and 35 are treated like 25 and get the Russian text; the other ids here, including
// the unknown 0, count as 9. An empty English text gives the Russian one even under 9, so a
// missing translation never shows as a blank.
TEST(LocalizedText, ChoosesByTheLocale) {
    struct Case {
        int locale;
        const char* english;
        const char* expected;
    };
    const Case cases[] = {
        {25, "Scheme is not defined!", "Схема не определена!"},
        {34, "Scheme is not defined!", "Схема не определена!"},
        {35, "Scheme is not defined!", "Схема не определена!"},
        {9, "Scheme is not defined!", "Scheme is not defined!"},
        {7, "Scheme is not defined!", "Scheme is not defined!"},
        {0, "Scheme is not defined!", "Scheme is not defined!"},
        {9, "", "Схема не определена!"},
    };
    for (const Case& c : cases) {
        WithLocale locale(c.locale);
        // Spells out the same folding: 34, 35 and 25 give 25, anything else in the table gives 9.
        EXPECT_EQ(comunits::LocaleLangId(),
                  c.locale == 34 || c.locale == 35 ? 25 : (c.locale == 25 ? 25 : 9));
        EXPECT_EQ(comunits::LocalizedText(QString::fromUtf8("Схема не определена!"),
                                          QString::fromUtf8(c.english)),
                  QString::fromUtf8(c.expected))
            << "locale " << c.locale;
    }
}

// The encoding after the dot plays no part in the result, and the C locale counts as English. An
// unknown language gives 0, which leaves the choice of a fallback to the caller.
TEST(LocalizedText, LocaleNamesMapToLanguageIds) {
    EXPECT_EQ(platform::languageIdOfLocaleName("ru_RU.UTF-8"), 25);
    EXPECT_EQ(platform::languageIdOfLocaleName("uk_UA"), 34);
    EXPECT_EQ(platform::languageIdOfLocaleName("be_BY.UTF-8"), 35);
    EXPECT_EQ(platform::languageIdOfLocaleName("en_GB.UTF-8"), 9);
    EXPECT_EQ(platform::languageIdOfLocaleName("C.UTF-8"), 9);
    EXPECT_EQ(platform::languageIdOfLocaleName("xx_YY"), 0);
}

TEST(HasNonAsciiChar, FindsRussianLabels) {
    EXPECT_FALSE(comunits::HasNonAsciiChar("CLIENT_ID"));
    EXPECT_FALSE(comunits::HasNonAsciiChar(""));
    EXPECT_TRUE(comunits::HasNonAsciiChar(QString::fromUtf8("Имя")));
    // The sign and the accented letter below are not Cyrillic and still count, so the function
    // tests for characters outside ASCII and not for Russian ones.
    EXPECT_TRUE(comunits::HasNonAsciiChar(QString::fromUtf8("№")));
    EXPECT_TRUE(comunits::HasNonAsciiChar(QString::fromUtf8("caf\u00e9")));
}

TEST(SharedColours, SecondColourIsLightenedOnlyBelowLuminance214) {
    // Windows' own conversion: button face 240,240,240 has luminance 226 and stays.
    EXPECT_EQ(comunits::ColorRGBToHLS(QColor(240, 240, 240)).luminance, 226);
    auto colours = comunits::MakeSharedColours(QColor(240, 240, 240));
    EXPECT_EQ(colours[0], QColor(240, 240, 240));
    EXPECT_EQ(colours[1], QColor(240, 240, 240));

    const QColor classic(212, 208, 200);  // the older grey button face, luminance 194
    ASSERT_EQ(comunits::ColorRGBToHLS(classic).luminance, 194);
    colours = comunits::MakeSharedColours(classic);
    EXPECT_EQ(colours[0], classic);
    EXPECT_EQ(colours[2], classic);
    const auto lightened = comunits::ColorRGBToHLS(colours[1]);
    // Lightening adds 19 to the luminance: 194 becomes 213 here, and 213 becomes 232 below. One
    // unit of tolerance covers the way through RGB and back.
    EXPECT_NEAR(lightened.luminance, 213, 1);
    EXPECT_NEAR(lightened.hue, comunits::ColorRGBToHLS(classic).hue, 5);  // integer rounding

    // Luminance 213 is raised, 214 is not.
    const QColor grey213 = comunits::ColorHLSToRGB({160, 213, 0});
    EXPECT_EQ(comunits::ColorRGBToHLS(comunits::LightenedColour(grey213)).luminance, 232);
    const QColor grey214 = comunits::ColorHLSToRGB({160, 214, 0});
    EXPECT_EQ(comunits::LightenedColour(grey214), grey214);
}

TEST(CommonTexts, SourceTableHasItsIds) {
    EXPECT_EQ(comunits::common::CommonSourceText(98), "16711680");
    EXPECT_EQ(comunits::common::CommonSourceText(101),
              QString::fromUtf8("Ошибка с сообщением: \"%s\""));
    EXPECT_EQ(comunits::common::CommonSourceText(145), QString::fromUtf8("Квартал"));
    // An id without a text also yields an empty string, so a caller who has to know whether the id
    // exists must ask HasCommonSourceText.
    EXPECT_FALSE(comunits::common::HasCommonSourceText(120));
    EXPECT_TRUE(comunits::common::CommonSourceText(120).isEmpty());
}

class ProgramFolderCase : public ::testing::Test {
protected:
    // Points the process-wide program folder at this test's temporary folder, so that code which
    // asks for it finds the files written here.
    void SetUp() override { platform::setProgramFolder(folder.path()); }
    kvrtest::TestFolder folder;
};

TEST_F(ProgramFolderCase, DebugSwitchFollowsSettingsIni) {
    // One object serves all three checks while the file appears and changes beneath it. A value
    // remembered from the first call would fail the second check.
    comunits::ProcessObjects objects(folder.qpath());
    EXPECT_FALSE(objects.debugSwitchOn());  // no Settings.ini at all
    folder.write("Settings.ini", "[DBG_SETTINGS]\r\nCAN=1\r\n");
    EXPECT_TRUE(objects.debugSwitchOn());  // read on each use
    folder.write("Settings.ini", "[DBG_SETTINGS]\r\nCAN=0\r\n");
    EXPECT_FALSE(objects.debugSwitchOn());
}

TEST_F(ProgramFolderCase, PhraseCaptureNamesTheLibraryWhenPresent) {
    // A missing library is an ordinary case and gives an empty optional, not an empty message.
    EXPECT_FALSE(comunits::PhraseCaptureMessage(folder.qpath()).has_value());
    folder.write("DBG.dll", "");
    const auto message = comunits::PhraseCaptureMessage(folder.qpath());
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message,
              QString::fromUtf8("Библиотека \"%1/DBG.dll\" загружена").arg(folder.qpath()));
}

TEST_F(ProgramFolderCase, ResourceLibraryLoadsWhenPresentAndStaysQuietWhenMissing) {
    {
        comunits::ProcessObjects objects(folder.qpath());  // no library in this folder
        EXPECT_FALSE(objects.resourceLibrary().IsLoaded());
        // Asking for a picture without a library is allowed and gives a null pixmap, so callers
        // need no check of their own before the call.
        EXPECT_TRUE(objects.resourceLibrary().Bitmap(53).isNull());
    }
    {
        comunits::ProcessObjects objects(QString::fromStdU16String(kvrtest::binDir().u16string()));
        auto& library = objects.resourceLibrary();
        ASSERT_TRUE(library.IsLoaded());
        for (int id : {1,  2,  3,   4,   5,   6,   7,   8,   9,   10,  11,  12, 51,
                       52, 53, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110}) {
            const QImage image = library.Bitmap(id).toImage();
            // Stops here for a missing picture, since a null image has no pixels to scan and would
            // be reported as blank instead of missing.
            ASSERT_FALSE(image.isNull()) << "bitmap " << id;
            bool drawn = false;
            for (int y = 0; y < image.height() && !drawn; ++y) {
                for (int x = 0; x < image.width() && !drawn; ++x) {
                    // One pixel that is not fully transparent is enough, and both loops stop at
                    // it. This catches pictures that load with the right size but show nothing.
                    drawn = qAlpha(image.pixel(x, y)) > 0;
                }
            }
            EXPECT_TRUE(drawn) << "bitmap " << id << " is blank";
        }
        EXPECT_TRUE(library.Bitmap(999).isNull());
        EXPECT_FALSE(library.Glyph(51).isNull());
    }
    // A file of that name that is no library is not reported either.
    folder.write("libDKLRes.so", "not a library");
    comunits::ProcessObjects objects(folder.qpath());
    // The file exists but cannot be loaded. The outcome is the same as for a missing one: no
    // exception, and the library simply counts as not loaded.
    EXPECT_FALSE(objects.resourceLibrary().IsLoaded());
}

}  // namespace

namespace {

TEST(SortOrderStore, OrdersPerNameAndExecutable) {
    kvrtest::TestFolder folder;
    platform::IniFile file(folder.file("DudEravGFG.INI"));
    comunits::TSortOrderStore store(file, "ZADADAdido");
    // With no file yet, orders count as saved. The switch has to be turned off explicitly, as the
    // end of this test does.
    EXPECT_TRUE(store.IsOrderSaved("vardomex5"));
    EXPECT_FALSE(store.ReadOrder("vardomex5", "q").has_value());
    EXPECT_FALSE(store.ReadDefaultOrder("vardomex5", "q").has_value());

    // The scheme is written in capitals in the section name, while executable and query keep their
    // case. The default order shares the section with the user's order and differs by the _def
    // suffix, so neither overwrites the other.
    store.WriteDefaultOrder("kvr", "dmMain.oqNoLNR.1A2B", "CLIENT_ID");
    store.WriteOrder("kvr", "dmMain.oqNoLNR.1A2B", "CLIENT_NAME DESC");
    EXPECT_EQ(folder.read("DudEravGFG.INI"),
              "[KVR/ZADADAdido/OrderBy]\r\ndmMain.oqNoLNR.1A2B_def=CLIENT_ID\r\n"
              "dmMain.oqNoLNR.1A2B=CLIENT_NAME DESC\r\n");
    // Names that differ only in case share their section.
    EXPECT_EQ(store.ReadOrder("KVR", "dmMain.oqNoLNR.1A2B").value_or(""), "CLIENT_NAME DESC");
    EXPECT_EQ(store.ReadDefaultOrder("Kvr", "dmMain.oqNoLNR.1A2B").value_or(""), "CLIENT_ID");
    // An empty order is an order.
    store.WriteOrder("kvr", "empty", "");
    // The fallback is "?" so that a stored empty order can be told from a missing one, which would
    // give "?" here.
    EXPECT_EQ(store.ReadOrder("kvr", "empty").value_or("?"), "");

    comunits::TSortOrderStore renamed(file, "Other");
    // The executable's name is part of the section, so a program under another name does not see
    // these orders even in the same file.
    EXPECT_FALSE(renamed.ReadOrder("kvr", "dmMain.oqNoLNR.1A2B").has_value());

    store.DeleteDefaultOrder("kvr", "dmMain.oqNoLNR.1A2B");
    store.DeleteOrder("kvr", "dmMain.oqNoLNR.1A2B");
    // Deleting removes the key and does not leave an empty value, which would count as a stored
    // order.
    EXPECT_FALSE(store.ReadOrder("kvr", "dmMain.oqNoLNR.1A2B").has_value());
    EXPECT_FALSE(store.ReadDefaultOrder("kvr", "dmMain.oqNoLNR.1A2B").has_value());

    // The switch has a section of its own, again with the scheme in capitals, and is read when
    // asked: the store was made long before this write.
    file.writeBool("VARDOMEX5_ORDERBY", "SAVE", false);
    EXPECT_FALSE(store.IsOrderSaved("vardomex5"));
}

TEST(UnsavedSettings, EachActionTellsOnceWhatWasNotSavedAndWhy) {
    kvrtest::TestFolder folder;
    kvrtest::ScriptedDialogs dialogs;
    const auto dir = folder.file("program");
    // The settings get a folder of their own inside the temporary one, so write permission can be
    // taken away from it without touching the rest.
    std::filesystem::create_directory(dir);
    platform::IniFile file(dir / "ZADADAdido.ini");
    comunits::TSchemeList schemes(file);
    // Both schemes are stored while the folder is still writable. They are the state that must be
    // found unchanged at the end.
    schemes.AddScheme("A", true);
    schemes.AddScheme("B", false);
    const QString path = QString::fromStdString(file.path().string());
    ::chmod(dir.c_str(), 0555);
    {
        // Root is not bound by permission bits, so under that user the writes would succeed and
        // nothing would be reported. The guard covers just the block in which the writes must
        // fail.
        kvrtest::ObeyFilePermissions obey;
        // One action, three failed writes: one message.
        dialogs->answerMessage(comunits::ModalResult::OK);
        schemes.SetActiveScheme("C");
        ASSERT_EQ(dialogs->messages().size(), 1);
        EXPECT_EQ(dialogs->messages()[0].text,
                  "Эти настройки не сохранены, в файле остались прежние значения:\n\"" + path +
                      "\": [SCHEMES] A, [SCHEMES] C (Permission denied)\n"
                      "Разрешите этому пользователю запись в файл и его папку и повторите "
                      "действие.");
        EXPECT_EQ(dialogs->messages()[0].kind, comunits::MsgKind::Warning);
        // Actions inside an action report with the outer one.
        {
            // While this object lives, the two actions below add their failures to it and stay
            // silent. The message appears when it is destroyed at the closing brace, so the answer
            // has to be queued before that point.
            comunits::TUnsavedSettings outer;
            schemes.SetActiveScheme("B");
            schemes.DeleteScheme("A");
            EXPECT_EQ(dialogs->messages().size(), 1);
            dialogs->answerMessage(comunits::ModalResult::OK);
        }
        ASSERT_EQ(dialogs->messages().size(), 2);
        // Both actions end up in one list, with scheme A named once, and the failures already told
        // in the first message are not repeated.
        EXPECT_TRUE(dialogs->messages()[1].text.contains("[SCHEMES] A, [SCHEMES] B (Permission"));
        // A write outside any action is told at once.
        dialogs->answerMessage(comunits::ModalResult::OK);
        schemes.AddScheme("D", false);
        EXPECT_EQ(dialogs->messages().size(), 3);
    }
    ::chmod(dir.c_str(), 0755);
    // None of the failed changes may linger: C and D are absent, A is not deleted and is still the
    // active scheme.
    EXPECT_EQ(schemes.Names(), QStringList({"A", "B"}));
    EXPECT_EQ(schemes.GetActiveScheme(), "A");
}

TEST(UnsavedSettings, MessageGroupsByFileAndReason) {
    using F = comunits::TUnsavedSettings::Failure;
    const auto full = std::make_error_code(std::errc::no_space_on_device);
    const auto denied = std::make_error_code(std::errc::permission_denied);
    // Four failures become two lines, one per file and reason, in order of first appearance. The
    // repeated entry a is listed once. Advice follows after all the files, one sentence for each
    // reason.
    const QString text = comunits::TUnsavedSettings::MessageText({
        F{"/p/DudEravGFG.INI", full, "[KVR/x/OrderBy] a"},
        F{"/p/DudEravGFG.INI", full, "[KVR/x/OrderBy] b"},
        F{"/p/DudEravGFG.INI", full, "[KVR/x/OrderBy] a"},
        F{"/p/ZADADAdido.ini", denied, "[CONNECTION] user"},
    });
    EXPECT_EQ(
        text,
        "Эти настройки не сохранены, в файле остались прежние значения:\n"
        "\"/p/DudEravGFG.INI\": [KVR/x/OrderBy] a, [KVR/x/OrderBy] b (No space left on device)\n"
        "\"/p/ZADADAdido.ini\": [CONNECTION] user (Permission denied)\n"
        "Освободите место на диске с этим файлом и повторите действие.\n"
        "Разрешите этому пользователю запись в файл и его папку и повторите действие.");
}

}  // namespace
