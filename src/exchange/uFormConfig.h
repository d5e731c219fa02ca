// The exchange settings window: a page control without tabs, navigated by the side bar whose
// items follow the exchange role of this computer (1 import, 2 export, 3 both). It edits a copy
// of the exchange settings; the opener saves what CollectSettings gives back.
#pragma once

#include <functional>

#include "comunits/uKvrBaseForm.h"
#include "exchange/uExchConfigParams.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace app {
class TdmMain;
}

namespace exchange {

class TSchedulePage;
class TSecurityPage;
class TServicesPage;

class TfmConfig : public comunits::TKvrBaseForm {
    Q_OBJECT

public:
    // Page indexes of the page control; each side-bar item carries one.
    enum Page { pgCommon = 0, pgExport, pgImport, pgEMail, pgServices, pgSchedule, pgSecurity };
    // The side-bar item's data roles: its page index and its large image (1 = selected).
    static constexpr int PageRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    // Saves settings on the server before a service start or a connection file is written.
    using TSaveCallback = std::function<void(const TExchConfigParams&)>;

    explicit TfmConfig(app::TdmMain& dataModule, QWidget* parent = nullptr);

    // Fills the controls from params; the window keeps params as its copy.
    void ShowSettings(const TExchConfigParams& params);
    // The window's copy updated from the controls. A number edit that holds no decimal number
    // raises an error. A changed source or client type switches the data source at once.
    TExchConfigParams CollectSettings();
    void SetSaveCallback(TSaveCallback callback) { FSaveCallback = std::move(callback); }

    // Removes the side-bar items and hides the rows and groups that the role does not use.
    void SetExchangeRole(int role);
    int ExchangeRole() const { return FExchangeRole; }
    // Texts of the window, its pages and the remaining side-bar items from the string table.
    void ApplyTexts();

    QListWidget* sbTabs;
    QTabWidget* pgcConfig;
    QWidget* tsCommon;
    QWidget* tsExport;
    QWidget* tsImport;
    QWidget* tsEMail;
    TServicesPage* tsServices;
    TSchedulePage* tsSchedule;
    TSecurityPage* tsSecurity;

    QGroupBox* pgboxConfig;
    QLabel* lblOraHome;
    QComboBox* cbOraHome;
    QLabel* lblServerName;
    QComboBox* cbServerName;
    QLabel* lblShema;
    QLineEdit* edShema;
    QGroupBox* pgboxFolder;
    QLabel* lblFolderIn;
    QLineEdit* edFolderIn;
    QLabel* lblFolderOut;
    QLineEdit* edFolderOut;
    QCheckBox* chbExtendedLogs;
    QPushButton* btnGenerateConnectionFile;

    QGroupBox* gbSMTP;
    QGroupBox* gbPOP3;

    QPushButton* btnSave;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sbTabsItemClick(QListWidgetItem* item);
    void AddTab(Page page);

    app::TdmMain& FDataModule;
    int FExchangeRole = 3;
    TExchConfigParams FParams;
    TSaveCallback FSaveCallback;
};

}  // namespace exchange
