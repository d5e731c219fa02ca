// Find, sort, filter and report on the grid that has the focus, carried out by the grid tools
// library: the four actions and what they remember, for a list window or a dialog alike.
#pragma once

#include <QHash>
#include <QString>
#include <functional>

#include "comunits/uSearchFields.h"

class QAction;
class QWidget;

namespace db {
class Query;
}

namespace comunits {
class TDBGrid;
class TQueryDataSet;
}  // namespace comunits

namespace clients {

class TGridTools {
public:
    using GridOf = std::function<comunits::TDBGrid*()>;
    using LanguageOf = std::function<int()>;

    // The actions go on the owner with window-wide shortcuts; the tools act on the grid and in
    // the language the callbacks give at the moment a tool runs.
    TGridTools(QWidget& owner, GridOf currentGrid, LanguageOf languageId);

    void Find();
    void Sort();
    void Filter();
    void Report();
    void SetTexts();

    // Tags the eligible fields of a data set once (255 data fields, 252 the mark column and
    // calculated fields); a field that has a tag keeps it.
    static void PrepareFieldTags(db::Query& query);

    QAction* find() const { return FFind; }
    QAction* sort() const { return FSort; }
    QAction* filter() const { return FFilter; }
    QAction* report() const { return FReport; }

private:
    QString DefaultOrderOf(db::Query& query);
    // Runs a tool on the focused grid's query with its fields tagged; without a grid, or
    // (when the tool needs rows) with an empty list, nothing happens. A lost connection is
    // reported before any dialog opens.
    void RunTool(
        bool needsRows,
        const std::function<void(comunits::TDBGrid&, db::Query&, comunits::TQueryDataSet&)>& tool);

    GridOf FCurrentGrid;
    LanguageOf FLanguageId;
    QAction* FFind = nullptr;
    QAction* FSort = nullptr;
    QAction* FFilter = nullptr;
    QAction* FReport = nullptr;
    // The field the find dialog searched last, per data set.
    comunits::TSearchFields FFindFields;
    QHash<const db::Query*, QString> FDefaultOrders;
};

}  // namespace clients
