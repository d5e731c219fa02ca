// IDBGrid: what the data windows and the grid tools library may ask of a data grid, whatever
// widget it is. The library's part (its data set view and the widget) is the boundary of
// gridtools; the rest works on the console's queries and fields.
#pragma once

#include <QFlags>
#include <QFont>
#include <QString>
#include <functional>

#include "gridtools/GridToolsApi.h"

class QKeyEvent;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

namespace db {
class Field;
class Query;
}  // namespace db

namespace comunits {

// The options a grid interface reads and sets, one bit each (16 bits).
enum class TGridOption : quint16 {
    Editing = 0x0001,              // cells can be edited in place
    Titles = 0x0002,               // the column titles are shown
    Indicator = 0x0004,            // the row indicator (row header) is shown
    GridLines = 0x0008,            // lines between the cells
    Tabs = 0x0010,                 // the tab key moves between cells
    RowSelect = 0x0020,            // the whole current row is selected
    AlwaysShowSelection = 0x0040,  // the selection keeps its colour without the focus
    MultiSelect = 0x0080,          // several rows may be selected
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)

class IDBGrid : public gridtools::IDBGrid {
public:
    // Draws a data cell; true when it drew it, false to let the grid draw it its own way.
    using DrawCellEvent =
        std::function<bool(IDBGrid& grid, QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index, db::Field* field)>;
    // A click into a data cell; the field of its column (none for a column without one).
    using CellClickEvent = std::function<void(IDBGrid& grid, db::Field* field)>;
    // A key in the grid; a handler that acts on it alone accepts the event.
    using KeyDownEvent = std::function<void(IDBGrid& grid, QKeyEvent* event)>;
    using ResizeEvent = std::function<void(IDBGrid& grid)>;
    // The grid shows another data set (or none).
    using DataSetChangeEvent = std::function<void(IDBGrid& grid, db::Query* dataSet)>;
    // Called before and after the mark of each row changes in the bulk marks with events.
    using MarkEvent = std::function<void(db::Query& dataSet)>;

    virtual ~IDBGrid() = default;

    // Columns as the grid shows them, counted from 0.
    virtual int GetColCount() = 0;
    virtual QString GetColTitle(int index) = 0;
    virtual int GetColWidth(int index) = 0;
    virtual db::Field* GetColField(int index) = 0;
    virtual bool GetColVisible(int index) = 0;

    virtual TGridOptions GetOptions() = 0;
    virtual void SetOptions(TGridOptions options) = 0;

    virtual DrawCellEvent GetOnDrawCell() = 0;
    virtual void SetOnDrawCell(DrawCellEvent event) = 0;
    virtual QFont GetFont() = 0;
    virtual void SetFont(const QFont& font) = 0;
    virtual CellClickEvent GetOnCellClick() = 0;
    virtual void SetOnCellClick(CellClickEvent event) = 0;
    virtual KeyDownEvent GetOnKeyDown() = 0;
    virtual void SetOnKeyDown(KeyDownEvent event) = 0;
    virtual ResizeEvent GetOnResize() = 0;
    virtual void SetOnResize(ResizeEvent event) = 0;

    // The data set the grid shows, else the one it showed last.
    virtual db::Query* GetDataSet() = 0;
    virtual void SetDataSet(db::Query* dataSet) = 0;
    virtual DataSetChangeEvent GetOnDataSetChange() = 0;
    virtual void SetOnDataSetChange(DataSetChangeEvent event) = 0;

    // The mark column of the rows ("RCHECK").
    virtual QString GetCheckFieldName() = 0;
    virtual void SetCheckFieldName(const QString& name) = 0;
    virtual bool GetIsNeedCheck() = 0;
    // The mark of the current row.
    virtual bool GetChecked() = 0;
    virtual void SetChecked(bool checked) = 0;
    // Every row of the data set, through the grid tools library.
    virtual void CheckAll() = 0;
    virtual void UncheckAll() = 0;
    virtual void InvertCheck() = 0;
    virtual void CheckAllEx(MarkEvent before, MarkEvent after) = 0;
    virtual void UncheckAllEx(MarkEvent before, MarkEvent after) = 0;
    virtual void InvertCheckEx(MarkEvent before, MarkEvent after) = 0;

    // Widens a column to the room the others leave in the grid, never below minWidth or 20.
    virtual void FitColumn(int index, int minWidth) = 0;
    virtual void FitLastColumn(int minWidth) = 0;

    // gridtools::IDBGrid: the data set as the library sees it, and the widget.
    gridtools::IDataSet* GetToolDataSet() override = 0;
    QWidget* GetGrid() override = 0;
};

}  // namespace comunits

Q_DECLARE_OPERATORS_FOR_FLAGS(comunits::TGridOptions)
