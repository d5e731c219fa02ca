// The page "Службы" of the exchange settings window: one panel per exchange service of this
// computer with its state, start type and the start and stop buttons.
#pragma once

#include <QWidget>

namespace exchange {

class TServicesPage : public QWidget {
    Q_OBJECT

public:
    explicit TServicesPage(QWidget* parent = nullptr);

    // Export panel for roles 2 and 3, import panel for roles 1 and 3.
    void SetExchangeRole(int role);
    // Texts of the controls from the string table.
    void ApplyTexts();
};

}  // namespace exchange
