// The filter dialog: condition lines joined by AND or OR, the filter text they make shown
// live, OK to apply it and "Clear filter" to show every row again.
#pragma once

#include <QDialog>
#include <vector>

#include "FilterExpression.h"
#include "ToolTexts.h"
#include "gridtools/GridToolsApi.h"

class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace duderav {

class FilterConditionRow;

class FilterDialog : public QDialog {
public:
    FilterDialog(gridtools::IDataSet& dataSet, const std::vector<int>& fields,
                 const QString& caption, const ToolTexts& texts, QWidget* parent);

    FilterSpec wanted() const;

private:
    FilterConditionRow* addRow();
    void removeRow(FilterConditionRow* row);
    void showExpression();
    void apply(bool clear);

    gridtools::IDataSet& dataSet_;
    const ToolTexts& texts_;
    std::vector<int> fields_;
    std::vector<FilterConditionRow*> rows_;
    QVBoxLayout* rowsLayout_;
    QRadioButton* all_;
    QRadioButton* any_;
    QLabel* expression_;
};

}  // namespace duderav
