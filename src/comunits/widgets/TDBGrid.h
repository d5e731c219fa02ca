// A data grid over a query: one row per row that passes the query's filter, the current
// row kept in step with the query's, painting hooks that run after the default drawing,
// and wheel scrolling by one record.
#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace db {
class Field;
class Query;
class QueryModel;
}  // namespace db

namespace comunits {

class TDBGrid : public QTableView {
    Q_OBJECT

public:
    // Runs after the default drawing of a cell; the field is the one the column shows.
    using CellPainter = std::function<void(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index, db::Field* field)>;

    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    void setQuery(db::Query* query);
    db::Query* query() const;
    db::QueryModel* queryModel() const { return FModel; }
    db::Field* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const;

    // Draws a cell in place of the default drawing when it returns true (the painters above
    // then do not run).
    using CellDrawer = std::function<bool(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index, db::Field* field)>;
    void setCellDrawer(CellDrawer drawer) { FDrawer = std::move(drawer); }
    const CellDrawer& cellDrawer() const { return FDrawer; }

    void setCellPainter(CellPainter painter) { FPainter = std::move(painter); }
    const CellPainter& cellPainter() const { return FPainter; }
    bool hasOwnPainter() const { return FOwnPainter; }
    // A window's painter replaces the base one.
    void setOwnCellPainter(CellPainter painter);

    // Turning the wheel moves the query by one record (away from the user: previous).
    void setWheelMovesRecord(bool on) { FWheelMoves = on; }

    // Column widths from the fields' display widths, in characters.
    void fitColumnsToFields();

signals:
    // setQuery gave the grid another query (or none).
    void queryChanged(db::Query* query);
    // A click into a cell (the field of its column).
    void cellClicked(db::Field* field);
    // A key in the grid; a handler that acts on it accepts the event, which then goes no
    // further.
    void gridKeyPressed(QKeyEvent* event);

protected:
    // The default drawing of a data cell; a grid kind with its own look replaces it.
    virtual void drawCell(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const;

    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    class Delegate;
    void syncFromQuery(int row);

    db::QueryModel* FModel = nullptr;
    Delegate* FDelegate = nullptr;
    CellPainter FPainter;
    CellDrawer FDrawer;
    bool FOwnPainter = false;
    bool FWheelMoves = true;
    bool FSyncing = false;
    QMetaObject::Connection FCurrentConnection;
    QMetaObject::Connection FResetConnection;
};

// Draws a check box centred in a cell, as the mark columns show.
void DrawCheckBox(QPainter* painter, const QStyleOptionViewItem& option, bool checked, bool enabled,
                  const QWidget* widget);

}  // namespace comunits
