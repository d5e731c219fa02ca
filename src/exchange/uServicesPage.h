// The page "Службы" of the exchange settings window: one panel per exchange service of this
// computer with the start and stop buttons of its actions. A service controller enables the
// actions from the service's state; until one drives them they stay disabled.
#pragma once

#include <QWidget>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;

namespace exchange {

class TServicesPage : public QWidget {
    Q_OBJECT

public:
    explicit TServicesPage(QWidget* parent = nullptr);

    // Export panel for roles 2 and 3, import panel for roles 1 and 3.
    void SetExchangeRole(int role);
    // Texts of the controls from the string table (again after a language switch).
    void ApplyTexts();

    QGroupBox* gbServices;
    QFrame* pnlOcOut;
    QLabel* lblOcOut;
    QToolButton* btnOcOutStart;
    QToolButton* btnOcOutStop;
    QFrame* pnlOcIn;
    QLabel* lblOcIn;
    QToolButton* btnOcInStart;
    QToolButton* btnOcInStop;
    // The HTTP receiver's panel: kept for its texts, never shown and without a controller.
    QFrame* pnlOcHttp;
    QLabel* lblOcHttp;

    QAction* actOcOutStart;
    QAction* actOcOutStop;
    QAction* actOcInStart;
    QAction* actOcInStop;
};

}  // namespace exchange
