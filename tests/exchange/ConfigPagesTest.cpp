// The settings window's pages "Службы" and "Безопасность": the panels and groups each exchange
// role shows, their texts in both languages, the service actions that nothing enables yet, and
// the two encryption switches from the settings to the collected settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <utility>

#include "ConfigTestSupport.h"
#include "exchange/uFormConfig.h"
#include "exchange/uSecurityPage.h"
#include "exchange/uServicesPage.h"
#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "support/UserInput.h"

namespace {

using exchange::TfmConfig;
using exchange::TSecurityPage;
using exchange::TServicesPage;

// A click on the box itself, not on the blank right of its text.
void clickBox(QCheckBox* box) {
    // Eight pixels from the left edge falls on the indicator in a left-to-right layout, and half
    // the height centres the click vertically. Without a position mouseClick aims at the widget's
    // centre, where a check box with a short text ignores the press.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Each button triggers its own action, and neither can be used yet.
void expectDisabled(std::initializer_list<std::pair<QToolButton*, QAction*>> buttons) {
    for (const auto& [button, action] : buttons) {
        SCOPED_TRACE(action->objectName().toStdString());
        // A tool button takes its text, hint and enabled state from its default action, so the
        // link is checked before the states: a button tied to the wrong disabled action would pass
        // the two checks below.
        EXPECT_EQ(button->defaultAction(), action);
        EXPECT_FALSE(action->isEnabled());
        EXPECT_FALSE(button->isEnabled());
    }
}

// Keeps one settings window per test. A test calls open first, since showPage looks for its
// controls inside that window, and widget references taken from it last until the next open or the
// end of the test.
class ConfigPages : public ::testing::Test {
protected:
    // Choosing a language replaces the texts held in the lang namespace, which outlive the test.
    // Without the reset, a later test in the same process could meet English where it expects
    // Russian.
    void TearDown() override { lang::restoreBuiltInTexts(); }

    // Replaces the window of an earlier call. The exposure check is an EXPECT because the ASSERT
    // macros return without a value, which a function returning a reference cannot do.
    TfmConfig& open(int role) {
        FWindow = host.create(role);
        FWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
        return *FWindow;
    }

    // Clicks the side-bar item of the page, as the operator reaches it.
    void showPage(TfmConfig::Page page) {
        QListWidget& bar = kvrtest::child<QListWidget>(*FWindow, "sbTabs");
        for (int row = 0; row < bar.count(); ++row) {
            // The item is found by the page number stored in it, not by its row, so the order of
            // the side bar does not matter to the tests.
            if (bar.item(row)->data(TfmConfig::PageRole).toInt() == page) {
                kvrtest::clickCell(bar, bar.model()->index(row, 0));
                // Proves that the click really switched the tab widget. A fatal failure here
                // leaves just this method, which is why callers wrap it in
                // ASSERT_NO_FATAL_FAILURE.
                ASSERT_EQ(kvrtest::child<QTabWidget>(*FWindow, "pgcConfig").currentIndex(), page);
                return;
            }
        }
        FAIL() << "no side-bar item for page " << page;
    }

    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the host is what created the window.
    kvrtest::ConfigHost host;

private:
    std::unique_ptr<TfmConfig> FWindow;
};

class ConfigPagesByRole : public ConfigPages, public ::testing::WithParamInterface<int> {};

TEST_P(ConfigPagesByRole, PanelsAndGroupsFollowTheRoleAndTheirActionsStayDisabled) {
    const int role = GetParam();
    // Role 1 imports, role 2 exports and role 3 does both, so role 3 is expected to show the
    // panels and groups of the two directions together.
    const bool imports = role == 1 || role == 3;
    const bool exports = role == 2 || role == 3;
    TfmConfig& window = open(role);

    ASSERT_NO_FATAL_FAILURE(showPage(TfmConfig::pgServices));
    TServicesPage& services = kvrtest::child<exchange::TServicesPage>(window, "tsServices");
    // isVisible is true only when the parents are visible too, so the page must be the current one
    // before this is asked; on a hidden tab page a panel that is meant to show would read as
    // hidden.
    EXPECT_EQ(kvrtest::child<QFrame>(services, "pnlOcOut").isVisible(), exports);
    EXPECT_EQ(kvrtest::child<QFrame>(services, "pnlOcIn").isVisible(), imports);
    EXPECT_FALSE(kvrtest::child<QFrame>(services, "pnlOcHttp").isVisible());
    // All four actions are checked in each role, including those on a panel the role hides: being
    // out of sight must not be the one thing that keeps them from being used.
    expectDisabled({{&kvrtest::child<QToolButton>(services, "btnOcOutStart"),
                     &kvrtest::child<QAction>(services, "actOcOutStart")},
                    {&kvrtest::child<QToolButton>(services, "btnOcOutStop"),
                     &kvrtest::child<QAction>(services, "actOcOutStop")},
                    {&kvrtest::child<QToolButton>(services, "btnOcInStart"),
                     &kvrtest::child<QAction>(services, "actOcInStart")},
                    {&kvrtest::child<QToolButton>(services, "btnOcInStop"),
                     &kvrtest::child<QAction>(services, "actOcInStop")}});

    ASSERT_NO_FATAL_FAILURE(showPage(TfmConfig::pgSecurity));
    TSecurityPage& security = kvrtest::child<exchange::TSecurityPage>(window, "tsSecurity");
    EXPECT_EQ(kvrtest::child<QGroupBox>(security, "gbImportSecurity").isVisible(), imports);
    EXPECT_EQ(kvrtest::child<QGroupBox>(security, "gbExportSecurity").isVisible(), exports);
    // The key actions' enabling is the keys suite's.
    EXPECT_TRUE(kvrtest::child<QLineEdit>(security, "edExportKey").isReadOnly());
}

// Names the runs Role1, Role2 and Role3, so that a failure names the role instead of a zero-based
// index.
INSTANTIATE_TEST_SUITE_P(Roles, ConfigPagesByRole, ::testing::Values(1, 2, 3),
                         [](const auto& param) { return "Role" + std::to_string(param.param); });

TEST_F(ConfigPages, TextsInRussianAndAfterSwitchingToEnglish) {
    host.folder.copyFromBin("ZADADAdido_en.ini");
    TfmConfig& window = open(3);
    const TServicesPage& sv = kvrtest::child<exchange::TServicesPage>(window, "tsServices");
    const TSecurityPage& sc = kvrtest::child<exchange::TSecurityPage>(window, "tsSecurity");
    // Each row holds a function instead of a ready string, so the text is read from the control at
    // the moment of checking. The same rows can then serve before and after the language switch.
    const struct {
        const char* control;
        std::function<QString()> text;
        const char* russian;
        const char* english;
    } cases[] = {
        {"gbServices", [&] { return kvrtest::child<QGroupBox>(sv, "gbServices").title(); },
         "  Службы  ", "  Services  "},
        {"lblOcOut", [&] { return kvrtest::child<QLabel>(sv, "lblOcOut").text(); },
         "Передача данных в KVR (KVROCOutSrvc):", "Data transfer to KVR (KVROCOutSrvc):"},
        {"lblOcIn", [&] { return kvrtest::child<QLabel>(sv, "lblOcIn").text(); },
         "Прием данных из KVR (KVROCInSrvc):", "Data receiving from KVR (KVROCInSrvc):"},
        {"btnOcOutStart", [&] { return kvrtest::child<QToolButton>(sv, "btnOcOutStart").text(); },
         "Запуск", "Start"},
        {"btnOcInStart hint",
         [&] { return kvrtest::child<QToolButton>(sv, "btnOcInStart").toolTip(); }, "Запуск",
         "Start"},
        {"btnOcOutStop hint",
         [&] { return kvrtest::child<QToolButton>(sv, "btnOcOutStop").toolTip(); }, "Стоп", "Stop"},
        {"btnOcInStop", [&] { return kvrtest::child<QToolButton>(sv, "btnOcInStop").text(); },
         "Стоп", "Stop"},
        {"gbImportSecurity",
         [&] { return kvrtest::child<QGroupBox>(sc, "gbImportSecurity").title(); }, "Импорт данных",
         "Data import"},
        {"chkUseImportCrypt",
         [&] { return kvrtest::child<QCheckBox>(sc, "chkUseImportCrypt").text(); },
         "Использовать шифрование данных", "Use data encryption"},
        {"btnGenerateNewKey",
         [&] { return kvrtest::child<QToolButton>(sc, "btnGenerateNewKey").text(); },
         "Сгенерировать новый ключ", "Generate new key"},
        {"btnExportKey", [&] { return kvrtest::child<QToolButton>(sc, "btnExportKey").text(); },
         "Выгрузить ключ повторно", "Export key again"},
        {"lblGenKeyInfo", [&] { return kvrtest::child<QLabel>(sc, "lblGenKeyInfo").text(); },
         "Сгенерированный ключ необходимо передать WEB администратору для включения шифрования "
         "на стороне WEB",
         "Pass the generated key to the WEB administrator to enable encryption on the WEB side"},
        {"gbExportSecurity",
         [&] { return kvrtest::child<QGroupBox>(sc, "gbExportSecurity").title(); },
         "Экспорт данных", "Data export"},
        {"chkUseExportCrypt",
         [&] { return kvrtest::child<QCheckBox>(sc, "chkUseExportCrypt").text(); },
         "Использовать шифрование данных", "Use data encryption"},
        {"edExportKey", [&] { return kvrtest::child<QLineEdit>(sc, "edExportKey").text(); },
         "ключ не импортирован", "key not imported"},
        {"edExportKey hint", [&] { return kvrtest::child<QLineEdit>(sc, "edExportKey").toolTip(); },
         "Укажите расположение файла ключа", "Specify the location of the key file"},
        {"btnImportKey", [&] { return kvrtest::child<QToolButton>(sc, "btnImportKey").text(); },
         "Импортировать ключ", "Import key"},
        {"lblImportKeyInfo", [&] { return kvrtest::child<QLabel>(sc, "lblImportKeyInfo").text(); },
         "Файл ключа необходимо получить у администратора WEB",
         "Obtain the key file from the WEB administrator"},
    };
    // Compares each row with the column of the language asked for. The trace names the control,
    // because the failing line is the same for the whole table.
    const auto check = [&](bool english) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.control);
            EXPECT_EQ(c.text(), QString::fromUtf8(english ? c.english : c.russian));
        }
        // The closing check compares the key state with the text of the language in force.
        EXPECT_EQ(sc.KeyStateText(), lang::vrstrKeyNotImported);
    };
    check(false);

    // The list is loaded before a language is picked from it, and ApplyTexts then renews the
    // window that is already open. The second check reads the same controls, so it also proves
    // that no reopening is needed.
    lang::Translator().LoadLanguageList("ZADADAdido");
    lang::Translator().SelectLanguage(9);
    window.ApplyTexts();
    check(true);
}

TEST_F(ConfigPages, EncryptionSwitchesGoFromTheSettingsThroughClicksIntoTheCollectedSettings) {
    TfmConfig& window = open(3);
    TSecurityPage& page = kvrtest::child<exchange::TSecurityPage>(window, "tsSecurity");
    // The two switches differ within each case, so code that mixed up import and export would fail
    // on the way in or on the way out.
    const struct {
        bool importEncrypt;
        bool exportEncrypt;
        const char* exportKey;
        const char* keyState;
    } cases[] = {
        {false, true, "0A1B2C", "ключ импортирован"},
        {true, false, "", "ключ не импортирован"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exportKey);
        exchange::TExchConfigParams params;
        params.EnableImportEncrypt = c.importEncrypt;
        params.EnableExportEncrypt = c.exportEncrypt;
        params.ExportPublicKey = QString::fromLatin1(c.exportKey);
        // Both cases go through the same window, so loading settings must also replace what the
        // clicks of the previous case left behind.
        window.ShowSettings(params);
        ASSERT_NO_FATAL_FAILURE(showPage(TfmConfig::pgSecurity));
        EXPECT_EQ(kvrtest::child<QCheckBox>(page, "chkUseImportCrypt").isChecked(),
                  c.importEncrypt);
        EXPECT_EQ(kvrtest::child<QCheckBox>(page, "chkUseExportCrypt").isChecked(),
                  c.exportEncrypt);
        EXPECT_EQ(page.ExportEncryptChecked(), c.exportEncrypt);
        EXPECT_EQ(page.KeyStateText(), QString::fromUtf8(c.keyState));

        clickBox(&kvrtest::child<QCheckBox>(page, "chkUseImportCrypt"));
        clickBox(&kvrtest::child<QCheckBox>(page, "chkUseExportCrypt"));
        // The page reports the box as it stands after the click, before anything is collected.
        EXPECT_EQ(page.ExportEncryptChecked(), !c.exportEncrypt);
        const exchange::TExchConfigParams collected = window.CollectSettings();
        // One click on each box inverts both values: the first case loads false and true and must
        // give back true and false. The key has no editable field on the page and has to come
        // through unchanged.
        EXPECT_EQ(collected.EnableImportEncrypt, !c.importEncrypt);
        EXPECT_EQ(collected.EnableExportEncrypt, !c.exportEncrypt);
        EXPECT_EQ(collected.ExportPublicKey, params.ExportPublicKey);
        // Switching encryption does not change what is known of the key.
        EXPECT_EQ(page.KeyStateText(), QString::fromUtf8(c.keyState));
    }
}

}  // namespace
