// The sort dialog: the sortable fields on the left, the chosen sort keys on the right, each
// ascending or descending, in the order they apply. OK sorts by them; "Default order" goes
// back to the list's own order.
#pragma once

#include <QDialog>
#include <vector>

#include "SortOrderText.h"
#include "ToolTexts.h"
#include "gridtools/GridToolsApi.h"

class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace duderav {

class SortDialog : public QDialog {
public:
    SortDialog(gridtools::IDataSet& dataSet, const std::vector<int>& fields, const QString& caption,
               const ToolTexts& texts, QWidget* parent);

    std::vector<SortKey> keys() const;

private:
    void addSelected();
    void removeSelected();
    void move(int step);
    void setDirection(QTreeWidgetItem* item, bool descending);
    void showAvailable();
    void updateButtons();
    void apply(const QString& order);

    gridtools::IDataSet& dataSet_;
    const ToolTexts& texts_;
    std::vector<int> fields_;
    QListWidget* available_;
    QTreeWidget* chosen_;
    QPushButton* addButton_;
    QPushButton* removeButton_;
    QPushButton* upButton_;
    QPushButton* downButton_;
    QRadioButton* ascending_;
    QRadioButton* descending_;
};

}  // namespace duderav
