// The find dialog: a field, a text, find next and find previous. It stays open between
// searches; each hit puts the data set on the found row, so the grid behind follows.
#pragma once

#include <QDialog>
#include <vector>

#include "ToolTexts.h"
#include "gridtools/GridToolsApi.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace duderav {

class FindDialog : public QDialog {
public:
    FindDialog(gridtools::IDataSet& dataSet, const std::vector<int>& fields, int startField,
               const QString& caption, const ToolTexts& texts, QWidget* parent);

    // The field of the last search, -1 when none was made.
    int searchedField() const { return searchedField_; }

private:
    void search(bool forward);
    void updateButtons();

    gridtools::IDataSet& dataSet_;
    const ToolTexts& texts_;
    QComboBox* fieldBox_;
    QLineEdit* textEdit_;
    QLabel* statusLabel_;
    QPushButton* nextButton_;
    QPushButton* previousButton_;
    int searchedField_ = -1;
};

}  // namespace duderav
