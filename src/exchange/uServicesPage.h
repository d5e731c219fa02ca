// The page "Службы" of the exchange settings window: one panel per exchange service of this
// computer with the start and stop buttons of its actions. A service controller per panel
// enables the actions from the service's state; until it knows a service they stay disabled.
#pragma once

#include <QWidget>
#include <functional>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;

namespace comunits::services {
class TSvcActionSet;
class TSvcControler;
}  // namespace comunits::services

namespace exchange {

class TServicesPage : public QWidget {
    Q_OBJECT

public:
    explicit TServicesPage(QWidget* parent = nullptr);

    // Export panel for roles 2 and 3, import panel for roles 1 and 3.
    void SetExchangeRole(int role);
    // Texts of the controls from the string table (again after a language switch).
    void ApplyTexts();
    // Runs before either service is started or continued (the window saves its settings).
    void SetBeforeSvcStart(std::function<void()> handler);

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

    // Without service names until the window gives them.
    comunits::services::TSvcControler* scOcOut;
    comunits::services::TSvcActionSet* sasOcOut;
    comunits::services::TSvcControler* scOcIn;
    comunits::services::TSvcActionSet* sasOcIn;
};

}  // namespace exchange
