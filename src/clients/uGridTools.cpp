/*
 * Offers find, sort, filter and report for the current grid, through four actions put on an owner
 * widget. Each of the four tool methods goes through RunTool, which asks the callback for the
 * grid, checks its query, tags the fields and wraps the query in a data set for the TDudEravLib
 * call. Two things are kept per query between runs: the field last searched, and the FIELD macro
 * as it stood at the first run.
 */
#include "clients/uGridTools.h"

#include <QAction>
#include <QWidget>

#include "comunits/uActionIcons.h"
#include "comunits/uComFunctions.h"
#include "comunits/uCommonTexts.h"
#include "comunits/uDudEravLibInt.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/widgets/TDBGrid.h"
#include "db/Field.h"
#include "db/Query.h"

namespace clients {
TGridTools::TGridTools(QWidget& owner, GridOf currentGrid, LanguageOf languageId)
    : FCurrentGrid(std::move(currentGrid)), FLanguageId(std::move(languageId)) {
    const auto makeAction = [this, &owner](const char* name, QKeySequence key,
                                           void (TGridTools::*handler)()) {
        auto* action = new QAction(&owner);
        action->setObjectName(QString::fromLatin1(name));
        action->setIcon(comunits::ActionIcon(action->objectName()));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        // The owner is the connection's context, so the connection ends with it; the handler uses
        // this object, which therefore has to live as long as the actions can fire.
        QObject::connect(action, &QAction::triggered, &owner, [this, handler] {
            comunits::RunGuarded([this, handler] { (this->*handler)(); });
        });
        // An action's shortcut works only once the action sits on a widget; this makes it work
        // without a menu or button.
        owner.addAction(action);
        return action;
    };
    FFind = makeAction("acFind", QKeySequence(Qt::CTRL | Qt::Key_F), &TGridTools::Find);
    FSort = makeAction("acSort", QKeySequence(Qt::CTRL | Qt::Key_S), &TGridTools::Sort);
    FFilter = makeAction("acFilter", QKeySequence(Qt::CTRL | Qt::Key_A), &TGridTools::Filter);
    FReport = makeAction("acReport", QKeySequence(Qt::CTRL | Qt::Key_R), &TGridTools::Report);
    SetTexts();
}

void TGridTools::SetTexts() {
    using comunits::common::text;
    const std::pair<QAction*, const char*> texts[] = {{FFind, comunits::common::kFind},
                                                      {FSort, comunits::common::kSort},
                                                      {FFilter, comunits::common::kFilter},
                                                      {FReport, comunits::common::kReport}};
    for (const auto& [action, caption] : texts) {
        action->setText(text(caption));
        action->setToolTip(text(caption));
    }
}

void TGridTools::PrepareFieldTags(db::Query& query) {
    comunits::PrepareFieldTags(query);
}

QString TGridTools::DefaultOrderOf(db::Query& query) {
    // The first call for a query fixes the answer: later calls return the stored value, whatever
    // the macro holds by then. A query without the macro gets an empty entry.
    auto it = FDefaultOrders.find(&query);
    if (it == FDefaultOrders.end()) {
        const db::Macro* field = query.findMacro(QStringLiteral("FIELD"));
        it = FDefaultOrders.insert(&query, field ? field->value() : QString());
    }
    return it.value();
}

void TGridTools::RunTool(
    bool needsRows,
    const std::function<void(comunits::TDBGrid&, db::Query&, comunits::TQueryDataSet&)>& tool) {
    comunits::TDBGrid* grid = FCurrentGrid();
    db::Query* query = grid ? grid->query() : nullptr;
    if (!query) {
        return;
    }
    // A list closed by a lost connection: the operator hears of the connection, not of an
    // empty list or a field the tool cannot find.
    query->requireConnection();
    // Find and Report need rows; Sort and Filter pass false, so they also run on an empty list,
    // for example one a filter has emptied.
    if (needsRows && (!query->isActive() || query->isEmpty())) {
        return;
    }
    PrepareFieldTags(*query);
    comunits::TQueryDataSet dataSet(*query, DefaultOrderOf(*query));
    tool(*grid, *query, dataSet);
}

void TGridTools::Find() {
    RunTool(true,
            [this](comunits::TDBGrid& grid, db::Query& query, comunits::TQueryDataSet& dataSet) {
                // The search starts from the field remembered for this query, and the field it
                // returns becomes the start of the next one.
                const int searched = comunits::TDudEravLib::Instance().FindByDBGrid(
                    dataSet, grid.toolTip(), FFindFields.StartOf(query), FLanguageId());
                FFindFields.Remember(query, searched);
            });
}

void TGridTools::Sort() {
    RunTool(false, [this](comunits::TDBGrid& grid, db::Query&, comunits::TQueryDataSet& dataSet) {
        comunits::TDudEravLib::Instance().SortDBGrid(dataSet, grid.toolTip(), FLanguageId());
    });
}

void TGridTools::Filter() {
    RunTool(false, [this](comunits::TDBGrid& grid, db::Query&, comunits::TQueryDataSet& dataSet) {
        comunits::TDudEravLib::Instance().FilterByDBGrid(dataSet, grid.toolTip(), FLanguageId());
    });
}

void TGridTools::Report() {
    RunTool(true, [this](comunits::TDBGrid& grid, db::Query&, comunits::TQueryDataSet& dataSet) {
        comunits::TDudEravLib::Instance().GridReport(dataSet, nullptr, grid.toolTip(),
                                                     FLanguageId());
    });
}

}  // namespace clients
