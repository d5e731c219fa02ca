// The settings window between the server and the operator: every field read from the server
// shows and comes back unchanged, every field the operator edits reaches the server, and a
// changed source switches the scheme's data source at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "ClientTestSupport.h"
#include "ConfigTestSupport.h"
#include "QtPrinters.h"
#include "comunits/widgets/TDKLEdit.h"
#include "comunits/widgets/TRadioGroup.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uExchangeSettingsStore.h"
#include "exchange/uFormConfig.h"
#include "support/ExchangeSettingsSample.h"
#include "support/UserInput.h"

namespace {

using exchange::TExchConfigParams;
using exchange::TfmConfig;

const auto* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_CONFIG"));

// Every field differs from its default, as far as the window can show it: no zero byte in a
// credential, an interval and unit the schedule page accepts, a key of the web side. Numbers
// wider than their edits (a retry count above 10, an interval of eight digits) stay.
TExchConfigParams everyFieldSet() {
    TExchConfigParams p = exchangetest::everyFieldSet();
    p.CIntervalOCInSrvc = 12345678;
    p.POP3Pass = QString::fromUtf8("ёЁ№");
    p.Schedule.Interval = 5;
    p.Schedule.RepeatEveryTimeHMS = 2;
    p.EXPORT_NEW_CLIENT = true;
    p.ExportPublicKey = "0A1B2C";
    p.ExportZBT = 0;
    return p;
}

class ConfigSettings : public clienttest::LoggedIn {
protected:
    void SetUp() override {
        LoggedIn::SetUp();
        // Each case starts from the defaults of a fresh scheme.
        clienttest::exec("DELETE FROM &s.kvr_params");
        savedCurrent = QDir::currentPath();
        // Relative folders of the settings are made in the current folder.
        QDir::setCurrent(folder.qpath());
        store = std::make_unique<exchange::TExchangeSettingsStore>(
            *dm, exchange::TDeploymentSettings().ScrambleKey());
        store->SetLegacySource(nullptr);
    }
    void TearDown() override {
        window.reset();
        store.reset();
        QDir::setCurrent(savedCurrent);
        LoggedIn::TearDown();
    }
    // The window with what the server holds, on the page of that side-bar item.
    TExchConfigParams open(const QString& page = "Общие настройки") {
        const TExchConfigParams loaded = store->LoadExchangeSettings();
        window = std::make_unique<TfmConfig>(*dm);
        window->ShowSettings(loaded);
        window->SetExchangeRole(3);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        showPage(page);
        return loaded;
    }
    void showPage(const QString& item) {
        const auto found =
            kvrtest::child<QListWidget>(*window, "sbTabs").findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        kvrtest::clickCell(kvrtest::child<QListWidget>(*window, "sbTabs"),
                           kvrtest::child<QListWidget>(*window, "sbTabs").indexFromItem(found[0]));
    }
    // Replaces an edit's text by typing, as the operator does.
    static void type(QLineEdit* edit, const QString& text) {
        ASSERT_TRUE(edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
            << edit->objectName().toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        kvrtest::typeText(*edit, text);
    }
    static void toggle(QAbstractButton* box) {
        ASSERT_TRUE(box->isVisible() && box->isEnabled()) << box->objectName().toStdString();
        const int middle = box->height() / 2;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(middle, middle));
    }

    QString savedCurrent;
    std::unique_ptr<exchange::TExchangeSettingsStore> store;
    std::unique_ptr<TfmConfig> window;
};

TEST_F(ConfigSettings, EveryFieldComesBackAsTheServerHoldsIt) {
    store->SaveExchangeSettings(everyFieldSet());
    const TExchConfigParams loaded = open();
    EXPECT_EQ(loaded.TimeOutCount, everyFieldSet().TimeOutCount);
    EXPECT_EQ(loaded.CIntervalOCInSrvc, 12345678);
    EXPECT_EQ(window->CollectSettings(), loaded);
    EXPECT_EQ(loaded.SMTPPass, everyFieldSet().SMTPPass);

    store->SaveExchangeSettings(window->CollectSettings());
    EXPECT_EQ(store->LoadExchangeSettings(), loaded);
}

TEST_F(ConfigSettings, WhatTheOperatorEditsReachesTheServer) {
    TExchConfigParams expected = open();
    const struct {
        const char* page;
        const char* edit;
        QString text;
        QString TExchConfigParams::*field;
    } texts[] = {
        {"Эл. почта", "edSMTPServer", "mail.example.org", &TExchConfigParams::SMTPServer},
        {"Эл. почта", "edSMTPSender", "от@example.org", &TExchConfigParams::SMTPSender},
        {"Эл. почта", "edPOP3Server", "pop3.example.org", &TExchConfigParams::POP3Server},
        {"Эл. почта", "edPOP3Login", "приём", &TExchConfigParams::POP3Login},
        {"Эл. почта", "edPOP3Pass", "p'; --", &TExchConfigParams::POP3Pass},
        {"Эл. почта", "edPOP3Get", "web@example.org", &TExchConfigParams::POP3Get},
    };
    for (const auto& t : texts) {
        showPage(t.page);
        type(&kvrtest::child<comunits::TDKLEdit>(*window, t.edit), t.text);
        expected.*t.field = t.text;
    }
    const struct {
        const char* page;
        const char* edit;
        const char* text;
        std::int32_t TExchConfigParams::*field;
    } numbers[] = {
        {"Эл. почта", "edSMTPPort", "465", &TExchConfigParams::SMTPPort},
        {"Эл. почта", "edPOP3Port", "110", &TExchConfigParams::POP3Port},
        {"Импорт", "dkledIntervalOCInSrvc", "3600", &TExchConfigParams::CIntervalOCInSrvc},
    };
    for (const auto& n : numbers) {
        showPage(n.page);
        type(&kvrtest::child<comunits::TDKLEdit>(*window, n.edit), n.text);
        expected.*n.field = QString(n.text).toInt();
    }
    // Defaults: authentication, mail fetching, TLS, ZBT export, backup copy off; extended logs
    // off; clients in the web left out.
    showPage("Эл. почта");
    toggle(&kvrtest::child<QCheckBox>(*window, "chbUseAuthentication"));
    type(&kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPLogin"), "отправитель");
    type(&kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPass"), "секрет");
    toggle(&kvrtest::child<QCheckBox>(*window, "chkSmtpSSL"));
    toggle(&kvrtest::child<QCheckBox>(*window, "chkPop3SSL"));
    expected.SMTPUseAuthentication = 1;
    expected.SMTPLogin = "отправитель";
    expected.SMTPPass = "секрет";
    expected.SMTPSsl = true;
    expected.POP3Ssl = true;
    showPage("Импорт");
    toggle(&kvrtest::child<QCheckBox>(*window, "chkPop3Enable"));
    expected.Pop3EnableOCIn = 1;
    showPage("Общие настройки");
    toggle(&kvrtest::child<QCheckBox>(*window, "chbExtendedLogs"));
    expected.OCExtendedLogs = true;
    showPage("Экспорт");
    toggle(kvrtest::child<comunits::TRadioGroup>(*window, "rgTypeChange").item(1));
    type(&kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPGet"), "cabinet@example.org");
    expected.TypeChange = 1;
    expected.SMTPGet = "cabinet@example.org";
    toggle(&kvrtest::child<QCheckBox>(*window, "chbExportClientList"));
    expected.EXPORT_NEW_CLIENT = !expected.EXPORT_NEW_CLIENT;
    toggle(&kvrtest::child<QCheckBox>(*window, "chkSaveToBackup"));
    expected.SAVE_TO_BACKUP = true;
    kvrtest::child<QComboBox>(*window, "cbExportPeriod").setFocus();
    QTest::keyClick(&kvrtest::child<QComboBox>(*window, "cbExportPeriod"), Qt::Key_End);
    expected.EXPORT_PERIOD = 6;
    kvrtest::child<QComboBox>(*window, "cbPriceEK").setFocus();
    QTest::keyClick(&kvrtest::child<QComboBox>(*window, "cbPriceEK"), Qt::Key_Home);
    expected.TYPE_PRICE_SCHEMES = "011100101";
    toggle(&kvrtest::child<QCheckBox>(*window, "chkExportZBT"));
    expected.ExportZBT = 1;

    store->SaveExchangeSettings(window->CollectSettings());
    EXPECT_EQ(store->LoadExchangeSettings(), expected);
}

TEST_F(ConfigSettings, ChangedSourceSwitchesTheDataSourceOnlyWhenChanged) {
    const auto source = [] {
        return clienttest::exec(
                   "SELECT source_data || '/' || client_type_export || '/' || "
                   "(source_changed_at IS NOT NULL) FROM &s.kvr_settings")
            .toString();
    };
    clienttest::exec(
        "UPDATE &s.kvr_settings SET source_data = 1, client_type_export = 0, "
        "source_changed_at = NULL");
    TExchConfigParams p = everyFieldSet();
    p.SOURCE_DATA = 1;
    p.CLIENT_TYPE_EXPORT = 0;
    store->SaveExchangeSettings(p);
    dm->SetSourceSwitch(true);
    open("Экспорт");
    window->CollectSettings();
    EXPECT_EQ(source(), "1/0/false");

    toggle(kvrtest::child<comunits::TRadioGroup>(*window, "rgSourceData").item(1));
    toggle(kvrtest::child<comunits::TRadioGroup>(*window, "rgClientType").item(0));
    const TExchConfigParams collected = window->CollectSettings();
    EXPECT_EQ(collected.SOURCE_DATA, 2);
    EXPECT_EQ(collected.CLIENT_TYPE_EXPORT, 1);
    EXPECT_EQ(source(), "2/1/true");
    // Collected once more, nothing differs from the window's copy: no second switch.
    clienttest::exec("UPDATE &s.kvr_settings SET source_changed_at = NULL");
    window->CollectSettings();
    EXPECT_EQ(source(), "2/1/false");
}

// Only the client type changed: the switch is told the type and the source it already has,
// whichever source that is.
TEST_F(ConfigSettings, ChangedClientTypeAloneKeepsTheDataSource) {
    dm->SetSourceSwitch(true);
    for (int sourceData : {0, 1, 2}) {
        SCOPED_TRACE(sourceData);
        clienttest::exec(QString("UPDATE &s.kvr_settings SET source_data = %1, "
                                 "client_type_export = 0, source_changed_at = NULL")
                             .arg(sourceData));
        TExchConfigParams p = everyFieldSet();
        p.SOURCE_DATA = sourceData;
        p.CLIENT_TYPE_EXPORT = 0;
        store->SaveExchangeSettings(p);
        open("Экспорт");
        toggle(kvrtest::child<comunits::TRadioGroup>(*window, "rgClientType")
                   .item(1));  // private persons
        const TExchConfigParams collected = window->CollectSettings();
        EXPECT_EQ(collected.SOURCE_DATA, sourceData);
        EXPECT_EQ(clienttest::exec("SELECT source_data || '/' || client_type_export || '/' || "
                                   "(source_changed_at IS NOT NULL) FROM &s.kvr_settings")
                      .toString(),
                  QString("%1/2/true").arg(sourceData));
    }
}

}  // namespace
