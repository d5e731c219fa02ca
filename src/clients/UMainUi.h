// The controls of the main window and the code that lays them out and gives them their texts;
// what they do stays with the window.
#pragma once

class QAction;
class QGroupBox;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class QToolButton;
class QWidget;

namespace comunits {
class TDBGrid;
class TDBNavigator;
class TRadioGroup;
}  // namespace comunits

namespace clients {

class TGridTools;

struct TfrmMainUi {
    // The status bar's panels, left to right: server, user, scheme, emitent, filial.
    static constexpr int kStatusPanels = 5;

    // The actions first: the menus, the tool bar and the grid take them up.
    void CreateActions(QWidget& owner);
    void CreateControls(QMainWindow& window, const TGridTools& tools);
    // The texts of the controls in the language in force (not those of the language items).
    void ApplyTexts(const TGridTools& tools);

    comunits::TDBGrid* grdClients = nullptr;
    QPlainTextEdit* memDescr = nullptr;
    QWidget* paClientsFilter = nullptr;
    comunits::TRadioGroup* rgSrc = nullptr;
    comunits::TRadioGroup* rgClientsType = nullptr;
    comunits::TRadioGroup* rgState = nullptr;
    comunits::TRadioGroup* rgChecks = nullptr;
    QGroupBox* gbLegend = nullptr;
    QLabel* lblNotExchange = nullptr;
    comunits::TDBNavigator* dbnavClients = nullptr;
    QToolButton* tbtnExportClientList = nullptr;
    QStatusBar* pnlStatus = nullptr;
    QLabel* StatusPanels[kStatusPanels] = {};
    QMenuBar* mmMain = nullptr;
    QMenu* Menus[4] = {};
    QMenu* miLanguageSelect = nullptr;
    QAction* miLang_RU = nullptr;

    QAction* actReconnect = nullptr;
    QAction* actChangeScheme = nullptr;
    QAction* actExit = nullptr;
    QAction* acReloadTRN = nullptr;
    QAction* actExchangeSettings = nullptr;
    QAction* actRegisterServices = nullptr;
    QAction* acDRRequest = nullptr;
    QAction* actAbout = nullptr;
    QAction* actEditClient = nullptr;
    QAction* acExportClientList = nullptr;
    QAction* acSelAll = nullptr;
    QAction* acInvSel = nullptr;
    QAction* acDeSelAll = nullptr;
};

}  // namespace clients
