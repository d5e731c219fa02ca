/*
 * Builds the controls of the exchange settings window and of its schedule, services and security
 * pages, lays them out and gives them their texts. TfmConfigUi makes the side bar and the page
 * control, builds four pages itself, adds three page objects that have their own classes, and
 * fills the side bar last, since its items draw on finished pages. Controls are created without
 * captions; the ApplyTexts methods fill them afterwards and can run again, as they overwrite texts
 * by fixed position. PriceRows and FFolderButtons are filled while building and walked by
 * ApplyTexts, so their order is part of the contract.
 */
#include "exchange/uFormConfigUi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "comunits/services/uSvcActionSet.h"
#include "comunits/services/uSvcControler.h"
#include "comunits/uActionIcons.h"
#include "comunits/widgets/TDKLEdit.h"
#include "comunits/widgets/TRadioGroup.h"
#include "exchange/uConfigValues.h"
#include "exchange/uFormConfig.h"
#include "exchange/uPageControls.h"
#include "exchange/uSchedulePage.h"
#include "exchange/uScheduleRules.h"
#include "exchange/uSecurityPage.h"
#include "exchange/uServicesPage.h"
#include "lang/StringTable.h"

namespace exchange {

using comunits::TDKLEdit;
using comunits::TRadioGroup;
using comunits::services::TSvcActionSet;
using comunits::services::TSvcControler;

namespace {

// The page starts without a parent; addTab in the TfmConfigUi constructor hands it to the page
// control, which owns it from then on. The object name is more than a label: SideBarImage looks up
// the page's picture by it, so renaming a page also changes the picture asked for.
QWidget* NamedPage(const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    return page;
}

// The buddy gets the focus when the label's mnemonic is pressed, so the control must exist before
// its label. Where FolderRow creates the edit, it has to run first, because it is FolderRow that
// sets the pointer passed here as buddy.
QLabel* LabelFor(QWidget* parent, const char* name, QWidget* buddy) {
    auto* label = Named<QLabel>(parent, name);
    label->setBuddy(buddy);
    return label;
}

TDKLEdit* TextEdit(QWidget* parent, const char* name) {
    return Named<TDKLEdit>(parent, name);
}

// Without maxValue the number is bounded by its digit count alone. Both are needed when the limit
// is not a row of nines: two digits would admit 99, so the retry count passes 2 digits and a limit
// of 10.
TDKLEdit* NumberEdit(QWidget* parent, const char* name, int maxDigits,
                     std::optional<qlonglong> maxValue = std::nullopt) {
    auto* edit = Named<TDKLEdit>(parent, name);
    edit->SetNumberMode(maxDigits, maxValue);
    return edit;
}

// Word wrap lets a long explanation grow downwards; without it the text would stay on one line and
// force the page as wide as the whole sentence.
QLabel* NoteLabel(QWidget* parent, const char* name) {
    auto* note = Named<QLabel>(parent, name);
    note->setWordWrap(true);
    return note;
}

}  // namespace

// Paints one 32x32 side-bar image: a rounded tile in the owner's palette colours, then the page's
// picture over it. The colours are taken at the time of the call, so an image already set on an
// item keeps its old look until it is painted again, after a change of selection or of palette.
QIcon SideBarImage(const QWidget& owner, const QWidget& page, bool selected) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = owner.palette();
    // The tile marks the selected page; the page's own picture sits on it.
    painter.setPen(QPen(palette.color(QPalette::Dark), 1));
    painter.setBrush(selected ? palette.color(QPalette::Highlight)
                              : palette.color(QPalette::Button));
    // The half-pixel offsets centre the 1-pixel pen on whole pixels: the outline runs from 1.5 to
    // 30.5 and covers pixels 1 and 30, inside the 32-pixel square. The 20-pixel picture drawn next
    // starts at 6 and ends at 26, which leaves 6 pixels on each side.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    const QIcon picture = comunits::ActionIcon(page.objectName());
    picture.paint(&painter, QRect(6, 6, 20, 20));
    // Painting has to end before the pixmap is handed to the icon; the painter would otherwise
    // still be active on a pixmap that is being shared.
    painter.end();
    // The list would tint its selected item's image; the tile already shows the selection.
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

// The order of the steps matters. The side bar and the page control come first because the later
// steps use them, then the pages are built and added, and AddTab runs last because it fetches each
// page from the page control to draw its image. Handing &window as parent makes the window the
// owner of the widgets created here directly on it.
TfmConfigUi::TfmConfigUi(QWidget& window, app::TdmMain& dataModule) : Window(window) {
    sbTabs = new QListWidget(&window);
    sbTabs->setObjectName(QStringLiteral("sbTabs"));
    // Icon mode by itself lays items out from left to right, wraps them and lets the user drag
    // them about. The flow, movement and wrapping set next turn that into one fixed column.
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

    pgcConfig = new QTabWidget(&window);
    pgcConfig->setObjectName(QStringLiteral("pgcConfig"));
    // With the tab bar hidden, the side-bar items stand in for the tabs; each one stores the index
    // of the page it opens.
    pgcConfig->tabBar()->hide();

    BuildCommonPage();
    BuildExportPage();
    BuildImportPage();
    BuildMailPage();
    // The three page objects are created without a parent, like those from NamedPage, and pass to
    // the page control in addTab. Their object names must be set before AddTab runs, because the
    // side-bar picture is looked up by them.
    tsServices = new TServicesPage;
    tsServices->setObjectName(QStringLiteral("tsServices"));
    tsSchedule = new TSchedulePage;
    tsSchedule->setObjectName(QStringLiteral("tsSchedule"));
    tsSecurity = new TSecurityPage(dataModule);
    tsSecurity->setObjectName(QStringLiteral("tsSecurity"));
    // addTab numbers pages in the order of this list, and the numbers must equal the values of
    // TfmConfig::Page: tsCommon becomes 0 and tsSecurity 6. A page moved here without changing the
    // enum would be opened by another page's side-bar item. The list type is spelled out because
    // the pointers are of different classes.
    for (QWidget* page : std::initializer_list<QWidget*>{tsCommon, tsExport, tsImport, tsEMail,
                                                         tsServices, tsSchedule, tsSecurity}) {
        pgcConfig->addTab(page, QString());
    }

    using Page = TfmConfig::Page;
    // This is the order the operator sees, and it may differ from the page order: import stands
    // second here although its page index is 2. Rearranging it does no harm, since each item
    // carries its own page index.
    for (Page page : {Page::pgCommon, Page::pgImport, Page::pgExport, Page::pgSchedule,
                      Page::pgEMail, Page::pgServices, Page::pgSecurity}) {
        AddTab(page);
    }

    btnSave = new QPushButton(&window);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    // In a dialog the default button is the one that Enter presses, so Enter saves unless the
    // focused control takes the key itself.
    btnSave->setDefault(true);
    btnCancel = new QPushButton(&window);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* body = new QHBoxLayout;
    body->addWidget(sbTabs);
    // The side bar has a fixed width, so the stretch gives the page control the extra width when
    // the window grows.
    body->addWidget(pgcConfig, 1);
    auto* root = new QVBoxLayout(&window);
    root->addLayout(body, 1);
    root->addLayout(buttons);
    window.resize(760, 600);
}

// Makes a folder edit with its choose and default buttons and returns the widget holding the
// three, ready to be put in a layout cell or beside a radio item. The edit and button members are
// passed by reference and set here, so a caller may use them only after the call. The row is the
// parent of the three controls; hiding it hides them together.
QWidget* TfmConfigUi::FolderRow(QWidget* parent, QLineEdit*& edit, QToolButton*& choose,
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
    // ApplyTexts relies on this order: the choose button at an even index, its default button
    // right after it. Six rows are built, which makes twelve entries; one button added alone would
    // shift the tooltips of the rows that follow.
    FFolderButtons << choose << reset;
    return row;
}

// Builds the connection group, the journal folders and the two connection-file buttons. The
// stretch at the end takes the spare height, so the groups stay at the top when the window grows.
void TfmConfigUi::BuildCommonPage() {
    tsCommon = NamedPage("tsCommon");
    pgboxConfig = Named<QGroupBox>(tsCommon, "pgboxConfig");
    // The services' connection follows the console's own login: shown, not edited here.
    auto* connection = new QGridLayout(pgboxConfig);
    cbOraHome = Named<QComboBox>(pgboxConfig, "cbOraHome");
    // The list holds seven entries, and the first shifts the rest by one: Home0 is at index 1 and
    // Home5 at index 6. A home's number is therefore not its index in the box.
    HomeItems << QStringLiteral("Default");
    for (int home = 0; home < 6; ++home) {
        HomeItems << QStringLiteral("Home%1").arg(home);
    }
    cbOraHome->addItems(HomeItems);
    cbServerName = Named<QComboBox>(pgboxConfig, "cbServerName");
    edShema = Named<QLineEdit>(pgboxConfig, "edShema");
    edShema->setMaxLength(30);
    lblOraHome = LabelFor(pgboxConfig, "lblOraHome", cbOraHome);
    lblServerName = LabelFor(pgboxConfig, "lblServerName", cbServerName);
    lblShema = LabelFor(pgboxConfig, "lblShema", edShema);
    int row = 0;
    // The type of the first pair is written out because the list's element type is deduced from
    // it; the bare braces after it give nothing to deduce from. Its QWidget* member also lets
    // combo boxes and a line edit share one loop.
    for (auto [label, edit] : {std::pair<QLabel*, QWidget*>{lblOraHome, cbOraHome},
                               {lblServerName, cbServerName},
                               {lblShema, edShema}}) {
        edit->setEnabled(false);
        connection->addWidget(label, row, 0);
        // The row number is raised here, after the label has used it, so the label and its control
        // land in the same row.
        connection->addWidget(edit, row++, 1);
    }

    pgboxFolder = Named<QGroupBox>(tsCommon, "pgboxFolder");
    auto* folders = new QGridLayout(pgboxFolder);
    QWidget* in = FolderRow(pgboxFolder, edFolderIn, bbtnFolderIn, bbtnFolderInClear, "edFolderIn",
                            "bbtnFolderIn", "bbtnFolderInClear");
    QWidget* out = FolderRow(pgboxFolder, edFolderOut, bbtnFolderOut, bbtnFolderOutClear,
                             "edFolderOut", "bbtnFolderOut", "bbtnFolderOutClear");
    // The folder rows are built above because FolderRow sets edFolderIn and edFolderOut; a label
    // made earlier would get a pointer that is not yet set as its buddy.
    lblFolderIn = LabelFor(pgboxFolder, "lblFolderIn", edFolderIn);
    lblFolderOut = LabelFor(pgboxFolder, "lblFolderOut", edFolderOut);
    folders->addWidget(lblFolderIn, 0, 0);
    folders->addWidget(in, 0, 1);
    folders->addWidget(lblFolderOut, 1, 0);
    folders->addWidget(out, 1, 1);
    chbExtendedLogs = Named<QCheckBox>(pgboxFolder, "chbExtendedLogs");
    folders->addWidget(chbExtendedLogs, 2, 0, 1, 2);

    btnGenerateConnectionFile = Named<QPushButton>(tsCommon, "btnGenerateConnectionFile");
    // The action is made on the window and the button on the page. ApplyTexts captions both from
    // the same string, so they have to be kept alike there.
    actGenerateConnectionFile = NamedAction(&Window, "actGenerateConnectionFile");
    auto* common = new QVBoxLayout(tsCommon);
    common->addWidget(pgboxConfig);
    common->addWidget(pgboxFolder);
    common->addWidget(btnGenerateConnectionFile, 0, Qt::AlignLeft);
    btnCheckConnect = Named<QPushButton>(tsCommon, "btnCheckConnect");
    common->addWidget(btnCheckConnect, 0, Qt::AlignLeft);
    common->addStretch();
}

// Builds the export group from top to bottom: the way of exchange, the work folder, the choices of
// source, client type and prices, then the remaining options. Items of the radio groups and price
// lists get their texts later, by index, from ApplyTexts.
void TfmConfigUi::BuildExportPage() {
    tsExport = NamedPage("tsExport");
    pgbExport = Named<QGroupBox>(tsExport, "pgbExport");
    auto* page = new QVBoxLayout(tsExport);
    page->addWidget(pgbExport);
    page->addStretch();
    auto* group = new QVBoxLayout(pgbExport);

    rgTypeChange = TRadioGroup::Create(group, pgbExport, "rgTypeChange", 2, 0);
    // The item index ties a control to its option: the folder row stands beside item 0, which
    // ApplyTexts captions as the exchange folder, and the address edit beside item 1, the exchange
    // by e-mail. Swapping the captions there means swapping the controls here.
    rgTypeChange->setBeside(
        0, FolderRow(rgTypeChange, edSharingFolder, btnSharingOpen, btnSharingClear,
                     "edSharingFolder", "btnSharingOpen", "btnSharingClear"));
    edSMTPGet = TextEdit(rgTypeChange, "edSMTPGet");
    rgTypeChange->setBeside(1, edSMTPGet);

    auto* work = new QHBoxLayout;
    QWidget* workRow = FolderRow(pgbExport, edFolderExport, bbtnFolderExport, bbtnFolderExportClear,
                                 "edFolderExport", "bbtnFolderExport", "bbtnFolderExportClear");
    lblFolderExport = LabelFor(pgbExport, "lblFolderExport", edFolderExport);
    work->addWidget(lblFolderExport);
    work->addWidget(workRow, 1);
    group->addLayout(work);

    chkExportZBT = Named<QCheckBox>(pgbExport, "chkExportZBT");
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
    // One line per price: its tag, the names of its label and list, and the member that will point
    // to the list. The tags skip 6 and 8, so a tag is not a position: tag 7 is at index 5 and tag
    // 9 at index 6. The order of the lines must match priceLabels in ApplyTexts, which pairs
    // captions with rows by position.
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
        // Two empty entries hold the places for the texts. ApplyTexts uses setItemText, which
        // changes an existing entry and adds none, so an empty list would stay empty.
        list->addItems({QString(), QString()});
        auto* label = LabelFor(pgbPrices, r.label, list);
        *r.member = list;
        // Adding the label enlarges the grid, which is why the list goes to rowCount() - 1. After
        // the header the grid has one row, so the first label goes to row 1; the count is then 2
        // and the list also lands in row 1.
        prices->addWidget(label, prices->rowCount(), 0);
        prices->addWidget(list, prices->rowCount() - 1, 1);
        PriceRows.append({r.tag, label, list});
    }

    chbExportClientList = Named<QCheckBox>(pgbExport, "chbExportClientList");
    group->addWidget(chbExportClientList);
    auto* period = new QHBoxLayout;
    cbExportPeriod = Named<QComboBox>(pgbExport, "cbExportPeriod");
    // The entries follow the order of kExportPeriods, so an index in the box is an index in that
    // table as well. They are bare numbers and need no text from ApplyTexts; the unit stands
    // beside them in lblMon.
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

// Builds the import group with its two folder rows, the mail switch and the interval edit, and
// below it the HTTP group. As on the other pages, the folder rows come before the labels that take
// their edits as buddies.
void TfmConfigUi::BuildImportPage() {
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
    // A spin box starts with a range of 0 to 99 and clamps what it is given, so a port such as
    // 8080 would turn into 99. The range has to be set before a stored port is shown.
    seHttpPort->setRange(0, 65535);
    lblHttpPort = LabelFor(gbHttpServer, "lblHttpPort", seHttpPort);
    http->addWidget(lblHttpPort);
    http->addWidget(seHttpPort);
    // An explicit hide() holds when the page is shown later; a child that was merely never shown
    // would appear along with its parent.
    gbHttpServer->hide();
    // The layout already ends with a stretch at index 1. Inserting there puts the group between
    // the import group and the stretch, where addWidget would place it below the stretch at the
    // bottom of the page.
    page->insertWidget(1, gbHttpServer);
}

// Builds the outgoing and the incoming mail groups as two-column grids, then the retry panel. The
// edits are created before the rows are filled, because each label needs its edit as buddy; the
// order of the row calls alone decides what stands above what.
void TfmConfigUi::BuildMailPage() {
    tsEMail = NamedPage("tsEMail");
    const auto row = [](QGridLayout* grid, QLabel* label, QWidget* edit) {
        // The row is read once and used twice, because adding the label raises rowCount() and
        // would push the edit one row down. An empty grid already counts one row, so the first
        // pair goes to row 1 and row 0 stays empty.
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
    edSMTPLogin = TextEdit(gbSMTP, "edSMTPLogin");
    edSMTPPass = TextEdit(gbSMTP, "edSMTPPass");
    edSMTPPass->SetPasswordChar(QLatin1Char('*'));
    edSMTPSender = TextEdit(gbSMTP, "edSMTPSender");
    chkSmtpSSL = Named<QCheckBox>(gbSMTP, "chkSmtpSSL");
    row(smtp, lblSMTPServer = LabelFor(gbSMTP, "lblSMTPServer", edSMTPServer), edSMTPServer);
    row(smtp, lblSMTPPort = LabelFor(gbSMTP, "lblSMTPPort", edSMTPPort), edSMTPPort);
    // A check box has no label of its own, so it goes to column 1 and lines up with the edits. It
    // takes the next free row: the server is in row 1 and the port in row 2, which puts this one
    // in row 3.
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

    // The retry of a failed mail exchange is kept in the settings but not offered.
    pnlTimeOut = Named<QWidget>(tsEMail, "pnlTimeOut");
    auto* retry = new QHBoxLayout(pnlTimeOut);
    dkledTimeOutInterval = NumberEdit(pnlTimeOut, "dkledTimeOutInterval", 10);
    dkledTimeOutCount = NumberEdit(pnlTimeOut, "dkledTimeOutCount", 2, 10);
    lblOverRepeate = LabelFor(pnlTimeOut, "lblOverRepeate", dkledTimeOutInterval);
    lblNoMoreSec = LabelFor(pnlTimeOut, "lblNoMoreSec", dkledTimeOutCount);
    lblRaz = Named<QLabel>(pnlTimeOut, "lblRaz");
    // The list type is spelled out because labels and number edits have different pointer types,
    // from which no common element type can be deduced.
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

// Appends a side-bar item for a page. The page must already be in the page control, because
// widget(page) is dereferenced for its picture. Creating the item with the list as its parent also
// adds it to the list, which then owns it.
void TfmConfigUi::AddTab(int page) {
    auto* item = new QListWidgetItem(sbTabs);
    item->setData(TfmConfig::PageRole, page);
    // This flag and the icon belong together: 0 goes with the image painted for selected = false.
    // Code that repaints the icon for a selected item has to set the flag to 1 too, or the two no
    // longer agree.
    item->setData(TfmConfig::ImageRole, 0);
    item->setIcon(SideBarImage(Window, *pgcConfig->widget(page), false));
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // The item is a little smaller than its grid cell, 124x60 in a cell of 132x64, so neighbouring
    // items do not touch.
    item->setSizeHint(QSize(sbTabs->gridSize().width() - 8, sbTabs->gridSize().height() - 4));
}

// Gives the whole window its texts and can be called again, since it replaces texts and creates
// nothing. It needs the finished window: the entries of the lists, PriceRows and FFolderButtons
// must already be there, as texts are matched to them by position.
void TfmConfigUi::ApplyTexts() {
    // The first character of the table text is left out of the title. A replacement text needs a
    // leading character as well, or the title loses its first letter; an empty text gives an empty
    // title.
    Window.setWindowTitle(lang::vrstrExchangeSettings.mid(1));
    for (int row = 0; row < sbTabs->count(); ++row) {
        QListWidgetItem* item = sbTabs->item(row);
        // The page index stored in the item picks the text, not the row. SetExchangeRole can
        // remove items, and the side bar has its own order anyway: row 1 starts out as the import
        // page, whose index is 2.
        switch (item->data(TfmConfig::PageRole).toInt()) {
            case TfmConfig::pgCommon:
                item->setText(lang::vrstrCommonSettings);
                break;
            case TfmConfig::pgExport:
                item->setText(lang::rstrExport);
                break;
            case TfmConfig::pgImport:
                item->setText(lang::rstrImport);
                break;
            case TfmConfig::pgEMail:
                item->setText(lang::rstrEMail);
                break;
            case TfmConfig::pgServices:
                item->setText(lang::rstrServices);
                break;
            case TfmConfig::pgSchedule:
                item->setText(lang::rstrSchedule);
                break;
            case TfmConfig::pgSecurity:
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
    // The pairs hold addresses of the table strings, so the text that is current at the time of
    // the call is used and no string is copied into the list. The numbers are the indexes of the
    // radio items.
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
    // Runs parallel to the rows table in BuildExportPage: entry i captions PriceRows[i]. The loop
    // below is bounded by PriceRows, so a price added there needs its caption here at the same
    // position.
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

    // Walks the buttons in pairs: i is a choose button and i + 1 the default button of the same
    // row. With twelve entries i runs from 0 to 10; the test on i + 1 keeps the second index
    // inside the list, and an empty list skips the loop.
    for (qsizetype i = 0; i + 1 < FFolderButtons.size(); i += 2) {
        FFolderButtons[i]->setToolTip(lang::rstrDirSelect);
        FFolderButtons[i + 1]->setToolTip(lang::rstrDefaultDir);
    }
    // These pages keep their controls in their own classes, so they are asked to refresh their
    // texts themselves. Leaving a call out would keep that page's old captions.
    tsSchedule->ApplyTexts();
    tsServices->ApplyTexts();
    tsSecurity->ApplyTexts();
    btnSave->setText(lang::rstrSave);
    btnCancel->setText(lang::rstrCanceling);
}

// Builds the schedule page: a repeat at an interval or a list of planned times, and the automatic
// start below. The actions are made first because the tool bar takes two of them.
TSchedulePageUi::TSchedulePageUi(QWidget& page) {
    actSetRepeatActive = NamedAction(&page, "actSetRepeatActive");
    actSetPlannedActive = NamedAction(&page, "actSetPlannedActive");
    actAdd = NamedAction(&page, "actAdd");
    actAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actDel = NamedAction(&page, "actDel");
    actDel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction* action : {actAdd, actDel}) {
        action->setIcon(comunits::ActionIcon(action->objectName()));
        // With this context a shortcut works while the focus is in a widget that holds the action,
        // or in one of its children. That is why the actions are also added to the page: the tool
        // bar alone does not contain the table, so Ctrl+Insert and Ctrl+Delete would not work from
        // there.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        page.addAction(action);
    }

    gbExportSchedule = Named<QGroupBox>(&page, "gbExportSchedule");
    gbPattern = Named<QGroupBox>(gbExportSchedule, "gbPattern");

    // Both radio buttons are children of gbPattern, and Qt makes sibling radio buttons exclude
    // each other. Moving one of them into another parent widget, such as pnlTime, would let both
    // be checked at once.
    rbRepeat = Named<QRadioButton>(gbPattern, "rbRepeat");
    lblEvery = Named<QLabel>(gbPattern, "lblEvery");
    seEveryNTime = Named<QSpinBox>(gbPattern, "seEveryNTime");
    seEveryNTime->setMinimum(1);
    // The limit fits the entry the unit list starts on: filling an empty combo box selects index
    // 0, which ApplyTexts captions as seconds. When another unit is chosen, the maximum has to be
    // set again for it.
    seEveryNTime->setMaximum(RepeatMaximum(0));
    lblEvery->setBuddy(seEveryNTime);
    cbRepeatTime = Named<QComboBox>(gbPattern, "cbRepeatTime");
    // Three empty entries keep the places that ApplyTexts fills by index with second, minute and
    // hour.
    cbRepeatTime->addItems({QString(), QString(), QString()});

    rbPlanned = Named<QRadioButton>(gbPattern, "rbPlanned");

    pnlTime = Named<QFrame>(gbPattern, "pnlTime");
    tbTime = Named<QToolBar>(pnlTime, "tbTime");
    tbTime->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbTime->addAction(actAdd);
    tbTime->addAction(actDel);
    dbgTime = Named<QTableView>(pnlTime, "dbgTime");
    dbgTime->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTime->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells cannot be edited in place, and rows are selected whole, one at a time, so there is
    // at most one selected row for an action to work on.
    dbgTime->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTime->verticalHeader()->hide();
    dbgTime->horizontalHeader()->setStretchLastSection(true);

    chkAutoStart = Named<QCheckBox>(gbExportSchedule, "chkAutoStart");

    auto* every = new QHBoxLayout;
    // The indent of 20 matches the left margin of timeLayout, so the settings of both patterns
    // stand equally far in below their radio buttons.
    every->addSpacing(20);
    every->addWidget(lblEvery);
    every->addWidget(seEveryNTime);
    every->addWidget(cbRepeatTime);
    every->addStretch();
    auto* timeLayout = new QVBoxLayout(pnlTime);
    timeLayout->setContentsMargins(20, 0, 0, 0);
    timeLayout->addWidget(tbTime);
    timeLayout->addWidget(dbgTime);
    auto* pattern = new QVBoxLayout(gbPattern);
    pattern->addWidget(rbRepeat);
    pattern->addLayout(every);
    pattern->addWidget(rbPlanned);
    pattern->addWidget(pnlTime, 1);
    auto* schedule = new QVBoxLayout(gbExportSchedule);
    schedule->addWidget(gbPattern, 1);
    schedule->addWidget(chkAutoStart);
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(gbExportSchedule);
}

// The actions are captioned before the radio buttons, because rbRepeat and rbPlanned copy text and
// tooltip from them. The copy is made once per call; changing an action's text elsewhere does not
// reach its radio button.
void TSchedulePageUi::ApplyTexts() {
    gbExportSchedule->setTitle(QLatin1Char(' ') + lang::rstrExportSchedule + QLatin1Char(' '));
    gbPattern->setTitle(lang::vrstrPattern);
    const auto caption = [](QAction* action, const QString& text) {
        action->setText(text);
        action->setToolTip(text);
    };
    caption(actSetRepeatActive, lang::vrstrRepeat);
    caption(actSetPlannedActive, lang::vrstrPlanned);
    caption(actAdd, lang::vrstrAdd);
    caption(actDel, lang::vrstrDelete);
    rbRepeat->setText(actSetRepeatActive->text());
    rbRepeat->setToolTip(actSetRepeatActive->toolTip());
    rbPlanned->setText(actSetPlannedActive->text());
    rbPlanned->setToolTip(actSetPlannedActive->toolTip());
    lblEvery->setText(lang::vrstrEvery);
    cbRepeatTime->setItemText(0, lang::vrstrSecond);
    cbRepeatTime->setItemText(1, lang::vrstrMinute);
    cbRepeatTime->setItemText(2, lang::vrstrHour);
    chkAutoStart->setText(lang::vrstrAutoStart);
}

// Builds one panel per service and, for the two that can be started and stopped here, a controller
// with its action set. The actions come first, since both the action sets and the buttons are
// given them.
TServicesPageUi::TServicesPageUi(QWidget& page) {
    // A controller's action set enables them once it knows the service's state.
    actOcOutStart = NamedAction(&page, "actOcOutStart");
    actOcOutStop = NamedAction(&page, "actOcOutStop");
    actOcInStart = NamedAction(&page, "actOcInStart");
    actOcInStop = NamedAction(&page, "actOcInStop");
    for (QAction* action : {actOcOutStart, actOcOutStop, actOcInStart, actOcInStop}) {
        action->setEnabled(false);
    }
    // Sets the two members through references and makes the page the parent of both objects. The
    // action set has its start and stop actions before the controller receives it, so the
    // controller is never handed a half-filled set.
    const auto controler = [&page](TSvcControler*& svc, TSvcActionSet*& actions,
                                   const char* svcName, const char* actionsName, QAction* start,
                                   QAction* stop) {
        svc = new TSvcControler(&page);
        svc->setObjectName(QString::fromLatin1(svcName));
        svc->SetRunTypeInLabel(true);
        actions = new TSvcActionSet(&page);
        actions->setObjectName(QString::fromLatin1(actionsName));
        actions->SetStart(start);
        actions->SetStop(stop);
        svc->SetActions(actions);
    };
    controler(scOcOut, sasOcOut, "scOcOut", "sasOcOut", actOcOutStart, actOcOutStop);
    controler(scOcIn, sasOcIn, "scOcIn", "sasOcIn", actOcInStart, actOcInStop);

    gbServices = Named<QGroupBox>(&page, "gbServices");
    auto* services = new QVBoxLayout(gbServices);
    // Adds a framed row with a label to the group and returns its layout, so that buttons can
    // follow the label. The frame pointer is set through the reference, which means the panel must
    // be made before the buttons that take it as parent. The label's stretch pushes the buttons to
    // the right edge.
    const auto panel = [&](QFrame*& frame, QLabel*& label, const char* frameName,
                           const char* labelName) {
        frame = Named<QFrame>(gbServices, frameName);
        frame->setFrameShape(QFrame::StyledPanel);
        label = Named<QLabel>(frame, labelName);
        label->setWordWrap(true);
        auto* row = new QHBoxLayout(frame);
        row->addWidget(label, 1);
        services->addWidget(frame);
        return row;
    };
    const auto buttons = [](QHBoxLayout* row, QToolButton* start, QToolButton* stop) {
        for (QToolButton* button : {start, stop}) {
            button->setMinimumWidth(80);
            row->addWidget(button);
        }
    };
    QHBoxLayout* out = panel(pnlOcOut, lblOcOut, "pnlOcOut", "lblOcOut");
    btnOcOutStart = ActionButton(pnlOcOut, "btnOcOutStart", actOcOutStart);
    btnOcOutStop = ActionButton(pnlOcOut, "btnOcOutStop", actOcOutStop);
    buttons(out, btnOcOutStart, btnOcOutStop);
    QHBoxLayout* in = panel(pnlOcIn, lblOcIn, "pnlOcIn", "lblOcIn");
    btnOcInStart = ActionButton(pnlOcIn, "btnOcInStart", actOcInStart);
    btnOcInStop = ActionButton(pnlOcIn, "btnOcInStop", actOcInStop);
    buttons(in, btnOcInStart, btnOcInStop);
    // The returned layout is not used because this panel has no start or stop button; it is hidden
    // right after it is made.
    panel(pnlOcHttp, lblOcHttp, "pnlOcHttp", "lblOcHttp");
    pnlOcHttp->hide();

    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(gbServices);
    layout->addStretch();
}

void TServicesPageUi::ApplyTexts() {
    gbServices->setTitle(Padded(lang::rstrServices));
    lblOcOut->setText(lang::rstrKVRDataComsrvKVRExport_Out);
    lblOcIn->setText(lang::rstrDataReceiveKVROCInService);
    lblOcHttp->setText(lang::rstrlblOCHttpServer);
    // The captions are set on the actions and not on the buttons, which were created from these
    // actions. Both services share the same two texts.
    for (QAction* action : {actOcOutStart, actOcInStart}) {
        action->setText(lang::rstrStart);
        action->setToolTip(lang::rstrStart);
    }
    for (QAction* action : {actOcOutStop, actOcInStop}) {
        action->setText(lang::rstrStop);
        action->setToolTip(lang::rstrStop);
    }
}

// Builds the two key groups. The names cross here: the group for import holds the actions that
// generate and export a key, and the group for export holds the one that imports a key. Keep that
// in mind when moving a control or an action between them.
TSecurityPageUi::TSecurityPageUi(QWidget& page) {
    actGenerateNewKey = NamedAction(&page, "actGenerateNewKey");
    actExportKey = NamedAction(&page, "actExportKey");
    actImportKey = NamedAction(&page, "actImportKey");

    gbImportSecurity = Named<QGroupBox>(&page, "gbImportSecurity");
    chkUseImportCrypt = Named<QCheckBox>(gbImportSecurity, "chkUseImportCrypt");
    btnGenerateNewKey = ActionButton(gbImportSecurity, "btnGenerateNewKey", actGenerateNewKey);
    btnExportKey = ActionButton(gbImportSecurity, "btnExportKey", actExportKey);
    lblGenKeyInfo = NoteLabel(gbImportSecurity, "lblGenKeyInfo");

    gbExportSecurity = Named<QGroupBox>(&page, "gbExportSecurity");
    chkUseExportCrypt = Named<QCheckBox>(gbExportSecurity, "chkUseExportCrypt");
    edExportKey = Named<QLineEdit>(gbExportSecurity, "edExportKey");
    // The operator can see and copy the content of this edit but not type into it; it changes
    // through code alone.
    edExportKey->setReadOnly(true);
    btnImportKey = ActionButton(gbExportSecurity, "btnImportKey", actImportKey);
    lblImportKeyInfo = NoteLabel(gbExportSecurity, "lblImportKeyInfo");

    auto* keyButtons = new QHBoxLayout;
    keyButtons->addWidget(btnGenerateNewKey);
    keyButtons->addWidget(btnExportKey);
    keyButtons->addStretch();
    auto* imports = new QVBoxLayout(gbImportSecurity);
    imports->addWidget(chkUseImportCrypt);
    imports->addLayout(keyButtons);
    imports->addWidget(lblGenKeyInfo);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(edExportKey, 1);
    keyRow->addWidget(btnImportKey);
    auto* exports = new QVBoxLayout(gbExportSecurity);
    exports->addWidget(chkUseExportCrypt);
    exports->addLayout(keyRow);
    exports->addWidget(lblImportKeyInfo);

    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(gbImportSecurity);
    layout->addWidget(gbExportSecurity);
    layout->addStretch();
}

// Both check boxes share one caption, so the group titles are what tells them apart. The button
// captions are set through the actions, as on the services page.
void TSecurityPageUi::ApplyTexts() {
    gbImportSecurity->setTitle(lang::vrstrImportData);
    chkUseImportCrypt->setText(lang::vrstrUseEncryption);
    actGenerateNewKey->setText(lang::vrstrGenerateNewKey);
    actExportKey->setText(lang::vrstrExportKey);
    lblGenKeyInfo->setText(lang::vrstrGenKeyInfo);
    gbExportSecurity->setTitle(lang::vrstrExportData);
    chkUseExportCrypt->setText(lang::vrstrUseEncryption);
    edExportKey->setToolTip(lang::rstrfmConfigedExportKey);
    actImportKey->setText(lang::vrstrImportKey);
    lblImportKeyInfo->setText(lang::vrstrImportKeyInfo);
}

}  // namespace exchange
