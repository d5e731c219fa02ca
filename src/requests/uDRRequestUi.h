// The controls of the request window: the toolbar with its actions, the range selector, the
// grid, the colour legend and the four radio groups; the layout that places them and their
// texts.
#pragma once

#include <QIcon>
#include <QList>

class QAction;
class QLabel;
class QPushButton;
class QToolBar;
class QWidget;

namespace comunits {
class TDBNavigator;
class TRadioGroup;
class TScrollDateTime;
class TwwDBGrid;
}  // namespace comunits

namespace db {
class Query;
}

namespace requests {

struct TfmDRRequestUi {
    comunits::TScrollDateTime* sdtDateFilter = nullptr;
    QPushButton* btnSetFilter = nullptr;
    QToolBar* tbActions = nullptr;
    comunits::TwwDBGrid* dbgrdDRRequest = nullptr;
    comunits::TDBNavigator* DBNavigator1 = nullptr;
    comunits::TRadioGroup* rgClientsType = nullptr;
    comunits::TRadioGroup* rgState = nullptr;
    comunits::TRadioGroup* rgRequestType = nullptr;
    comunits::TRadioGroup* rgChecks = nullptr;
    QLabel* shpDR = nullptr;
    QLabel* stDRColor = nullptr;
    QLabel* shpDD = nullptr;
    QLabel* stDDColor = nullptr;
    QLabel* shpOIL = nullptr;
    QLabel* stOILColor = nullptr;
    QLabel* shpILOCard = nullptr;
    QLabel* stILOCardColor = nullptr;

    QAction* acCheckAll = nullptr;
    QAction* acUnCheckAll = nullptr;
    QAction* acInvertCheck = nullptr;
    QAction* acDRRequestConfirm = nullptr;
    QAction* acDRRequestDeny = nullptr;
    QAction* acDRSettings = nullptr;
    QAction* acSetFilter = nullptr;

    // The actions belong to the window; the controls go into its client area, the grid shows
    // the list coloured by the request kind.
    void Build(QWidget& window, QWidget& clientArea, db::Query& list);
    // The texts of the controls and of every navigator of the window; the actions' texts are
    // the window's, in one table with those of the template.
    void SetTexts(QWidget& window);
    // Every action of the window shows the picture of its name.
    void LoadImages();
};

}  // namespace requests
