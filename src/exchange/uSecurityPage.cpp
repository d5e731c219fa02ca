#include "exchange/uSecurityPage.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "app/UDataModule.h"
#include "comunits/DialogHost.h"
#include "comunits/uAppError.h"
#include "comunits/uMessageBoxes.h"
#include "crypto/EnDeCrypt.h"
#include "db/Transaction.h"
#include "exchange/uConfigValues.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uPageControls.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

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
        return platform::CreateEnDeCrypt(TDeploymentSettings().CryptoSettings());
    } catch (const comunits::TAppError& error) {
        if (!quiet) {
            ErrorBox(error.message());
        }
        return nullptr;
    }
}

QLabel* NoteLabel(QWidget* parent, const char* name) {
    auto* note = Named<QLabel>(parent, name);
    note->setWordWrap(true);
    return note;
}

}  // namespace

TSecurityPage::TSecurityPage(app::TdmMain& dataModule, QWidget* parent)
    : QWidget(parent), FDataModule(dataModule) {
    actGenerateNewKey = NamedAction(this, "actGenerateNewKey");
    actExportKey = NamedAction(this, "actExportKey");
    actImportKey = NamedAction(this, "actImportKey");
    connect(actGenerateNewKey, &QAction::triggered, this, &TSecurityPage::actGenerateNewKeyExecute);
    connect(actExportKey, &QAction::triggered, this, &TSecurityPage::actExportKeyExecute);
    connect(actImportKey, &QAction::triggered, this, &TSecurityPage::actImportKeyExecute);

    gbImportSecurity = Named<QGroupBox>(this, "gbImportSecurity");
    chkUseImportCrypt = Named<QCheckBox>(gbImportSecurity, "chkUseImportCrypt");
    btnGenerateNewKey = ActionButton(gbImportSecurity, "btnGenerateNewKey", actGenerateNewKey);
    btnExportKey = ActionButton(gbImportSecurity, "btnExportKey", actExportKey);
    lblGenKeyInfo = NoteLabel(gbImportSecurity, "lblGenKeyInfo");

    gbExportSecurity = Named<QGroupBox>(this, "gbExportSecurity");
    chkUseExportCrypt = Named<QCheckBox>(gbExportSecurity, "chkUseExportCrypt");
    edExportKey = Named<QLineEdit>(gbExportSecurity, "edExportKey");
    edExportKey->setReadOnly(true);
    btnImportKey = ActionButton(gbExportSecurity, "btnImportKey", actImportKey);
    lblImportKeyInfo = NoteLabel(gbExportSecurity, "lblImportKeyInfo");

    auto* keyButtons = new QHBoxLayout;
    keyButtons->addWidget(btnGenerateNewKey);
    keyButtons->addWidget(btnExportKey);
    keyButtons->addStretch();
    auto* imports = new QVBoxLayout(gbImportSecurity);
    imports->addWidget(chkUseImportCrypt);
    imports->addLayout(keyButtons);
    imports->addWidget(lblGenKeyInfo);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(edExportKey, 1);
    keyRow->addWidget(btnImportKey);
    auto* exports = new QVBoxLayout(gbExportSecurity);
    exports->addWidget(chkUseExportCrypt);
    exports->addLayout(keyRow);
    exports->addWidget(lblImportKeyInfo);

    auto* page = new QVBoxLayout(this);
    page->addWidget(gbImportSecurity);
    page->addWidget(gbExportSecurity);
    page->addStretch();

    connect(chkUseImportCrypt, &QCheckBox::toggled, this, &TSecurityPage::UpdateKeyActions);
    connect(chkUseExportCrypt, &QCheckBox::toggled, this, &TSecurityPage::UpdateKeyActions);
    ApplyTexts();
    UpdateKeyActions();
}

void TSecurityPage::CheckKeyPair() {
    // Nothing is shown here: the key actions say what is wrong when the operator uses them.
    if (const auto store = KeyStore(true)) {
        FKeyPairExists = store->HasKeyPair(kImportKeyContainer);
    }
    UpdateKeyActions();
}

void TSecurityPage::UpdateKeyActions() {
    const bool importEncrypt = chkUseImportCrypt->isChecked();
    actGenerateNewKey->setEnabled(importEncrypt);
    actExportKey->setEnabled(importEncrypt && FKeyPairExists);
    actImportKey->setEnabled(chkUseExportCrypt->isChecked());
}

void TSecurityPage::actGenerateNewKeyExecute() {
    ExportKeyFile(true);
}

void TSecurityPage::actExportKeyExecute() {
    ExportKeyFile(false);
}

void TSecurityPage::ExportKeyFile(bool generate) {
    const auto store = KeyStore();
    if (!store) {
        return;
    }
    const std::vector<std::uint8_t> blob = generate ? store->GenerateKeyPair(kImportKeyContainer)
                                                    : store->ExportKeyBlob(kImportKeyContainer);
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
        return;
    }
    // Written aside and renamed, so that a failed write leaves no half key file behind.
    QSaveFile file(*chosen);
    const auto size = qint64(blob.size());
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
    if (file.error() != QFileDevice::NoError) {
        ErrorBox(lang::Format(lang::rstrKeyFileUnreadable, {*chosen, file.errorString()}));
        return;
    }
    // An empty parameter reads as "no key": the services would export unencrypted.
    if (bytes.isEmpty()) {
        ErrorBox(lang::Format(lang::rstrKeyFileEmpty, {*chosen}));
        return;
    }
    if (bytes.size() > kMaxExportKeyBytes) {
        ErrorBox(
            lang::Format(lang::rstrKeyFileTooLong, {*chosen, QString::number(kMaxExportKeyBytes)}));
        return;
    }
    const QString hex = QString::fromLatin1(
        platform::BytesToHex(std::string_view(bytes.constData(), bytes.size())));
    const bool stored = comunits::RunGuarded([&] {
        db::RunInTransaction(FDataModule.sesMain(),
                             [&] { FDataModule.SetParam(QStringLiteral("ExportPublicKey"), hex); });
    });
    if (stored) {
        SetKeyImported(true);
    }
}

void TSecurityPage::SetExchangeRole(int role) {
    gbImportSecurity->setVisible(RoleImports(role));
    gbExportSecurity->setVisible(RoleExports(role));
}

void TSecurityPage::ApplyTexts() {
    gbImportSecurity->setTitle(lang::vrstrImportData);
    chkUseImportCrypt->setText(lang::vrstrUseEncryption);
    actGenerateNewKey->setText(lang::vrstrGenerateNewKey);
    actExportKey->setText(lang::vrstrExportKey);
    lblGenKeyInfo->setText(lang::vrstrGenKeyInfo);
    gbExportSecurity->setTitle(lang::vrstrExportData);
    chkUseExportCrypt->setText(lang::vrstrUseEncryption);
    edExportKey->setToolTip(lang::rstrfmConfigedExportKey);
    actImportKey->setText(lang::vrstrImportKey);
    lblImportKeyInfo->setText(lang::vrstrImportKeyInfo);
    SetKeyImported(FKeyImported);
}

void TSecurityPage::ShowSettings(const TExchConfigParams& params) {
    chkUseImportCrypt->setChecked(params.EnableImportEncrypt);
    chkUseExportCrypt->setChecked(params.EnableExportEncrypt);
    SetKeyImported(!params.ExportPublicKey.isEmpty());
}

void TSecurityPage::CollectSettings(TExchConfigParams& params) const {
    params.EnableImportEncrypt = chkUseImportCrypt->isChecked();
    params.EnableExportEncrypt = chkUseExportCrypt->isChecked();
}

void TSecurityPage::SetKeyImported(bool imported) {
    FKeyImported = imported;
    edExportKey->setText(imported ? lang::vrstrKeyImported : lang::vrstrKeyNotImported);
}

bool TSecurityPage::ExportEncryptChecked() const {
    return chkUseExportCrypt->isChecked();
}

QString TSecurityPage::KeyStateText() const {
    return edExportKey->text();
}

}  // namespace exchange
