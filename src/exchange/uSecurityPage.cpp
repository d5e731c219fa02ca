/*
 * Edits the two encryption switches of the exchange and handles its keys. ShowSettings and
 * CollectSettings move the switches through TExchConfigParams, while the key actions take effect
 * at once: a new pair goes into its container and an imported key into the ExportPublicKey
 * parameter. FKeyPairExists and FKeyImported carry the key state between calls, and
 * UpdateKeyActions derives the enabled actions from the first of them and the check boxes. The
 * constructor does not ask the key store, so CheckKeyPair has to run before an existing pair is
 * noticed.
 */
#include "exchange/uSecurityPage.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QToolButton>
#include <memory>

#include "app/UDataModule.h"
#include "comunits/DialogHost.h"
#include "comunits/uAppError.h"
#include "comunits/uMessageBoxes.h"
#include "db/Transaction.h"
#include "exchange/uConfigValues.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uFormConfigUi.h"
#include "exchange/uPageControls.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "platform/crypto/EnDeCrypt.h"

namespace exchange {
namespace {

void ErrorBox(const QString& text) {
    comunits::ShowMessageDlg(text, comunits::TMsgDlgType::mtError, {comunits::ModalResult::OK});
}

// The file of a key action; nothing when the operator chooses none.
std::optional<QString> ChooseKeyFile(comunits::FileRequest::Mode mode, const QString& title,
                                     QWidget* owner) {
    comunits::FileRequest request;
    request.mode = mode;
    request.title = title;
    request.owner = owner;
    return comunits::dialogHost().chooseFile(request);
}

// The wrapper on the deployment's key store; a bad deployment setting is shown and gives none,
// so that the action changes nothing.
std::unique_ptr<platform::TEnDeCrypt> KeyStore(bool quiet = false) {
    try {
        // The deployment settings are read anew for each call, and the caller owns the store for
        // just that action. quiet drops only the message: the caller gets null either way and must
        // check for it.
        return platform::CreateEnDeCrypt(TDeploymentSettings().CryptoSettings());
    } catch (const comunits::TAppError& error) {
        if (!quiet) {
            ErrorBox(error.message());
        }
        return nullptr;
    }
}

}  // namespace

TSecurityPage::TSecurityPage(app::TdmMain& dataModule, QWidget* parent)
    : QWidget(parent), FDataModule(dataModule) {
    FUi = std::make_unique<TSecurityPageUi>(*this);
    connect(FUi->actGenerateNewKey, &QAction::triggered, this,
            &TSecurityPage::actGenerateNewKeyExecute);
    connect(FUi->actExportKey, &QAction::triggered, this, &TSecurityPage::actExportKeyExecute);
    connect(FUi->actImportKey, &QAction::triggered, this, &TSecurityPage::actImportKeyExecute);
    // toggled fires for setChecked too, unlike clicked, so ShowSettings brings the actions up to
    // date without calling UpdateKeyActions.
    connect(FUi->chkUseImportCrypt, &QCheckBox::toggled, this, &TSecurityPage::UpdateKeyActions);
    connect(FUi->chkUseExportCrypt, &QCheckBox::toggled, this, &TSecurityPage::UpdateKeyActions);
    ApplyTexts();
    UpdateKeyActions();
}

TSecurityPage::~TSecurityPage() = default;

void TSecurityPage::CheckKeyPair() {
    // Nothing is shown here: the key actions say what is wrong when the operator uses them.
    if (const auto store = KeyStore(true)) {
        // Without a store this is skipped, and the last known answer stays.
        FKeyPairExists = store->HasKeyPair(kImportKeyContainer);
    }
    UpdateKeyActions();
}

void TSecurityPage::UpdateKeyActions() {
    const bool importEncrypt = FUi->chkUseImportCrypt->isChecked();
    FUi->actGenerateNewKey->setEnabled(importEncrypt);
    // Exporting needs a pair in the container, while generating does not, since it makes one. The
    // key to import is for encrypted exports, so that action follows the other check box.
    FUi->actExportKey->setEnabled(importEncrypt && FKeyPairExists);
    FUi->actImportKey->setEnabled(FUi->chkUseExportCrypt->isChecked());
}

void TSecurityPage::actGenerateNewKeyExecute() {
    ExportKeyFile(true);
}

void TSecurityPage::actExportKeyExecute() {
    ExportKeyFile(false);
}

// Both key actions end here and differ only in where the blob comes from: a newly generated pair
// or the one already in the container.
void TSecurityPage::ExportKeyFile(bool generate) {
    const auto store = KeyStore();
    if (!store) {
        return;
    }
    const std::vector<std::uint8_t> blob = generate ? store->GenerateKeyPair(kImportKeyContainer)
                                                    : store->ExportKeyBlob(kImportKeyContainer);
    // The store reports a failure through LastError, so it is checked before the blob is used.
    // After a failed generation FKeyPairExists keeps its old value.
    if (!store->LastError().empty()) {
        ErrorBox(QString::fromStdString(store->LastError()));
        return;
    }
    if (generate) {
        // The new pair is in the container whether or not a file is chosen.
        FKeyPairExists = true;
        UpdateKeyActions();
    }
    SaveKeyBlob(blob);
}

void TSecurityPage::SaveKeyBlob(const std::vector<std::uint8_t>& blob) {
    const std::optional<QString> chosen =
        ChooseKeyFile(comunits::FileRequest::Mode::Save, lang::vrstrSelectFileForKey, window());
    if (!chosen) {
        // Cancelling loses no key: the pair stays in its container and can be exported later.
        return;
    }
    // Written aside and renamed, so that a failed write leaves no half key file behind.
    QSaveFile file(*chosen);
    const auto size = qint64(blob.size());
    // The steps run in this order and stop at the first failure, a short write included. Without a
    // commit QSaveFile discards what was written, so an earlier key file of that name stays as it
    // was.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(blob.data()), size) != size || !file.commit()) {
        ErrorBox(lang::Format(lang::rstrKeyFileNotWritten,
                              {*chosen, file.errorString(), lang::vrstrExportKey}));
    }
}

void TSecurityPage::actImportKeyExecute() {
    const std::optional<QString> chosen =
        ChooseKeyFile(comunits::FileRequest::Mode::Open, lang::vrstrSelectKeyForImport, window());
    if (!chosen) {
        return;
    }
    QFile file(*chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorBox(lang::Format(lang::rstrKeyFileUnreadable, {*chosen, file.errorString()}));
        return;
    }
    // One byte more than fits is enough to refuse a file, however large it is.
    const QByteArray bytes = file.read(kMaxExportKeyBytes + 1);
    // read returns whatever it got, so only error() tells a failed read from a short file. Checked
    // after the size, a failure with no bytes would be reported as an empty file.
    if (file.error() != QFileDevice::NoError) {
        ErrorBox(lang::Format(lang::rstrKeyFileUnreadable, {*chosen, file.errorString()}));
        return;
    }
    // An empty parameter reads as "no key": the services would export unencrypted.
    if (bytes.isEmpty()) {
        ErrorBox(lang::Format(lang::rstrKeyFileEmpty, {*chosen}));
        return;
    }
    // A file of exactly kMaxExportKeyBytes still passes; the extra byte requested above is what
    // reveals a longer one.
    if (bytes.size() > kMaxExportKeyBytes) {
        ErrorBox(
            lang::Format(lang::rstrKeyFileTooLong, {*chosen, QString::number(kMaxExportKeyBytes)}));
        return;
    }
    // Two hex digits per byte carry the binary key through a text parameter unchanged, at twice
    // the length.
    const QString hex = QString::fromLatin1(
        platform::BytesToHex(std::string_view(bytes.constData(), bytes.size())));
    const bool stored = comunits::RunGuarded([&] {
        // The key is saved here in a transaction of its own, not together with the other settings.
        db::RunInTransaction(FDataModule.sesMain(),
                             [&] { FDataModule.SetParam(QStringLiteral("ExportPublicKey"), hex); });
    });
    // The page says "imported" only after the transaction has gone through; otherwise the earlier
    // state stays on show.
    if (stored) {
        SetKeyImported(true);
    }
}

// Only the visibility changes: a check box in a hidden group keeps its state, and CollectSettings
// still reads it.
void TSecurityPage::SetExchangeRole(int role) {
    FUi->gbImportSecurity->setVisible(RoleImports(role));
    FUi->gbExportSecurity->setVisible(RoleExports(role));
}

void TSecurityPage::ApplyTexts() {
    FUi->ApplyTexts();
    // The state text depends on FKeyImported, so after a language switch it is set again from that
    // flag.
    SetKeyImported(FKeyImported);
}

void TSecurityPage::ShowSettings(const TExchConfigParams& params) {
    FUi->chkUseImportCrypt->setChecked(params.EnableImportEncrypt);
    FUi->chkUseExportCrypt->setChecked(params.EnableExportEncrypt);
    // The page shows only whether a key is present, not the key itself.
    SetKeyImported(!params.ExportPublicKey.isEmpty());
}

// Writes just the two switches. The other fields of params, ExportPublicKey among them, stay as
// the caller passed them.
void TSecurityPage::CollectSettings(TExchConfigParams& params) const {
    params.EnableImportEncrypt = FUi->chkUseImportCrypt->isChecked();
    params.EnableExportEncrypt = FUi->chkUseExportCrypt->isChecked();
}

void TSecurityPage::SetKeyImported(bool imported) {
    FKeyImported = imported;
    FUi->edExportKey->setText(imported ? lang::vrstrKeyImported : lang::vrstrKeyNotImported);
}

bool TSecurityPage::ExportEncryptChecked() const {
    return FUi->chkUseExportCrypt->isChecked();
}

QString TSecurityPage::KeyStateText() const {
    return FUi->edExportKey->text();
}

}  // namespace exchange
