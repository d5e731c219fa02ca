// TwwDBGridIntObj: the grid interface over our grid with row colours, check column and title
// groups (TwwDBGrid). It differs from the standard grid's where that grid works differently.
#pragma once

#include "comunits/grids/uTDBGridInterface_IMPL.h"

namespace comunits {

class TwwDBGrid;

class TwwDBGridIntObj : public TDBGridIntObj {
    Q_OBJECT

public:
    explicit TwwDBGridIntObj(TwwDBGrid* grid);
    ~TwwDBGridIntObj() override;

    // In characters: the field's display width.
    int GetColWidth(int index) override;
    // The grid keeps its own options.
    void SetOptions(TGridOptions options) override;
    // The data set has the mark field, shown or not; an assertion without a data set.
    bool GetIsNeedCheck() override;
    // Writes "+" or "-" with the grids' controls held; the server record of marks is not
    // told.
    void SetChecked(bool checked) override;

protected:
    QMetaObject::Connection ConnectCellClick() override;
};

}  // namespace comunits
