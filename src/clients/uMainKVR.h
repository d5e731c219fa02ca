// The base of the two list windows: find, sort, filter and report on the grid that has the
// focus, carried out by the grid tools library.
#pragma once

#include <QHash>
#include <QPointer>
#include <functional>

#include "comunits/uKvrBaseForm.h"

class QAction;

namespace db {
class Query;
}

namespace comunits {
class TDBGrid;
class TQueryDataSet;
}  // namespace comunits

namespace clients {

class TfmMainKVR : public comunits::TKvrBaseForm {
    Q_OBJECT

public:
    explicit TfmMainKVR(QWidget* parent = nullptr);

    void acFindExecute();
    void acSortExecute();
    void acFilterExecute();
    void acReportExecute();

    // Tags the eligible fields of a data set once (255 data fields, 252 the mark column and
    // calculated fields); a field that has a tag keeps it.
    static void PrepareFieldTags(db::Query& query);

    QAction* acFind = nullptr;
    QAction* acSort = nullptr;
    QAction* acFilter = nullptr;
    QAction* acReport = nullptr;

protected:
    // The grid the tools act on: the focused grid, else none.
    virtual comunits::TDBGrid* CurrentGrid() const;
    // The interface language the tools speak.
    virtual int LanguageId() const;
    void SetToolTexts();

private:
    QString DefaultOrderOf(db::Query& query);
    // Runs a tool on the focused grid's query with its fields tagged; without a grid, or
    // (when the tool needs rows) with an empty list, nothing happens. A lost connection is
    // reported before any dialog opens.
    void RunTool(
        bool needsRows,
        const std::function<void(comunits::TDBGrid&, db::Query&, comunits::TQueryDataSet&)>& tool);

    // The field the find dialog searched last, per data set.
    QHash<const db::Query*, QString> FFindFields;
    QHash<const db::Query*, QString> FDefaultOrders;
};

}  // namespace clients
