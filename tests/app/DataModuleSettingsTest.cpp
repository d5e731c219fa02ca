// The data module's settings file, language start-up and the scheme run; no server needed.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "app/UDataModule.h"
#include "app/USchemeRun.h"
#include "comunits/uProcessObjects.h"
#include "comunits/uQueryOrders.h"
#include "comunits/uShemaForm.h"
#include "lang/StringTable.h"
#include "platform/system/ProgramFolder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/WindowCase.h"

namespace {

class DataModuleSettings : public kvrtest::WindowCase {
protected:
    // Opens the settings file afresh on each call, in the same test folder the data module works
    // in.
    platform::IniFile ini() const { return platform::IniFile(folder.file("ZADADAdido.ini")); }
};

TEST_F(DataModuleSettings, FreshFileGetsDefaults) {
    {
        // The inner block ends the data module's life before the file is read, so the checks below
        // see what it left on disk.
        app::TdmMain dm;
        EXPECT_EQ(dm.LanguageId(), 25);
        EXPECT_EQ(dm.GetServer(), "vardomex");
        EXPECT_EQ(dm.GetUser(), "kvr_user");
        EXPECT_EQ(dm.GetHome(), 0);
        EXPECT_EQ(dm.GetDefaultUser(), "");
        EXPECT_FALSE(dm.RegisterMode());
        EXPECT_FALSE(dm.SourceSwitch());
        EXPECT_EQ(dm.GetActiveScheme(), "VARDOMEX5");
    }
    const auto file = ini();
    EXPECT_EQ(file.readInteger("LANG_REFERENCE", "CurrentLanguageId", 0), 25);
    EXPECT_TRUE(file.readBool("SCHEMES", "VARDOMEX5", false));
}

TEST_F(DataModuleSettings, StoredLanguageIsSelectedAndWrittenBack) {
    folder.copyFromBin("ZADADAdido_en.ini");
    // The language id has to be in the file before the data module is created, because the
    // constructor is what selects the language.
    ini().writeInteger("LANG_REFERENCE", "CurrentLanguageId", 9);
    {
        app::TdmMain dm;
        EXPECT_EQ(dm.LanguageId(), 9);
        EXPECT_EQ(lang::rstrMainCaption, "KVR OC Administrator");
        dm.SetLanguageId(25);  // the operator picked Russian
    }
    // The id set last, 25, replaces the 9 the test stored at the start.
    EXPECT_EQ(ini().readInteger("LANG_REFERENCE", "CurrentLanguageId", 0), 25);
}

TEST_F(DataModuleSettings, StoredLanguageWithoutFileKeepsBuiltInTextsAndTheId) {
    folder.copyFromBin("ZADADAdido_en.ini");
    // The folder holds a language file for English, and none for id 7. The caption therefore stays
    // the built-in Russian one, yet the id is kept rather than reset to 25.
    ini().writeInteger("LANG_REFERENCE", "CurrentLanguageId", 7);
    {
        app::TdmMain dm;
        EXPECT_EQ(dm.LanguageId(), 7);
        EXPECT_EQ(lang::rstrMainCaption, "KVR OC Администратор");
    }
    EXPECT_EQ(ini().readInteger("LANG_REFERENCE", "CurrentLanguageId", 0), 7);
}

TEST_F(DataModuleSettings, SchemeRunStoresTheSchemeShownAsActive) {
    app::TdmMain dm;
    // The scripted answer stands in for the user: it accepts the dialog without pressing a button,
    // and the scheme must be stored all the same.
    dialogs->answerExec([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "frmShemaForm");
        return int(QDialog::Accepted);
    });
    app::RunSchemeDialog(dm);
    EXPECT_TRUE(ini().readBool("SCHEMES", "VARDOMEX5", false));
    EXPECT_TRUE(dm.Scheme().isEmpty());  // no login happened
}

// A file that marks two schemes active: the run keeps the one the dialog showed, the first
// active, not the first listed, and clears the other.
TEST_F(DataModuleSettings, SchemeRunLeavesOnlyTheSchemeShownActive) {
    // A is listed first but inactive, VARDOMEX6 is the first active one and VARDOMEX5 the second.
    // This tells "first active" apart from both "first listed" and "last active".
    folder.write("ZADADAdido.ini", "[SCHEMES]\r\nA=0\r\nVARDOMEX6=1\r\nVARDOMEX5=1\r\n");
    {
        app::TdmMain dm;
        dialogs->answerExec([](QDialog& dialog) {
            // The cast to a reference throws if some other dialog appears, so the test cannot pass
            // on the wrong window.
            auto& form = dynamic_cast<comunits::TfrmShemaForm&>(dialog);
            EXPECT_EQ(form.findChild<QLabel*>("stActiveScheme")->text(), "VARDOMEX6");
            // Closes the form through its own button, so the result handed back is the one the
            // form set itself.
            form.findChild<QPushButton*>("btnExit")->click();
            return form.result();
        });
        app::RunSchemeDialog(dm);
    }
    // The expected text is exactly 42 characters long, line ends included: 11 for the section
    // line, 5 for A and 13 for each of the other two. What follows it in the file is not compared.
    EXPECT_EQ(folder.read("ZADADAdido.ini").substr(0, 42),
              "[SCHEMES]\r\nA=0\r\nVARDOMEX6=1\r\nVARDOMEX5=0\r\n");
}

// The key joins the module, the query name and the four-digit hash of its text. Orders are looked
// up by such keys, so a change in the hash would leave those saved under the old keys unfound.
TEST(QueryOrder, KeyFollowsTheSqlText) {
    EXPECT_EQ(comunits::QueryTextHash({"a"}), "0060");
    EXPECT_EQ(comunits::QueryTextHash({"select * from &shema.v_kvr_clients", "order by &FIELD"}),
              "0095");
    EXPECT_EQ(comunits::QueryTextHash({"select 'Фирма'"}), "00FD");  // Windows-1251 codes
    EXPECT_EQ(comunits::QueryOrderKey("dmMain", "oqNoLNR", {"a"}), "dmMain.oqNoLNR.0060");
    EXPECT_NE(comunits::QueryTextHash({"select 1"}), comunits::QueryTextHash({"select 2"}));
}

TEST(QueryOrder, StoredOrderMustBeAnOrderOfFieldNames) {
    const QStringList fields = {"RCHECK", "CLIENT_ID", "CLIENT_NAME"};
    // Field names must match in full and in case, so "client_name" and "CLIENT" are refused, while
    // the direction may be written in either case. Blanks around a part do no harm, but an order
    // made of blanks alone is refused although an empty one is valid. A stray comma refuses the
    // whole text, whereas "CLIENT_ID, GONE" gives back just the unknown part, without its leading
    // blank.
    const std::pair<const char*, const char*> cases[] = {
        // order, the part refused ("" when the order is valid)
        {"", ""},
        {"CLIENT_NAME DESC", ""},
        {"CLIENT_NAME desc,CLIENT_ID", ""},
        {" CLIENT_ID  asc , RCHECK ", ""},
        {"client_name", "client_name"},
        {"CLIENT_ID, GONE", "GONE"},
        {"CLIENT", "CLIENT"},
        {"CLIENT_ID DESC DESC", "CLIENT_ID DESC DESC"},
        {"CLIENT_ID UP", "CLIENT_ID UP"},
        {"DESC", "DESC"},
        {",", ","},
        {"CLIENT_ID,", "CLIENT_ID,"},
        {"  ", "  "},
    };
    for (const auto& [order, refused] : cases) {
        EXPECT_EQ(comunits::FirstInvalidOrderPart(order, fields).toStdString(), refused);
    }
}

}  // namespace
