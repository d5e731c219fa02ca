#include "exchange/uFormConfig.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>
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

// The side bar's two large images: 0 plain, 1 the selected item's.
QIcon SideBarImage(const QWidget& owner, bool selected) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = owner.palette();
    painter.setPen(QPen(palette.color(QPalette::Dark), 2));
    painter.setBrush(selected ? palette.color(QPalette::Highlight)
                              : palette.color(QPalette::Button));
    painter.drawRoundedRect(QRectF(3, 3, 26, 26), 6, 6);
    return QIcon(pixmap);
}

QWidget* NamedPage(const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    return page;
}

QLabel* LabelFor(QWidget* parent, const char* name, QWidget* buddy) {
    auto* label = Named<QLabel>(parent, name);
    label->setBuddy(buddy);
    return label;
}

TDKLEdit* TextEdit(QWidget* parent, const char* name) {
    return Named<TDKLEdit>(parent, name);
}

TDKLEdit* NumberEdit(QWidget* parent, const char* name, int maxDigits,
                     std::optional<qlonglong> maxValue = std::nullopt) {
    auto* edit = Named<TDKLEdit>(parent, name);
    edit->SetNumberMode(maxDigits, maxValue);
    return edit;
}

void SetEditInUse(QLineEdit* edit, bool inUse) {
    edit->setEnabled(inUse);
    SetFace(edit, inUse);
}

void ErrorBox(const QString& text) {
    comunits::ShowMessageDlg(text, comunits::TMsgDlgType::mtError, {comunits::ModalResult::OK});
}

}  // namespace

TfmConfig::TfmConfig(app::TdmMain& dataModule, QWidget* parent)
    : TKvrBaseForm(parent), FDataModule(dataModule) {
    setObjectName(QStringLiteral("fmConfig"));

    sbTabs = new QListWidget(this);
    sbTabs->setObjectName(QStringLiteral("sbTabs"));
    sbTabs->setViewMode(QListView::IconMode);
    sbTabs->setFlow(QListView::TopToBottom);
    sbTabs->setMovement(QListView::Static);
    sbTabs->setWrapping(false);
    sbTabs->setIconSize(QSize(32, 32));
    sbTabs->setGridSize(QSize(132, 64));
    sbTabs->setWordWrap(true);
    sbTabs->setSpacing(2);
    sbTabs->setFixedWidth(140);
    sbTabs->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(sbTabs, &QListWidget::itemClicked, this, &TfmConfig::sbTabsItemClick);

    pgcConfig = new QTabWidget(this);
    pgcConfig->setObjectName(QStringLiteral("pgcConfig"));
    pgcConfig->tabBar()->hide();

    BuildCommonPage();
    BuildExportPage();
    BuildImportPage();
    BuildMailPage();
    tsServices = new TServicesPage;
    tsServices->setObjectName(QStringLiteral("tsServices"));
    BindServices();
    tsSchedule = new TSchedulePage;
    tsSchedule->setObjectName(QStringLiteral("tsSchedule"));
    tsSecurity = new TSecurityPage(dataModule);
    tsSecurity->setObjectName(QStringLiteral("tsSecurity"));
    for (QWidget* page : std::initializer_list<QWidget*>{tsCommon, tsExport, tsImport, tsEMail,
                                                         tsServices, tsSchedule, tsSecurity}) {
        pgcConfig->addTab(page, QString());
    }
    ConnectFolderButtons();

    // The side bar in its order for role 3; the other roles remove items from it.
    for (Page page : {pgCommon, pgImport, pgExport, pgSchedule, pgEMail, pgServices, pgSecurity}) {
        AddTab(page);
    }

    btnSave = new QPushButton(this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* body = new QHBoxLayout;
    body->addWidget(sbTabs);
    body->addWidget(pgcConfig, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(buttons);
    resize(760, 600);

    FormCreate();
    // Creates the empty import key container on a computer that has none yet.
    tsSecurity->CheckKeyPair();
    ApplyTexts();
}

TfmConfig::~TfmConfig() = default;

QWidget* TfmConfig::FolderRow(QWidget* parent, QLineEdit*& edit, QToolButton*& choose,
                              QToolButton*& reset, const char* editName, const char* chooseName,
                              const char* resetName) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    edit = Named<QLineEdit>(row, editName);
    // No length limit: a chosen folder shows whole, and the check on saving names one that is
    // too long to be stored.
    edit->setReadOnly(true);
    choose = Named<QToolButton>(row, chooseName);
    choose->setText(QStringLiteral("…"));
    reset = Named<QToolButton>(row, resetName);
    reset->setText(QStringLiteral("↺"));
    layout->addWidget(edit, 1);
    layout->addWidget(choose);
    layout->addWidget(reset);
    return row;
}

void TfmConfig::BuildCommonPage() {
    tsCommon = NamedPage("tsCommon");
    pgboxConfig = Named<QGroupBox>(tsCommon, "pgboxConfig");
    // The services' connection follows the console's own login: shown, not edited here.
    auto* connection = new QGridLayout(pgboxConfig);
    cbOraHome = Named<QComboBox>(pgboxConfig, "cbOraHome");
    FHomeItems << QStringLiteral("Default");
    for (int home = 0; home < 6; ++home) {
        FHomeItems << QStringLiteral("Home%1").arg(home);
    }
    cbOraHome->addItems(FHomeItems);
    cbServerName = Named<QComboBox>(pgboxConfig, "cbServerName");
    edShema = Named<QLineEdit>(pgboxConfig, "edShema");
    edShema->setMaxLength(30);
    connect(edShema, &QLineEdit::textChanged, this, &TfmConfig::edShemaChange);
    lblOraHome = LabelFor(pgboxConfig, "lblOraHome", cbOraHome);
    lblServerName = LabelFor(pgboxConfig, "lblServerName", cbServerName);
    lblShema = LabelFor(pgboxConfig, "lblShema", edShema);
    int row = 0;
    for (auto [label, edit] : {std::pair<QLabel*, QWidget*>{lblOraHome, cbOraHome},
                               {lblServerName, cbServerName},
                               {lblShema, edShema}}) {
        edit->setEnabled(false);
        connection->addWidget(label, row, 0);
        connection->addWidget(edit, row++, 1);
    }

    pgboxFolder = Named<QGroupBox>(tsCommon, "pgboxFolder");
    auto* folders = new QGridLayout(pgboxFolder);
    QWidget* in = FolderRow(pgboxFolder, edFolderIn, bbtnFolderIn, bbtnFolderInClear, "edFolderIn",
                            "bbtnFolderIn", "bbtnFolderInClear");
    QWidget* out = FolderRow(pgboxFolder, edFolderOut, bbtnFolderOut, bbtnFolderOutClear,
                             "edFolderOut", "bbtnFolderOut", "bbtnFolderOutClear");
    lblFolderIn = LabelFor(pgboxFolder, "lblFolderIn", edFolderIn);
    lblFolderOut = LabelFor(pgboxFolder, "lblFolderOut", edFolderOut);
    folders->addWidget(lblFolderIn, 0, 0);
    folders->addWidget(in, 0, 1);
    folders->addWidget(lblFolderOut, 1, 0);
    folders->addWidget(out, 1, 1);
    chbExtendedLogs = Named<QCheckBox>(pgboxFolder, "chbExtendedLogs");
    folders->addWidget(chbExtendedLogs, 2, 0, 1, 2);

    btnGenerateConnectionFile = Named<QPushButton>(tsCommon, "btnGenerateConnectionFile");
    actGenerateConnectionFile = NamedAction(this, "actGenerateConnectionFile");
    connect(btnGenerateConnectionFile, &QPushButton::clicked, actGenerateConnectionFile,
            &QAction::trigger);
    connect(actGenerateConnectionFile, &QAction::enabledChanged, btnGenerateConnectionFile,
            &QPushButton::setEnabled);
    connect(actGenerateConnectionFile, &QAction::triggered, this,
            [this] { comunits::RunGuarded([this] { actGenerateConnectionFileExecute(); }); });
    auto* common = new QVBoxLayout(tsCommon);
    common->addWidget(pgboxConfig);
    common->addWidget(pgboxFolder);
    common->addWidget(btnGenerateConnectionFile, 0, Qt::AlignLeft);
    btnCheckConnect = Named<QPushButton>(tsCommon, "btnCheckConnect");
    connect(btnCheckConnect, &QPushButton::clicked, this,
            [this] { comunits::RunGuarded([this] { btnCheckConnectClick(); }); });
    common->addWidget(btnCheckConnect, 0, Qt::AlignLeft);
    common->addStretch();
}

void TfmConfig::BuildExportPage() {
    tsExport = NamedPage("tsExport");
    pgbExport = Named<QGroupBox>(tsExport, "pgbExport");
    auto* page = new QVBoxLayout(tsExport);
    page->addWidget(pgbExport);
    page->addStretch();
    auto* group = new QVBoxLayout(pgbExport);

    rgTypeChange = TRadioGroup::Create(group, pgbExport, "rgTypeChange", 2, 0);
    rgTypeChange->setBeside(
        0, FolderRow(rgTypeChange, edSharingFolder, btnSharingOpen, btnSharingClear,
                     "edSharingFolder", "btnSharingOpen", "btnSharingClear"));
    edSMTPGet = TextEdit(rgTypeChange, "edSMTPGet");
    rgTypeChange->setBeside(1, edSMTPGet);
    connect(rgTypeChange, &TRadioGroup::clicked, this, &TfmConfig::rgTypeChangeClick);

    auto* work = new QHBoxLayout;
    QWidget* workRow = FolderRow(pgbExport, edFolderExport, bbtnFolderExport, bbtnFolderExportClear,
                                 "edFolderExport", "bbtnFolderExport", "bbtnFolderExportClear");
    lblFolderExport = LabelFor(pgbExport, "lblFolderExport", edFolderExport);
    work->addWidget(lblFolderExport);
    work->addWidget(workRow, 1);
    group->addLayout(work);

    chkExportZBT = Named<QCheckBox>(pgbExport, "chkExportZBT");
    connect(chkExportZBT, &QCheckBox::clicked, this, &TfmConfig::chkExportZBTClick);
    group->addWidget(chkExportZBT);

    auto* choices = new QHBoxLayout;
    rgSourceData = TRadioGroup::Create(choices, pgbExport, "rgSourceData", 3, 0);
    rgClientType = TRadioGroup::Create(choices, pgbExport, "rgClientType", 3, 2);
    pgbPrices = Named<QGroupBox>(pgbExport, "pgbPrices");
    choices->addWidget(pgbPrices, 1);
    group->addLayout(choices);

    auto* prices = new QGridLayout(pgbPrices);
    prices->setVerticalSpacing(2);
    lblServicingSheme = Named<QLabel>(pgbPrices, "lblServicingSheme");
    lblOnPrice = Named<QLabel>(pgbPrices, "lblOnPrice");
    prices->addWidget(lblServicingSheme, 0, 0);
    prices->addWidget(lblOnPrice, 0, 1);
    const struct {
        int tag;
        const char* label;
        const char* list;
        QComboBox** member;
    } rows[] = {
        {1, "lblPriceEK", "cbPriceEK", &cbPriceEK},
        {2, "lblPriceLSP", "cbPriceLSP", &cbPriceLSP},
        {3, "lblPriceLS", "cbPriceLS", &cbPriceLS},
        {4, "lblPriceEKFC", "cbPriceEKFC", &cbPriceEKFC},
        {5, "lblPriceLPCT", "cbPriceLPCT", &cbPriceLPCT},
        {7, "lblPriceLFC", "cbPriceLFC", &cbPriceLFC},
        {9, "lblPriceLSC", "cbPriceLSC", &cbPriceLSC},
    };
    for (const auto& r : rows) {
        auto* list = Named<QComboBox>(pgbPrices, r.list);
        list->addItems({QString(), QString()});
        auto* label = LabelFor(pgbPrices, r.label, list);
        *r.member = list;
        prices->addWidget(label, prices->rowCount(), 0);
        prices->addWidget(list, prices->rowCount() - 1, 1);
        PriceRows.append({r.tag, label, list});
    }

    chbExportClientList = Named<QCheckBox>(pgbExport, "chbExportClientList");
    group->addWidget(chbExportClientList);
    auto* period = new QHBoxLayout;
    cbExportPeriod = Named<QComboBox>(pgbExport, "cbExportPeriod");
    for (int months : kExportPeriods) {
        cbExportPeriod->addItem(QString::number(months));
    }
    lblUnloadTRN = LabelFor(pgbExport, "lblUnloadTRN", cbExportPeriod);
    lblMon = Named<QLabel>(pgbExport, "lblMon");
    period->addWidget(lblUnloadTRN);
    period->addWidget(cbExportPeriod);
    period->addWidget(lblMon);
    period->addStretch();
    group->addLayout(period);
    chkSaveToBackup = Named<QCheckBox>(pgbExport, "chkSaveToBackup");
    group->addWidget(chkSaveToBackup);
}

void TfmConfig::BuildImportPage() {
    tsImport = NamedPage("tsImport");
    pgbImport = Named<QGroupBox>(tsImport, "pgbImport");
    auto* page = new QVBoxLayout(tsImport);
    page->addWidget(pgbImport);
    page->addStretch();
    auto* group = new QGridLayout(pgbImport);
    QWidget* sharing =
        FolderRow(pgbImport, edSharingFolderImport, btnOpenSharingImport, btnClearSharingImport,
                  "edSharingFolderImport", "btnOpenSharingImport", "btnClearSharingImport");
    QWidget* work =
        FolderRow(pgbImport, edWorkFolderImport, btnOpenWorkFolderImport, btnClearWorkFolderImport,
                  "edWorkFolderImport", "btnOpenWorkFolderImport", "btnClearWorkFolderImport");
    lblSharingFolderImport = LabelFor(pgbImport, "lblSharingFolderImport", edSharingFolderImport);
    lblWorkFolderImport = LabelFor(pgbImport, "lblWorkFolderImport", edWorkFolderImport);
    group->addWidget(lblSharingFolderImport, 0, 0);
    group->addWidget(sharing, 0, 1);
    group->addWidget(lblWorkFolderImport, 1, 0);
    group->addWidget(work, 1, 1);

    chkPop3Enable = Named<QCheckBox>(pgbImport, "chkPop3Enable");
    connect(chkPop3Enable, &QCheckBox::clicked, this, &TfmConfig::chkPop3EnableClick);
    group->addWidget(chkPop3Enable, 2, 0, 1, 2);
    auto* interval = new QHBoxLayout;
    dkledIntervalOCInSrvc = NumberEdit(pgbImport, "dkledIntervalOCInSrvc", 7);
    dkledIntervalOCInSrvc->setMaximumWidth(90);
    lblInterval = LabelFor(pgbImport, "lblInterval", dkledIntervalOCInSrvc);
    lblSeconds = Named<QLabel>(pgbImport, "lblSeconds");
    interval->addWidget(lblInterval);
    interval->addWidget(dkledIntervalOCInSrvc);
    interval->addWidget(lblSeconds);
    interval->addStretch();
    group->addLayout(interval, 3, 0, 1, 2);

    // Receiving packages over HTTP is kept in the settings but not offered.
    gbHttpServer = Named<QGroupBox>(tsImport, "gbHttpServer");
    auto* http = new QHBoxLayout(gbHttpServer);
    seHttpPort = Named<QSpinBox>(gbHttpServer, "seHttpPort");
    seHttpPort->setRange(0, 65535);
    lblHttpPort = LabelFor(gbHttpServer, "lblHttpPort", seHttpPort);
    http->addWidget(lblHttpPort);
    http->addWidget(seHttpPort);
    gbHttpServer->hide();
    page->insertWidget(1, gbHttpServer);
}

void TfmConfig::BuildMailPage() {
    tsEMail = NamedPage("tsEMail");
    const auto row = [](QGridLayout* grid, QLabel* label, QWidget* edit) {
        const int at = grid->rowCount();
        grid->addWidget(label, at, 0);
        grid->addWidget(edit, at, 1);
    };

    gbSMTP = Named<QGroupBox>(tsEMail, "gbSMTP");
    auto* smtp = new QGridLayout(gbSMTP);
    edSMTPServer = TextEdit(gbSMTP, "edSMTPServer");
    edSMTPPort = NumberEdit(gbSMTP, "edSMTPPort", 10);
    edSMTPPort->setMaximumWidth(110);
    chbUseAuthentication = Named<QCheckBox>(gbSMTP, "chbUseAuthentication");
    connect(chbUseAuthentication, &QCheckBox::clicked, this, &TfmConfig::chbUseAuthenticationClick);
    edSMTPLogin = TextEdit(gbSMTP, "edSMTPLogin");
    edSMTPPass = TextEdit(gbSMTP, "edSMTPPass");
    edSMTPPass->SetPasswordChar(QLatin1Char('*'));
    edSMTPSender = TextEdit(gbSMTP, "edSMTPSender");
    chkSmtpSSL = Named<QCheckBox>(gbSMTP, "chkSmtpSSL");
    row(smtp, lblSMTPServer = LabelFor(gbSMTP, "lblSMTPServer", edSMTPServer), edSMTPServer);
    row(smtp, lblSMTPPort = LabelFor(gbSMTP, "lblSMTPPort", edSMTPPort), edSMTPPort);
    smtp->addWidget(chbUseAuthentication, smtp->rowCount(), 1);
    row(smtp, lblSMTPLogin = LabelFor(gbSMTP, "lblSMTPLogin", edSMTPLogin), edSMTPLogin);
    row(smtp, lblSMTPPass = LabelFor(gbSMTP, "lblSMTPPass", edSMTPPass), edSMTPPass);
    row(smtp, lblSMTPSender = LabelFor(gbSMTP, "lblSMTPSender", edSMTPSender), edSMTPSender);
    smtp->addWidget(chkSmtpSSL, smtp->rowCount(), 1);

    gbPOP3 = Named<QGroupBox>(tsEMail, "gbPOP3");
    auto* pop3 = new QGridLayout(gbPOP3);
    edPOP3Server = TextEdit(gbPOP3, "edPOP3Server");
    edPOP3Port = NumberEdit(gbPOP3, "edPOP3Port", 10);
    edPOP3Port->setMaximumWidth(110);
    edPOP3Login = TextEdit(gbPOP3, "edPOP3Login");
    edPOP3Pass = TextEdit(gbPOP3, "edPOP3Pass");
    edPOP3Pass->SetPasswordChar(QLatin1Char('*'));
    edPOP3Get = TextEdit(gbPOP3, "edPOP3Get");
    chkPop3SSL = Named<QCheckBox>(gbPOP3, "chkPop3SSL");
    row(pop3, lblPOP3Server = LabelFor(gbPOP3, "lblPOP3Server", edPOP3Server), edPOP3Server);
    row(pop3, lblPOP3Port = LabelFor(gbPOP3, "lblPOP3Port", edPOP3Port), edPOP3Port);
    row(pop3, lblPOP3Login = LabelFor(gbPOP3, "lblPOP3Login", edPOP3Login), edPOP3Login);
    row(pop3, lblPOP3Pass = LabelFor(gbPOP3, "lblPOP3Pass", edPOP3Pass), edPOP3Pass);
    row(pop3, lblPOP3Get = LabelFor(gbPOP3, "lblPOP3Get", edPOP3Get), edPOP3Get);
    pop3->addWidget(chkPop3SSL, pop3->rowCount(), 1);
    // Both TLS boxes run the mail fetching rule when clicked, as the fetching box does.
    for (QCheckBox* tls : {chkSmtpSSL, chkPop3SSL}) {
        connect(tls, &QCheckBox::clicked, this, &TfmConfig::chkPop3EnableClick);
    }

    // The retry of a failed mail exchange is kept in the settings but not offered.
    pnlTimeOut = Named<QWidget>(tsEMail, "pnlTimeOut");
    auto* retry = new QHBoxLayout(pnlTimeOut);
    dkledTimeOutInterval = NumberEdit(pnlTimeOut, "dkledTimeOutInterval", 10);
    dkledTimeOutCount = NumberEdit(pnlTimeOut, "dkledTimeOutCount", 2, 10);
    lblOverRepeate = LabelFor(pnlTimeOut, "lblOverRepeate", dkledTimeOutInterval);
    lblNoMoreSec = LabelFor(pnlTimeOut, "lblNoMoreSec", dkledTimeOutCount);
    lblRaz = Named<QLabel>(pnlTimeOut, "lblRaz");
    for (QWidget* part : std::initializer_list<QWidget*>{lblOverRepeate, dkledTimeOutInterval,
                                                         lblNoMoreSec, dkledTimeOutCount, lblRaz}) {
        retry->addWidget(part);
    }
    pnlTimeOut->hide();

    auto* mail = new QVBoxLayout(tsEMail);
    mail->addWidget(gbSMTP);
    mail->addWidget(gbPOP3);
    mail->addWidget(pnlTimeOut);
    mail->addStretch();
}

void TfmConfig::BindServices() {
    using comunits::services::TSvcControler;
    const auto bind = [](TSvcControler* svc, const char* name) {
        svc->SetLabelSet(platform::services::slsEnglish);
        svc->SetServiceName(QString::fromLatin1(name));
    };
    bind(tsServices->scOcOut, "srvKVROCOutSrvc");
    bind(tsServices->scOcIn, "srvKVROCInSrvc");
    // The service reads its settings from the server: it starts with those shown.
    tsServices->SetBeforeSvcStart([this] {
        const TExchConfigParams params = CollectSettings();
        if (FSaveCallback) {
            FSaveCallback(params);
        }
    });
}

void TfmConfig::ConnectFolderButtons() {
    FFolders = {
        {edFolderIn, bbtnFolderIn, bbtnFolderInClear, app::kImportService, "", nullptr},
        {edFolderOut, bbtnFolderOut, bbtnFolderOutClear, app::kExportService, "", nullptr},
        {edFolderExport, bbtnFolderExport, bbtnFolderExportClear, app::kExportService, "",
         edSharingFolder},
        {edSharingFolder, btnSharingOpen, btnSharingClear, app::kExportService, "Sharing",
         edFolderExport},
        {edSharingFolderImport, btnOpenSharingImport, btnClearSharingImport, app::kImportService,
         "Sharing", nullptr},
        {edWorkFolderImport, btnOpenWorkFolderImport, btnClearWorkFolderImport, app::kImportService,
         "Import", nullptr},
    };
    for (const TFolderChoice& folder : FFolders) {
        connect(folder.choose, &QToolButton::clicked, this,
                [this, folder] { ChooseFolder(folder); });
        connect(folder.reset, &QToolButton::clicked, this,
                [this, folder] { SetDefaultFolder(folder); });
    }
}

void TfmConfig::AddTab(Page page) {
    auto* item = new QListWidgetItem(sbTabs);
    item->setData(PageRole, static_cast<int>(page));
    item->setData(ImageRole, 0);
    item->setIcon(SideBarImage(*this, false));
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    item->setSizeHint(QSize(sbTabs->gridSize().width() - 8, sbTabs->gridSize().height() - 4));
}

void TfmConfig::SetExchangeRole(int role) {
    FExchangeRole = role;
    const bool imports = RoleImports(role);
    const bool exports = RoleExports(role);
    for (QWidget* part : std::initializer_list<QWidget*>{lblFolderIn, edFolderIn, bbtnFolderIn,
                                                         bbtnFolderInClear}) {
        part->setVisible(imports);
    }
    for (QWidget* part : std::initializer_list<QWidget*>{lblFolderOut, edFolderOut, bbtnFolderOut,
                                                         bbtnFolderOutClear}) {
        part->setVisible(exports);
    }
    for (int row = sbTabs->count() - 1; row >= 0; --row) {
        const int page = sbTabs->item(row)->data(PageRole).toInt();
        const bool removed = (role == 2 && page == pgImport) ||
                             (role == 1 && (page == pgSchedule || page == pgExport));
        if (removed) {
            delete sbTabs->takeItem(row);
        }
    }
    gbSMTP->setVisible(exports);
    gbPOP3->setVisible(imports);
    tsServices->SetExchangeRole(role);
    tsSecurity->SetExchangeRole(role);
}

void TfmConfig::ShowSettings(const TExchConfigParams& p) {
    FParams = p;
    // The home list shows the console's own home; the record's one is not used.
    cbOraHome->setCurrentIndex(std::clamp(FDataModule.GetHome(), 0, int(FHomeItems.size()) - 1));
    cbServerName->clear();
    cbServerName->addItem(p.ServerName);
    cbServerName->setCurrentIndex(0);
    ShowWhole(edShema, p.Shema);
    {
        // The transport rule runs last, below.
        const QSignalBlocker quiet(rgTypeChange);
        rgTypeChange->setItemIndex(p.TypeChange == 1 ? 1 : 0);
    }
    ShowWhole(edSharingFolder, p.FolderSharing);
    ShowWhole(edSMTPGet, p.SMTPGet);
    ShowWhole(edFolderIn, p.FolderOCInSrvc);
    ShowWhole(edFolderOut, p.FolderOut);
    ShowWhole(edFolderExport, p.FolderExport);
    ShowWhole(edSharingFolderImport, p.FolderSharingOCIn);
    ShowWhole(edWorkFolderImport, p.CFolderOCImport);
    ShowWhole(dkledIntervalOCInSrvc, QString::number(p.CIntervalOCInSrvc));
    chbExtendedLogs->setChecked(p.OCExtendedLogs);
    chkPop3Enable->setChecked(p.Pop3EnableOCIn == 1);
    chkPop3EnableClick();
    ShowWhole(edSMTPServer, p.SMTPServer);
    ShowWhole(edSMTPPort, QString::number(p.SMTPPort));
    ShowWhole(edSMTPLogin, p.SMTPLogin);
    ShowWhole(edSMTPPass, p.SMTPPass);
    ShowWhole(edSMTPSender, p.SMTPSender);
    chbUseAuthentication->setChecked(p.SMTPUseAuthentication == 1);
    chbUseAuthenticationClick();
    chkSmtpSSL->setChecked(p.SMTPSsl);
    ShowWhole(edPOP3Server, p.POP3Server);
    ShowWhole(edPOP3Port, QString::number(p.POP3Port));
    ShowWhole(edPOP3Login, p.POP3Login);
    ShowWhole(edPOP3Pass, p.POP3Pass);
    ShowWhole(edPOP3Get, p.POP3Get);
    ShowWhole(dkledTimeOutInterval, QString::number(p.TimeOutInterval));
    ShowWhole(dkledTimeOutCount, QString::number(p.TimeOutCount));
    seHttpPort->setValue(p.HTTPOCServerPort);
    chkPop3SSL->setChecked(p.POP3Ssl);
    chbExportClientList->setChecked(p.EXPORT_NEW_CLIENT);
    tsSecurity->ShowSettings(p);
    {
        const QSignalBlocker quietSource(rgSourceData);
        const QSignalBlocker quietType(rgClientType);
        rgSourceData->setItemIndex(SourceDataItem(p.SOURCE_DATA));
        rgClientType->setItemIndex(ClientTypeItem(p.CLIENT_TYPE_EXPORT));
    }
    cbExportPeriod->setCurrentIndex(ExportPeriodItem(p.EXPORT_PERIOD));
    for (const TPriceRow& price : PriceRows) {
        price.list->setCurrentIndex(PriceItemAt(p.TYPE_PRICE_SCHEMES, price.tag));
    }
    chkExportZBT->setChecked(p.ExportZBT == 1);
    chkExportZBTClick();
    chkSaveToBackup->setChecked(p.SAVE_TO_BACKUP);
    tsSchedule->ShowSchedule(p.Schedule.IsAutoStart, p.Schedule.ScheduleType, p.Schedule.Interval,
                             p.Schedule.RepeatEveryTimeHMS, p.Schedule.TimeList);
    rgTypeChangeClick();
    acListBaseFormUpdate();
}

std::int32_t TfmConfig::NumberOf(const TDKLEdit& edit, const QString& field) const {
    const std::optional<qlonglong> value = StrictDecimal(edit.text());
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
        throw comunits::TAppError(lang::Format(lang::rstrExchFieldNotNumber, {field, edit.text()}));
    }
    return std::int32_t(*value);
}

QList<TfmConfig::TNumberField> TfmConfig::NumberFields() const {
    const auto in = [](const QGroupBox* group, const QLabel* label) {
        return group->title().trimmed() + QStringLiteral(": ") + label->text();
    };
    return {
        {dkledIntervalOCInSrvc, lblInterval->text() + QLatin1Char(' ') + lblSeconds->text(),
         &TExchConfigParams::CIntervalOCInSrvc},
        {edSMTPPort, in(gbSMTP, lblSMTPPort), &TExchConfigParams::SMTPPort},
        {edPOP3Port, in(gbPOP3, lblPOP3Port), &TExchConfigParams::POP3Port},
        {dkledTimeOutInterval, lblOverRepeate->text(), &TExchConfigParams::TimeOutInterval},
        {dkledTimeOutCount, lblNoMoreSec->text(), &TExchConfigParams::TimeOutCount},
    };
}

QList<TfmConfig::TTextField> TfmConfig::TextFields() const {
    const auto in = [](const QGroupBox* group, const QString& caption) {
        return group->title().trimmed() + QStringLiteral(": ") + caption;
    };
    return {
        {edFolderIn, lblFolderIn->text()},
        {edFolderOut, lblFolderOut->text()},
        {edSharingFolder, in(pgbExport, rgTypeChange->item(0)->text())},
        {edSMTPGet, in(pgbExport, rgTypeChange->item(1)->text())},
        {edFolderExport, in(pgbExport, lblFolderExport->text())},
        {edSharingFolderImport, in(pgbImport, lblSharingFolderImport->text())},
        {edWorkFolderImport, in(pgbImport, lblWorkFolderImport->text())},
        {edSMTPServer, in(gbSMTP, lblSMTPServer->text())},
        {edSMTPLogin, in(gbSMTP, lblSMTPLogin->text())},
        {edSMTPPass, in(gbSMTP, lblSMTPPass->text())},
        {edSMTPSender, in(gbSMTP, lblSMTPSender->text())},
        {edPOP3Server, in(gbPOP3, lblPOP3Server->text())},
        {edPOP3Login, in(gbPOP3, lblPOP3Login->text())},
        {edPOP3Pass, in(gbPOP3, lblPOP3Pass->text())},
        {edPOP3Get, in(gbPOP3, lblPOP3Get->text())},
    };
}

TExchConfigParams TfmConfig::CollectSettings() {
    // Numbers first, into a copy: a field without a number changes nothing, not even the
    // data source.
    TExchConfigParams numbers = FParams;
    for (const TNumberField& field : NumberFields()) {
        numbers.*field.Setting = NumberOf(*field.Edit, field.Caption);
    }
    FParams = numbers;
    TExchConfigParams& p = FParams;
    p.OraHome = cbOraHome->currentIndex();
    p.ServerName = cbServerName->currentText();
    p.Shema = edShema->text();
    p.TypeChange = rgTypeChange->itemIndex() == 1 ? 1 : 0;
    p.FolderSharing = edSharingFolder->text();
    p.SMTPGet = edSMTPGet->text();
    p.FolderOCInSrvc = edFolderIn->text();
    p.FolderOut = edFolderOut->text();
    p.FolderExport = edFolderExport->text();
    p.FolderSharingOCIn = edSharingFolderImport->text();
    p.CFolderOCImport = edWorkFolderImport->text();
    p.OCExtendedLogs = chbExtendedLogs->isChecked();
    p.Pop3EnableOCIn = chkPop3Enable->isChecked() ? 1 : 0;
    p.SMTPServer = edSMTPServer->text();
    p.SMTPUseAuthentication = chbUseAuthentication->isChecked() ? 1 : 0;
    p.SMTPLogin = edSMTPLogin->text();
    p.SMTPPass = edSMTPPass->text();
    p.SMTPSender = edSMTPSender->text();
    p.SMTPSsl = chkSmtpSSL->isChecked();
    p.POP3Server = edPOP3Server->text();
    p.POP3Login = edPOP3Login->text();
    p.POP3Pass = edPOP3Pass->text();
    p.POP3Get = edPOP3Get->text();
    p.POP3Ssl = chkPop3SSL->isChecked();
    p.ExportZBT = chkExportZBT->isChecked() ? 1 : 0;
    p.SAVE_TO_BACKUP = chkSaveToBackup->isChecked();
    p.Schedule.IsAutoStart = tsSchedule->IsAutoStart();
    p.Schedule.ScheduleType = std::uint8_t(tsSchedule->ScheduleType());
    p.Schedule.Interval = tsSchedule->Interval();
    p.Schedule.RepeatEveryTimeHMS = std::uint8_t(tsSchedule->RepeatEveryTimeHMS());
    p.Schedule.TimeList = tsSchedule->TimeList();
    tsSecurity->CollectSettings(p);

    const int source = SourceDataOfItem(rgSourceData->itemIndex());
    const int clientType = ClientTypeOfItem(rgClientType->itemIndex());
    if (source != p.SOURCE_DATA || clientType != p.CLIENT_TYPE_EXPORT) {
        FDataModule.ChangeDataSource(source, clientType);
    }
    p.SOURCE_DATA = source;
    p.CLIENT_TYPE_EXPORT = clientType;
    QList<std::pair<int, int>> prices;
    for (const TPriceRow& price : PriceRows) {
        prices.append({price.tag, price.list->currentIndex()});
    }
    p.TYPE_PRICE_SCHEMES = PriceSchemesOf(prices);
    p.EXPORT_NEW_CLIENT = chbExportClientList->isChecked();
    p.EXPORT_PERIOD = kExportPeriods[std::clamp(cbExportPeriod->currentIndex(), 0,
                                                int(kExportPeriods.size()) - 1)];
    // HTTPOCServerPort and ExportPublicKey stay as they were: nothing here edits them.
    return p;
}

void TfmConfig::ApplyTexts() {
    setWindowTitle(lang::vrstrExchangeSettings.mid(1));
    for (int row = 0; row < sbTabs->count(); ++row) {
        QListWidgetItem* item = sbTabs->item(row);
        switch (item->data(PageRole).toInt()) {
            case pgCommon:
                item->setText(lang::vrstrCommonSettings);
                break;
            case pgExport:
                item->setText(lang::rstrExport);
                break;
            case pgImport:
                item->setText(lang::rstrImport);
                break;
            case pgEMail:
                item->setText(lang::rstrEMail);
                break;
            case pgServices:
                item->setText(lang::rstrServices);
                break;
            case pgSchedule:
                item->setText(lang::rstrSchedule);
                break;
            case pgSecurity:
                item->setText(lang::vrstrSecurity);
                break;
            default:
                break;
        }
    }
    pgboxConfig->setTitle(lang::rstrParamConnectDB);
    lblOraHome->setText(lang::rstrOraHome);
    lblServerName->setText(lang::rstrServerDB);
    lblShema->setText(lang::rstrShema);
    pgboxFolder->setTitle(Padded(lang::rstrJournalDirs.trimmed()));
    lblFolderIn->setText(lang::rstrImportDir);
    lblFolderOut->setText(lang::rstrExportJournal);
    chbExtendedLogs->setText(lang::rstrExtendedJournals);
    btnGenerateConnectionFile->setText(lang::vrstrGenerateConnectionFile);
    actGenerateConnectionFile->setText(lang::vrstrGenerateConnectionFile);
    btnCheckConnect->setText(lang::rstrCheckConnect);

    pgbExport->setTitle(Padded(lang::rstrExport));
    rgTypeChange->setTitle(lang::rstrChacngeMethod);
    rgTypeChange->setItemText(0, lang::rstrExchangeDir);
    rgTypeChange->setItemText(1, lang::rstrOnEMail);
    lblFolderExport->setText(lang::rstrFileExportDir);
    chkExportZBT->setText(lang::vrstrExportZBT);
    rgSourceData->setTitle(lang::rstrrgSrc);
    for (const auto& [item, text] :
         {std::pair{0, &lang::rstrrgSrc0}, std::pair{1, &lang::rstrrgSrc1},
          std::pair{2, &lang::rstrrgSrc2}}) {
        rgSourceData->setItemText(item, *text);
    }
    rgClientType->setTitle(lang::rstrrgClientsType);
    for (const auto& [item, text] :
         {std::pair{0, &lang::rstrrgClientsType0}, std::pair{1, &lang::rstrrgClientsType1},
          std::pair{2, &lang::rstrrgClientsType2}}) {
        rgClientType->setItemText(item, *text);
    }
    pgbPrices->setTitle(lang::rstrPRicesOC);
    lblServicingSheme->setText(lang::rstrServicingSheme);
    lblOnPrice->setText(lang::rstrOnPrice);
    const QString* priceLabels[] = {&lang::rstrEK,   &lang::rstrLSP, &lang::rstrLS, &lang::rstrEKFC,
                                    &lang::rstrLPCT, &lang::rstrLFC, &lang::rstrLSC};
    for (qsizetype i = 0; i < PriceRows.size(); ++i) {
        PriceRows[i].label->setText(*priceLabels[i]);
        PriceRows[i].list->setItemText(0, lang::rstrByTerminal);
        PriceRows[i].list->setItemText(1, lang::rstrByConverting);
    }
    chbExportClientList->setText(lang::rstrNotToExportClientsInWeb);
    lblUnloadTRN->setText(lang::rstrUnloadTRN);
    lblMon->setText(lang::rstrMon);
    chkSaveToBackup->setText(lang::vrstrSaveToBackup);

    pgbImport->setTitle(Padded(lang::rstrImport));
    lblSharingFolderImport->setText(lang::rstrExchangeDir);
    lblWorkFolderImport->setText(lang::rstrFileExportDir);
    chkPop3Enable->setText(lang::rstrPop3Enable);
    lblInterval->setText(lang::rstrInterval);
    lblSeconds->setText(lang::rstrSeconds);
    gbHttpServer->setTitle(lang::rstrgbHttpServer);
    lblHttpPort->setText(lang::rstrlblHttpPort);

    gbSMTP->setTitle(lang::rstrSMTP);
    lblSMTPServer->setText(lang::rstrServerOutgoingMail);
    lblSMTPPort->setText(lang::rstrPort);
    chbUseAuthentication->setText(lang::rstrUseAuthentication);
    lblSMTPLogin->setText(lang::rstrUser);
    lblSMTPPass->setText(lang::rstrPassword);
    lblSMTPSender->setText(lang::rstrSenderAdress);
    chkSmtpSSL->setText(QStringLiteral("TLS"));
    gbPOP3->setTitle(lang::rstrPOP3);
    lblPOP3Server->setText(lang::rstrMailInServer);
    lblPOP3Port->setText(lang::rstrPort);
    lblPOP3Login->setText(lang::rstrUser);
    lblPOP3Pass->setText(lang::rstrPassword);
    lblPOP3Get->setText(lang::rstrReceiverAdress);
    chkPop3SSL->setText(QStringLiteral("TLS"));
    lblOverRepeate->setText(lang::rstrOverRepeate);
    lblNoMoreSec->setText(lang::rstrNoMoreSec);
    lblRaz->setText(lang::rstrRaz);

    for (const TFolderChoice& folder : FFolders) {
        folder.choose->setToolTip(lang::rstrDirSelect);
        folder.reset->setToolTip(lang::rstrDefaultDir);
    }
    tsSchedule->ApplyTexts();
    tsServices->ApplyTexts();
    tsSecurity->ApplyTexts();
    btnSave->setText(lang::rstrSave);
    btnCancel->setText(lang::rstrCanceling);
}

void TfmConfig::showEvent(QShowEvent* event) {
    TKvrBaseForm::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    ApplyTexts();
    pgcConfig->setCurrentIndex(pgCommon);
    FillOracleHomes();
    pgcConfig->tabBar()->hide();
    if (sbTabs->count() > 0) {
        sbTabs->setCurrentRow(0);
        sbTabsItemClick(sbTabs->item(0));
    }
    acListBaseFormUpdate();
}

void TfmConfig::sbTabsItemClick(QListWidgetItem* item) {
    pgcConfig->setCurrentIndex(item->data(PageRole).toInt());
    for (int row = 0; row < sbTabs->count(); ++row) {
        QListWidgetItem* each = sbTabs->item(row);
        const bool selected = each == item;
        each->setData(ImageRole, selected ? 1 : 0);
        each->setIcon(SideBarImage(*this, selected));
    }
}

void TfmConfig::rgTypeChangeClick() {
    const bool folder = rgTypeChange->itemIndex() != 1;
    btnSharingOpen->setEnabled(folder);
    btnSharingClear->setEnabled(folder);
    edSMTPGet->setReadOnly(folder);
    SetFace(edSMTPGet, !folder);
}

void TfmConfig::chkPop3EnableClick() {
    const bool fetching = chkPop3Enable->isChecked();
    for (QWidget* part :
         std::initializer_list<QWidget*>{dkledIntervalOCInSrvc, lblInterval, lblSeconds}) {
        part->setEnabled(fetching);
    }
}

void TfmConfig::chbUseAuthenticationClick() {
    const bool authenticates = chbUseAuthentication->isChecked();
    SetEditInUse(edSMTPLogin, authenticates);
    SetEditInUse(edSMTPPass, authenticates);
}

void TfmConfig::chkExportZBTClick() {
    const bool unused = chkExportZBT->isChecked();
    QList<QWidget*> parts = {dkledIntervalOCInSrvc, lblUnloadTRN, lblMon, chbExportClientList,
                             cbExportPeriod};
    for (const TPriceRow& price : PriceRows) {
        parts << price.label << price.list;
    }
    for (QWidget* part : parts) {
        part->setEnabled(!unused);
    }
}

void TfmConfig::edShemaChange() {
    const QString trimmed = edShema->text().trimmed();
    if (trimmed != edShema->text()) {
        edShema->setText(trimmed);
    }
}

void TfmConfig::actGenerateConnectionFileExecute() {
    using comunits::services::TSvcControler;
    const auto restarts = [](const TSvcControler* service) {
        return ReadsConnectionUntilRestart(service->Status());
    };
    TSvcControler* const services[] = {tsServices->scOcOut, tsServices->scOcIn};
    if (std::any_of(std::begin(services), std::end(services), restarts) &&
        comunits::PlatformMessageBox(this, lang::vrstrGenerateConfigFileWarning, lang::vrstrWarning,
                                     comunits::MsgKind::Warning,
                                     {comunits::ModalResult::Yes, comunits::ModalResult::No}) !=
            comunits::ModalResult::Yes) {
        return;
    }
    if (edShema->text().trimmed().isEmpty()) {
        ErrorBox(lang::vrstrConnectionSchemeEmpty);
        return;
    }
    // Everything that can be found wrong without changing anything comes first.
    TConnectionFileGenerator generator(FDataModule, TDeploymentSettings());
    generator.FindFolders(FExchangeRole);
    const TExchConfigParams params = CollectSettings();
    generator.PrepareFiles(params);
    if (FSaveCallback) {
        FSaveCallback(params);
    }
    const QString files = generator.CommitFiles();
    for (TSvcControler* service : services) {
        if (restarts(service)) {
            service->RestartSvc();
        }
    }
    comunits::ShowMessageDlg(lang::vrstrDBConnectionFileGenerated + QStringLiteral("\r\n") + files,
                             comunits::TMsgDlgType::mtInformation, {comunits::ModalResult::OK});
}

void TfmConfig::acListBaseFormUpdate() {
    // Source and client types change the data source of the whole scheme: "/source" only.
    const bool switchable = FDataModule.SourceSwitch();
    rgSourceData->setEnabled(switchable);
    rgClientType->setEnabled(switchable);
    tsSecurity->UpdateKeyActions();
}

void TfmConfig::ChooseFolder(const TFolderChoice& folder) {
    const std::optional<QString> chosen =
        comunits::dialogHost().chooseFolder({lang::rstrDirSelect, folder.edit->text(), this});
    raise();
    activateWindow();
    if (!chosen) {
        return;
    }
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
    const QString program = comunits::GetServiceImagePath(service.toUpper());
    if (program.isEmpty()) {
        ErrorBox(lang::Format(lang::rstrExchServiceNotInstalled, {service}));
        return;
    }
    const QString path = FolderOfProgram(program) + QLatin1String(folder.subfolder);
    // The services may write where the console cannot: no write check here.
    QDir().mkpath(path);
    folder.edit->setText(path);
}

void TfmConfig::btnCheckConnectClick() {
    const TDeploymentSettings deployment;
    const db::Dialect::Kind dialect = FDataModule.sesMain().dialect().kind();
    for (const TServiceConnectionFile& file : ServiceConnectionFiles(FExchangeRole)) {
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
        comunits::ShowMessageDlg(file.File + QStringLiteral("\r\n") + check.Message,
                                 check.Result == TConnectionCheckResult::ccConnected
                                     ? comunits::TMsgDlgType::mtInformation
                                     : comunits::TMsgDlgType::mtError,
                                 {comunits::ModalResult::OK});
    }
}

bool TfmConfig::CheckFolderWritable(const QString& folder) {
    // A file of a unique name, so that nothing of the folder's own is overwritten or deleted.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("temp.XXXXXX.tmp")));
    if (!probe.open()) {
        ErrorBox(lang::rstrSelectDirIsReadOnly);
        return false;
    }
    return true;
}

void TfmConfig::FillOracleHomes() {
    const int index = cbOraHome->currentIndex();
    const QList<db::ClientHome> homes = db::ClientHomes(FDataModule.sesMain().dialect().kind());
    for (qsizetype item = 0; item < FHomeItems.size(); ++item) {
        cbOraHome->setItemText(int(item), FHomeItems[item]);
    }
    // The first home is the client's default one; each home also names its own item.
    if (!homes.isEmpty()) {
        cbOraHome->setItemText(
            0, FHomeItems[0] + QStringLiteral(" [") + homes[0].name + QLatin1Char(']'));
    }
    for (qsizetype home = 0; home < homes.size() && home + 1 < FHomeItems.size(); ++home) {
        cbOraHome->setItemText(int(home + 1), FHomeItems[home + 1] + QStringLiteral(" [") +
                                                  homes[home].name + QLatin1Char(']'));
    }
    cbOraHome->setCurrentIndex(index);
    FillServerList();
}

void TfmConfig::FillServerList() {
    const QString shown = cbServerName->currentText();
    QStringList names = db::ServerAliases(FDataModule.sesMain().dialect().kind());
    names.sort();
    names.removeDuplicates();
    // A server the client knows no alias for (a host and port, say) stays the selected one.
    if (!shown.isEmpty() && !names.contains(shown)) {
        names.append(shown);
    }
    cbServerName->clear();
    cbServerName->addItems(names);
    cbServerName->setCurrentIndex(int(names.indexOf(shown)));
}

bool TfmConfig::FormCloseQuery() {
    if (!tsSchedule->CheckSchedule()) {
        return false;
    }
    if (tsSecurity->ExportEncryptChecked() &&
        tsSecurity->KeyStateText() == lang::vrstrKeyNotImported) {
        comunits::PlatformMessageBox(this, lang::vrstrKeyShoulBeImported,
                                     QApplication::applicationDisplayName(),
                                     comunits::MsgKind::Error, {comunits::ModalResult::OK});
        return false;
    }
    // What would fail the save after the window closed, losing the operator's changes, is
    // said while it can still be mended.
    for (const TNumberField& field : NumberFields()) {
        try {
            NumberOf(*field.Edit, field.Caption);
        } catch (const comunits::TAppError& error) {
            ErrorBox(QString::fromStdString(error.what()));
            return false;
        }
    }
    for (const TTextField& field : TextFields()) {
        if (const auto refusal = ParamTextRefusal(field.Caption, field.Edit->text())) {
            ErrorBox(*refusal);
            return false;
        }
    }
    return true;
}

void TfmConfig::done(int result) {
    if (result == QDialog::Accepted && !FormCloseQuery()) {
        return;
    }
    TKvrBaseForm::done(result);
}

}  // namespace exchange
