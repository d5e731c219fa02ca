/*
 * Builds the widgets of the main window and gives them their texts. CreateActions must run first,
 * because CreateControls puts those actions into the menus, the toolbar and the grid's context
 * menu. CreateControls leaves titles and captions empty, and ApplyTexts fills them from the string
 * table, so it needs both earlier calls and can run again after a language change. The struct's
 * plain pointers are shared by these methods, while the objects belong to their Qt parents and are
 * deleted with them.
 */
#include "clients/UMainUi.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/UClientQueries.h"
#include "clients/uGridTools.h"
#include "comunits/uActionIcons.h"
#include "comunits/uKvrBaseForm.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TDBNavigator.h"
#include "comunits/widgets/TRadioGroup.h"
#include "lang/StringTable.h"

namespace clients {
namespace {

// Minimum widths in pixels, in the order of the StatusPanel values: server, user, scheme, emitent,
// filial. They add up to 920, which fits the initial window width of 1280. A panel added without a
// width here would get a minimum of 0.
constexpr int kStatusWidths[TfrmMainUi::kStatusPanels] = {300, 200, 200, 120, 100};

}  // namespace

// Every action is a child of the owner, which deletes it. Captions are left to ApplyTexts. Actions
// hidden or disabled here stay so until other code changes their state.
void TfrmMainUi::CreateActions(QWidget& owner) {
    // The object name doubles as the key for the icon, so it has to be set before the icon is
    // looked up. Renaming an action here also changes which icon is asked for.
    const auto make = [&owner](const char* name) {
        auto* action = new QAction(&owner);
        action->setObjectName(QString::fromLatin1(name));
        action->setIcon(comunits::ActionIcon(action->objectName()));
        return action;
    };
    actReconnect = make("actReconnect");
    actChangeScheme = make("actChangeScheme");
    actExit = make("actExit");
    acReloadTRN = make("acReloadTRN");
    acReloadTRN->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    acReloadTRN->setEnabled(false);
    acReloadTRN->setVisible(false);
    actExchangeSettings = make("actExchangeSettings");
    actExchangeSettings->setVisible(false);
    actRegisterServices = make("actRegisterServices");
    actRegisterServices->setVisible(false);
    acDRRequest = make("acDRRequest");
    actAbout = make("actAbout");
    actEditClient = make("actEditClient");
    acExportClientList = make("acExportClientList");
    acSelAll = make("acSelAll");
    acInvSel = make("acInvSel");
    acDeSelAll = make("acDeSelAll");
    // CreateControls places these three in no menu or toolbar, so the owner's own action list is
    // what ties them to the window.
    for (QAction* hidden : {acSelAll, acInvSel, acDeSelAll}) {
        hidden->setVisible(false);
        owner.addAction(hidden);
    }
}

// Takes the grid tools ready-made, since their actions go straight into the grid's context menu.
// Creation order matters where it sets the order on screen: menus, context menu entries, filter
// groups and status panels.
void TfrmMainUi::CreateControls(QMainWindow& window, const TGridTools& tools) {
    mmMain = new QMenuBar(&window);
    mmMain->setObjectName(QStringLiteral("mmMain"));
    // The index in Menus is the link to the title: ApplyTexts pairs 0 to 3 with the connection,
    // settings, requests and help texts. Moving a menu means changing both places.
    Menus[0] = mmMain->addMenu(QString());
    Menus[0]->setObjectName(QStringLiteral("miConnection"));
    Menus[0]->addAction(actReconnect);
    Menus[0]->addAction(actChangeScheme);
    Menus[0]->addSeparator();
    Menus[0]->addAction(actExit);
    Menus[1] = mmMain->addMenu(QString());
    Menus[1]->setObjectName(QStringLiteral("miSettings"));
    Menus[1]->addAction(acReloadTRN);
    Menus[1]->addAction(actExchangeSettings);
    miLanguageSelect = Menus[1]->addMenu(QString());
    miLanguageSelect->setObjectName(QStringLiteral("miLanguageSelect"));
    Menus[1]->addAction(actRegisterServices);
    Menus[2] = mmMain->addMenu(QString());
    Menus[2]->setObjectName(QStringLiteral("miRequests"));
    Menus[2]->addAction(acDRRequest);
    Menus[3] = mmMain->addMenu(QString());
    Menus[3]->setObjectName(QStringLiteral("miHelp"));
    Menus[3]->addAction(actAbout);

    auto* toolBar = new QToolBar(&window);
    toolBar->setObjectName(QStringLiteral("tbMain"));
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setMovable(false);
    // QMainWindow offers a context menu that shows or hides toolbars through this action. Hiding
    // the action removes that entry, so the user cannot lose the toolbar.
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
    // The button takes its text, icon and enabled state from the action, so ApplyTexts changes
    // only the action's caption.
    tbtnExportClientList->setDefaultAction(acExportClientList);
    tbtnExportClientList->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addWidget(tbtnExportClientList);

    grdClients = new comunits::TDBGrid(&window);
    grdClients->setObjectName(QStringLiteral("grdClients"));
    // With this policy Qt builds the context menu from the grid's own actions, in the order they
    // are added below.
    grdClients->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdClients->addAction(acReloadTRN);
    // While acReloadTRN is hidden this separator comes first in the menu, and QMenu by default
    // does not show a leading separator.
    auto* separator = new QAction(grdClients);
    separator->setSeparator(true);
    grdClients->addAction(separator);
    for (QAction* tool : {tools.find(), tools.sort(), tools.filter(), tools.report()}) {
        grdClients->addAction(tool);
    }

    memDescr = new QPlainTextEdit(&window);
    memDescr->setObjectName(QStringLiteral("memDescr"));
    memDescr->setReadOnly(true);
    auto* splitter = new QSplitter(Qt::Vertical, &window);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdClients);
    splitter->addWidget(memDescr);
    splitter->setStretchFactor(0, 5);
    splitter->setStretchFactor(1, 1);
    // Keeps either pane from being dragged down to nothing, so the list and the description both
    // stay in view.
    splitter->setChildrenCollapsible(false);

    paClientsFilter = new QWidget(&window);
    paClientsFilter->setObjectName(QStringLiteral("paClientsFilter"));
    auto* filters = new QVBoxLayout(paClientsFilter);
    filters->setContentsMargins(4, 0, 0, 0);
    // Calls run from top to bottom of the filter column. The item count must match the number of
    // texts ApplyTexts passes, three for each group, and the last argument is the item selected at
    // the start.
    const auto group = [&](const char* name, int items, int initial) {
        return comunits::TRadioGroup::Create(filters, paClientsFilter, name, items, initial);
    };
    // Items follow the Source values, so the initial 0 is srcOC.
    rgSrc = group("rgSrc", 3, 0);
    rgClientsType = group("rgClientsType", 3, app::ctAllTypes);
    rgState = group("rgState", 3, app::stInWork);
    rgChecks = group("rgChecks", 3, app::chAllChecks);
    // Starts out hidden but still exists with chAllChecks selected, so it can be read and given
    // texts like the others.
    rgChecks->hide();
    gbLegend = new QGroupBox(paClientsFilter);
    gbLegend->setObjectName(QStringLiteral("gbLegend"));
    auto* legend = new QHBoxLayout(gbLegend);
    auto* swatch = new QLabel(gbLegend);
    swatch->setObjectName(QStringLiteral("shpNotExchange"));
    // The label has no text to give it a size, so the colour sample needs a fixed one.
    swatch->setFixedSize(24, 14);
    swatch->setStyleSheet(QStringLiteral("background: rgb(221,221,221); border: 1px solid #888;"));
    lblNotExchange = new QLabel(gbLegend);
    lblNotExchange->setObjectName(QStringLiteral("lblNotExchange"));
    lblNotExchange->setWordWrap(true);
    // Top alignment keeps the sample beside the first line when the legend text wraps.
    legend->addWidget(swatch, 0, Qt::AlignTop);
    legend->addWidget(lblNotExchange, 1);
    filters->addWidget(gbLegend);
    // Takes up the spare height below, so the groups stay together at the top.
    filters->addStretch(1);
    paClientsFilter->setFixedWidth(200);

    pnlStatus = new QStatusBar(&window);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setSizeGripEnabled(true);
    // The loop index is the StatusPanel value, giving object names pnlStatus0 to pnlStatus4. Only
    // the last panel has a stretch of 1, so it takes the width left over when the window is wider
    // than the panels need.
    for (int i = 0; i < kStatusPanels; ++i) {
        StatusPanels[i] = new QLabel(pnlStatus);
        StatusPanels[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        StatusPanels[i]->setMinimumWidth(kStatusWidths[i]);
        StatusPanels[i]->setFrameShape(QFrame::Panel);
        StatusPanels[i]->setFrameShadow(QFrame::Sunken);
        pnlStatus->addWidget(StatusPanels[i], i == kStatusPanels - 1 ? 1 : 0);
    }

    auto* central = new QWidget(&window);
    auto* body = new QHBoxLayout(central);
    body->setContentsMargins(4, 0, 4, 0);
    // Adding to the layout moves the splitter and the filter column from the window to the central
    // widget. The splitter takes all extra width, as the column is fixed at 200.
    body->addWidget(splitter, 1);
    body->addWidget(paClientsFilter);
    window.setMenuBar(mmMain);
    window.addToolBar(toolBar);
    window.setCentralWidget(central);
    window.setStatusBar(pnlStatus);
    window.resize(1280, 720);
}

// Reads the current strings at each call, so calling it again after the string table changes
// updates the whole window. It uses the pointers without checks, except miLang_RU, and so relies
// on both Create methods having run.
void TfrmMainUi::ApplyTexts(const TGridTools& tools) {
    const std::pair<QMenu*, const QString*> menus[] = {{Menus[0], &lang::vrstrConnection},
                                                       {Menus[1], &lang::vrstrSettings},
                                                       {Menus[2], &lang::vrstrRequests},
                                                       {Menus[3], &lang::rstrN5}};
    for (const auto& [menu, text] : menus) {
        menu->setTitle(*text);
    }
    miLanguageSelect->setTitle(lang::rstrmiLanguageSelect);
    // Neither Create method here sets this item, so the texts may be applied while it is still
    // null.
    if (miLang_RU) {
        miLang_RU->setText(lang::rstrmiLang_RU);
    }
    comunits::SetActionCaptions({{actReconnect, &lang::rstractReconnectC},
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
                                 {tools.find(), &lang::rstracFindC},
                                 {tools.sort(), &lang::rstracSortC},
                                 {tools.filter(), &lang::rstracFilterC},
                                 {tools.report(), &lang::rstracReportC}});
    // Set apart from the caption because, without a tooltip of its own, a QAction shows its text
    // instead.
    actRegisterServices->setToolTip(lang::vrstrRegisterServicesHint);
    // Texts go in item order, so they must keep the order of the Source values: the third one
    // labels srcBoth.
    rgSrc->setTexts(lang::rstrrgSrc, {&lang::rstrrgSrc0, &lang::rstrrgSrc1, &lang::rstrrgSrc2});
    rgClientsType->setTexts(
        lang::rstrrgClientsType,
        {&lang::rstrrgClientsType0, &lang::rstrrgClientsType1, &lang::rstrrgClientsType2});
    rgState->setTexts(lang::rstrrgState,
                      {&lang::rstrrgState0, &lang::rstrrgState1, &lang::rstrrgState2});
    rgChecks->setTexts(lang::rstrrgChecks,
                       {&lang::rstrrgChecks0, &lang::rstrrgChecks1, &lang::rstrrgChecks2});
    gbLegend->setTitle(lang::rstrLegend);
    lblNotExchange->setText(lang::rstrClientNotExchange);
    grdClients->setToolTip(lang::rstrClients);
    memDescr->setToolTip(lang::rstrmemDescrHint);
    comunits::PrepareNavigator(*dbnavClients);
}

}  // namespace clients
