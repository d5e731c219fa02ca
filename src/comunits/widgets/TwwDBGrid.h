// A data grid with per-row colours, a check column that shows a mark field as check boxes,
// and title groups: a caption drawn over the titles of adjacent columns that belong together.
#pragma once

#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <functional>

#include "comunits/widgets/TDBGrid.h"

namespace comunits {

class TwwDBGrid : public TDBGrid {
    Q_OBJECT

public:
    // Colours of a data cell before it is drawn: background and text start as the grid's own
    // (the highlight ones for the selected row).
    using CalcCellColors = std::function<void(int row, db::Field* field, bool highlight,
                                              QColor& background, QColor& text)>;

    explicit TwwDBGrid(QWidget* parent = nullptr);
    ~TwwDBGrid() override;

    void setCalcCellColors(CalcCellColors colors) { FCalcCellColors = std::move(colors); }
    const CalcCellColors& calcCellColors() const { return FCalcCellColors; }

    // The column of this field shows check boxes: ticked for the checked value, empty for
    // any other. The grid does not change the field itself; the window does that.
    void setCheckField(const QString& fieldName, const QVariant& checkedValue,
                       const QVariant& uncheckedValue);
    const QString& checkField() const { return FCheckField; }
    const QVariant& checkedValue() const { return FCheckedValue; }
    const QVariant& uncheckedValue() const { return FUncheckedValue; }
    bool isCheckColumn(int column) const;

    // The field's title stands under the group caption; adjacent columns of one group share
    // it. An empty group takes the field out of its group.
    void setTitleGroup(const QString& fieldName, const QString& group);
    QString titleGroup(const QString& fieldName) const;
    // The columns of the contiguous run of one group that holds this column (first, last);
    // (-1, -1) for a column outside any group.
    std::pair<int, int> groupSpan(int column) const;

protected:
    void drawCell(QPainter* painter, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const override;

private:
    class Header;

    CalcCellColors FCalcCellColors;
    QString FCheckField;
    QVariant FCheckedValue;
    QVariant FUncheckedValue;
    QHash<QString, QString> FTitleGroups;  // upper-cased field name -> group caption
    Header* FHeader = nullptr;
};

}  // namespace comunits
