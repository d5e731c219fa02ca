/*
 * Runs the exchange settings window, from loading the settings to saving them.
 * ShowExchangeSettings loads a record through the store, ShowSettings spreads it over the
 * controls, and CollectSettings gathers it back into FParams, which also carries the values no
 * control edits. Small click rules keep dependent controls enabled or greyed. The record is saved
 * when the window is accepted, but also earlier, through FSaveCallback, before a service starts or
 * connection files are generated. FormCloseQuery checks the input while the window is still open,
 * because the final save happens after it has closed.
 */
#include "exchange/uFormConfig.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "app/UDataModule.h"
#include "comunits/DialogHost.h"
#include "comunits/services/uSvcControler.h"
#include "comunits/uAppError.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/widgets/TDKLEdit.h"
#include "comunits/widgets/TRadioGroup.h"
#include "db/ClientCatalog.h"
#include "db/Session.h"
#include "exchange/uConfigValues.h"
#include "exchange/uConnectionCheck.h"
#include "exchange/uConnectionFileGenerator.h"
#include "exchange/uConnectionFileWriter.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uExchangeSettingsStore.h"
#include "exchange/uFormConfigUi.h"
#include "exchange/uPageControls.h"
#include "exchange/uSchedulePage.h"
#include "exchange/uSecurityPage.h"
#include "exchange/uServicesPage.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

namespace exchange {

using comunits::TDKLEdit;
using comunits::TRadioGroup;

namespace {

// Enabled state and face are set together so that the look of the field does not drift from its
// state.
void SetEditInUse(QLineEdit* edit, bool inUse) {
    edit->setEnabled(inUse);
    SetFace(edit, inUse);
}

void ErrorBox(const QString& text) {
    comunits::ShowMessageDlg(text, comunits::TMsgDlgType::mtError, {comunits::ModalResult::OK});
}

}  // namespace

// FUi comes first, since the steps after it reach into its widgets. The window is still empty at
// the end: ShowSettings, SetSaveCallback and SetExchangeRole must follow before it is run.
TfmConfig::TfmConfig(app::TdmMain& dataModule, QWidget* parent)
    : TKvrBaseForm(parent), FDataModule(dataModule) {
    setObjectName(QStringLiteral("fmConfig"));
    FUi = std::make_unique<TfmConfigUi>(*this, dataModule);
    BindServices();
    ConnectControls();
    ConnectFolderButtons();

    FormCreate();
    // Creates the empty import key container on a computer that has none yet.
    FUi->tsSecurity->CheckKeyPair();
    ApplyTexts();
}

// Defined here, where TfmConfigUi is a complete type, as deleting it requires.
TfmConfig::~TfmConfig() = default;

// The check boxes are wired by clicked, which Qt emits for the user's clicks and not for
// setChecked. ShowSettings therefore has to call the rules itself after it sets a box.
void TfmConfig::ConnectControls() {
    connect(FUi->sbTabs, &QListWidget::itemClicked, this, &TfmConfig::sbTabsItemClick);
    connect(FUi->edShema, &QLineEdit::textChanged, this, &TfmConfig::edShemaChange);
    // The button works through the action and follows its enabled state, so disabling the action
    // is enough to block both.
    connect(FUi->btnGenerateConnectionFile, &QPushButton::clicked, FUi->actGenerateConnectionFile,
            &QAction::trigger);
    connect(FUi->actGenerateConnectionFile, &QAction::enabledChanged,
            FUi->btnGenerateConnectionFile, &QPushButton::setEnabled);
    connect(FUi->actGenerateConnectionFile, &QAction::triggered, this,
            [this] { comunits::RunGuarded([this] { actGenerateConnectionFileExecute(); }); });
    connect(FUi->btnCheckConnect, &QPushButton::clicked, this,
            [this] { comunits::RunGuarded([this] { btnCheckConnectClick(); }); });
    connect(FUi->rgTypeChange, &TRadioGroup::clicked, this, &TfmConfig::rgTypeChangeClick);
    connect(FUi->chkExportZBT, &QCheckBox::clicked, this, &TfmConfig::chkExportZBTClick);
    connect(FUi->chkPop3Enable, &QCheckBox::clicked, this, &TfmConfig::chkPop3EnableClick);
    connect(FUi->chbUseAuthentication, &QCheckBox::clicked, this,
            &TfmConfig::chbUseAuthenticationClick);
    // Both TLS boxes run the mail fetching rule when clicked, as the fetching box does.
    for (QCheckBox* tls : {FUi->chkSmtpSSL, FUi->chkPop3SSL}) {
        connect(tls, &QCheckBox::clicked, this, &TfmConfig::chkPop3EnableClick);
    }
    // Both accept and reject end in done(), where the input check of an accepted window sits.
    connect(FUi->btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(FUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Ties the two service controls to their service names and makes a start save the window's
// settings first.
void TfmConfig::BindServices() {
    using comunits::services::TSvcControler;
    const auto bind = [](TSvcControler* svc, const char* name) {
        svc->SetLabelSet(platform::services::slsEnglish);
        svc->SetServiceName(QString::fromLatin1(name));
    };
    bind(&FUi->tsServices->OutService(), "srvKVROCOutSrvc");
    bind(&FUi->tsServices->InService(), "srvKVROCInSrvc");
    // The service reads its settings from the server: it starts with those shown.
    FUi->tsServices->SetBeforeSvcStart([this] {
        // Collecting may throw for a field without a number; that happens before the save, so
        // nothing reaches the server then.
        const TExchConfigParams params = CollectSettings();
        // The callback is looked up at the moment of the start, so it may be set after this
        // binding; without one the settings are collected but not saved.
        if (FSaveCallback) {
            FSaveCallback(params);
        }
    });
}

// One row per folder field: the edit, its choose and reset buttons, the service whose program
// folder gives the default, the subfolder below it, and the field whose folder must differ. The
// export folder and the sharing folder name each other in that last place, so the rule holds
// whichever of them is chosen second.
void TfmConfig::ConnectFolderButtons() {
    FFolders = {
        {FUi->edFolderIn, FUi->bbtnFolderIn, FUi->bbtnFolderInClear, app::kImportService, "",
         nullptr},
        {FUi->edFolderOut, FUi->bbtnFolderOut, FUi->bbtnFolderOutClear, app::kExportService, "",
         nullptr},
        {FUi->edFolderExport, FUi->bbtnFolderExport, FUi->bbtnFolderExportClear,
         app::kExportService, "", FUi->edSharingFolder},
        {FUi->edSharingFolder, FUi->btnSharingOpen, FUi->btnSharingClear, app::kExportService,
         "Sharing", FUi->edFolderExport},
        {FUi->edSharingFolderImport, FUi->btnOpenSharingImport, FUi->btnClearSharingImport,
         app::kImportService, "Sharing", nullptr},
        {FUi->edWorkFolderImport, FUi->btnOpenWorkFolderImport, FUi->btnClearWorkFolderImport,
         app::kImportService, "Import", nullptr},
    };
    for (const TFolderChoice& folder : FFolders) {
        // The row is captured by value; the loop variable is a reference that must not be relied
        // on once a button is clicked.
        connect(folder.choose, &QToolButton::clicked, this,
                [this, folder] { ChooseFolder(folder); });
        connect(folder.reset, &QToolButton::clicked, this,
                [this, folder] { SetDefaultFolder(folder); });
    }
}

// Fits the window to the role: role 1 loses the schedule and export pages, role 2 the import page,
// and other roles keep the whole list. Rows are deleted and not hidden, so a later call with
// another role does not bring them back.
void TfmConfig::SetExchangeRole(int role) {
    FExchangeRole = role;
    const bool imports = RoleImports(role);
    const bool exports = RoleExports(role);
    for (QWidget* part : std::initializer_list<QWidget*>{
             FUi->lblFolderIn, FUi->edFolderIn, FUi->bbtnFolderIn, FUi->bbtnFolderInClear}) {
        part->setVisible(imports);
    }
    for (QWidget* part : std::initializer_list<QWidget*>{
             FUi->lblFolderOut, FUi->edFolderOut, FUi->bbtnFolderOut, FUi->bbtnFolderOutClear}) {
        part->setVisible(exports);
    }
    // Backwards, because taking a row moves the ones after it up; a forward loop would skip the
    // row behind a removed one.
    for (int row = FUi->sbTabs->count() - 1; row >= 0; --row) {
        // The page is read from the item's data and not from its row, as the two part ways once a
        // row is gone.
        const int page = FUi->sbTabs->item(row)->data(PageRole).toInt();
        const bool removed = (role == 2 && page == pgImport) ||
                             (role == 1 && (page == pgSchedule || page == pgExport));
        if (removed) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete FUi->sbTabs->takeItem(row);
        }
    }
    FUi->gbSMTP->setVisible(exports);
    FUi->gbPOP3->setVisible(imports);
    FUi->tsServices->SetExchangeRole(role);
    FUi->tsSecurity->SetExchangeRole(role);
}

// Fills the controls from a record. Keeping the whole record in FParams lets CollectSettings
// return the fields that have no control unchanged. The order matters: each dependent rule is
// called after the box or list it reads has been set.
void TfmConfig::ShowSettings(const TExchConfigParams& p) {
    FParams = p;
    // The home list shows the console's own home; the record's one is not used.
    FUi->cbOraHome->setCurrentIndex(
        std::clamp(FDataModule.GetHome(), 0, int(FUi->HomeItems.size()) - 1));
    // For now the list holds just the server in use. FillServerList adds the known aliases when
    // the window is shown and keeps this one selected.
    FUi->cbServerName->clear();
    FUi->cbServerName->addItem(p.ServerName);
    FUi->cbServerName->setCurrentIndex(0);
    ShowWhole(FUi->edShema, p.Shema);
    {
        // The transport rule runs last, below.
        const QSignalBlocker quiet(FUi->rgTypeChange);
        // Any value other than 1 shows as the exchange folder, the same reading CollectSettings
        // uses on the way back.
        FUi->rgTypeChange->setItemIndex(p.TypeChange == 1 ? 1 : 0);
    }
    ShowWhole(FUi->edSharingFolder, p.FolderSharing);
    ShowWhole(FUi->edSMTPGet, p.SMTPGet);
    ShowWhole(FUi->edFolderIn, p.FolderOCInSrvc);
    ShowWhole(FUi->edFolderOut, p.FolderOut);
    ShowWhole(FUi->edFolderExport, p.FolderExport);
    ShowWhole(FUi->edSharingFolderImport, p.FolderSharingOCIn);
    ShowWhole(FUi->edWorkFolderImport, p.CFolderOCImport);
    ShowWhole(FUi->dkledIntervalOCInSrvc, QString::number(p.CIntervalOCInSrvc));
    FUi->chbExtendedLogs->setChecked(p.OCExtendedLogs);
    FUi->chkPop3Enable->setChecked(p.Pop3EnableOCIn == 1);
    // setChecked does not emit clicked, so the rule is run by hand; without this the interval
    // fields would keep their former state.
    chkPop3EnableClick();
    ShowWhole(FUi->edSMTPServer, p.SMTPServer);
    ShowWhole(FUi->edSMTPPort, QString::number(p.SMTPPort));
    ShowWhole(FUi->edSMTPLogin, p.SMTPLogin);
    ShowWhole(FUi->edSMTPPass, p.SMTPPass);
    ShowWhole(FUi->edSMTPSender, p.SMTPSender);
    FUi->chbUseAuthentication->setChecked(p.SMTPUseAuthentication == 1);
    // Greys or opens the login and password fields for the value just set.
    chbUseAuthenticationClick();
    FUi->chkSmtpSSL->setChecked(p.SMTPSsl);
    ShowWhole(FUi->edPOP3Server, p.POP3Server);
    ShowWhole(FUi->edPOP3Port, QString::number(p.POP3Port));
    ShowWhole(FUi->edPOP3Login, p.POP3Login);
    ShowWhole(FUi->edPOP3Pass, p.POP3Pass);
    ShowWhole(FUi->edPOP3Get, p.POP3Get);
    ShowWhole(FUi->dkledTimeOutInterval, QString::number(p.TimeOutInterval));
    ShowWhole(FUi->dkledTimeOutCount, QString::number(p.TimeOutCount));
    FUi->seHttpPort->setValue(p.HTTPOCServerPort);
    FUi->chkPop3SSL->setChecked(p.POP3Ssl);
    FUi->chbExportClientList->setChecked(p.EXPORT_NEW_CLIENT);
    FUi->tsSecurity->ShowSettings(p);
    {
        // Setting the lists from the record is no choice of the operator, so their signals are
        // held back until both are set.
        const QSignalBlocker quietSource(FUi->rgSourceData);
        const QSignalBlocker quietType(FUi->rgClientType);
        // The list position differs from the stored number, so it is mapped here and mapped back
        // by SourceDataOfItem and ClientTypeOfItem when collecting.
        FUi->rgSourceData->setItemIndex(SourceDataItem(p.SOURCE_DATA));
        FUi->rgClientType->setItemIndex(ClientTypeItem(p.CLIENT_TYPE_EXPORT));
    }
    FUi->cbExportPeriod->setCurrentIndex(ExportPeriodItem(p.EXPORT_PERIOD));
    for (const TfmConfigUi::TPriceRow& price : FUi->PriceRows) {
        // The row's tag tells which place of the "0"/"1" string belongs to this list.
        price.list->setCurrentIndex(PriceItemAt(p.TYPE_PRICE_SCHEMES, price.tag));
    }
    FUi->chkExportZBT->setChecked(p.ExportZBT == 1);
    chkExportZBTClick();
    FUi->chkSaveToBackup->setChecked(p.SAVE_TO_BACKUP);
    FUi->tsSchedule->ShowSchedule(p.Schedule.IsAutoStart, p.Schedule.ScheduleType,
                                  p.Schedule.Interval, p.Schedule.RepeatEveryTimeHMS,
                                  p.Schedule.TimeList);
    // Now that the transport is set, this opens either the folder buttons or the e-mail address
    // field.
    rgTypeChangeClick();
    acListBaseFormUpdate();
}

// The number in an edit, or an error that quotes the caption and the text. The range is that of a
// 32-bit setting: 2147483647 passes, 2147483648 is refused and does not wrap to a negative number.
std::int32_t TfmConfig::NumberOf(const TDKLEdit& edit, const QString& field) const {
    const std::optional<qlonglong> value = StrictDecimal(edit.text());
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
        throw comunits::TAppError(lang::Format(lang::rstrExchFieldNotNumber, {field, edit.text()}));
    }
    return std::int32_t(*value);
}

// The fields that must hold a number, with the caption for an error and the record member they
// fill. CollectSettings and FormCloseQuery share the list, so a field added here is both checked
// before closing and collected.
QList<TfmConfig::TNumberField> TfmConfig::NumberFields() const {
    // Captions are taken from the labels at the time of the call, so an error uses the words the
    // window shows. The group title sets apart labels that occur in more than one group.
    const auto in = [](const QGroupBox* group, const QLabel* label) {
        return group->title().trimmed() + QStringLiteral(": ") + label->text();
    };
    return {
        {FUi->dkledIntervalOCInSrvc,
         FUi->lblInterval->text() + QLatin1Char(' ') + FUi->lblSeconds->text(),
         &TExchConfigParams::CIntervalOCInSrvc},
        {FUi->edSMTPPort, in(FUi->gbSMTP, FUi->lblSMTPPort), &TExchConfigParams::SMTPPort},
        {FUi->edPOP3Port, in(FUi->gbPOP3, FUi->lblPOP3Port), &TExchConfigParams::POP3Port},
        {FUi->dkledTimeOutInterval, FUi->lblOverRepeate->text(),
         &TExchConfigParams::TimeOutInterval},
        {FUi->dkledTimeOutCount, FUi->lblNoMoreSec->text(), &TExchConfigParams::TimeOutCount},
    };
}

// The text fields FormCloseQuery tests before an accepted window closes; CollectSettings reads
// them one by one and does not use this list. Schema and server are left out because the store
// does not write them as parameters. A new text setting belongs in both places.
QList<TfmConfig::TTextField> TfmConfig::TextFields() const {
    const auto in = [](const QGroupBox* group, const QString& caption) {
        return group->title().trimmed() + QStringLiteral(": ") + caption;
    };
    return {
        {FUi->edFolderIn, FUi->lblFolderIn->text()},
        {FUi->edFolderOut, FUi->lblFolderOut->text()},
        {FUi->edSharingFolder, in(FUi->pgbExport, FUi->rgTypeChange->item(0)->text())},
        {FUi->edSMTPGet, in(FUi->pgbExport, FUi->rgTypeChange->item(1)->text())},
        {FUi->edFolderExport, in(FUi->pgbExport, FUi->lblFolderExport->text())},
        {FUi->edSharingFolderImport, in(FUi->pgbImport, FUi->lblSharingFolderImport->text())},
        {FUi->edWorkFolderImport, in(FUi->pgbImport, FUi->lblWorkFolderImport->text())},
        {FUi->edSMTPServer, in(FUi->gbSMTP, FUi->lblSMTPServer->text())},
        {FUi->edSMTPLogin, in(FUi->gbSMTP, FUi->lblSMTPLogin->text())},
        {FUi->edSMTPPass, in(FUi->gbSMTP, FUi->lblSMTPPass->text())},
        {FUi->edSMTPSender, in(FUi->gbSMTP, FUi->lblSMTPSender->text())},
        {FUi->edPOP3Server, in(FUi->gbPOP3, FUi->lblPOP3Server->text())},
        {FUi->edPOP3Login, in(FUi->gbPOP3, FUi->lblPOP3Login->text())},
        {FUi->edPOP3Pass, in(FUi->gbPOP3, FUi->lblPOP3Pass->text())},
        {FUi->edPOP3Get, in(FUi->gbPOP3, FUi->lblPOP3Get->text())},
    };
}

// Reads the window into FParams and returns a copy. It is more than a getter: a changed source or
// client type is passed on to the data module at once, before anything is saved. It can run
// several times in one opening, for a service start, for connection files and after closing.
TExchConfigParams TfmConfig::CollectSettings() {
    // Numbers first, into a copy: a field without a number changes nothing, not even the
    // data source.
    TExchConfigParams numbers = FParams;
    for (const TNumberField& field : NumberFields()) {
        // Setting is a pointer to a member of the record, so one loop fills the different number
        // settings.
        numbers.*field.Setting = NumberOf(*field.Edit, field.Caption);
    }
    // Reached when the numbers have all been read, so an error in the loop leaves FParams as it
    // was.
    FParams = numbers;
    TExchConfigParams& p = FParams;
    p.OraHome = FUi->cbOraHome->currentIndex();
    p.ServerName = FUi->cbServerName->currentText();
    p.Shema = FUi->edShema->text();
    p.TypeChange = FUi->rgTypeChange->itemIndex() == 1 ? 1 : 0;
    p.FolderSharing = FUi->edSharingFolder->text();
    p.SMTPGet = FUi->edSMTPGet->text();
    p.FolderOCInSrvc = FUi->edFolderIn->text();
    p.FolderOut = FUi->edFolderOut->text();
    p.FolderExport = FUi->edFolderExport->text();
    p.FolderSharingOCIn = FUi->edSharingFolderImport->text();
    p.CFolderOCImport = FUi->edWorkFolderImport->text();
    p.OCExtendedLogs = FUi->chbExtendedLogs->isChecked();
    p.Pop3EnableOCIn = FUi->chkPop3Enable->isChecked() ? 1 : 0;
    p.SMTPServer = FUi->edSMTPServer->text();
    p.SMTPUseAuthentication = FUi->chbUseAuthentication->isChecked() ? 1 : 0;
    p.SMTPLogin = FUi->edSMTPLogin->text();
    p.SMTPPass = FUi->edSMTPPass->text();
    p.SMTPSender = FUi->edSMTPSender->text();
    p.SMTPSsl = FUi->chkSmtpSSL->isChecked();
    p.POP3Server = FUi->edPOP3Server->text();
    p.POP3Login = FUi->edPOP3Login->text();
    p.POP3Pass = FUi->edPOP3Pass->text();
    p.POP3Get = FUi->edPOP3Get->text();
    p.POP3Ssl = FUi->chkPop3SSL->isChecked();
    p.ExportZBT = FUi->chkExportZBT->isChecked() ? 1 : 0;
    p.SAVE_TO_BACKUP = FUi->chkSaveToBackup->isChecked();
    p.Schedule.IsAutoStart = FUi->tsSchedule->IsAutoStart();
    p.Schedule.ScheduleType = std::uint8_t(FUi->tsSchedule->ScheduleType());
    p.Schedule.Interval = FUi->tsSchedule->Interval();
    p.Schedule.RepeatEveryTimeHMS = std::uint8_t(FUi->tsSchedule->RepeatEveryTimeHMS());
    p.Schedule.TimeList = FUi->tsSchedule->TimeList();
    // The security page writes its own settings into the same record.
    FUi->tsSecurity->CollectSettings(p);

    const int source = SourceDataOfItem(FUi->rgSourceData->itemIndex());
    const int clientType = ClientTypeOfItem(FUi->rgClientType->itemIndex());
    // Compared with the values last shown or collected, so collecting twice without a change in
    // between switches the data source once.
    if (source != p.SOURCE_DATA || clientType != p.CLIENT_TYPE_EXPORT) {
        FDataModule.ChangeDataSource(source, clientType);
    }
    // Stored after the switch: if that throws, the old values remain and the next collection tries
    // again.
    p.SOURCE_DATA = source;
    p.CLIENT_TYPE_EXPORT = clientType;
    QList<std::pair<int, int>> prices;
    // Tag and chosen item go together, so the position in the string comes from the tag and not
    // from the order of the rows.
    for (const TfmConfigUi::TPriceRow& price : FUi->PriceRows) {
        prices.append({price.tag, price.list->currentIndex()});
    }
    p.TYPE_PRICE_SCHEMES = PriceSchemesOf(prices);
    p.EXPORT_NEW_CLIENT = FUi->chbExportClientList->isChecked();
    // A list without a selection has index -1, which the clamp turns into 0, the first period,
    // instead of reading before the array.
    p.EXPORT_PERIOD = kExportPeriods[std::clamp(FUi->cbExportPeriod->currentIndex(), 0,
                                                int(kExportPeriods.size()) - 1)];
    // HTTPOCServerPort and ExportPublicKey stay as they were: nothing here edits them.
    return p;
}

void TfmConfig::ApplyTexts() {
    FUi->ApplyTexts();
}

// Prepares the window each time the program shows it: texts, first page, homes and servers.
void TfmConfig::showEvent(QShowEvent* event) {
    TKvrBaseForm::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window
    // returns. Going on would throw the operator back to the first page.
    if (event->spontaneous()) {
        return;
    }
    ApplyTexts();
    FUi->pgcConfig->setCurrentIndex(pgCommon);
    // After ApplyTexts, and it goes on to the server list; both lists keep the selection made by
    // ShowSettings.
    FillOracleHomes();
    // Pages are chosen in the side list, which lacks the pages the role removed; the tab bar would
    // still offer them.
    FUi->pgcConfig->tabBar()->hide();
    if (FUi->sbTabs->count() > 0) {
        FUi->sbTabs->setCurrentRow(0);
        // setCurrentRow does not emit itemClicked, so the handler is called directly to switch the
        // page and draw the icons.
        sbTabsItemClick(FUi->sbTabs->item(0));
    }
    acListBaseFormUpdate();
}

// Opens the page of the clicked item and redraws the icons of the whole list, so that the item
// selected before loses its selected look.
void TfmConfig::sbTabsItemClick(QListWidgetItem* item) {
    FUi->pgcConfig->setCurrentIndex(item->data(PageRole).toInt());
    for (int row = 0; row < FUi->sbTabs->count(); ++row) {
        QListWidgetItem* each = FUi->sbTabs->item(row);
        const bool selected = each == item;
        each->setData(ImageRole, selected ? 1 : 0);
        each->setIcon(
            SideBarImage(*this, *FUi->pgcConfig->widget(each->data(PageRole).toInt()), selected));
    }
}

// Folder exchange opens the two buttons of the sharing folder and makes the e-mail address
// read-only; e-mail does the reverse. The address is locked and not cleared, so switching back and
// forth loses nothing.
void TfmConfig::rgTypeChangeClick() {
    const bool folder = FUi->rgTypeChange->itemIndex() != 1;
    FUi->btnSharingOpen->setEnabled(folder);
    FUi->btnSharingClear->setEnabled(folder);
    FUi->edSMTPGet->setReadOnly(folder);
    SetFace(FUi->edSMTPGet, !folder);
}

void TfmConfig::chkPop3EnableClick() {
    const bool fetching = FUi->chkPop3Enable->isChecked();
    for (QWidget* part : std::initializer_list<QWidget*>{FUi->dkledIntervalOCInSrvc,
                                                         FUi->lblInterval, FUi->lblSeconds}) {
        part->setEnabled(fetching);
    }
}

// The login and password keep their text while greyed, and CollectSettings saves them regardless
// of the box.
void TfmConfig::chbUseAuthenticationClick() {
    const bool authenticates = FUi->chbUseAuthentication->isChecked();
    SetEditInUse(FUi->edSMTPLogin, authenticates);
    SetEditInUse(FUi->edSMTPPass, authenticates);
}

// Greys the client list, period and price controls while the box is set. Their values stay and are
// still collected, so clearing the box brings back the former choices.
void TfmConfig::chkExportZBTClick() {
    const bool unused = FUi->chkExportZBT->isChecked();
    QList<QWidget*> parts = {FUi->dkledIntervalOCInSrvc, FUi->lblUnloadTRN, FUi->lblMon,
                             FUi->chbExportClientList, FUi->cbExportPeriod};
    for (const TfmConfigUi::TPriceRow& price : FUi->PriceRows) {
        parts << price.label << price.list;
    }
    for (QWidget* part : parts) {
        part->setEnabled(!unused);
    }
}

// Strips outer blanks while typing or pasting. setText emits textChanged again and re-enters this
// method; the second pass finds nothing to trim and ends there, which is why the comparison must
// stay.
void TfmConfig::edShemaChange() {
    const QString trimmed = FUi->edShema->text().trimmed();
    if (trimmed != FUi->edShema->text()) {
        FUi->edShema->setText(trimmed);
    }
}

// Writes the connection files in a fixed order: ask, check, prepare, save the settings, commit the
// files, restart the services. Steps that can fail without consequences stand before those that
// change something.
void TfmConfig::actGenerateConnectionFileExecute() {
    using comunits::services::TSvcControler;
    // True for a service that goes on with the connection it has read until it is restarted,
    // judged by its status at the moment of the call.
    const auto restarts = [](const TSvcControler* service) {
        return ReadsConnectionUntilRestart(service->Status());
    };
    TSvcControler* const services[] = {&FUi->tsServices->OutService(),
                                       &FUi->tsServices->InService()};
    // The operator is asked just when a restart would follow; an answer other than Yes ends it
    // before anything is touched.
    if (std::any_of(std::begin(services), std::end(services), restarts) &&
        comunits::PlatformMessageBox(this, lang::vrstrGenerateConfigFileWarning, lang::vrstrWarning,
                                     comunits::MsgKind::Warning,
                                     {comunits::ModalResult::Yes, comunits::ModalResult::No}) !=
            comunits::ModalResult::Yes) {
        return;
    }
    if (FUi->edShema->text().trimmed().isEmpty()) {
        ErrorBox(lang::vrstrConnectionSchemeEmpty);
        return;
    }
    // Everything that can be found wrong without changing anything comes first.
    TConnectionFileGenerator generator(FDataModule, TDeploymentSettings());
    generator.FindFolders(FExchangeRole);
    // Throws for a field without a number, which ends the action before files are prepared or
    // settings saved.
    const TExchConfigParams params = CollectSettings();
    generator.PrepareFiles(params);
    if (FSaveCallback) {
        // Between preparing and committing: a save that fails throws and CommitFiles is not
        // reached.
        FSaveCallback(params);
    }
    const QString files = generator.CommitFiles();
    for (TSvcControler* service : services) {
        // The status is asked again, because it may have changed while the question was open and
        // the files were made. A service that does not need it is left alone, so a stopped one is
        // not started here.
        if (restarts(service)) {
            service->RestartSvc();
        }
    }
    comunits::ShowMessageDlg(lang::vrstrDBConnectionFileGenerated + QStringLiteral("\r\n") + files,
                             comunits::TMsgDlgType::mtInformation, {comunits::ModalResult::OK});
}

// Refreshes what depends on state outside the controls. It runs after the settings are shown and
// again when the window appears.
void TfmConfig::acListBaseFormUpdate() {
    // Source and client types change the data source of the whole scheme: "/source" only.
    const bool switchable = FDataModule.SourceSwitch();
    FUi->rgSourceData->setEnabled(switchable);
    FUi->rgClientType->setEnabled(switchable);
    FUi->tsSecurity->UpdateKeyActions();
}

// Lets the operator pick a folder, starting from the one in the field. The field changes only
// after the choice has passed both tests; cancelling or a refused folder leaves it as it was.
void TfmConfig::ChooseFolder(const TFolderChoice& folder) {
    const std::optional<QString> chosen =
        comunits::dialogHost().chooseFolder({lang::rstrDirSelect, folder.edit->text(), this});
    // Brings the window back to the front after the folder dialog, whether a folder was chosen or
    // not.
    raise();
    activateWindow();
    if (!chosen) {
        return;
    }
    // Keeps the export folder and the sharing folder apart. Fields without such a partner have a
    // null otherThan and skip the test.
    if (folder.otherThan && *chosen == folder.otherThan->text()) {
        ErrorBox(lang::vrstrExchDirSameWorkDir);
        return;
    }
    if (CheckFolderWritable(*chosen)) {
        folder.edit->setText(*chosen);
    }
}

void TfmConfig::SetDefaultFolder(const TFolderChoice& folder) {
    const QString service = QString::fromLatin1(folder.service);
    // The lookup uses the upper-case name, while the error below shows the name as it is written
    // in the program.
    const QString program = comunits::GetServiceImagePath(service.toUpper());
    if (program.isEmpty()) {
        ErrorBox(lang::Format(lang::rstrExchServiceNotInstalled, {service}));
        return;
    }
    // Joined without a separator, so the folder has to end with one. An empty subfolder gives the
    // program folder itself.
    const QString path = FolderOfProgram(program) + QLatin1String(folder.subfolder);
    // The services may write where the console cannot: no write check here.
    QDir().mkpath(path);
    folder.edit->setText(path);
}

// Tests the connection file of each service the role has and reports them one after another; a
// failure moves on to the next file instead of ending the round.
void TfmConfig::btnCheckConnectClick() {
    const TDeploymentSettings deployment;
    // The check connects with the same kind of database as the console's own session.
    const db::Dialect::Kind dialect = FDataModule.sesMain().dialect().kind();
    for (const TServiceConnectionFile& file : ServiceConnectionFiles(FExchangeRole)) {
        // An empty path means that no file could be located for the service, so there is nothing
        // to open.
        if (file.File.isEmpty()) {
            ErrorBox(lang::Format(lang::rstrConnCheckNoService, {file.Service}));
            continue;
        }
        const TConnectionCheck check = CheckConnectionFile(
            std::filesystem::path(file.File.toStdU16String()), deployment, dialect);
        if (check.Result == TConnectionCheckResult::ccUnreadable) {
            // The answer names the file already.
            ErrorBox(check.Message);
            continue;
        }
        // The file name goes in front, since with two services two similar answers may follow each
        // other. Anything but a made connection is shown as an error.
        comunits::ShowMessageDlg(file.File + QStringLiteral("\r\n") + check.Message,
                                 check.Result == TConnectionCheckResult::ccConnected
                                     ? comunits::TMsgDlgType::mtInformation
                                     : comunits::TMsgDlgType::mtError,
                                 {comunits::ModalResult::OK});
    }
}

// Tells the operator about the problem itself, so a caller just stops on false and adds no
// message.
bool TfmConfig::CheckFolderWritable(const QString& folder) {
    if (FolderWriteProblem(folder)) {
        ErrorBox(lang::rstrSelectDirIsReadOnly);
        return false;
    }
    return true;
}

// Writes the names of the installed homes into the items of the list. With homes A and B, item 0
// (the default) and item 1 both show A, and item 2 shows B.
void TfmConfig::FillOracleHomes() {
    const int index = FUi->cbOraHome->currentIndex();
    const QList<db::ClientHome> homes = db::ClientHomes(FDataModule.sesMain().dialect().kind());
    for (qsizetype item = 0; item < FUi->HomeItems.size(); ++item) {
        // Back to the bare texts first, so a second showing does not append a name to one already
        // there.
        FUi->cbOraHome->setItemText(int(item), FUi->HomeItems[item]);
    }
    // The first home is the client's default one; each home also names its own item.
    if (!homes.isEmpty()) {
        FUi->cbOraHome->setItemText(
            0, FUi->HomeItems[0] + QStringLiteral(" [") + homes[0].name + QLatin1Char(']'));
    }
    // Stops at whichever ends first, the homes or the items; homes beyond the list are not shown.
    for (qsizetype home = 0; home < homes.size() && home + 1 < FUi->HomeItems.size(); ++home) {
        FUi->cbOraHome->setItemText(int(home + 1), FUi->HomeItems[home + 1] + QStringLiteral(" [") +
                                                       homes[home].name + QLatin1Char(']'));
    }
    FUi->cbOraHome->setCurrentIndex(index);
    // Called here so that the server list is renewed together with the homes.
    FillServerList();
}

// Fills the server list with the client's aliases, sorted and without repeats, and selects the
// server shown before.
void TfmConfig::FillServerList() {
    // Taken before clear() empties the list and its current text.
    const QString shown = FUi->cbServerName->currentText();
    QStringList names = db::ServerAliases(FDataModule.sesMain().dialect().kind());
    names.sort();
    names.removeDuplicates();
    // A server the client knows no alias for (a host and port, say) stays the selected one.
    if (!shown.isEmpty() && !names.contains(shown)) {
        names.append(shown);
    }
    FUi->cbServerName->clear();
    FUi->cbServerName->addItems(names);
    // With no server shown before, indexOf normally finds nothing and gives -1, which leaves the
    // list without a selection rather than choosing the first alias for the operator.
    FUi->cbServerName->setCurrentIndex(int(names.indexOf(shown)));
}

// Decides whether an accepted window may close. The checks run in turn and stop at the first
// problem, so the operator gets one message at a time and the window stays open with the input
// intact.
bool TfmConfig::FormCloseQuery() {
    if (!FUi->tsSchedule->CheckSchedule()) {
        return false;
    }
    // Encrypted export needs the key of the other side, so the box cannot be accepted while the
    // key state still says that none was imported.
    if (FUi->tsSecurity->ExportEncryptChecked() &&
        FUi->tsSecurity->KeyStateText() == lang::vrstrKeyNotImported) {
        comunits::PlatformMessageBox(this, lang::vrstrKeyShoulBeImported,
                                     QApplication::applicationDisplayName(),
                                     comunits::MsgKind::Error, {comunits::ModalResult::OK});
        return false;
    }
    // What would fail the save after the window closed, losing the operator's changes, is
    // said while it can still be mended.
    for (const TNumberField& field : NumberFields()) {
        try {
            // Called for its error alone; the number is dropped here and read again by
            // CollectSettings.
            NumberOf(*field.Edit, field.Caption);
        } catch (const comunits::TAppError& error) {
            ErrorBox(QString::fromStdString(error.what()));
            return false;
        }
    }
    for (const TTextField& field : TextFields()) {
        // Finds texts the store would refuse, while the message can still name the field by its
        // caption instead of by the parameter name.
        if (const auto refusal = ParamTextRefusal(field.Caption, field.Edit->text())) {
            ErrorBox(*refusal);
            return false;
        }
    }
    return true;
}

// QDialog sends both accept and reject through here. Returning without the base call keeps the
// window open; a cancelled window closes without checks, so wrong input cannot trap the operator.
void TfmConfig::done(int result) {
    if (result == QDialog::Accepted && !FormCloseQuery()) {
        return;
    }
    TKvrBaseForm::done(result);
}

// Runs the window once and returns the dialog result. Errors of loading, of the last collection or
// of the last save go on to the caller.
int ShowExchangeSettings(app::TdmMain& dataModule, int role, QWidget* parent,
                         std::function<void()> onSaved) {
    // A store per opening: the scramble key is read from the deployment file each time, so
    // a key set there meanwhile counts, and a bad one is told before the window opens.
    TExchangeSettingsStore store(dataModule, TDeploymentSettings().ScrambleKey());
    // Set before loading, because a load that takes over an older installation's settings saves
    // them, and the callback is due then too.
    store.SetOnSaved(std::move(onSaved));
    // Declared after the store on purpose of lifetime: the window is destroyed first, so the
    // reference to the store in its save callback stays valid as long as the window can use it.
    TfmConfig window(dataModule, parent);
    window.ShowSettings(store.LoadExchangeSettings());
    // For the saves made while the window is open. Cancelling afterwards does not take those back.
    window.SetSaveCallback(
        [&store](const TExchConfigParams& params) { store.SaveExchangeSettings(params); });
    // After ShowSettings and before the window runs, so the first page shown is one that the role
    // keeps.
    window.SetExchangeRole(role);
    const int result = comunits::dialogHost().exec(window);
    if (result == QDialog::Accepted) {
        // The window object still exists after exec, so its controls can be read. FormCloseQuery
        // has already passed the numbers, which leaves mainly the server as a source of errors
        // here.
        store.SaveExchangeSettings(window.CollectSettings());
    }
    return result;
}

}  // namespace exchange
