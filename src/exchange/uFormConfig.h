// The exchange settings window: a page control without tabs, navigated by the side bar whose
// items follow the exchange role of this computer (1 import, 2 export, 3 both). It edits a copy
// of the exchange settings; the opener saves what CollectSettings gives back.
#pragma once

#include <QList>
#include <functional>
#include <memory>

#include "comunits/uKvrBaseForm.h"
#include "exchange/uExchConfigParams.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace app {
class TdmMain;
}

namespace comunits {
class TDKLEdit;
class TRadioGroup;
}  // namespace comunits

namespace exchange {

struct TfmConfigUi;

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
    ~TfmConfig() override;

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

    // Closing with "Сохранить" needs a schedule that can run and be stored, the key of an
    // encrypted export, numbers in the number edits and texts the exchange parameters can
    // hold: what saving would refuse after the window closed is refused here, the field
    // named, and the window stays open with the operator's edits. Closing with "Отменить"
    // always closes.
    bool FormCloseQuery();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A folder edit with its choose and default buttons.
    struct TFolderChoice {
        QLineEdit* edit;
        QToolButton* choose;
        QToolButton* reset;
        const char* service;
        const char* subfolder;
        // The edit whose folder this one must not be.
        QLineEdit* otherThan;
    };

    // The handlers of the controls.
    void ConnectControls();
    void ConnectFolderButtons();
    // Names and label set of the two service controllers; a start saves the settings first.
    void BindServices();

    void sbTabsItemClick(QListWidgetItem* item);

    void rgTypeChangeClick();
    void chkPop3EnableClick();
    void chbUseAuthenticationClick();
    void chkExportZBTClick();
    void edShemaChange();
    // A new password for the exchange login and the connection files of the services.
    void actGenerateConnectionFileExecute();
    // Checks the connection file of each service of the role, one answer box per file.
    void btnCheckConnectClick();
    void acListBaseFormUpdate();
    void ChooseFolder(const TFolderChoice& folder);
    void SetDefaultFolder(const TFolderChoice& folder);
    bool CheckFolderWritable(const QString& folder);
    void FillOracleHomes();
    void FillServerList();

    // The value of a number edit; an error naming the field when it holds no number.
    std::int32_t NumberOf(const comunits::TDKLEdit& edit, const QString& field) const;
    // A number edit, the caption of its field and the setting it holds.
    struct TNumberField {
        comunits::TDKLEdit* Edit;
        QString Caption;
        std::int32_t TExchConfigParams::*Setting;
    };
    QList<TNumberField> NumberFields() const;
    // A text edit saved as an exchange parameter and the caption naming it.
    struct TTextField {
        const QLineEdit* Edit;
        QString Caption;
    };
    QList<TTextField> TextFields() const;

    std::unique_ptr<TfmConfigUi> FUi;
    app::TdmMain& FDataModule;
    int FExchangeRole = 3;
    TExchConfigParams FParams;
    TSaveCallback FSaveCallback;
    QList<TFolderChoice> FFolders;
};

// Opens the window on the stored exchange settings of the role and stores what it gives back
// when closed with "Сохранить"; onSaved runs after each store (a service start and a connection
// file store them too). The window's result.
int ShowExchangeSettings(app::TdmMain& dataModule, int role, QWidget* parent,
                         std::function<void()> onSaved);

}  // namespace exchange
