/*
 * Keeps a button over the grid's corner in step with the query the grid shows. The grid's data set
 * change event leads to Bind, which lets the old query go and chains hooks onto the open and close
 * handlers of the new one; the hooks and Bind itself end in Update or HideButton. A hook may stay
 * in a query's handler chain after the binding has left it, so hooks reach the object through a
 * shared token that Unbind clears. Resize and move events seen by the event filter put the button
 * back into its corner.
 */
#include "comunits/grids/uDBGridOfQuery.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QToolButton>

#include "comunits/grids/DBGridInterface.h"
#include "comunits/grids/uGridInterfaced.h"
#include "comunits/uAssert.h"
#include "db/Query.h"

namespace comunits {

namespace {

// The handlers the binding puts on its query. The token names the binding while it holds the
// query; once it lets the query go the token is cleared, and handlers that another party has
// chained over (so they cannot be taken out) only pass the events on.
using Token = std::shared_ptr<TDBGridOfQuery*>;

// The earlier handler runs first, so the button is judged by the filter condition that handler
// leaves on the query.
struct AfterOpenHook {
    Token token;
    db::Query::Handler previous;
    std::function<void()> own;
    void operator()(db::Query& query) const {
        if (previous) {
            previous(query);
        }
        own();
    }
};

// The reverse order of opening: the button is hidden first, so if the earlier handler opens the
// query again, the button shown by that opening stays.
struct AfterCloseHook {
    Token token;
    db::Query::Handler previous;
    std::function<void()> own;
    void operator()(db::Query& query) const {
        own();
        if (previous) {
            previous(query);
        }
    }
};

// Gives the query back the handler it had before, when ours is still the one it calls.
template <typename Hook>
void Restore(db::Query& query, const db::Query::Handler& current,
             void (db::Query::*set)(db::Query::Handler), const Token& token) {
    // The handler must hold exactly this hook type, and the token tells this binding's hook from
    // one that another binding put on the same query. The setter takes its handler by value, so
    // previous is copied before the hook that holds it is replaced.
    if (const Hook* hook = current.template target<Hook>(); hook && hook->token == token) {
        (query.*set)(hook->previous);
    }
}

}  // namespace

TDBGridOfQuery::TDBGridOfQuery(QWidget* owner, IDBGrid* grid) : FOwner(owner), FGrid(grid) {
    Assert(owner != nullptr, "constructor TDBGridOfQuery.Create: AOwner = nil");
    Assert(grid != nullptr, "constructor TDBGridOfQuery.Create: Grig = nil");
    FGridObject = dynamic_cast<TGridInterfaced*>(grid);
    // Remembers that the grid was a TGridInterfaced at the start; later a null FGridObject alone
    // could not tell a destroyed grid from one of another kind.
    FGridWatched = FGridObject != nullptr;
    FGridWidget = grid->GetGrid();
    // Without a parent while hidden; shown, it is the grid's child and goes with the grid.
    FButton = new QToolButton;
    FButton->setObjectName((FGridWidget ? FGridWidget->objectName() : QString()) +
                           QStringLiteral("_SQLFilterButton"));
    FButton->setFocusPolicy(Qt::NoFocus);
    FOldDataSetChange = grid->GetOnDataSetChange();
    grid->SetOnDataSetChange([this](IDBGrid&, db::Query* dataSet) { Bind(dataSet); });
    if (FGridWidget) {
        FGridWidget->installEventFilter(this);
        // The viewport is watched too, because a scroll bar that appears or goes changes the
        // viewport while the grid keeps its size.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(FGridWidget.data())) {
            area->viewport()->installEventFilter(this);
        }
    }
    // The grid may already show a query, for which no change event will come.
    Bind(grid->GetDataSet());
}

TDBGridOfQuery::~TDBGridOfQuery() {
    // The grid's handler captures this object, so it is taken out before anything else is torn
    // down.
    if (GridAlive()) {
        FGrid->SetOnDataSetChange(FOldDataSetChange);
    }
    Unbind();
    HideButton();
    delete FButton.data();
    if (FGridWidget) {
        FGridWidget->removeEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(FGridWidget.data())) {
            area->viewport()->removeEventFilter(this);
        }
    }
}

bool TDBGridOfQuery::GridAlive() const {
    // A grid object of ours is watched; any other kind of grid must outlive the binding.
    return FGridWatched ? !FGridObject.isNull() : FGrid != nullptr;
}

// The neutral condition is compared letter for letter: "((1=1)aNd(1=1))" is no filter, while the
// same text with "and" would count as one.
bool TDBGridOfQuery::FilterActive(const db::Query* query) {
    return query && !query->filterSql().isEmpty() &&
           query->filterSql() != QLatin1String(kNeutralCondition);
}

void TDBGridOfQuery::Bind(db::Query* dataSet) {
    // Also when the same query comes again: its old hooks are taken out or silenced before new
    // ones are chained, so one opening does not update the button twice.
    Unbind();
    FDataSet = dataSet;
    if (dataSet) {
        const Token token = std::make_shared<TDBGridOfQuery*>(this);
        FToken = token;
        dataSet->setAfterOpen(AfterOpenHook{token, dataSet->afterOpen(), [token] {
                                                if (*token) {
                                                    (*token)->Update();
                                                }
                                            }});
        dataSet->setAfterClose(AfterCloseHook{token, dataSet->afterClose(), [token] {
                                                  if (*token) {
                                                      (*token)->HideButton();
                                                  }
                                              }});
    }
    // The button tells of the query the grid shows now.
    Update();
}

void TDBGridOfQuery::Unbind() {
    if (FToken) {
        *FToken = nullptr;
        if (FDataSet) {
            // Restore compares the shared pointers themselves, not what they point to, so the
            // token cleared above still identifies the hooks.
            Restore<AfterOpenHook>(*FDataSet, FDataSet->afterOpen(), &db::Query::setAfterOpen,
                                   FToken);
            Restore<AfterCloseHook>(*FDataSet, FDataSet->afterClose(), &db::Query::setAfterClose,
                                    FToken);
        }
    }
    FToken.reset();
    FDataSet = nullptr;
}

void TDBGridOfQuery::Update() {
    if (FDataSet && FDataSet->isActive() && FilterActive(FDataSet)) {
        ShowButton();
    } else {
        HideButton();
    }
}

QAction* TDBGridOfQuery::FilterAction() const {
    return FOwner ? FOwner->findChild<QAction*>(QStringLiteral("pFilter")) : nullptr;
}

void TDBGridOfQuery::ShowButton() {
    if (!FGridWidget || !FButton) {
        return;
    }
    QString hint = QStringLiteral(" \"%1\"").arg(FGridWidget->toolTip());
    FButton->setIcon({});
    FButton->setText({});
    if (QAction* action = FilterAction()) {
        // With the tool tips Orders on the grid and Filter on the action, the hint becomes
        // "Orders" Filter, the first word in quotes.
        hint += QLatin1Char(' ') + action->toolTip();
        if (action->icon().isNull()) {
            FButton->setText(QStringLiteral("F"));
        } else {
            FButton->setIcon(action->icon());
        }
    }
    FButton->setToolTip(hint);
    // Update may come here with the button already shown. Connecting only on the change of parent
    // keeps a single connection, so one click opens the filter once.
    if (FButton->parentWidget() != FGridWidget) {
        FButton->setParent(FGridWidget);
        connect(FButton.data(), &QToolButton::clicked, this, &TDBGridOfQuery::Click);
    }
    PlaceButton();
    // A change of parent hides a widget, so it has to be shown again, and raised above the
    // viewport, its sibling.
    FButton->show();
    FButton->raise();
}

void TDBGridOfQuery::HideButton() {
    if (!FButton) {
        return;
    }
    // Undoes what ShowButton connected and parented, so that the next showing does both again; on
    // a button already hidden this changes nothing. Without the grid as parent the button survives
    // the grid and is deleted by the destructor.
    disconnect(FButton.data(), &QToolButton::clicked, this, &TDBGridOfQuery::Click);
    FButton->hide();
    FButton->setParent(nullptr);
    FButton->setIcon({});
    FButton->setText({});
}

void TDBGridOfQuery::PlaceButton() {
    if (!FGridWidget || !FButton || FButton->parentWidget() != FGridWidget) {
        return;
    }
    // Over the corner of the rows' area, beside the scroll bars, not on them.
    QRect client = FGridWidget->contentsRect();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(FGridWidget.data())) {
        client = area->viewport()->geometry();
    }
    // The right and bottom of a QRect are its last pixels, hence the + 1. A viewport at 0,0 of 300
    // by 200 has right 299 and bottom 199, so the button goes to 276,176 and ends flush with the
    // corner.
    FButton->setGeometry(client.right() + 1 - kButtonSize, client.bottom() + 1 - kButtonSize,
                         kButtonSize, kButtonSize);
}

void TDBGridOfQuery::Click() {
    // The button takes no focus itself, so the grid is given it before the action runs, provided
    // the grid can take it.
    if (FGridWidget && FGridWidget->isEnabled() && FGridWidget->isVisible() &&
        FGridWidget->focusPolicy() != Qt::NoFocus) {
        FGridWidget->setFocus(Qt::OtherFocusReason);
    }
    if (QAction* action = FilterAction()) {
        action->trigger();
    }
}

bool TDBGridOfQuery::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        PlaceButton();
    }
    // The event is only observed; the base returns false and the widget handles it as usual.
    return QObject::eventFilter(watched, event);
}

}  // namespace comunits
