// The exchange settings window: a page control without tabs, navigated by the side bar whose
// items follow the exchange role of this computer (1 import, 2 export, 3 both). The page
// "Расписание" is the embedded schedule page; the other pages grow here control by control.
#pragma once

#include "comunits/uKvrBaseForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace exchange {

class TSchedulePage;

class TfmConfig : public comunits::TKvrBaseForm {
    Q_OBJECT

public:
    // Page indexes of the page control; each side-bar item carries one.
    enum Page { pgCommon = 0, pgExport, pgImport, pgEMail, pgServices, pgSchedule, pgSecurity };
    // The side-bar item's data roles: its page index and its large image (1 = selected).
    static constexpr int PageRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    explicit TfmConfig(QWidget* parent = nullptr);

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
    QWidget* tsServices;
    TSchedulePage* tsSchedule;
    QWidget* tsSecurity;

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

    int FExchangeRole = 3;
};

}  // namespace exchange
