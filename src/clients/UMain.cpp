#include "clients/UMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "about/AboutApi.h"
#include "app/UClientQueries.h"
#include "app/UDataModule.h"
#include "clients/UClientEdit.h"
#include "clients/ufrmExportClientList.h"
#include "clients/ufrmReloadTRNDialog.h"
#include "comunits/uAppError.h"
#include "comunits/uLoginDialog.h"
#include "comunits/uMarkColumn.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/uShemaForm.h"
#include "comunits/uUnsavedSettings.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TDBNavigator.h"
#include "comunits/widgets/TRadioGroup.h"
#include "db/Abort.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/Session.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uExchangeSettingsStore.h"
#include "exchange/uFormConfig.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "requests/uDRRequest.h"
#include "system/ProgramFolder.h"

namespace clients {
namespace {

using comunits::ModalResult;
using comunits::TMsgDlgType;

const QColor kNotExchangeGrey(221, 221, 221);
const QColor kMarkColumnSilver(192, 192, 192);
constexpr int kStatusWidths[TfrmMain::spPanelCount] = {300, 200, 200, 120, 100};

// Runs the about box library's modal window through the dialog host.
class AboutRunner final : public about::IDialogRunner {
public:
    int execDialog(QDialog& dialog) override { return comunits::dialogHost().exec(dialog); }
};

}  // namespace

TfrmMain::TfrmMain(app::TdmMain& dataModule, QWidget* parent)
    : TfmMainKVR(parent), FDataModule(dataModule) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window);
    CreateActions();
    CreateControls();
    FormCreate();
    if (lang::Translator().Languages().isEmpty()) {
        FDataModule.SetLanguageId(lang::kBuiltInLanguageId);
    }
    BuildLanguageMenu();
    SetTexts();
    LoginAndOpen();
    UpdateServiceState();
    actMainUpdate();
    // Enabling follows the list as the actions' idle update did.
    auto* updater = new QTimer(this);
    connect(updater, &QTimer::timeout, this, [this] { actMainUpdate(); });
    updater->start(250);
}

TfrmMain::~TfrmMain() = default;

QAction* TfrmMain::MakeAction(const char* name, void (TfrmMain::*handler)()) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this,
            [this, handler] { comunits::RunGuarded([this, handler] { (this->*handler)(); }); });
    return action;
}

void TfrmMain::CreateActions() {
    actReconnect = MakeAction("actReconnect", &TfrmMain::actReconnectExecute);
    actChangeScheme = MakeAction("actChangeScheme", &TfrmMain::actChangeSchemeExecute);
    actExit = MakeAction("actExit", &TfrmMain::actExitExecute);
    acReloadTRN = MakeAction("acReloadTRN", &TfrmMain::acReloadTRNExecute);
    acReloadTRN->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    acReloadTRN->setEnabled(false);
    acReloadTRN->setVisible(false);
    actExchangeSettings = MakeAction("actExchangeSettings", &TfrmMain::actExchangeSettingsExecute);
    actExchangeSettings->setVisible(false);
    actRegisterServices = MakeAction("actRegisterServices", &TfrmMain::actRegisterServicesExecute);
    actRegisterServices->setVisible(false);
    acDRRequest = MakeAction("acDRRequest", &TfrmMain::acDRRequestExecute);
    actAbout = MakeAction("actAbout", &TfrmMain::actAboutExecute);
    actEditClient = MakeAction("actEditClient", &TfrmMain::actEditClientExecute);
    acExportClientList = MakeAction("acExportClientList", &TfrmMain::acExportClientListExecute);
    acSelAll = MakeAction("acSelAll", &TfrmMain::acSelAllExecute);
    acInvSel = MakeAction("acInvSel", &TfrmMain::acInvSelExecute);
    acDeSelAll = MakeAction("acDeSelAll", &TfrmMain::acDeSelAllExecute);
    for (QAction* hidden : {acSelAll, acInvSel, acDeSelAll}) {
        hidden->setVisible(false);
        addAction(hidden);
    }
}

void TfrmMain::CreateControls() {
    mmMain = new QMenuBar(this);
    mmMain->setObjectName(QStringLiteral("mmMain"));
    FMenus[0] = mmMain->addMenu(QString());
    FMenus[0]->setObjectName(QStringLiteral("miConnection"));
    FMenus[0]->addAction(actReconnect);
    FMenus[0]->addAction(actChangeScheme);
    FMenus[0]->addSeparator();
    FMenus[0]->addAction(actExit);
    FMenus[1] = mmMain->addMenu(QString());
    FMenus[1]->setObjectName(QStringLiteral("miSettings"));
    FMenus[1]->addAction(acReloadTRN);
    FMenus[1]->addAction(actExchangeSettings);
    miLanguageSelect = FMenus[1]->addMenu(QString());
    miLanguageSelect->setObjectName(QStringLiteral("miLanguageSelect"));
    FMenus[1]->addAction(actRegisterServices);
    FMenus[2] = mmMain->addMenu(QString());
    FMenus[2]->setObjectName(QStringLiteral("miRequests"));
    FMenus[2]->addAction(acDRRequest);
    FMenus[3] = mmMain->addMenu(QString());
    FMenus[3]->setObjectName(QStringLiteral("miHelp"));
    FMenus[3]->addAction(actAbout);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tbMain"));
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setMovable(false);
    toolBar->toggleViewAction()->setVisible(false);
    dbnavClients = new comunits::TDBNavigator(toolBar);
    dbnavClients->setObjectName(QStringLiteral("dbnavClients"));
    dbnavClients->setVisibleButtons({comunits::TDBNavigator::nbFirst,
                                     comunits::TDBNavigator::nbPrior,
                                     comunits::TDBNavigator::nbNext, comunits::TDBNavigator::nbLast,
                                     comunits::TDBNavigator::nbRefresh});
    toolBar->addWidget(dbnavClients);
    toolBar->addSeparator();
    tbtnExportClientList = new QToolButton(toolBar);
    tbtnExportClientList->setObjectName(QStringLiteral("tbtnExportClientList"));
    tbtnExportClientList->setDefaultAction(acExportClientList);
    tbtnExportClientList->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addWidget(tbtnExportClientList);

    grdClients = new comunits::TDBGrid(this);
    grdClients->setObjectName(QStringLiteral("grdClients"));
    grdClients->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdClients->addAction(acReloadTRN);
    auto* separator = new QAction(grdClients);
    separator->setSeparator(true);
    grdClients->addAction(separator);
    for (QAction* tool : {acFind, acSort, acFilter, acReport}) {
        grdClients->addAction(tool);
    }
    grdClients->setOwnCellPainter([this](QPainter* p, const QStyleOptionViewItem& o,
                                         const QModelIndex& i,
                                         db::Field*) { PaintClientCell(p, o, i); });
    connect(grdClients, &comunits::TDBGrid::cellClicked, this, [this](db::Field* field) {
        if (field && field->name() == comunits::kMarkField) {
            comunits::RunGuarded([this] { ToggleMark(); });
        }
    });
    connect(grdClients, &comunits::TDBGrid::gridKeyPressed, this, [this](QKeyEvent* event) {
        if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
            event->accept();
            comunits::RunGuarded([this] { ToggleMark(); });
        }
    });
    connect(grdClients, &QAbstractItemView::doubleClicked, this, [this] {
        if (actEditClient->isEnabled()) {
            actEditClient->trigger();
        }
    });

    memDescr = new QPlainTextEdit(this);
    memDescr->setObjectName(QStringLiteral("memDescr"));
    memDescr->setReadOnly(true);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdClients);
    splitter->addWidget(memDescr);
    splitter->setStretchFactor(0, 5);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    paClientsFilter = new QWidget(this);
    paClientsFilter->setObjectName(QStringLiteral("paClientsFilter"));
    auto* filters = new QVBoxLayout(paClientsFilter);
    filters->setContentsMargins(4, 0, 0, 0);
    const auto group = [&](const char* name, int items, int initial) {
        auto* g = comunits::TRadioGroup::Create(filters, paClientsFilter, name, items, initial);
        connect(g, &comunits::TRadioGroup::clicked, this,
                [this] { comunits::RunGuarded([this] { rgSrcClick(); }); });
        return g;
    };
    rgSrc = group("rgSrc", 3, srcOC);
    rgClientsType = group("rgClientsType", 3, app::ctAllTypes);
    rgState = group("rgState", 3, app::stInWork);
    rgChecks = group("rgChecks", 3, app::chAllChecks);
    rgChecks->hide();
    gbLegend = new QGroupBox(paClientsFilter);
    gbLegend->setObjectName(QStringLiteral("gbLegend"));
    auto* legend = new QHBoxLayout(gbLegend);
    auto* swatch = new QLabel(gbLegend);
    swatch->setObjectName(QStringLiteral("shpNotExchange"));
    swatch->setFixedSize(24, 14);
    swatch->setStyleSheet(QStringLiteral("background: rgb(221,221,221); border: 1px solid #888;"));
    FLegendText = new QLabel(gbLegend);
    FLegendText->setObjectName(QStringLiteral("lblNotExchange"));
    FLegendText->setWordWrap(true);
    legend->addWidget(swatch, 0, Qt::AlignTop);
    legend->addWidget(FLegendText, 1);
    filters->addWidget(gbLegend);
    filters->addStretch(1);
    paClientsFilter->setFixedWidth(200);

    pnlStatus = new QStatusBar(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setSizeGripEnabled(true);
    for (int i = 0; i < spPanelCount; ++i) {
        FStatusPanels[i] = new QLabel(pnlStatus);
        FStatusPanels[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        FStatusPanels[i]->setMinimumWidth(kStatusWidths[i]);
        FStatusPanels[i]->setFrameShape(QFrame::Panel);
        FStatusPanels[i]->setFrameShadow(QFrame::Sunken);
        pnlStatus->addWidget(FStatusPanels[i], i == spFilial ? 1 : 0);
    }

    auto* central = new QWidget(this);
    auto* body = new QHBoxLayout(central);
    body->setContentsMargins(4, 0, 4, 0);
    body->addWidget(splitter, 1);
    body->addWidget(paClientsFilter);
    setMenuBar(mmMain);
    addToolBar(toolBar);
    setCentralWidget(central);
    setStatusBar(pnlStatus);
    resize(1280, 720);
}

void TfrmMain::BuildLanguageMenu() {
    miLanguageSelect->clear();
    miLang_RU = miLanguageSelect->addAction(QString());
    miLang_RU->setObjectName(QStringLiteral("miLang_RU"));
    miLang_RU->setData(lang::kBuiltInLanguageId);
    miLang_RU->setCheckable(true);
    connect(miLang_RU, &QAction::triggered, this,
            [this] { comunits::RunGuarded([this] { SelectLanguage(miLang_RU); }); });
    for (const lang::TLanguageInfo& info : lang::Translator().Languages()) {
        if (info.LangId == miLang_RU->data().toInt()) {
            continue;
        }
        QAction* item = miLanguageSelect->addAction(info.LangName);
        item->setObjectName(QStringLiteral("miLang_%1").arg(info.LangId));
        item->setData(info.LangId);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this,
                [this, item] { comunits::RunGuarded([this, item] { SelectLanguage(item); }); });
    }
    SetCheckedLanguage(FDataModule.LanguageId());
}

void TfrmMain::SetCheckedLanguage(int id) {
    // Of two files with one id the translator takes the last: its item carries the mark.
    QAction* inForce = nullptr;
    for (QAction* item : miLanguageSelect->actions()) {
        if (item->data().toInt() == id) {
            inForce = item;
        }
    }
    // No item of the current id: "Русский" carries the mark, the id stays.
    if (!inForce) {
        inForce = miLang_RU;
    }
    for (QAction* item : miLanguageSelect->actions()) {
        item->setChecked(item == inForce);
    }
}

void TfrmMain::SelectLanguage(QAction* item) {
    const int id = item->data().toInt();
    if (id == FDataModule.LanguageId()) {
        // The click took the check off this item; it alone gets it back.
        for (QAction* other : miLanguageSelect->actions()) {
            other->setChecked(other == item);
        }
        return;
    }
    FDataModule.SetLanguageId(id);
    if (FClientQuery) {
        FClientQuery->disableControls();
        FClientQuery->close();
    }
    struct Enable {
        db::Query* q;
        ~Enable() {
            if (q) {
                q->enableControls();
            }
        }
    } enable{FClientQuery};
    lang::Translator().SelectLanguage(id);
    SetTexts();
    for (QAction* other : miLanguageSelect->actions()) {
        other->setChecked(other == item);
    }
    FillStatusBar();
    if (FClientQuery) {
        FClientQuery->open();
        if (!FClientQuery->isEmpty()) {
            const QVariant first =
                FClientQuery->value(0, FClientQuery->fieldIndex(QStringLiteral("CLIENT_ID")));
            FClientQuery->locate(QStringLiteral("CLIENT_ID"), first);
        }
    }
}

void TfrmMain::SetTexts() {
    setWindowTitle(lang::rstrMainCaption);
    const std::pair<QMenu*, const QString*> menus[] = {{FMenus[0], &lang::vrstrConnection},
                                                       {FMenus[1], &lang::vrstrSettings},
                                                       {FMenus[2], &lang::vrstrRequests},
                                                       {FMenus[3], &lang::rstrN5}};
    for (const auto& [menu, text] : menus) {
        menu->setTitle(*text);
    }
    miLanguageSelect->setTitle(lang::rstrmiLanguageSelect);
    if (miLang_RU) {
        miLang_RU->setText(lang::rstrmiLang_RU);
    }
    const std::pair<QAction*, const QString*> actions[] = {
        {actReconnect, &lang::rstractReconnectC},
        {actChangeScheme, &lang::rstrChangeScheme},
        {actExit, &lang::rstractExitC},
        {acReloadTRN, &lang::rstracReloadTRNC},
        {actExchangeSettings, &lang::vrstrExchangeSettings},
        {actRegisterServices, &lang::vrstrRegisterServices},
        {acDRRequest, &lang::vrstrRequestsManagement},
        {actAbout, &lang::rstractAboutC},
        {actEditClient, &lang::rstractEditClientC},
        {acExportClientList, &lang::rstrClientListExport},
        {acSelAll, &lang::rstracSelAllC},
        {acInvSel, &lang::rstracInvSelC},
        {acDeSelAll, &lang::rstracDeSelAllC},
        {acFind, &lang::rstracFindC},
        {acSort, &lang::rstracSortC},
        {acFilter, &lang::rstracFilterC},
        {acReport, &lang::rstracReportC}};
    for (const auto& [action, text] : actions) {
        action->setText(*text);
        action->setToolTip(QString(*text).remove(QLatin1Char('&')));
    }
    actRegisterServices->setToolTip(lang::vrstrRegisterServicesHint);
    const auto groupTexts = [](comunits::TRadioGroup* g, const QString& title,
                               std::initializer_list<const QString*> items) {
        g->setTitle(title);
        int i = 0;
        for (const QString* item : items) {
            g->setItemText(i++, *item);
        }
    };
    groupTexts(rgSrc, lang::rstrrgSrc, {&lang::rstrrgSrc0, &lang::rstrrgSrc1, &lang::rstrrgSrc2});
    groupTexts(rgClientsType, lang::rstrrgClientsType,
               {&lang::rstrrgClientsType0, &lang::rstrrgClientsType1, &lang::rstrrgClientsType2});
    groupTexts(rgState, lang::rstrrgState,
               {&lang::rstrrgState0, &lang::rstrrgState1, &lang::rstrrgState2});
    groupTexts(rgChecks, lang::rstrrgChecks,
               {&lang::rstrrgChecks0, &lang::rstrrgChecks1, &lang::rstrrgChecks2});
    gbLegend->setTitle(lang::rstrLegend);
    FLegendText->setText(lang::rstrClientNotExchange);
    grdClients->setToolTip(lang::rstrClients);
    memDescr->setToolTip(lang::rstrmemDescrHint);
    app::SetClientQueryTexts(FDataModule.oqIsLNR(), {app::ClientRowSet::IsLnr, false});
    app::SetClientQueryTexts(FDataModule.oqNoLNR(), {app::ClientRowSet::NoLnr, false});
    app::SetClientQueryTexts(FDataModule.oqBonusClub(), {app::ClientRowSet::BonusClub, false});
    FDataModule.ConDlg().SetTexts();
    comunits::PrepareNavigator(*dbnavClients);
    SetCheckedLanguage(FDataModule.LanguageId());
}

db::Query* TfrmMain::SelectClientQuery() {
    const int lnr =
        FDataModule.opKVRExportOutPack().callFunction(QStringLiteral("CHECK_LNR")).toInt();
    db::Query* query = &FDataModule.oqNoLNR();
    if (FBonusMode) {
        query = &FDataModule.oqBonusClub();
    } else if (lnr != 0) {
        query = &FDataModule.oqIsLNR();
    }
    FDataModule.SetLnrMode(query == &FDataModule.oqIsLNR());
    grdClients->setQuery(query);
    dbnavClients->setQuery(query);
    query->open();
    return query;
}

bool TfrmMain::LoginAndOpen(bool keepSourceGroup) {
    // Until the list is open, a missing table means this login has no place in the scheme.
    const app::TdmMain::TLoginChecks checks(FDataModule);
    if (!FDataModule.ConnectToActiveScheme()) {
        Terminate();
        return false;
    }
    try {
        db::Query& bonus = FDataModule.oqIsBonusClub();
        bonus.open();
        if (bonus.isEmpty()) {
            throw comunits::TAppError(QStringLiteral("v_kvr_is_bonus: no row"));
        }
        bonus.first();
        FBonusMode = bonus.fieldByName(QStringLiteral("BONUS_CLUB")).asInteger() != 0;
        bonus.close();
        if (!FOrdersRestored) {
            // Before the list first opens, so it is read once, in the saved order.
            FOrdersRestored = true;
            comunits::TUnsavedSettings restoring;
            FDataModule.RestoreQueryOrder(FDataModule.oqNoLNR());
            FDataModule.RestoreQueryOrder(FDataModule.oqIsLNR());
        }
        db::Query* const previous = FClientQuery;
        FClientQuery = SelectClientQuery();
        // Another query opens unfiltered: it takes the filter the groups show.
        if (FClientQuery != previous) {
            rgSrcClick();
        }
        const int lnrField = FClientQuery->fieldIndex(QStringLiteral("CLIENT_LNR"));
        for (int row = 0;
             !keepSourceGroup && row < FClientQuery->totalRecordCount() && lnrField >= 0; ++row) {
            if (FClientQuery->storedValue(row, lnrField).toInt() == 1) {
                rgSrc->setItemIndex(srcBoth);
                break;
            }
        }
        connect(FClientQuery, &db::Query::currentChanged, this, &TfrmMain::UpdateDescription,
                Qt::UniqueConnection);
        connect(FClientQuery, &db::Query::resetDone, this, &TfrmMain::UpdateDescription,
                Qt::UniqueConnection);
        UpdateDescription();
        FillStatusBar();
    } catch (const db::Abort&) {
        Terminate();
        return false;
    } catch (const std::exception& e) {
        comunits::ShowMessageDlg(lang::rstrDBConnectError + QString::fromUtf8(e.what()),
                                 TMsgDlgType::mtError, {ModalResult::OK});
        Terminate();
        return false;
    }
    return true;
}

void TfrmMain::FillStatusBar() {
    db::Session& session = FDataModule.sesMain();
    FStatusPanels[spServer]->setText(lang::rstrServerName + session.server());
    FStatusPanels[spUser]->setText(lang::rstrUserName + session.userName());
    FStatusPanels[spScheme]->setText(lang::vrstrActiveSheme + QStringLiteral(": ") +
                                     FDataModule.Scheme());
    if (!session.connected()) {
        return;
    }
    db::Package& pack = FDataModule.opKVRExportOutPack();
    FStatusPanels[spEmitent]->setText(lang::rstrEmitentName +
                                      pack.variable(QStringLiteral("GV_EMITENT")).toString());
    FStatusPanels[spFilial]->setText(lang::rstrFilialName +
                                     pack.variable(QStringLiteral("GV_FILIAL")).toString());
}

QString TfrmMain::StatusText(StatusPanel panel) const {
    return panel >= 0 && panel < spPanelCount ? FStatusPanels[panel]->text() : QString();
}

void TfrmMain::UpdateDescription() {
    const bool row = FClientQuery && FClientQuery->isActive() && FClientQuery->currentRow() >= 0;
    memDescr->setPlainText(row ? FClientQuery->value(QStringLiteral("DESCR")).toString()
                               : QString());
}

void TfrmMain::showEvent(QShowEvent* event) {
    TfmMainKVR::showEvent(event);
    if (!FShown) {
        FShown = true;
        comunits::RunGuarded([this] { FormShow(); });
    }
}

void TfrmMain::FormShow() {
    // Without a login there is nothing of the database to show.
    if (!FDataModule.sesMain().connected()) {
        return;
    }
    // The version and parameter reads end the login's checks.
    const app::TdmMain::TLoginChecks checks(FDataModule);
    grdClients->setFocus();
    const QString version = FDataModule.GetDBVersion();
    if (version.left(7) != QLatin1String(kExpectedDbVersion)) {
        comunits::ShowMessageDlg(lang::vrstrCheckVersion, TMsgDlgType::mtError, {ModalResult::OK});
        Terminate();
    }
    setWindowTitle(windowTitle() + QStringLiteral(" (") + lang::rstrVersion + QStringLiteral(": ") +
                   version + QStringLiteral(")"));
    if (FDataModule.sesMain().connected()) {
        rgSrcClick();
    }
    FDataModule.SetExportNewClient(
        FDataModule.GetParamDef(QStringLiteral("EXPORT_NEW_CLIENT"), QStringLiteral("1")) ==
        QLatin1String("1"));
    grdClients->viewport()->update();
}

void TfrmMain::rgSrcClick() {
    if (!FClientQuery) {
        return;
    }
    const int source = rgSrc->itemIndex();
    const QString filter =
        app::ClientListFilter(rgClientsType->itemIndex(),
                              source == srcOC || source == srcLNR
                                  ? QStringLiteral("CLIENT_LNR = %1").arg(source == srcLNR ? 1 : 0)
                                  : QString(),
                              rgState->itemIndex(), rgChecks->itemIndex());
    // A filtered query takes another filter in one pass over the rows; the same one is put
    // in force again, the first row current, as a click always did.
    if (FClientQuery->filtered() && FClientQuery->filter() == filter) {
        FClientQuery->setFiltered(false);
    }
    FClientQuery->setFilter(filter);
    FClientQuery->setFiltered(true);
}

void TfrmMain::actMainUpdate() {
    if (!FClientQuery) {
        return;
    }
    actExchangeSettings->setVisible(FServiceRights != svNone);
    actRegisterServices->setVisible(FDataModule.RegisterMode());
    // A list closed by a lost connection keeps the card's action, which then says why.
    actEditClient->setEnabled((FClientQuery->isActive() && !FClientQuery->isEmpty()) ||
                              !FDataModule.sesMain().connected());
    acExportClientList->setEnabled(FDataModule.ExportNewClient());
}

bool TfrmMain::TakesPartInExchange(int row) const {
    const auto value = [&](const char* field) {
        const int index = FClientQuery->fieldIndex(QString::fromLatin1(field));
        return index < 0 ? 0 : FClientQuery->value(row, index).toInt();
    };
    const int state = value("KVR_STATE_ID");
    return state == 4 ||
           (state == 1 && (!FDataModule.ExportNewClient() || value("EXPORT_TO_KVR") == 1));
}

void TfrmMain::PaintClientCell(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    if (!FClientQuery) {
        return;
    }
    const db::Field* field = grdClients->fieldAt(index.column());
    const bool empty = FClientQuery->isEmpty();
    if (field && field->name() == comunits::kMarkField) {
        painter->fillRect(option.rect, kMarkColumnSilver);
        const QVariant mark = index.data(Qt::EditRole);
        comunits::DrawCheckBox(painter, option, !mark.isNull() && mark.toDouble() == 1.0, !empty,
                               grdClients);
        return;
    }
    if (empty || index.row() >= FClientQuery->recordCount() || TakesPartInExchange(index.row())) {
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect,
                      selected ? option.palette.color(QPalette::Highlight) : kNotExchangeGrey);
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                             : option.palette.color(QPalette::Text));
    const QRect text = option.rect.adjusted(4, 0, -4, 0);
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment align =
        alignment.isValid() ? Qt::Alignment(alignment.toInt()) : (Qt::AlignLeft | Qt::AlignVCenter);
    painter->drawText(
        text, int(align | Qt::AlignVCenter),
        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
}

void TfrmMain::ToggleMark() {
    if (!FClientQuery || !FClientQuery->isActive() || FClientQuery->isEmpty() ||
        FClientQuery->currentRow() < 0) {
        return;
    }
    db::Field& mark = FClientQuery->fieldByName(comunits::kMarkField);
    FClientQuery->edit();
    mark.setValue(std::abs(mark.asInteger() - 1));
    FClientQuery->post();
}

void TfrmMain::SetAllMarks(app::MarkChange change) {
    if (!FClientQuery || !FClientQuery->isActive() || FClientQuery->isEmpty()) {
        return;
    }
    const QVariant clientId = FClientQuery->value(QStringLiteral("CLIENT_ID"));
    // Every row shown at the start is marked, also one that the new mark takes out of view.
    FClientQuery->changeShownRows(FClientQuery->fieldIndex(comunits::kMarkField),
                                  [change](const QVariant& mark) {
                                      switch (change) {
                                          case app::MarkChange::Set:
                                              return QVariant(1);
                                          case app::MarkChange::Clear:
                                              return QVariant(0);
                                          case app::MarkChange::Invert:
                                              break;
                                      }
                                      return QVariant(std::abs(mark.toInt() - 1));
                                  });
    FClientQuery->locate(QStringLiteral("CLIENT_ID"), clientId);
}

void TfrmMain::UpdateServiceState() {
    const bool importInstalled = app::IsServiceInstalled(QString::fromLatin1(app::kImportService));
    const bool exportInstalled = app::IsServiceInstalled(QString::fromLatin1(app::kExportService));
    FServicesInstalled =
        ServiceSet((importInstalled ? svImport : svNone) | (exportInstalled ? svExport : svNone));
    FServiceRights = svNone;
    if (!FDataModule.sesMain().connected()) {
        return;
    }
    const QString me = comunits::GetLocalComputerName().toUpper();
    // Owners are read only for installed services, and only as far as the answer needs.
    const auto mine = [&](bool installed, QString (app::TdmMain::*owner)()) {
        return installed && (FDataModule.*owner)().toUpper() == me;
    };
    if (importInstalled && exportInstalled && mine(true, &app::TdmMain::GetExportServiceOwner) &&
        mine(true, &app::TdmMain::GetImportServiceOwner)) {
        FServiceRights = svBoth;
    } else if (mine(importInstalled, &app::TdmMain::GetImportServiceOwner)) {
        FServiceRights = svImport;
    } else if (mine(exportInstalled, &app::TdmMain::GetExportServiceOwner)) {
        FServiceRights = svExport;
    }
}

void TfrmMain::Terminate() {
    FTerminateRequested = true;
    // Takes effect once the message loop runs.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TfrmMain::actExitExecute() {
    close();
}

int TfrmMain::LanguageId() const {
    return FDataModule.LanguageId();
}

bool TfrmMain::FormCloseQuery() {
    comunits::TUnsavedSettings saving;
    FDataModule.SaveQueryOrder(FDataModule.oqNoLNR());
    FDataModule.SaveQueryOrder(FDataModule.oqIsLNR());
    FDataModule.SaveQueryOrder(FDataModule.oqBonusClub());
    return true;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    comunits::RunGuarded([this] { FormCloseQuery(); });
    TfmMainKVR::closeEvent(event);
}

void TfrmMain::actReconnectExecute() {
    if (comunits::ShowMessageDlg(lang::rstrOverRegistQ, TMsgDlgType::mtConfirmation,
                                 {ModalResult::OK, ModalResult::Cancel}) != ModalResult::OK) {
        return;
    }
    FDataModule.Disconnect();
    LoginAndOpen(true);
}

void TfrmMain::actChangeSchemeExecute() {
    FPrevScheme = FDataModule.Scheme();
    const QString chosen = comunits::ShowSchemeDialog(FDataModule.IniFileName(),
                                                      comunits::SchemeDialogTextsFromTable(), this);
    if (chosen == FPrevScheme) {
        return;
    }
    FDataModule.SetActiveScheme(chosen);
    FDataModule.Disconnect();
    if (!LoginAndOpen()) {
        FDataModule.SetActiveScheme(FPrevScheme);
    }
    UpdateServiceState();
}

void TfrmMain::actEditClientExecute() {
    if (FClientQuery) {
        EditClient(*FClientQuery, this);
    }
}

void TfrmMain::acReloadTRNExecute() {
    if (FClientQuery) {
        ReloadTransactions(*FClientQuery, FDataModule.opKVRExportOutPack(), this);
    }
}

void TfrmMain::acExportClientListExecute() {
    ShowExportClientList(FDataModule.sesMain(), FDataModule.Scheme(), FDataModule.LnrMode(),
                         FBonusMode, this);
    if (FClientQuery && FClientQuery->isActive()) {
        const int recNo = FClientQuery->recNo();
        FClientQuery->refresh();
        FClientQuery->setRecNo(recNo);
    }
}

void TfrmMain::actExchangeSettingsExecute() {
    exchange::ShowExchangeSettings(FDataModule, FServiceRights, this, [this] {
        actMainUpdate();
        grdClients->viewport()->update();
    });
}

void TfrmMain::acDRRequestExecute() {
    requests::ShowDRRequest(&FDataModule.sesMain(), FDataModule.Scheme(), this);
}

void TfrmMain::actRegisterServicesExecute() {
    const QString me = comunits::GetLocalComputerName().toUpper();
    if (FServicesInstalled & svExport) {
        FDataModule.SetParam(QString::fromLatin1(app::kExportOwnerParam), me);
    }
    if (FServicesInstalled & svImport) {
        FDataModule.SetParam(QString::fromLatin1(app::kImportOwnerParam), me);
    }
    UpdateServiceState();
    FDataModule.SetRegisterMode(false);
    actMainUpdate();
    comunits::PlatformMessageBox(this, lang::vrstrCompRegistered + QLatin1Char(' ') + me,
                                 QApplication::applicationDisplayName(),
                                 comunits::MsgKind::Information, {ModalResult::OK});
}

void TfrmMain::actAboutExecute() {
    const QString name = QStringLiteral("DklConsoleAbout");
    const QString shown = QStringLiteral("DklConsoleAbout.dll");
    const QString folder = FLibraryFolder.isEmpty()
                               ? QString::fromStdU16String(platform::executableFolder().u16string())
                               : FLibraryFolder;
    QLibrary library(QDir(folder).filePath(name));
    if (!library.load()) {
        throw comunits::TAppError(lang::rstrCantLoad + QStringLiteral(" \"%1\"").arg(shown));
    }
    struct Unload {
        QLibrary& l;
        ~Unload() { l.unload(); }
    } unload{library};
    const auto show =
        reinterpret_cast<ShowAboutBoxLangSupportFn>(library.resolve("ShowAboutBoxLangSupport"));
    if (!show) {
        throw comunits::TAppError(lang::rstrFunctionNotFound +
                                  QStringLiteral(" \"%1\".\"ShowAboutBoxLangSupport\"").arg(shown));
    }
    AboutRunner runner;
    const auto setRunner =
        reinterpret_cast<SetAboutDialogRunnerFn>(library.resolve("SetAboutDialogRunner"));
    if (setRunner) {
        setRunner(&runner);
    }
    show(FDataModule.LanguageId(), 1);
    if (setRunner) {
        setRunner(nullptr);
    }
}

}  // namespace clients
