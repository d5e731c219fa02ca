// The settings window's controls as the operator meets them: how stored values show and what
// they save as, the rules that enable controls, the folder buttons with their checks, and the
// checks on closing with "Сохранить".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "ConfigTestSupport.h"
#include "comunits/uAppError.h"
#include "comunits/widgets/TDKLEdit.h"
#include "comunits/widgets/TRadioGroup.h"
#include "db/ClientCatalog.h"
#include "exchange/uSchedulePage.h"
#include "platform/system/PlatformRegistry.h"
#include "support/ScriptedDialogHost.h"
#include "support/Unprivileged.h"
#include "support/UserInput.h"

namespace {

using exchange::TExchConfigParams;
using exchange::TfmConfig;

// Settings as the store gives them for a fresh scheme.
TExchConfigParams defaults() {
    TExchConfigParams p;
    p.TYPE_PRICE_SCHEMES = "111101111";
    p.EXPORT_PERIOD = 1;
    p.SOURCE_DATA = 1;
    p.Schedule.Interval = 10;
    p.Schedule.RepeatEveryTimeHMS = 1;
    return p;
}

class ConfigControls : public ::testing::Test {
protected:
    void open(const TExchConfigParams& params, int role = 3) {
        window = host.create(role);
        window->ShowSettings(params);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Shows the page of the side-bar item with that text, as a click on it does.
    void showPage(const QString& item) {
        const auto found =
            kvrtest::child<QListWidget>(*window, "sbTabs").findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << item.toStdString();
        kvrtest::clickCell(kvrtest::child<QListWidget>(*window, "sbTabs"),
                           kvrtest::child<QListWidget>(*window, "sbTabs").indexFromItem(found[0]));
    }
    // A click the operator can make: the control is visible and enabled.
    static ::testing::AssertionResult click(QAbstractButton* button) {
        if (!button->isVisible() || !button->isEnabled()) {
            return ::testing::AssertionFailure()
                   << button->objectName().toStdString() << " is not offered";
        }
        // Check boxes and radio buttons take clicks on their mark and text, not on the empty
        // rest of a wide row: click the mark.
        const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        const int middle = button->height() / 2;
        QTest::mouseClick(button, Qt::LeftButton, {},
                          marked ? QPoint(middle, middle) : button->rect().center());
        return ::testing::AssertionSuccess();
    }

    kvrtest::ConfigHost host;
    kvrtest::ScriptedDialogs dialogs;
    std::unique_ptr<TfmConfig> window;
};

TEST_F(ConfigControls, StoredChoicesShowAsTheirItemsAndSaveAsTheItemsMean) {
    const struct {
        int source, clientType, period;
        int sourceItem, clientTypeItem, periodItem;
        int savedSource, savedClientType, savedPeriod;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 1, 1, 1}, {2, 2, 2, 1, 1, 1, 2, 2, 2},   {0, 0, 3, 2, 2, 2, 0, 0, 3},
        {5, 7, 6, 0, 2, 3, 1, 0, 6}, {-1, -1, 4, 0, 2, 0, 1, 0, 1}, {1, 0, 0, 0, 2, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "source " << c.source << " type " << c.clientType
                                          << " period " << c.period);
        TExchConfigParams p = defaults();
        p.SOURCE_DATA = c.source;
        p.CLIENT_TYPE_EXPORT = c.clientType;
        p.EXPORT_PERIOD = c.period;
        open(p);
        EXPECT_EQ(kvrtest::child<comunits::TRadioGroup>(*window, "rgSourceData").itemIndex(),
                  c.sourceItem);
        EXPECT_EQ(kvrtest::child<comunits::TRadioGroup>(*window, "rgClientType").itemIndex(),
                  c.clientTypeItem);
        EXPECT_EQ(kvrtest::child<QComboBox>(*window, "cbExportPeriod").currentIndex(),
                  c.periodItem);
        const TExchConfigParams saved = window->CollectSettings();
        EXPECT_EQ(saved.SOURCE_DATA, c.savedSource);
        EXPECT_EQ(saved.CLIENT_TYPE_EXPORT, c.savedClientType);
        EXPECT_EQ(saved.EXPORT_PERIOD, c.savedPeriod);
    }
}

TEST_F(ConfigControls, PriceRowsShowTheirPositionsAndSaveNineCharacters) {
    const QString t = "терминала";
    const QString c = "пересчета";
    const struct {
        const char* stored;
        QStringList shown;  // ЭК ЛСП ЛС ЭКФЦ ЛПЦТ ЛФЦ ЛСК
        const char* saved;
    } cases[] = {
        {"111101111", {c, c, c, c, t, c, c}, "111100101"},
        {"0", {t, c, c, c, c, c, c}, "011110101"},
        {"", {c, c, c, c, c, c, c}, "111110101"},
        {"000000000000", {t, t, t, t, t, t, t}, "000000000"},
        {"0101010101", {t, c, t, c, t, t, t}, "010100000"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        TExchConfigParams p = defaults();
        p.TYPE_PRICE_SCHEMES = k.stored;
        open(p);
        QStringList shown;
        for (const char* list : {"cbPriceEK", "cbPriceLSP", "cbPriceLS", "cbPriceEKFC",
                                 "cbPriceLPCT", "cbPriceLFC", "cbPriceLSC"}) {
            shown << kvrtest::child<QComboBox>(*window, list).currentText();
        }
        EXPECT_EQ(shown, k.shown);
        EXPECT_EQ(window->CollectSettings().TYPE_PRICE_SCHEMES, k.saved);
    }
    // The operator's choice goes to the list's own position.
    open(defaults());
    showPage("Экспорт");
    kvrtest::child<QComboBox>(*window, "cbPriceLSC").setFocus();
    QTest::keyClick(&kvrtest::child<QComboBox>(*window, "cbPriceLSC"), Qt::Key_Up);
    EXPECT_EQ(kvrtest::child<QComboBox>(*window, "cbPriceLSC").currentText(), t);
    EXPECT_EQ(window->CollectSettings().TYPE_PRICE_SCHEMES, "111100100");
}

TEST_F(ConfigControls, TransportChoosesWhichOfFolderAndAddressIsEdited) {
    open(defaults());
    showPage("Экспорт");
    EXPECT_TRUE(kvrtest::child<QToolButton>(*window, "btnSharingOpen").isEnabled());
    EXPECT_TRUE(kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPGet").isReadOnly());
    ASSERT_TRUE(click(kvrtest::child<comunits::TRadioGroup>(*window, "rgTypeChange").item(1)));
    EXPECT_FALSE(kvrtest::child<QToolButton>(*window, "btnSharingOpen").isEnabled());
    EXPECT_FALSE(kvrtest::child<QToolButton>(*window, "btnSharingClear").isEnabled());
    EXPECT_FALSE(kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPGet").isReadOnly());
    kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPGet").setFocus();
    QTest::keyClicks(&kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPGet"), "web@example.org");
    ASSERT_TRUE(click(kvrtest::child<comunits::TRadioGroup>(*window, "rgTypeChange").item(0)));
    EXPECT_TRUE(kvrtest::child<QToolButton>(*window, "btnSharingClear").isEnabled());
    EXPECT_TRUE(kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPGet").isReadOnly());
    const TExchConfigParams saved = window->CollectSettings();
    EXPECT_EQ(saved.TypeChange, 0);
    EXPECT_EQ(saved.SMTPGet, "web@example.org");
}

TEST_F(ConfigControls, ZbtExportAndMailFetchingEnableTheMailCheckInterval) {
    TExchConfigParams p = defaults();
    open(p);
    auto* interval = &kvrtest::child<comunits::TDKLEdit>(*window, "dkledIntervalOCInSrvc");
    // After showing, the interval follows the ZBT export only.
    EXPECT_TRUE(interval->isEnabled());
    showPage("Импорт");
    ASSERT_TRUE(click(&kvrtest::child<QCheckBox>(*window, "chkPop3Enable")));
    EXPECT_TRUE(interval->isEnabled());
    showPage("Экспорт");
    ASSERT_TRUE(click(&kvrtest::child<QCheckBox>(*window, "chkExportZBT")));
    EXPECT_FALSE(interval->isEnabled());
    for (QWidget* off : QList<QWidget*>{&kvrtest::child<QCheckBox>(*window, "chbExportClientList"),
                                        &kvrtest::child<QComboBox>(*window, "cbExportPeriod"),
                                        &kvrtest::child<QLabel>(*window, "lblMon"),
                                        &kvrtest::child<QComboBox>(*window, "cbPriceEK"),
                                        &kvrtest::child<QComboBox>(*window, "cbPriceLSC")}) {
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    }
    showPage("Импорт");
    ASSERT_TRUE(click(&kvrtest::child<QCheckBox>(*window, "chkPop3Enable")));
    EXPECT_FALSE(interval->isEnabled());
    showPage("Экспорт");
    ASSERT_TRUE(click(&kvrtest::child<QCheckBox>(*window, "chkExportZBT")));
    EXPECT_TRUE(interval->isEnabled());
    EXPECT_TRUE(kvrtest::child<QComboBox>(*window, "cbPriceEK").isEnabled());

    p.ExportZBT = 1;
    p.Pop3EnableOCIn = 1;
    open(p);
    EXPECT_FALSE(kvrtest::child<comunits::TDKLEdit>(*window, "dkledIntervalOCInSrvc").isEnabled());
    EXPECT_EQ(window->CollectSettings().ExportZBT, 1);
}

TEST_F(ConfigControls, AuthenticationEnablesLoginAndPassword) {
    open(defaults());
    showPage("Эл. почта");
    EXPECT_FALSE(kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPLogin").isEnabled());
    EXPECT_FALSE(kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPass").isEnabled());
    ASSERT_TRUE(click(&kvrtest::child<QCheckBox>(*window, "chbUseAuthentication")));
    EXPECT_TRUE(kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPLogin").isEnabled());
    EXPECT_TRUE(kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPass").isEnabled());
    EXPECT_EQ(kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPass").echoMode(),
              QLineEdit::Password);
    EXPECT_EQ(window->CollectSettings().SMTPUseAuthentication, 1);
}

TEST_F(ConfigControls, SourceAndClientTypesChangeOnlyWithTheSourceSwitch) {
    for (const bool sourceSwitch : {false, true}) {
        SCOPED_TRACE(sourceSwitch);
        host.dataModule.SetSourceSwitch(sourceSwitch);
        open(defaults());
        showPage("Экспорт");
        EXPECT_EQ(kvrtest::child<comunits::TRadioGroup>(*window, "rgSourceData").isEnabled(),
                  sourceSwitch);
        EXPECT_EQ(kvrtest::child<comunits::TRadioGroup>(*window, "rgClientType").isEnabled(),
                  sourceSwitch);
        EXPECT_TRUE(kvrtest::child<comunits::TRadioGroup>(*window, "rgSourceData").isVisible());
    }
}

TEST_F(ConfigControls, ConnectionShowsTheConsolesOwnHomeAndServer) {
    host.dataModule.SetHome(2);
    TExchConfigParams p = defaults();
    p.OraHome = 5;
    p.ServerName = "127.0.0.1:5432/kvr";
    open(p);
    EXPECT_EQ(kvrtest::child<QComboBox>(*window, "cbOraHome").currentIndex(), 2);
    // The homes the client installation has name their items, the first is the default one.
    const QList<db::ClientHome> homes = db::ClientHomes();
    QStringList expected = {"Default", "Home0", "Home1", "Home2", "Home3", "Home4", "Home5"};
    if (!homes.isEmpty()) {
        expected[0] += " [" + homes[0].name + "]";
    }
    for (qsizetype home = 0; home < homes.size() && home < 6; ++home) {
        expected[home + 1] += " [" + homes[home].name + "]";
    }
    QStringList items;
    for (int item = 0; item < kvrtest::child<QComboBox>(*window, "cbOraHome").count(); ++item) {
        items << kvrtest::child<QComboBox>(*window, "cbOraHome").itemText(item);
    }
    EXPECT_EQ(items, expected);
    // A server that is no alias of the client stays the one selected.
    EXPECT_EQ(kvrtest::child<QComboBox>(*window, "cbServerName").currentText(),
              "127.0.0.1:5432/kvr");
    const TExchConfigParams saved = window->CollectSettings();
    EXPECT_EQ(saved.OraHome, 2);
    EXPECT_EQ(saved.ServerName, "127.0.0.1:5432/kvr");
}

TEST_F(ConfigControls, ServerListHoldsTheClientsAliasesSortedOnce) {
    host.folder.write("user.conf", "[zeta]\nhost=z\n[alpha]\nhost=a\n");
    QDir(host.folder.qpath()).mkpath("sys");
    host.folder.write("sys/pg_service.conf", "[alpha]\nhost=b\n[mid]\nhost=m\n");
    const QByteArray userFile = qgetenv("PGSERVICEFILE");
    const QByteArray sysFolder = qgetenv("PGSYSCONFDIR");
    qputenv("PGSERVICEFILE", (host.folder.qpath() + "/user.conf").toLocal8Bit());
    qputenv("PGSYSCONFDIR", (host.folder.qpath() + "/sys").toLocal8Bit());
    TExchConfigParams p = defaults();
    p.ServerName = "mid";
    open(p);
    QStringList items;
    for (int item = 0; item < kvrtest::child<QComboBox>(*window, "cbServerName").count(); ++item) {
        items << kvrtest::child<QComboBox>(*window, "cbServerName").itemText(item);
    }
    EXPECT_EQ(items, (QStringList{"alpha", "mid", "zeta"}));
    EXPECT_EQ(kvrtest::child<QComboBox>(*window, "cbServerName").currentText(), "mid");
    for (const auto& [name, value] :
         {std::pair{"PGSERVICEFILE", userFile}, std::pair{"PGSYSCONFDIR", sysFolder}}) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
}

TEST_F(ConfigControls, SchemeTextIsTrimmedOnEveryChange) {
    open(defaults());
    kvrtest::child<QLineEdit>(*window, "edShema").setText("  VARDOMEX6 ");
    EXPECT_EQ(kvrtest::child<QLineEdit>(*window, "edShema").text(), "VARDOMEX6");
}

// The services' programs in a folder of the test, as an installation would have them.
class Services final : public platform::ServiceManager {
public:
    std::map<QString, QString> programs;  // upper-case name -> program
    std::string imagePath(const std::string& service) const override {
        const auto found = programs.find(QString::fromStdString(service).toUpper());
        return found == programs.end() ? std::string() : found->second.toStdString();
    }
};

class ConfigFolders : public ConfigControls {
protected:
    void SetUp() override {
        previous = platform::platformRegistry();
        services = std::make_shared<Services>();
        root = host.folder.qpath();
        QDir(root).mkpath("in");
        QDir(root).mkpath("out");
        services->programs["SRVKVROCINSRVC"] = root + "/in/kvrin";
        services->programs["SRVKVROCOUTSRVC"] = root + "/out/kvrout";
        platform::platformRegistry().serviceManager = services;
        open(defaults());
    }
    void TearDown() override { platform::platformRegistry() = previous; }

    platform::PlatformRegistry previous;
    std::shared_ptr<Services> services;
    QString root;
};

TEST_F(ConfigFolders, DefaultButtonsTakeTheServicesFoldersAndCreateThem) {
    const struct {
        const char* page;
        const char* button;
        const char* edit;
        const char* folder;
    } cases[] = {
        {"Общие настройки", "bbtnFolderInClear", "edFolderIn", "/in/"},
        {"Общие настройки", "bbtnFolderOutClear", "edFolderOut", "/out/"},
        {"Экспорт", "bbtnFolderExportClear", "edFolderExport", "/out/"},
        {"Экспорт", "btnSharingClear", "edSharingFolder", "/out/Sharing"},
        {"Импорт", "btnClearSharingImport", "edSharingFolderImport", "/in/Sharing"},
        {"Импорт", "btnClearWorkFolderImport", "edWorkFolderImport", "/in/Import"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        showPage(c.page);
        ASSERT_TRUE(click(&kvrtest::child<QToolButton>(*window, c.button)));
        EXPECT_EQ(kvrtest::child<QLineEdit>(*window, c.edit).text(), root + c.folder);
        EXPECT_TRUE(QDir(root + c.folder).exists());
    }
    EXPECT_EQ(dialogs->messages().size(), 0);
}

TEST_F(ConfigFolders, DefaultExchangeFolderNeedsNoWriteCheck) {
    ASSERT_TRUE(QDir(root).mkpath("out/Sharing"));
    QFile::setPermissions(root + "/out/Sharing", QFile::ReadOwner | QFile::ExeOwner);
    kvrtest::ObeyFilePermissions obey;
    showPage("Экспорт");
    ASSERT_TRUE(click(&kvrtest::child<QToolButton>(*window, "btnSharingClear")));
    EXPECT_EQ(kvrtest::child<QLineEdit>(*window, "edSharingFolder").text(), root + "/out/Sharing");
    EXPECT_EQ(dialogs->messages().size(), 0);
}

TEST_F(ConfigFolders, DefaultOfAServiceNotInstalledIsRefused) {
    services->programs.erase("SRVKVROCINSRVC");
    showPage("Импорт");
    dialogs->answerMessage(comunits::ModalResult::OK);
    ASSERT_TRUE(click(&kvrtest::child<QToolButton>(*window, "btnClearWorkFolderImport")));
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->messages()[0].text.contains("srvKVROCInSrvc"));
    EXPECT_EQ(kvrtest::child<QLineEdit>(*window, "edWorkFolderImport").text(), "");
}

TEST_F(ConfigFolders, ChosenFolderMustBeWritable) {
    const QString writable = root + "/chosen";
    const QString readOnly = root + "/locked";
    QDir(root).mkpath("chosen");
    QDir(root).mkpath("locked");
    // A file of the operator's own that the write check must leave alone.
    QFile own(writable + "/temp.tmp");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("keep");
    own.close();
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    kvrtest::ObeyFilePermissions obey;

    showPage("Общие настройки");
    dialogs->answerFolder(readOnly);
    dialogs->answerMessage(comunits::ModalResult::OK);
    ASSERT_TRUE(click(&kvrtest::child<QToolButton>(*window, "bbtnFolderIn")));
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text, "Выбранный каталог не доступен для записи!");
    EXPECT_EQ(kvrtest::child<QLineEdit>(*window, "edFolderIn").text(), "");

    dialogs->answerFolder(writable);
    ASSERT_TRUE(click(&kvrtest::child<QToolButton>(*window, "bbtnFolderIn")));
    EXPECT_EQ(kvrtest::child<QLineEdit>(*window, "edFolderIn").text(), writable);
    EXPECT_EQ(QDir(writable).entryList(QDir::Files), QStringList{"temp.tmp"});
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "keep");

    // Cancelling the dialog keeps the folder.
    dialogs->answerFolder(std::nullopt);
    ASSERT_TRUE(click(&kvrtest::child<QToolButton>(*window, "bbtnFolderIn")));
    EXPECT_EQ(kvrtest::child<QLineEdit>(*window, "edFolderIn").text(), writable);
    EXPECT_EQ(dialogs->messages().size(), 1);
}

TEST_F(ConfigFolders, WorkingFolderCannotBeTheExchangeFolder) {
    const QString shared = root + "/shared";
    QDir(root).mkpath("shared");
    showPage("Экспорт");
    dialogs->answerFolder(shared);
    ASSERT_TRUE(click(&kvrtest::child<QToolButton>(*window, "btnSharingOpen")));
    ASSERT_EQ(kvrtest::child<QLineEdit>(*window, "edSharingFolder").text(), shared);

    dialogs->answerFolder(shared);
    dialogs->answerMessage(comunits::ModalResult::OK);
    ASSERT_TRUE(click(&kvrtest::child<QToolButton>(*window, "bbtnFolderExport")));
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text, "Каталог обмена не может совпадать с рабочим каталогом");
    EXPECT_EQ(kvrtest::child<QLineEdit>(*window, "edFolderExport").text(), "");

    // The import's exchange folder may be the export's one.
    showPage("Импорт");
    dialogs->answerFolder(shared);
    ASSERT_TRUE(click(&kvrtest::child<QToolButton>(*window, "btnOpenSharingImport")));
    EXPECT_EQ(kvrtest::child<QLineEdit>(*window, "edSharingFolderImport").text(), shared);
    EXPECT_EQ(dialogs->messages().size(), 1);
}

TEST_F(ConfigControls, SaveNeedsARunnableScheduleAndNumbersWhereNumbersGo) {
    TExchConfigParams p = defaults();
    p.Schedule.ScheduleType = 1;
    p.Schedule.TimeList = "";
    open(p);
    dialogs->answerMessage(comunits::ModalResult::OK);
    QTest::mouseClick(&kvrtest::child<QPushButton>(*window, "btnSave"), Qt::LeftButton);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text, "Расписание не может быть пустым!");
    EXPECT_TRUE(window->isVisible());

    p.Schedule.TimeList = "08:15;";
    open(p);
    showPage("Эл. почта");
    kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPort").setFocus();
    kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPort").selectAll();
    QTest::keyClick(&kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPort"), Qt::Key_Delete);
    QTest::keyClicks(&kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPort"),
                     "25x");  // the edit takes digits only
    EXPECT_EQ(kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPort").text(), "25");
    kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPort").selectAll();
    QTest::keyClick(&kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPort"), Qt::Key_Delete);
    dialogs->answerMessage(comunits::ModalResult::OK);
    QTest::mouseClick(&kvrtest::child<QPushButton>(*window, "btnSave"), Qt::LeftButton);
    ASSERT_EQ(dialogs->messages().size(), 2);
    EXPECT_EQ(dialogs->messages()[1].text,
              "В поле \"SMTP (экспорт): Порт\" должно быть целое число, а указано \"\". "
              "Исправьте значение и сохраните настройки ещё раз.");
    EXPECT_TRUE(window->isVisible());
    EXPECT_THROW(window->CollectSettings(), comunits::TAppError);

    // "Отменить" closes whatever the controls hold.
    QTest::mouseClick(&kvrtest::child<QPushButton>(*window, "btnCancel"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);

    open(p);
    QTest::mouseClick(&kvrtest::child<QPushButton>(*window, "btnSave"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

// What saving would refuse after the window closed is refused at "Сохранить", the field named:
// the window stays with every edit the operator made, and takes the value once it is mended.
TEST_F(ConfigControls, SaveRefusesWhatTheSettingsCannotStoreAndKeepsTheEdits) {
    const QString deep = host.folder.qpath() + "/" + QString(120, 'a') + "/" + QString(120, 'b');
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_GT(deep.size(), 255);
    open(defaults());
    showPage("Эл. почта");
    kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPSender").setFocus();
    kvrtest::typeText(kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPSender"),
                      "kassa@example.org");
    kvrtest::child<comunits::TDKLEdit>(*window, "edPOP3Server").setFocus();
    kvrtest::typeText(kvrtest::child<comunits::TDKLEdit>(*window, "edPOP3Server"), "pop.łódź.pl");
    showPage("Импорт");
    dialogs->answerFolder(deep);
    ASSERT_TRUE(click(&kvrtest::child<QToolButton>(*window, "btnOpenWorkFolderImport")));
    EXPECT_EQ(kvrtest::child<QLineEdit>(*window, "edWorkFolderImport").text(), deep);

    const struct {
        QString refusal;
        std::function<void()> mend;
    } cases[] = {
        {QString("Значение поля \"Импорт: Рабочий каталог\" слишком длинное (символов: %1, "
                 "сохранить можно не более 255). Сократите его и сохраните настройки ещё раз.")
             .arg(deep.size()),
         [&] {
             dialogs->answerFolder(host.folder.qpath());
             ASSERT_TRUE(click(&kvrtest::child<QToolButton>(*window, "btnOpenWorkFolderImport")));
         }},
        {"В поле \"POP3 (импорт): Сервер входящей почты\" есть символ, которого нет в кодовой "
         "странице Windows-1251, и службы обмена не смогут его прочитать. Исправьте значение и "
         "сохраните настройки ещё раз.",
         [&] {
             showPage("Эл. почта");
             kvrtest::child<comunits::TDKLEdit>(*window, "edPOP3Server").setFocus();
             kvrtest::child<comunits::TDKLEdit>(*window, "edPOP3Server").selectAll();
             kvrtest::typeText(kvrtest::child<comunits::TDKLEdit>(*window, "edPOP3Server"),
                               "pop.lodz.pl");
         }},
    };
    for (const auto& c : cases) {
        dialogs->answerMessage(comunits::ModalResult::OK);
        ASSERT_TRUE(click(&kvrtest::child<QPushButton>(*window, "btnSave")));
        ASSERT_FALSE(dialogs->messages().isEmpty());
        EXPECT_EQ(dialogs->messages().back().text, c.refusal);
        EXPECT_EQ(dialogs->messages().back().kind, comunits::MsgKind::Error);
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPSender").text(),
                  "kassa@example.org");
        c.mend();
    }
    ASSERT_TRUE(click(&kvrtest::child<QPushButton>(*window, "btnSave")));
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(dialogs->messages().size(), 2);
    const TExchConfigParams saved = window->CollectSettings();
    EXPECT_EQ(saved.SMTPSender, "kassa@example.org");
    EXPECT_EQ(saved.POP3Server, "pop.lodz.pl");
    EXPECT_EQ(saved.CFolderOCImport, host.folder.qpath());
}

// A stored number wider than its edit shows whole and is saved unchanged when left alone.
TEST_F(ConfigControls, StoredNumbersWiderThanTheirEditsComeBackWhole) {
    TExchConfigParams p = defaults();
    p.TimeOutCount = 150;             // the edit takes two digits up to 10
    p.CIntervalOCInSrvc = 12345678;   // seven digits
    p.TimeOutInterval = -2147483647;  // ten digits and a sign
    p.SMTPPort = 2147483647;
    p.POP3Port = -1;
    open(p);
    EXPECT_EQ(kvrtest::child<comunits::TDKLEdit>(*window, "dkledTimeOutCount").text(), "150");
    EXPECT_EQ(kvrtest::child<comunits::TDKLEdit>(*window, "dkledIntervalOCInSrvc").text(),
              "12345678");
    ASSERT_TRUE(click(&kvrtest::child<QPushButton>(*window, "btnSave")));
    EXPECT_EQ(window->result(), QDialog::Accepted);
    const TExchConfigParams saved = window->CollectSettings();
    EXPECT_EQ(saved.TimeOutCount, 150);
    EXPECT_EQ(saved.CIntervalOCInSrvc, 12345678);
    EXPECT_EQ(saved.TimeOutInterval, -2147483647);
    EXPECT_EQ(saved.SMTPPort, 2147483647);
    EXPECT_EQ(saved.POP3Port, -1);
}

// Ctrl+Delete in the time grid inside the window, which blocks Ctrl+Del for its grids: the
// page's delete action runs, on the row the grid has shown selected since the window opened.
TEST_F(ConfigControls, CtrlDeleteInTheTimeGridDeletesTheTimeShownSelected) {
    TExchConfigParams p = defaults();
    p.Schedule.ScheduleType = 1;
    p.Schedule.TimeList = "08:00;09:00;10:00;";
    open(p);
    showPage("Расписание");
    QTableView* grid = &kvrtest::child<QTableView>(*window, "dbgTime");
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(0, {}));
    ASSERT_TRUE(kvrtest::activate(*window, grid));
    const auto answerDelete = [this] {
        dialogs->answerMessage([](const comunits::MessageRequest& box) {
            EXPECT_EQ(box.text, "Удалить?");
            return comunits::ModalResult::OK;
        });
    };
    answerDelete();
    kvrtest::press(*grid, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(kvrtest::child<exchange::TSchedulePage>(*window, "tsSchedule").TimeList(),
              "09:00;10:00;");
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(0, {}));

    kvrtest::clickCell(*grid, grid->model()->index(1, 1));
    answerDelete();
    kvrtest::press(*grid, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(kvrtest::child<exchange::TSchedulePage>(*window, "tsSchedule").TimeList(), "09:00;");
    EXPECT_EQ(dialogs->messages().size(), 2);

    // Elsewhere the block holds: nothing is asked, nothing deleted.
    ASSERT_TRUE(kvrtest::activate(*window, &kvrtest::child<QListWidget>(*window, "sbTabs")));
    kvrtest::press(kvrtest::child<QListWidget>(*window, "sbTabs"),
                   QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(kvrtest::child<exchange::TSchedulePage>(*window, "tsSchedule").TimeList(), "09:00;");
    EXPECT_EQ(dialogs->messages().size(), 2);
}

// Either TLS box runs the mail fetching rule when clicked: the interval edit and its labels
// follow "Получать пакеты из Web по почте", whatever the ZBT export had set.
TEST_F(ConfigControls, TlsBoxesRunTheMailFetchingRule) {
    for (const char* box : {"chkSmtpSSL", "chkPop3SSL"}) {
        for (const bool fetching : {true, false}) {
            TExchConfigParams p = defaults();
            p.Pop3EnableOCIn = fetching ? 1 : 0;
            p.ExportZBT = fetching ? 1 : 0;  // the ZBT rule runs last and sets the opposite
            open(p);
            QCheckBox* tls = &kvrtest::child<QCheckBox>(*window, box);
            SCOPED_TRACE(tls->objectName().toStdString() + (fetching ? " fetching" : " not"));
            ASSERT_EQ(
                kvrtest::child<comunits::TDKLEdit>(*window, "dkledIntervalOCInSrvc").isEnabled(),
                !fetching);
            showPage("Эл. почта");
            ASSERT_TRUE(click(tls));
            for (QWidget* part : std::initializer_list<QWidget*>{
                     &kvrtest::child<comunits::TDKLEdit>(*window, "dkledIntervalOCInSrvc"),
                     &kvrtest::child<QLabel>(*window, "lblInterval"),
                     &kvrtest::child<QLabel>(*window, "lblSeconds")}) {
                EXPECT_EQ(part->isEnabled(), fetching) << part->objectName().toStdString();
            }
            const TExchConfigParams saved = window->CollectSettings();
            EXPECT_TRUE(tls->objectName() == "chkSmtpSSL" ? saved.SMTPSsl : saved.POP3Ssl);
        }
    }
}

TEST_F(ConfigControls, EncryptedExportNeedsAnImportedKeyToSave) {
    TExchConfigParams p = defaults();
    p.EnableExportEncrypt = true;
    open(p);
    dialogs->answerMessage(comunits::ModalResult::OK);
    QTest::mouseClick(&kvrtest::child<QPushButton>(*window, "btnSave"), Qt::LeftButton);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text, "Необходимо импортировать ключ для шифрования данных");
    EXPECT_EQ(dialogs->messages()[0].source, "platform");
    EXPECT_TRUE(window->isVisible());

    p.ExportPublicKey = "0A1B2C";
    open(p);
    QTest::mouseClick(&kvrtest::child<QPushButton>(*window, "btnSave"), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(dialogs->messages().size(), 1);
}

TEST_F(ConfigControls, RetryCountTakesNoValueAboveTen) {
    open(defaults());
    auto* count = &kvrtest::child<comunits::TDKLEdit>(*window, "dkledTimeOutCount");
    count->clear();
    count->setFocus();
    QTest::keyClicks(count, "11");
    EXPECT_EQ(count->text(), "1");
    count->clear();
    QTest::keyClicks(count, "10");
    EXPECT_EQ(count->text(), "10");
}

}  // namespace
