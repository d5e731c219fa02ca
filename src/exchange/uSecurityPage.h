// The page "Безопасность" of the exchange settings window: the encryption switches of import
// and export, the state of the export key and the three key actions. The import key pair lives
// in the container "KVR_OC_IMPORT" of this computer; the export key on the server.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "exchange/uExchConfigParams.h"

namespace app {
class TdmMain;
}

namespace exchange {

struct TSecurityPageUi;

// The container of the import key pair; the import service decrypts with its private key.
inline constexpr const char* kImportKeyContainer = "KVR_OC_IMPORT";
// The exchange parameter holds 255 characters, two for each byte of the key file.
inline constexpr qint64 kMaxExportKeyBytes = 127;

class TSecurityPage : public QWidget {
    Q_OBJECT

public:
    explicit TSecurityPage(app::TdmMain& dataModule, QWidget* parent = nullptr);
    ~TSecurityPage() override;

    // Whether the import container holds a key pair; creates the empty container when it is
    // missing. Run once when the window is made. A key store that cannot be asked counts as
    // holding one, so that exporting it says what is wrong.
    void CheckKeyPair();
    bool KeyPairExists() const { return FKeyPairExists; }
    // Generating follows import encryption, exporting also needs a key pair, importing follows
    // export encryption.
    void UpdateKeyActions();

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

private:
    // A new pair replaces the container's one; its public key goes into a file.
    void actGenerateNewKeyExecute();
    // The public key of the present pair into a file again.
    void actExportKeyExecute();
    // The web side's key file, stored on the server at once in one transaction.
    void actImportKeyExecute();
    // The public key of a new pair or of the present one into a file; a failure of the key
    // store is shown and writes no file.
    void ExportKeyFile(bool generate);
    // The key blob into a file the operator chooses; a failed write is reported.
    void SaveKeyBlob(const std::vector<std::uint8_t>& blob);

    std::unique_ptr<TSecurityPageUi> FUi;
    app::TdmMain& FDataModule;
    bool FKeyImported = false;
    bool FKeyPairExists = true;
};

}  // namespace exchange
