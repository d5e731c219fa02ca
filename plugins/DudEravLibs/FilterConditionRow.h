// One condition line of the filter dialog: field, operator, value and a remove button. Its
// widgets are named after the line's position (cbField0, cbOperator0, edValue0, btnRemove0).
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "FilterExpression.h"
#include "ToolTexts.h"
#include "gridtools/GridToolsApi.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace duderav {

class FilterConditionRow : public QWidget {
public:
    FilterConditionRow(const gridtools::IDataSet& dataSet, const std::vector<int>& fields,
                       const ToolTexts& texts, std::function<void()> changed, QWidget* parent);

    void setIndex(int index);
    FilterCondition condition() const;
    void setCondition(const FilterCondition& condition);
    QToolButton* removeButton() const { return removeButton_; }
    QLineEdit* valueEdit() const { return valueEdit_; }

private:
    void fieldChanged();
    void operatorChanged();
    // The value's placeholder: what the field's type expects, none when no value is wanted.
    void showHint();

    const gridtools::IDataSet& dataSet_;
    const ToolTexts& texts_;
    std::function<void()> changed_;
    QComboBox* fieldBox_;
    QComboBox* operatorBox_;
    QLineEdit* valueEdit_;
    QToolButton* removeButton_;
};

}  // namespace duderav
