// A data set in memory for the grid tools: a few typed columns, rows of values, and a view
// of the rows that pass a predicate (standing in for the console's local filter, whose
// language the library only writes). Order and filter texts are recorded as given; a test can
// make them fail or throw.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "gridtools/GridToolsApi.h"

namespace kvrtest {

struct MemoryColumn {
    QString name;
    QString label;
    int tag = gridtools::kTagDataField;
    bool visible = true;
    gridtools::FieldType type = gridtools::FieldType::Text;
    int width = 12;
};

class MemoryDataSet final : public gridtools::IDataSet {
public:
    using Row = std::vector<QVariant>;

    MemoryDataSet(gridtools::IToolHost& host, std::vector<MemoryColumn> columns,
                  std::vector<Row> rows, QString name = QStringLiteral("oqClients"));

    // Which rows the data set shows; the view is recomputed after every mark change, as a
    // filter on the mark column would.
    void setView(std::function<bool(const Row&)> passes);
    int fieldOf(const QString& name) const;
    const Row& storedRow(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    int storedRowCount() const { return static_cast<int>(rows_.size()); }

    // Knobs and records.
    bool sortable = true;
    QString orderError;   // returned by setOrder, which then leaves the order alone
    QString filterError;  // the same for setFilter
    bool throwOnOrder = false;
    QStringList orderCalls;
    QStringList filterCalls;
    int disableCalls = 0;
    int enableCalls = 0;
    int controlsDepth = 0;  // disable minus enable, never below 0 in a correct caller
    int setCurrentCalls = 0;
    void setOrderText(const QString& order) { order_ = order; }
    void setFilterText(const QString& filter) { filter_ = filter; }

    QString name() const override { return name_; }
    gridtools::IToolHost& host() override { return host_; }
    int fieldCount() const override { return static_cast<int>(columns_.size()); }
    QString fieldName(int field) const override { return column(field).name; }
    QString displayLabel(int field) const override { return column(field).label; }
    int fieldTag(int field) const override { return column(field).tag; }
    bool fieldVisible(int field) const override { return column(field).visible; }
    gridtools::FieldType fieldType(int field) const override { return column(field).type; }
    int displayWidth(int field) const override { return column(field).width; }
    int rowCount() const override { return static_cast<int>(view_.size()); }
    QVariant value(int row, int field) const override;
    QString displayText(int row, int field) const override;
    int currentRow() const override { return current_; }
    void setCurrentRow(int row) override;
    bool canSort() const override { return sortable; }
    QString order() const override { return order_; }
    QString setOrder(const QString& order) override;
    QString filter() const override { return filter_; }
    QString setFilter(const QString& expression) override;
    bool hasField(const QString& name) const override { return fieldOf(name) >= 0; }
    bool marked(int row, const QString& markField) const override;
    void setMarked(int row, const QString& markField, bool marked) override;
    void disableControls() override;
    void enableControls() override;

private:
    const MemoryColumn& column(int field) const;
    const Row& viewRow(int row) const;
    void refreshView();

    gridtools::IToolHost& host_;
    std::vector<MemoryColumn> columns_;
    std::vector<Row> rows_;
    QString name_;
    std::function<bool(const Row&)> passes_;
    std::vector<int> view_;
    int current_ = -1;
    QString order_;
    QString filter_;
};

// The grid of RunSelectGrid: only its data set matters to the library.
class MemoryGrid final : public gridtools::IDBGrid {
public:
    explicit MemoryGrid(gridtools::IDataSet* dataSet) : dataSet_(dataSet) {}
    gridtools::IDataSet* GetToolDataSet() override { return dataSet_; }
    QWidget* GetGrid() override { return nullptr; }

private:
    gridtools::IDataSet* dataSet_;
};

}  // namespace kvrtest
