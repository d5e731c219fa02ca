// The page "Безопасность" of the exchange settings window: the encryption switches of import
// and export and the key actions.
#pragma once

#include <QWidget>

#include "exchange/uExchConfigParams.h"

namespace exchange {

class TSecurityPage : public QWidget {
    Q_OBJECT

public:
    explicit TSecurityPage(QWidget* parent = nullptr);

    // Import group for roles 1 and 3, export group for roles 2 and 3.
    void SetExchangeRole(int role);
    // Texts of the controls from the string table.
    void ApplyTexts();

    // The two encryption options and the key state text.
    void ShowSettings(const TExchConfigParams& params);
    // The two encryption options into params.
    void CollectSettings(TExchConfigParams& params) const;

private:
    bool FImportEncrypt = false;
    bool FExportEncrypt = false;
};

}  // namespace exchange
