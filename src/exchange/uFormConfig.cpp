#include "exchange/uFormConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "exchange/uSchedulePage.h"
#include "exchange/uSecurityPage.h"
#include "exchange/uServicesPage.h"
#include "lang/StringTable.h"

namespace exchange {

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

    // Page "Общие настройки".
    tsCommon = NamedPage("tsCommon");
    pgboxConfig = new QGroupBox(tsCommon);
    pgboxConfig->setObjectName(QStringLiteral("pgboxConfig"));
    // The services' connection follows the console's own login: shown, not edited here.
    auto* connection = new QGridLayout(pgboxConfig);
    const auto connectionRow = [&](int row, QLabel*& label, QWidget* edit, const char* labelName,
                                   const char* editName) {
        label = new QLabel(pgboxConfig);
        label->setObjectName(QLatin1String(labelName));
        edit->setObjectName(QLatin1String(editName));
        edit->setEnabled(false);
        label->setBuddy(edit);
        connection->addWidget(label, row, 0);
        connection->addWidget(edit, row, 1);
    };
    cbOraHome = new QComboBox(pgboxConfig);
    cbOraHome->addItem(QStringLiteral("Default"));
    for (int home = 0; home < 6; ++home) {
        cbOraHome->addItem(QStringLiteral("Home%1").arg(home));
    }
    connectionRow(0, lblOraHome, cbOraHome, "lblOraHome", "cbOraHome");
    cbServerName = new QComboBox(pgboxConfig);
    connectionRow(1, lblServerName, cbServerName, "lblServerName", "cbServerName");
    edShema = new QLineEdit(pgboxConfig);
    edShema->setMaxLength(30);
    connectionRow(2, lblShema, edShema, "lblShema", "edShema");
    pgboxFolder = new QGroupBox(tsCommon);
    pgboxFolder->setObjectName(QStringLiteral("pgboxFolder"));
    auto* folders = new QGridLayout(pgboxFolder);
    const auto logRow = [&](int row, QLabel*& label, QLineEdit*& edit, const char* labelName,
                            const char* editName) {
        label = new QLabel(pgboxFolder);
        label->setObjectName(QLatin1String(labelName));
        edit = new QLineEdit(pgboxFolder);
        edit->setObjectName(QLatin1String(editName));
        edit->setReadOnly(true);
        edit->setMaxLength(255);
        label->setBuddy(edit);
        folders->addWidget(label, row, 0);
        folders->addWidget(edit, row, 1);
    };
    logRow(0, lblFolderIn, edFolderIn, "lblFolderIn", "edFolderIn");
    logRow(1, lblFolderOut, edFolderOut, "lblFolderOut", "edFolderOut");
    chbExtendedLogs = new QCheckBox(pgboxFolder);
    chbExtendedLogs->setObjectName(QStringLiteral("chbExtendedLogs"));
    folders->addWidget(chbExtendedLogs, 2, 0, 1, 2);
    btnGenerateConnectionFile = new QPushButton(tsCommon);
    btnGenerateConnectionFile->setObjectName(QStringLiteral("btnGenerateConnectionFile"));
    auto* common = new QVBoxLayout(tsCommon);
    common->addWidget(pgboxConfig);
    common->addWidget(pgboxFolder);
    common->addWidget(btnGenerateConnectionFile, 0, Qt::AlignLeft);
    common->addStretch();

    tsExport = NamedPage("tsExport");
    tsImport = NamedPage("tsImport");

    // Page "Эл. почта".
    tsEMail = NamedPage("tsEMail");
    gbSMTP = new QGroupBox(tsEMail);
    gbSMTP->setObjectName(QStringLiteral("gbSMTP"));
    gbPOP3 = new QGroupBox(tsEMail);
    gbPOP3->setObjectName(QStringLiteral("gbPOP3"));
    auto* mail = new QVBoxLayout(tsEMail);
    mail->addWidget(gbSMTP);
    mail->addWidget(gbPOP3);
    mail->addStretch();

    tsServices = new TServicesPage;
    tsServices->setObjectName(QStringLiteral("tsServices"));
    tsSchedule = new TSchedulePage;
    tsSchedule->setObjectName(QStringLiteral("tsSchedule"));
    tsSecurity = new TSecurityPage;
    tsSecurity->setObjectName(QStringLiteral("tsSecurity"));
    for (QWidget* page : std::initializer_list<QWidget*>{tsCommon, tsExport, tsImport, tsEMail,
                                                         tsServices, tsSchedule, tsSecurity}) {
        pgcConfig->addTab(page, QString());
    }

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
    resize(720, 520);

    FormCreate();
    ApplyTexts();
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
    const bool imports = role == 1 || role == 3;
    const bool exports = role == 2 || role == 3;
    lblFolderIn->setVisible(imports);
    edFolderIn->setVisible(imports);
    lblFolderOut->setVisible(exports);
    edFolderOut->setVisible(exports);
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

void TfmConfig::ShowSettings(const TExchConfigParams& params) {
    FParams = params;
    tsSecurity->ShowSettings(params);
}

TExchConfigParams TfmConfig::CollectSettings() {
    tsSecurity->CollectSettings(FParams);
    return FParams;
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
    pgboxFolder->setTitle(lang::rstrJournalDirs);
    lblFolderIn->setText(lang::rstrImportDir);
    lblFolderOut->setText(lang::rstrExportJournal);
    chbExtendedLogs->setText(lang::rstrExtendedJournals);
    btnGenerateConnectionFile->setText(lang::vrstrGenerateConnectionFile);
    gbSMTP->setTitle(lang::rstrSMTP);
    gbPOP3->setTitle(lang::rstrPOP3);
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
    pgcConfig->tabBar()->hide();
    if (sbTabs->count() > 0) {
        sbTabs->setCurrentRow(0);
        sbTabsItemClick(sbTabs->item(0));
    }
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

}  // namespace exchange
