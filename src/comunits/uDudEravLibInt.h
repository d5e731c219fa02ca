// The console's side of the grid tools library (DudEravLibs): loading it, calling its entry
// points, and the data set, grid and dialog host it works through.
#pragma once

#include <QLibrary>
#include <QPointer>
#include <QString>
#include <cstdint>

#include "gridtools/GridToolsApi.h"

namespace db {
class Query;
}

namespace comunits {

// A query as the tools see it. Sorting changes the query's "FIELD" macro and reopens it;
// filtering sets the condition the server applies (checked against the filter grammar and
// the query's data fields first, so no other text reaches the server).
class TQueryDataSet final : public gridtools::IDataSet {
public:
    // defaultOrder: what "FIELD" held before any tool sorted the query.
    TQueryDataSet(db::Query& query, QString defaultOrder);

    db::Query& Query() const { return FQuery; }

    QString name() const override;
    gridtools::IToolHost& host() override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QString displayLabel(int field) const override;
    int fieldTag(int field) const override;
    bool fieldVisible(int field) const override;
    gridtools::FieldType fieldType(int field) const override;
    int displayWidth(int field) const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    QString displayText(int row, int field) const override;
    int currentRow() const override;
    void setCurrentRow(int row) override;
    bool canSort() const override;
    QString order() const override;
    QString setOrder(const QString& order) override;
    QString filter() const override;
    QString setFilter(const QString& expression) override;
    bool hasField(const QString& name) const override;
    bool marked(int row, const QString& markField) const override;
    void setMarked(int row, const QString& markField, bool marked) override;
    void disableControls() override;
    void enableControls() override;

    // Reopens the query with another order or server condition, keeping the current row
    // by position where it can; on a failure the previous state comes back.
    static QString Reopen(db::Query& query, const std::function<void()>& change,
                          const std::function<void()>& undo);
    // The server condition a tool may set: the filter grammar over the query's data fields.
    static void CheckCondition(const db::Query& query, const QString& condition);

private:
    db::Query& FQuery;
    QString FDefaultOrder;
};

// Tags the fields the tools offer, once: 255 for a data field, 252 for the mark column and
// calculated fields, when the label is not blank, the type is known and the field is shown
// (or hidden with a label in Russian). A field that has a tag keeps it.
void PrepareFieldTags(db::Query& query);

// The library, loaded on the first call from the executable's folder and kept until the end.
class TDudEravLib {
public:
    static constexpr const char* kBaseName = "DudEravLibs";

    static TDudEravLib& Instance();
    // For tests: another folder (the next call loads from there).
    void SetFolder(const QString& folder);

    void SortDBGrid(gridtools::IDataSet& dataSet, const QString& caption, int language);
    // Returns the field the operator searched in.
    int FindByDBGrid(gridtools::IDataSet& dataSet, const QString& caption, int fieldIndex,
                     int language);
    void FilterByDBGrid(gridtools::IDataSet& dataSet, const QString& caption, int language);
    void GridReport(gridtools::IDataSet& dataSet, gridtools::IDataSet* second,
                    const QString& caption, int language);
    void RunSelectGrid(gridtools::IDBGrid& grid, int mode, const QString& markField);
    void RunMySelect(gridtools::IDataSet& dataSet, int mode, void* beforeObject,
                     gridtools::SelectHandler before, void* afterObject,
                     gridtools::SelectHandler after, const QString& markField);

private:
    QFunctionPointer Entry(const char* name);
    void LoadLib();

    QString FFolder;
    QLibrary FLibrary;
};

}  // namespace comunits
