// The controls of the export list, their layout and their texts.
#pragma once

class QAction;
class QDialog;
class QPushButton;
class QToolButton;
class QWidget;

namespace comunits {
class TDBGrid;
class TDBNavigator;
class TRadioGroup;
}  // namespace comunits

namespace clients {

struct TfrmExportClientListUi {
    // The grid tools of the window, offered on the grid's context menu.
    struct GridTools {
        QAction* find;
        QAction* sort;
        QAction* filter;
        QAction* report;
    };

    // Creates the controls inside the window and lays them out; the window connects them.
    void Build(QDialog& window, const GridTools& tools);
    void SetTexts(QDialog& window);

    GridTools tools{};
    comunits::TDBGrid* dbgClientList = nullptr;
    comunits::TRadioGroup* rgSrc = nullptr;
    comunits::TRadioGroup* rgClientsType = nullptr;
    comunits::TRadioGroup* rgChecks = nullptr;
    comunits::TRadioGroup* rgState = nullptr;
    comunits::TDBNavigator* DBNavigator1 = nullptr;
    QAction* acCheckAll = nullptr;
    QAction* acUnCheckAll = nullptr;
    QAction* acInvertCheck = nullptr;
    QToolButton* tbCheckAll = nullptr;
    QToolButton* tbUnCheckAll = nullptr;
    QToolButton* tbInvertCheck = nullptr;
    QPushButton* OkBtn = nullptr;
    QWidget* paFilters = nullptr;
};

}  // namespace clients
