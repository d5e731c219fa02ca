// The page "Безопасность" of the exchange settings window: the encryption switches of import
// and export, the state of the export key and the three key actions.
#pragma once

#include <QWidget>

#include "exchange/uExchConfigParams.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace exchange {

class TSecurityPage : public QWidget {
    Q_OBJECT

public:
    explicit TSecurityPage(QWidget* parent = nullptr);

    // Import group for roles 1 and 3, export group for roles 2 and 3.
    void SetExchangeRole(int role);
    // Texts of the controls from the string table (again after a language switch).
    void ApplyTexts();

    // The two encryption options and the key state text.
    void ShowSettings(const TExchConfigParams& params);
    // The two encryption options into params.
    void CollectSettings(TExchConfigParams& params) const;

    // Whether the export key is stored on the server; the key state text follows it.
    void SetKeyImported(bool imported);
    // What the window's closing check reads: export encryption and the key state as shown.
    bool ExportEncryptChecked() const;
    QString KeyStateText() const;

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

private:
    bool FKeyImported = false;
};

}  // namespace exchange
