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
#include "clients/ufrmExportClientListUi.h"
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
    // A null field counts as not the mark column, so callers may pass on whatever the grid gives
    // them.
    return field && field->name().compare(QLatin1String(kMark), Qt::CaseInsensitive) == 0;
}

// The export flag as the list holds it: empty counts as "not on the list".
int exportFlag(const QVariant& value) {
    return value.isNull() ? 0 : value.toInt();
}

}  // namespace

// Builds the window without a list: the three queries are set up but neither opened nor bound,
// which CreateExportClientList does for the one that is needed. Until then FQuery is null and the
// handlers have to cope with that.
TfrmExportClientList::TfrmExportClientList(db::Session& session, bool bonusMode, QWidget* parent)
    : TKvrBaseForm(parent),
      FBonusMode(bonusMode),
      FSession(session),
      FTools(
          *this, [this] { return qobject_cast<comunits::TDBGrid*>(focusWidget()); },
          [] { return app::dmMain().LanguageId(); }),
      FUi(std::make_unique<TfrmExportClientListUi>()) {
    setObjectName(QStringLiteral("frmExportClientList"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    const auto makeQuery = [this](const char* name, ClientRowSet rows) {
        auto* query = new db::Query(this);
        query->setName(QString::fromLatin1(name));
        query->setSession(&FSession);
        app::SetupClientQuery(*query, {rows, true});
        // The same three columns SetExport hands to the server, so a row and a server call name a
        // client alike.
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
    // SetExport fills these parameters by name, so the names here and there have to stay the same.
    for (const char* param : {"P_CLIENT_ID", "P_WHO", "P_IS_LNR", "P_EXPORT_STATUS"}) {
        ospSetExportToWeb->addParam(QString::fromLatin1(param), db::ParamDirection::In,
                                    db::FieldType::Float);
    }

    // Build takes the tools' actions, so FTools has to be initialised before this point, and it
    // creates the controls that ConnectControls and SetTexts then use.
    FUi->Build(*this, {FTools.find(), FTools.sort(), FTools.filter(), FTools.report()});
    ConnectControls();
    SetTexts();
    FormCreate();
    alMainActionsUpdate();
}

TfrmExportClientList::~TfrmExportClientList() {
    // The queries are children of the window and are deleted after its own members. A signal from
    // one of them at that time would run alMainActionsUpdate on an FUi that is already gone.
    for (const auto& c : FQueryConnections) {
        disconnect(c);
    }
}

void TfrmExportClientList::ConnectControls() {
    const std::pair<QAction*, void (TfrmExportClientList::*)()> actions[] = {
        {FUi->acCheckAll, &TfrmExportClientList::acCheckAllExecute},
        {FUi->acUnCheckAll, &TfrmExportClientList::acUnCheckAllExecute},
        {FUi->acInvertCheck, &TfrmExportClientList::acInvertCheckExecute}};
    for (const auto& [action, handler] : actions) {
        // Before C++20 a lambda cannot capture a structured binding by its name alone, hence the
        // copy in "handler = handler".
        connect(action, &QAction::triggered, this, [this, handler = handler] {
            comunits::RunGuarded([this, handler] { (this->*handler)(); });
        });
    }
    connect(FUi->DBNavigator1, &comunits::TDBNavigator::refreshed, this,
            [this] { alMainActionsUpdate(); });

    comunits::TDBGrid* grid = FUi->dbgClientList;
    // Installed before the base creation, which then leaves the grid its own painter.
    grid->setOwnCellPainter(
        [this](QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
               db::Field* field) { dbgDrawColumnCellCheck(painter, option, index, field); });
    // Mouse events of an item view arrive at its viewport, not at the view itself; eventFilter
    // reads the double clicks from there.
    grid->viewport()->installEventFilter(this);
    connect(grid, &comunits::TDBGrid::cellClicked, this, [this](db::Field* field) {
        comunits::RunGuarded([this, field] { dbgClientListCellClick(field); });
    });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        comunits::RunGuarded([this, index] { dbgClientListDblClick(index); });
    });
    connect(grid, &comunits::TDBGrid::gridKeyPressed, this, [this](QKeyEvent* event) {
        comunits::RunGuarded([this, event] { dbgClientListKeyDown(event); });
    });

    for (comunits::TRadioGroup* group :
         {FUi->rgSrc, FUi->rgClientsType, FUi->rgChecks, FUi->rgState}) {
        // One handler serves all four groups, because each click builds the whole filter anew from
        // the state of all of them.
        connect(group, &comunits::TRadioGroup::clicked, this,
                [this] { comunits::RunGuarded([this] { rgSrcClick(); }); });
    }
    connect(FUi->OkBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmExportClientList::SetTexts() {
    FUi->SetTexts(*this);
    app::SetClientQueryTexts(*oqIsLNR, {ClientRowSet::IsLnr, true});
    app::SetClientQueryTexts(*oqNoLNR, {ClientRowSet::NoLnr, true});
    app::SetClientQueryTexts(*oqBonusClub, {ClientRowSet::BonusClub, true});
}

void TfrmExportClientList::BindQuery(db::Query* query) {
    // Drops the connections to the query bound before, so that a list no longer shown cannot
    // switch the actions. A null query leaves the window without a list.
    for (const auto& c : FQueryConnections) {
        disconnect(c);
    }
    FQueryConnections.clear();
    FQuery = query;
    FUi->dbgClientList->setQuery(query);
    FUi->DBNavigator1->setQuery(query);
    if (FQuery) {
        // Enabling follows the rows as an idle update of the actions would.
        FQueryConnections << connect(FQuery, &db::Query::resetDone, this,
                                     [this] { alMainActionsUpdate(); });
        FQueryConnections << connect(FQuery, &db::Query::rowRemoved, this,
                                     [this] { alMainActionsUpdate(); });
    }
    alMainActionsUpdate();
    // Comes after the grid has its query, because the width is summed from the grid's columns.
    FitWidthToGrid();
}

void TfrmExportClientList::FitWidthToGrid() {
    // Wide enough for every column of the list beside the filter panel; the operator may
    // narrow it.
    const comunits::TDBGrid& list = *FUi->dbgClientList;
    int columns = 0;
    for (int column = 0; column < list.model()->columnCount(); ++column) {
        columns += list.columnWidth(column);
    }
    // With columns of 80, 200 and 120, a row header of 20, a frame of 1 and a scroll bar of 16,
    // this gives 400 + 20 + 2 + 16 + 4 = 442.
    const int grid = columns + list.verticalHeader()->sizeHint().width() + 2 * list.frameWidth() +
                     list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list) + 4;
    const QMargins margins = layout()->contentsMargins();
    const int wanted = margins.left() + grid + layout()->spacing() +
                       FUi->paFilters->sizeHint().width() + margins.right();
    // Only ever widens. With margins of 9, a spacing of 6, a filter panel of 180 and a grid of
    // 442, wanted is 646: a window 600 wide grows to 646, one of 800 stays as it is.
    resize(std::max(width(), wanted), height());
}

void TfrmExportClientList::showEvent(QShowEvent* event) {
    TKvrBaseForm::showEvent(event);
    // A window can be shown more than once; FormShow runs the first time only, so a later show
    // does not reset the source the operator picked.
    if (!FShown) {
        FShown = true;
        comunits::RunGuarded([this] { FormShow(); });
    }
}

void TfrmExportClientList::FormShow() {
    // A bonus club lists its own clients only; any other installation never the bonus club.
    for (int i = 0; i < FUi->rgSrc->count(); ++i) {
        // Without bonus mode, items 0 to 2 compare false with false and are enabled, while item 3
        // is disabled; in bonus mode only item 3 is enabled.
        FUi->rgSrc->item(i)->setEnabled(FBonusMode == (i == srcBonusClub));
    }
    FUi->rgSrc->setItemIndex(FBonusMode ? srcBonusClub : srcBoth);
    FUi->dbgClientList->setFocus();
}

void TfrmExportClientList::rgSrcClick() {
    if (!FQuery) {
        return;
    }
    // Lasts to the end of the method and so covers the moment when the old filter is off and the
    // new one is not yet set.
    const db::ControlsDisabled disabled(*FQuery);
    FQuery->setFiltered(false);
    FQuery->setFilter(QString());
    QString source;
    // "CLIENT_LNR = 0" stands for OC in an ordinary installation and for the bonus club in bonus
    // mode. The item that does not fit the installation gets "1=0", which no row meets. srcBoth
    // adds no source condition.
    switch (FUi->rgSrc->itemIndex()) {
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
    FQuery->setFilter(app::ClientListFilter(FUi->rgClientsType->itemIndex(), source,
                                            FUi->rgState->itemIndex(), FUi->rgChecks->itemIndex()));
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
    if (watched == FUi->dbgClientList->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // Qt sends a double click as press, release, double click, release. The flag is set at
            // the third event and still stands when the last release reports a click; the next
            // ordinary press clears it.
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
    if (isMarkField(FUi->dbgClientList->fieldAt(index.column()))) {
        return;
    }
    // Outside the check-box column single clicks change nothing, so this is the one toggle of the
    // double click.
    ToggleExport();
}

void TfrmExportClientList::dbgClientListKeyDown(QKeyEvent* event) {
    // Space together with Shift, Ctrl or another modifier is left alone.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        event->accept();
        ToggleExport();
    }
}

void TfrmExportClientList::alMainActionsUpdate() {
    // FQuery is null when the constructor calls this, so the three actions start out disabled.
    const bool rows = FQuery && FQuery->isActive() && !FQuery->isEmpty();
    for (QAction* action : {FUi->acCheckAll, FUi->acUnCheckAll, FUi->acInvertCheck}) {
        action->setEnabled(rows);
    }
}

// Takes the client from the query's current row, so FQuery has to be set and stand on the row
// meant. A status of 1 puts the client on the list, 0 takes it off. The list itself is not changed
// here; the callers read it again.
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
    // An empty flag or 0 sends 1, any other value sends 0.
    SetExport(exportFlag(FQuery->value(QString::fromLatin1(kMark))) == 0 ? 1 : 0);
    FQuery->refreshRecord();
    // Reading the row again can take it out of the list; if it was the last one, the actions have
    // to go off.
    alMainActionsUpdate();
}

void TfrmExportClientList::SetAllExport(app::MarkChange change) {
    if (!FQuery || !FQuery->isActive() || FQuery->isEmpty()) {
        return;
    }
    // The loop below moves the current row, so the operator's place is kept as a record number and
    // set again after the refresh.
    const int recNo = FQuery->recNo();
    const int mark = FQuery->fieldIndex(QString::fromLatin1(kMark));
    {
        // An error leaves the clients sent so far with their new flag and the list as it
        // was read; the navigator's refresh shows the server's flags.
        const db::ControlsDisabled disabled(*FQuery);
        // For flags empty, 0 and 1, Set wants 1, 1, 1 and changes the first two; Clear wants 0, 0,
        // 0 and changes the last; Invert wants 1, 1, 0 and changes all three.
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
        // The run is given the number of clients to send at its start, so they are counted first.
        // Sending leaves the flags in the list as they were read, so both passes pick the same
        // rows.
        int toChange = 0;
        for (int row = 0; row < FQuery->recordCount(); ++row) {
            toChange += changes(row) ? 1 : 0;
        }
        app::TRowRun run(FQuery->session(), toChange);
        for (int row = 0; row < FQuery->recordCount(); ++row) {
            if (changes(row)) {
                // SetExport reads the current row, not a row number; without this step each call
                // would send the same client.
                FQuery->setCurrentRow(row);
                const int client = FQuery->fieldByName(QStringLiteral("CLIENT_ID")).asInteger();
                run.Send(app::ClientRowName(client), [&] { SetExport(wantedOf(row)); });
            }
        }
    }
    // Stands after the block, so the run has ended and the controls are enabled again before the
    // list is read anew.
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
    painter->fillRect(option.rect, FUi->dbgClientList->palette().color(QPalette::Button));
    painter->setPen(Qt::black);
    // Ticked only for a flag of exactly 1; an empty flag and 0 look the same.
    comunits::DrawCheckBox(painter, option, exportFlag(index.data(Qt::EditRole)) == 1, !empty,
                           FUi->dbgClientList);
}

std::unique_ptr<TfrmExportClientList> CreateExportClientList(db::Session& session,
                                                             const QString& scheme, bool lnrMode,
                                                             bool bonusMode, QWidget* owner) {
    auto form = std::make_unique<TfrmExportClientList>(session, bonusMode, owner);
    // Bonus mode goes first: with both modes on, the bonus club's list is taken.
    db::Query* query = bonusMode ? form->oqBonusClub : lnrMode ? form->oqIsLNR : form->oqNoLNR;
    query->setSession(&session);
    form->ospSetExportToWeb->setSession(&session);
    // The scheme the operator logged in to; the macro only takes a plain identifier.
    query->setMacro(QStringLiteral("shema"), scheme);
    form->ospSetExportToWeb->setOwner(scheme);
    // The scheme macro has to be set before opening, and the query opened before BindQuery, which
    // measures the columns and enables the actions by the rows. If opening fails, the exception
    // frees the form on its way out.
    query->open();
    form->BindQuery(query);
    return form;
}

void ShowExportClientList(db::Session& session, const QString& scheme, bool lnrMode, bool bonusMode,
                          QWidget* owner) {
    // The form is owned here and deleted when the modal run ends, although it also has the owner
    // as parent. An error while opening the list reaches the caller before any window is shown.
    const std::unique_ptr<TfrmExportClientList> form =
        CreateExportClientList(session, scheme, lnrMode, bonusMode, owner);
    comunits::dialogHost().exec(*form);
}

}  // namespace clients
