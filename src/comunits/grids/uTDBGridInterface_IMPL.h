// TDBGridIntObj: the grid interface over our standard grid (TDBGrid).
#pragma once

#include <QPointer>
#include <memory>

#include "comunits/grids/DBGridInterface.h"
#include "comunits/grids/uGridInterfaced.h"
#include "db/Query.h"

namespace comunits {

class TDBGrid;
class TQueryDataSet;

class TDBGridIntObj : public TGridInterfaced, public IDBGrid {
    Q_OBJECT

public:
    explicit TDBGridIntObj(TDBGrid* grid);
    // Gives the grid back its own drawing, clicks and keys.
    ~TDBGridIntObj() override;

    IDBGrid* DBGrid() override { return this; }
    TDBGrid* Grid() const;

    int GetColCount() override;
    QString GetColTitle(int index) override;
    // In pixels.
    int GetColWidth(int index) override;
    db::Field* GetColField(int index) override;
    bool GetColVisible(int index) override;

    TGridOptions GetOptions() override;
    void SetOptions(TGridOptions options) override;

    DrawCellEvent GetOnDrawCell() override { return FOnDrawCell; }
    void SetOnDrawCell(DrawCellEvent event) override;
    QFont GetFont() override;
    void SetFont(const QFont& font) override;
    CellClickEvent GetOnCellClick() override { return FOnCellClick; }
    void SetOnCellClick(CellClickEvent event) override;
    KeyDownEvent GetOnKeyDown() override { return FOnKeyDown; }
    void SetOnKeyDown(KeyDownEvent event) override;
    ResizeEvent GetOnResize() override { return FOnResize; }
    void SetOnResize(ResizeEvent event) override;

    db::Query* GetDataSet() override;
    void SetDataSet(db::Query* dataSet) override;
    DataSetChangeEvent GetOnDataSetChange() override { return FOnDataSetChange; }
    void SetOnDataSetChange(DataSetChangeEvent event) override { FOnDataSetChange = event; }

    QString GetCheckFieldName() override { return FCheckFieldName; }
    void SetCheckFieldName(const QString& name) override { FCheckFieldName = name; }
    // The data set has a visible field of the mark name.
    bool GetIsNeedCheck() override;
    bool GetChecked() override;
    // Edits the row unless it is being edited, marks it (with the server record of marks)
    // and posts what it started.
    void SetChecked(bool checked) override;
    void CheckAll() override;
    void UncheckAll() override;
    void InvertCheck() override;
    void CheckAllEx(MarkEvent before, MarkEvent after) override;
    void UncheckAllEx(MarkEvent before, MarkEvent after) override;
    void InvertCheckEx(MarkEvent before, MarkEvent after) override;

    void FitColumn(int index, int minWidth) override;
    void FitLastColumn(int minWidth) override;

    gridtools::IDataSet* GetToolDataSet() override;
    QWidget* GetGrid() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The library's select tool on the mark column, by mode.
    void RunSelect(int mode);
    void RunMySelect(int mode, MarkEvent before, MarkEvent after);
    // Connects the grid's click (or press) to the click event.
    virtual QMetaObject::Connection ConnectCellClick();

private:
    void DataSetChanged(db::Query* dataSet);

    QPointer<TDBGrid> FGrid;
    QString FCheckFieldName;
    DrawCellEvent FOnDrawCell;
    CellClickEvent FOnCellClick;
    KeyDownEvent FOnKeyDown;
    ResizeEvent FOnResize;
    DataSetChangeEvent FOnDataSetChange;
    QPointer<db::Query> FDataSet;
    std::unique_ptr<TQueryDataSet> FToolDataSet;
    bool FDrawHooked = false;
    QMetaObject::Connection FClickConnection;
    QMetaObject::Connection FKeyConnection;
    QMetaObject::Connection FQueryConnection;
};

}  // namespace comunits
