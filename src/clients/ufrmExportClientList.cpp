// The export list window and its entry for the main window.
#include "clients/ufrmExportClientList.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/UClientQueries.h"
#include "app/UDataModule.h"
#include "app/URowRun.h"
#include "comunits/DialogHost.h"
#include "comunits/uMarkColumn.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TDBNavigator.h"
#include "comunits/widgets/TRadioGroup.h"
#include "db/ControlsDisabled.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/StoredProc.h"
#include "lang/StringTable.h"

namespace clients {
namespace {

using app::ClientRowSet;

const char* const kSetExportToWeb = "KVR_EXPORT_OUT_PACK.SET_EXPORT_TO_WEB";
const char* const kMark = comunits::kMarkField.data();

bool isMarkField(const db::Field* field) {
    return field && field->name().compare(QLatin1String(kMark), Qt::CaseInsensitive) == 0;
}

// The export flag as the list holds it: empty counts as "not on the list".
int exportFlag(const QVariant& value) {
    return value.isNull() ? 0 : value.toInt();
}

}  // namespace

TfrmExportClientList::TfrmExportClientList(db::Session& session, bool bonusMode, QWidget* parent)
    : TKvrBaseForm(parent),
      FBonusMode(bonusMode),
      FSession(session),
      FTools(
          *this, [this] { return qobject_cast<comunits::TDBGrid*>(focusWidget()); },
          [] { return app::dmMain().LanguageId(); }) {
    acFind = FTools.find();
    acSort = FTools.sort();
    acFilter = FTools.filter();
    acReport = FTools.report();
    setObjectName(QStringLiteral("frmExportClientList"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    const auto makeQuery = [this](const char* name, ClientRowSet rows) {
        auto* query = new db::Query(this);
        query->setName(QString::fromLatin1(name));
        query->setSession(&FSession);
        app::SetupClientQuery(*query, {rows, true});
        query->setKeyFields(QStringLiteral("CLIENT_ID;CLIENT_WHO;CLIENT_LNR"));
        return query;
    };
    oqIsLNR = makeQuery("oqIsLNR", ClientRowSet::IsLnr);
    oqNoLNR = makeQuery("oqNoLNR", ClientRowSet::NoLnr);
    oqBonusClub = makeQuery("oqBonusClub", ClientRowSet::BonusClub);

    ospSetExportToWeb = new db::StoredProc(this);
    ospSetExportToWeb->setName(QStringLiteral("ospSetExportToWeb"));
    ospSetExportToWeb->setSession(&FSession);
    ospSetExportToWeb->setStoredProcName(QString::fromLatin1(kSetExportToWeb));
    for (const char* param : {"P_CLIENT_ID", "P_WHO", "P_IS_LNR", "P_EXPORT_STATUS"}) {
        ospSetExportToWeb->addParam(QString::fromLatin1(param), db::ParamDirection::In,
                                    db::FieldType::Float);
    }

    CreateControls();
    SetTexts();
    FormCreate();
    alMainActionsUpdate();
}

TfrmExportClientList::~TfrmExportClientList() {
    for (const auto& c : FQueryConnections) {
        disconnect(c);
    }
}

QAction* TfrmExportClientList::MakeAction(const char* name,
                                          void (TfrmExportClientList::*handler)()) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this,
            [this, handler] { comunits::RunGuarded([this, handler] { (this->*handler)(); }); });
    addAction(action);
    return action;
}

void TfrmExportClientList::CreateControls() {
    acCheckAll = MakeAction("acCheckAll", &TfrmExportClientList::acCheckAllExecute);
    acUnCheckAll = MakeAction("acUnCheckAll", &TfrmExportClientList::acUnCheckAllExecute);
    acInvertCheck = MakeAction("acInvertCheck", &TfrmExportClientList::acInvertCheckExecute);

    DBNavigator1 = new comunits::TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons({comunits::TDBNavigator::nbFirst,
                                     comunits::TDBNavigator::nbPrior,
                                     comunits::TDBNavigator::nbNext, comunits::TDBNavigator::nbLast,
                                     comunits::TDBNavigator::nbRefresh});
    connect(DBNavigator1, &comunits::TDBNavigator::refreshed, this,
            [this] { alMainActionsUpdate(); });
    const auto toolButton = [this](const char* name, QAction* action) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        return button;
    };
    tbCheckAll = toolButton("tbCheckAll", acCheckAll);
    tbUnCheckAll = toolButton("tbUnCheckAll", acUnCheckAll);
    tbInvertCheck = toolButton("tbInvertCheck", acInvertCheck);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto* toolBar = new QHBoxLayout;
    toolBar->setSpacing(2);
    toolBar->addWidget(DBNavigator1);
    toolBar->addSpacing(4);
    toolBar->addWidget(separator);
    toolBar->addSpacing(4);
    toolBar->addWidget(tbCheckAll);
    toolBar->addWidget(tbUnCheckAll);
    toolBar->addWidget(tbInvertCheck);
    toolBar->addStretch(1);

    dbgClientList = new comunits::TDBGrid(this);
    dbgClientList->setObjectName(QStringLiteral("dbgClientList"));
    dbgClientList->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction* tool : {acFind, acSort, acFilter, acReport}) {
        dbgClientList->addAction(tool);
    }
    // Installed before the base creation, which then leaves the grid its own painter.
    dbgClientList->setOwnCellPainter(
        [this](QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
               db::Field* field) { dbgDrawColumnCellCheck(painter, option, index, field); });
    dbgClientList->viewport()->installEventFilter(this);
    connect(dbgClientList, &comunits::TDBGrid::cellClicked, this, [this](db::Field* field) {
        comunits::RunGuarded([this, field] { dbgClientListCellClick(field); });
    });
    connect(dbgClientList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) {
                comunits::RunGuarded([this, index] { dbgClientListDblClick(index); });
            });
    connect(dbgClientList, &comunits::TDBGrid::gridKeyPressed, this, [this](QKeyEvent* event) {
        comunits::RunGuarded([this, event] { dbgClientListKeyDown(event); });
    });

    FFilterPanel = new QWidget(this);
    FFilterPanel->setObjectName(QStringLiteral("paFilters"));
    auto* filters = new QVBoxLayout(FFilterPanel);
    filters->setContentsMargins(0, 0, 0, 0);
    const auto group = [&](const char* name, int items, int initial) {
        auto* g = comunits::TRadioGroup::Create(filters, FFilterPanel, name, items, initial);
        connect(g, &comunits::TRadioGroup::clicked, this,
                [this] { comunits::RunGuarded([this] { rgSrcClick(); }); });
        return g;
    };
    rgSrc = group("rgSrc", 4, srcBoth);
    rgClientsType = group("rgClientsType", 3, app::ctAllTypes);
    rgChecks = group("rgChecks", 3, app::chAllChecks);
    // The list is of clients in work; the group keeps "В работе" and is not offered.
    rgState = group("rgState", 3, app::stInWork);
    rgState->hide();
    filters->addStretch(1);
    OkBtn = new QPushButton(FFilterPanel);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(false);
    OkBtn->setAutoDefault(false);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    filters->addWidget(OkBtn);

    auto* body = new QHBoxLayout;
    body->addWidget(dbgClientList, 1);
    body->addWidget(FFilterPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(toolBar);
    layout->addLayout(body, 1);
    resize(900, 600);
}

void TfrmExportClientList::SetTexts() {
    setWindowTitle(lang::rstrClientListExport);
    dbgClientList->setToolTip(lang::rstrClientListExport);
    const std::pair<QAction*, const QString*> actions[] = {
        {acFind, &lang::rstracFindC},         {acSort, &lang::rstracSortC},
        {acFilter, &lang::rstracFilterC},     {acReport, &lang::rstracReportC},
        {acCheckAll, &lang::rstracSelAllC},   {acUnCheckAll, &lang::rstracDeSelAllC},
        {acInvertCheck, &lang::rstracInvSelC}};
    for (const auto& [action, text] : actions) {
        action->setText(*text);
        action->setToolTip(QString(*text).remove(QLatin1Char('&')));
    }
    const auto groupTexts = [](comunits::TRadioGroup* g, const QString& title,
                               std::initializer_list<const QString*> items) {
        g->setTitle(title);
        int i = 0;
        for (const QString* item : items) {
            g->setItemText(i++, *item);
        }
    };
    groupTexts(rgSrc, lang::rstrrgSrc,
               {&lang::rstrrgSrc0, &lang::rstrrgSrc1, &lang::rstrrgSrc2, &lang::rstrrgSrc3});
    groupTexts(rgClientsType, lang::rstrrgClientsType,
               {&lang::rstrrgClientsType0, &lang::rstrrgClientsType1, &lang::rstrrgClientsType2});
    groupTexts(rgChecks, lang::rstrrgChecks,
               {&lang::rstrrgChecks0, &lang::rstrrgChecks1, &lang::rstrrgChecks2});
    groupTexts(rgState, lang::rstrrgState,
               {&lang::rstrrgState0, &lang::rstrrgState1, &lang::rstrrgState2});
    OkBtn->setText(lang::rstrExitShort);
    app::SetClientQueryTexts(*oqIsLNR, {ClientRowSet::IsLnr, true});
    app::SetClientQueryTexts(*oqNoLNR, {ClientRowSet::NoLnr, true});
    app::SetClientQueryTexts(*oqBonusClub, {ClientRowSet::BonusClub, true});
}

void TfrmExportClientList::BindQuery(db::Query* query) {
    for (const auto& c : FQueryConnections) {
        disconnect(c);
    }
    FQueryConnections.clear();
    FQuery = query;
    dbgClientList->setQuery(query);
    DBNavigator1->setQuery(query);
    if (FQuery) {
        // Enabling follows the rows as an idle update of the actions would.
        FQueryConnections << connect(FQuery, &db::Query::resetDone, this,
                                     [this] { alMainActionsUpdate(); });
        FQueryConnections << connect(FQuery, &db::Query::rowRemoved, this,
                                     [this] { alMainActionsUpdate(); });
    }
    alMainActionsUpdate();
    FitWidthToGrid();
}

void TfrmExportClientList::FitWidthToGrid() {
    // Wide enough for every column of the list beside the filter panel; the operator may
    // narrow it.
    int columns = 0;
    for (int column = 0; column < dbgClientList->model()->columnCount(); ++column) {
        columns += dbgClientList->columnWidth(column);
    }
    const int grid =
        columns + dbgClientList->verticalHeader()->sizeHint().width() +
        2 * dbgClientList->frameWidth() +
        dbgClientList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dbgClientList) + 4;
    const QMargins margins = layout()->contentsMargins();
    const int wanted = margins.left() + grid + layout()->spacing() +
                       FFilterPanel->sizeHint().width() + margins.right();
    resize(std::max(width(), wanted), height());
}

void TfrmExportClientList::showEvent(QShowEvent* event) {
    TKvrBaseForm::showEvent(event);
    if (!FShown) {
        FShown = true;
        comunits::RunGuarded([this] { FormShow(); });
    }
}

void TfrmExportClientList::FormShow() {
    // A bonus club lists its own clients only; any other installation never the bonus club.
    for (int i = 0; i < rgSrc->count(); ++i) {
        rgSrc->item(i)->setEnabled(FBonusMode == (i == srcBonusClub));
    }
    rgSrc->setItemIndex(FBonusMode ? srcBonusClub : srcBoth);
    dbgClientList->setFocus();
}

void TfrmExportClientList::rgSrcClick() {
    if (!FQuery) {
        return;
    }
    const db::ControlsDisabled disabled(*FQuery);
    FQuery->setFiltered(false);
    FQuery->setFilter(QString());
    QString source;
    switch (rgSrc->itemIndex()) {
        case srcOC:
            source = FBonusMode ? QStringLiteral("1=0") : QStringLiteral("CLIENT_LNR = 0");
            break;
        case srcLNR:
            source = QStringLiteral("CLIENT_LNR = 1");
            break;
        case srcBonusClub:
            source = FBonusMode ? QStringLiteral("CLIENT_LNR = 0") : QStringLiteral("1=0");
            break;
        default:
            break;
    }
    FQuery->setFilter(app::ClientListFilter(rgClientsType->itemIndex(), source,
                                            rgState->itemIndex(), rgChecks->itemIndex()));
    FQuery->setFiltered(true);
}

void TfrmExportClientList::dbgClientListCellClick(db::Field* field) {
    if (!isMarkField(field)) {
        return;
    }
    // The second click of a double click is no toggle of its own: when the first one took
    // its row out of the list, the click lands on the next client, which nobody chose.
    if (FInDoubleClick) {
        return;
    }
    ToggleExport();
}

bool TfrmExportClientList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dbgClientList->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            FInDoubleClick = true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            FInDoubleClick = false;
        }
    }
    return TKvrBaseForm::eventFilter(watched, event);
}

void TfrmExportClientList::dbgClientListDblClick(const QModelIndex& index) {
    // In the check-box column the first click of the double click has toggled already; a
    // second toggle would undo what the operator sees happen.
    if (isMarkField(dbgClientList->fieldAt(index.column()))) {
        return;
    }
    ToggleExport();
}

void TfrmExportClientList::dbgClientListKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        event->accept();
        ToggleExport();
    }
}

void TfrmExportClientList::alMainActionsUpdate() {
    const bool rows = FQuery && FQuery->isActive() && !FQuery->isEmpty();
    for (QAction* action : {acCheckAll, acUnCheckAll, acInvertCheck}) {
        action->setEnabled(rows);
    }
}

void TfrmExportClientList::SetExport(int status) {
    const auto value = [this](const char* name) {
        return FQuery->fieldByName(QString::fromLatin1(name)).value();
    };
    ospSetExportToWeb->setParam(QStringLiteral("P_CLIENT_ID"), value("CLIENT_ID"));
    ospSetExportToWeb->setParam(QStringLiteral("P_WHO"), value("CLIENT_WHO"));
    ospSetExportToWeb->setParam(QStringLiteral("P_IS_LNR"), value("CLIENT_LNR"));
    ospSetExportToWeb->setParam(QStringLiteral("P_EXPORT_STATUS"), status);
    ospSetExportToWeb->execute();
}

void TfrmExportClientList::ToggleExport() {
    if (!FQuery || !FQuery->isActive() || FQuery->currentRow() < 0) {
        return;
    }
    SetExport(exportFlag(FQuery->value(QString::fromLatin1(kMark))) == 0 ? 1 : 0);
    FQuery->refreshRecord();
    alMainActionsUpdate();
}

void TfrmExportClientList::SetAllExport(app::MarkChange change) {
    if (!FQuery || !FQuery->isActive() || FQuery->isEmpty()) {
        return;
    }
    const int recNo = FQuery->recNo();
    const int mark = FQuery->fieldIndex(QString::fromLatin1(kMark));
    {
        // An error leaves the clients sent so far with their new flag and the list as it
        // was read; the navigator's refresh shows the server's flags.
        const db::ControlsDisabled disabled(*FQuery);
        const auto wantedOf = [&](int row) {
            const int current = exportFlag(FQuery->value(row, mark));
            if (change == app::MarkChange::Invert) {
                return current == 0 ? 1 : 0;
            }
            return change == app::MarkChange::Set ? 1 : 0;
        };
        const auto changes = [&](int row) {
            return wantedOf(row) != exportFlag(FQuery->value(row, mark));
        };
        int toChange = 0;
        for (int row = 0; row < FQuery->recordCount(); ++row) {
            toChange += changes(row) ? 1 : 0;
        }
        app::TRowRun run(FQuery->session(), toChange);
        for (int row = 0; row < FQuery->recordCount(); ++row) {
            if (changes(row)) {
                FQuery->setCurrentRow(row);
                const int client = FQuery->fieldByName(QStringLiteral("CLIENT_ID")).asInteger();
                run.Send(app::ClientRowName(client), [&] { SetExport(wantedOf(row)); });
            }
        }
    }
    FQuery->refresh();
    FQuery->setRecNo(recNo);
    alMainActionsUpdate();
}

void TfrmExportClientList::dbgDrawColumnCellCheck(QPainter* painter,
                                                  const QStyleOptionViewItem& option,
                                                  const QModelIndex& index, db::Field* field) {
    if (!isMarkField(field)) {
        return;
    }
    const bool empty = !FQuery || FQuery->isEmpty();
    painter->fillRect(option.rect, dbgClientList->palette().color(QPalette::Button));
    painter->setPen(Qt::black);
    comunits::DrawCheckBox(painter, option, exportFlag(index.data(Qt::EditRole)) == 1, !empty,
                           dbgClientList);
}

std::unique_ptr<TfrmExportClientList> CreateExportClientList(db::Session& session,
                                                             const QString& scheme, bool lnrMode,
                                                             bool bonusMode, QWidget* owner) {
    auto form = std::make_unique<TfrmExportClientList>(session, bonusMode, owner);
    db::Query* query = bonusMode ? form->oqBonusClub : lnrMode ? form->oqIsLNR : form->oqNoLNR;
    query->setSession(&session);
    form->ospSetExportToWeb->setSession(&session);
    // The scheme the operator logged in to; the macro only takes a plain identifier.
    query->setMacro(QStringLiteral("shema"), scheme);
    form->ospSetExportToWeb->setOwner(scheme);
    query->open();
    form->BindQuery(query);
    return form;
}

void ShowExportClientList(db::Session& session, const QString& scheme, bool lnrMode, bool bonusMode,
                          QWidget* owner) {
    const std::unique_ptr<TfrmExportClientList> form =
        CreateExportClientList(session, scheme, lnrMode, bonusMode, owner);
    comunits::dialogHost().exec(*form);
}

}  // namespace clients
