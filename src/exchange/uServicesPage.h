// The page "Службы" of the exchange settings window: one panel per exchange service of this
// computer with the start and stop buttons of its actions. A service controller per panel
// enables the actions from the service's state; until it knows a service they stay disabled.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace comunits::services {
class TSvcControler;
}  // namespace comunits::services

namespace exchange {

struct TServicesPageUi;

class TServicesPage : public QWidget {
    Q_OBJECT

public:
    explicit TServicesPage(QWidget* parent = nullptr);
    ~TServicesPage() override;

    // Export panel for roles 2 and 3, import panel for roles 1 and 3.
    void SetExchangeRole(int role);
    // Texts of the controls from the string table (again after a language switch).
    void ApplyTexts();
    // Runs before either service is started or continued (the window saves its settings).
    void SetBeforeSvcStart(std::function<void()> handler);

    // The controllers of the export and the import service.
    comunits::services::TSvcControler& OutService() const;
    comunits::services::TSvcControler& InService() const;

private:
    std::unique_ptr<TServicesPageUi> FUi;
};

}  // namespace exchange
