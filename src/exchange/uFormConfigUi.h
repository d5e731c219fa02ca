// The controls of the exchange settings window and of its pages, the code that lays them out
// and the code that gives them their texts. The window and the pages hold these privately and
// connect the controls to their handlers themselves.
#pragma once

#include <QIcon>
#include <QList>
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class QWidget;

namespace app {
class TdmMain;
}

namespace comunits {
class TDKLEdit;
class TRadioGroup;
namespace services {
class TSvcActionSet;
class TSvcControler;
}  // namespace services
}  // namespace comunits

namespace exchange {

class TSchedulePage;
class TSecurityPage;
class TServicesPage;

// The side-bar image of a page: its own picture on a tile, highlighted when selected.
QIcon SideBarImage(const QWidget& owner, const QWidget& page, bool selected);

struct TfmConfigUi {
    // Builds the controls and their layout into window, the side bar in its order for role 3.
    TfmConfigUi(QWidget& window, app::TdmMain& dataModule);
    // Texts of the window, its pages and the remaining side-bar items from the string table.
    void ApplyTexts();
    // A side-bar item for the page (a TfmConfig::Page).
    void AddTab(int page);

    QWidget& Window;

    QListWidget* sbTabs;
    QTabWidget* pgcConfig;
    QWidget* tsCommon;
    QWidget* tsExport;
    QWidget* tsImport;
    QWidget* tsEMail;
    TServicesPage* tsServices;
    TSchedulePage* tsSchedule;
    TSecurityPage* tsSecurity;

    // Page "Общие настройки".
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
    QToolButton* bbtnFolderIn;
    QToolButton* bbtnFolderInClear;
    QLabel* lblFolderOut;
    QLineEdit* edFolderOut;
    QToolButton* bbtnFolderOut;
    QToolButton* bbtnFolderOutClear;
    QCheckBox* chbExtendedLogs;
    QPushButton* btnGenerateConnectionFile;
    QAction* actGenerateConnectionFile;
    QPushButton* btnCheckConnect;

    // Page "Экспорт".
    QGroupBox* pgbExport;
    comunits::TRadioGroup* rgTypeChange;
    QLineEdit* edSharingFolder;
    QToolButton* btnSharingOpen;
    QToolButton* btnSharingClear;
    comunits::TDKLEdit* edSMTPGet;
    QLabel* lblFolderExport;
    QLineEdit* edFolderExport;
    QToolButton* bbtnFolderExport;
    QToolButton* bbtnFolderExportClear;
    QCheckBox* chkExportZBT;
    comunits::TRadioGroup* rgSourceData;
    comunits::TRadioGroup* rgClientType;
    QGroupBox* pgbPrices;
    QLabel* lblServicingSheme;
    QLabel* lblOnPrice;
    // The seven price lists with their labels; a list's tag is its position in
    // TYPE_PRICE_SCHEMES.
    struct TPriceRow {
        int tag;
        QLabel* label;
        QComboBox* list;
    };
    QList<TPriceRow> PriceRows;
    QComboBox* cbPriceEK;
    QComboBox* cbPriceLSP;
    QComboBox* cbPriceLS;
    QComboBox* cbPriceEKFC;
    QComboBox* cbPriceLPCT;
    QComboBox* cbPriceLFC;
    QComboBox* cbPriceLSC;
    QCheckBox* chbExportClientList;
    QLabel* lblUnloadTRN;
    QComboBox* cbExportPeriod;
    QLabel* lblMon;
    QCheckBox* chkSaveToBackup;

    // Page "Импорт".
    QGroupBox* pgbImport;
    QLabel* lblSharingFolderImport;
    QLineEdit* edSharingFolderImport;
    QToolButton* btnOpenSharingImport;
    QToolButton* btnClearSharingImport;
    QLabel* lblWorkFolderImport;
    QLineEdit* edWorkFolderImport;
    QToolButton* btnOpenWorkFolderImport;
    QToolButton* btnClearWorkFolderImport;
    QCheckBox* chkPop3Enable;
    QLabel* lblInterval;
    comunits::TDKLEdit* dkledIntervalOCInSrvc;
    QLabel* lblSeconds;
    QGroupBox* gbHttpServer;
    QLabel* lblHttpPort;
    QSpinBox* seHttpPort;

    // Page "Эл. почта".
    QGroupBox* gbSMTP;
    QLabel* lblSMTPServer;
    comunits::TDKLEdit* edSMTPServer;
    QLabel* lblSMTPPort;
    comunits::TDKLEdit* edSMTPPort;
    QCheckBox* chbUseAuthentication;
    QLabel* lblSMTPLogin;
    comunits::TDKLEdit* edSMTPLogin;
    QLabel* lblSMTPPass;
    comunits::TDKLEdit* edSMTPPass;
    QLabel* lblSMTPSender;
    comunits::TDKLEdit* edSMTPSender;
    QCheckBox* chkSmtpSSL;
    QGroupBox* gbPOP3;
    QLabel* lblPOP3Server;
    comunits::TDKLEdit* edPOP3Server;
    QLabel* lblPOP3Port;
    comunits::TDKLEdit* edPOP3Port;
    QLabel* lblPOP3Login;
    comunits::TDKLEdit* edPOP3Login;
    QLabel* lblPOP3Pass;
    comunits::TDKLEdit* edPOP3Pass;
    QLabel* lblPOP3Get;
    comunits::TDKLEdit* edPOP3Get;
    QCheckBox* chkPop3SSL;
    QWidget* pnlTimeOut;
    QLabel* lblOverRepeate;
    comunits::TDKLEdit* dkledTimeOutInterval;
    QLabel* lblNoMoreSec;
    comunits::TDKLEdit* dkledTimeOutCount;
    QLabel* lblRaz;

    QPushButton* btnSave;
    QPushButton* btnCancel;

    // The plain texts of the home list, before the window names the homes.
    QStringList HomeItems;

private:
    // The choose and default buttons of the folder edits, for their hints.
    QList<QToolButton*> FFolderButtons;

    void BuildCommonPage();
    void BuildExportPage();
    void BuildImportPage();
    void BuildMailPage();
    QWidget* FolderRow(QWidget* parent, QLineEdit*& edit, QToolButton*& choose, QToolButton*& reset,
                       const char* editName, const char* chooseName, const char* resetName);
};

struct TSchedulePageUi {
    // Builds the controls and the actions into page; the actions' shortcuts work inside it.
    explicit TSchedulePageUi(QWidget& page);
    void ApplyTexts();

    QGroupBox* gbExportSchedule;
    QGroupBox* gbPattern;
    QRadioButton* rbRepeat;
    QLabel* lblEvery;
    QSpinBox* seEveryNTime;
    QComboBox* cbRepeatTime;
    QRadioButton* rbPlanned;
    QFrame* pnlTime;
    QToolBar* tbTime;
    QTableView* dbgTime;
    QCheckBox* chkAutoStart;
    QAction* actSetRepeatActive;
    QAction* actSetPlannedActive;
    QAction* actAdd;
    QAction* actDel;
};

struct TServicesPageUi {
    // Builds the panels and the service controllers, without service names, into page.
    explicit TServicesPageUi(QWidget& page);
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

    comunits::services::TSvcControler* scOcOut;
    comunits::services::TSvcActionSet* sasOcOut;
    comunits::services::TSvcControler* scOcIn;
    comunits::services::TSvcActionSet* sasOcIn;
};

struct TSecurityPageUi {
    explicit TSecurityPageUi(QWidget& page);
    // The texts but the key state's, which follows the stored key.
    void ApplyTexts();

    QGroupBox* gbImportSecurity;
    QCheckBox* chkUseImportCrypt;
    QToolButton* btnGenerateNewKey;
    QToolButton* btnExportKey;
    QLabel* lblGenKeyInfo;
    QGroupBox* gbExportSecurity;
    QCheckBox* chkUseExportCrypt;
    QLineEdit* edExportKey;
    QToolButton* btnImportKey;
    QLabel* lblImportKeyInfo;

    QAction* actGenerateNewKey;
    QAction* actExportKey;
    QAction* actImportKey;
};

}  // namespace exchange
