#include "exchange/uSecurityPage.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "exchange/uPageControls.h"
#include "lang/StringTable.h"

namespace exchange {
namespace {

QLabel* NoteLabel(QWidget* parent, const char* name) {
    auto* note = Named<QLabel>(parent, name);
    note->setWordWrap(true);
    return note;
}

}  // namespace

TSecurityPage::TSecurityPage(QWidget* parent) : QWidget(parent) {
    // Disabled until the key store is wired; the enabling rule follows the check boxes then.
    actGenerateNewKey = NamedAction(this, "actGenerateNewKey");
    actExportKey = NamedAction(this, "actExportKey");
    actImportKey = NamedAction(this, "actImportKey");
    for (QAction* action : {actGenerateNewKey, actExportKey, actImportKey}) {
        action->setEnabled(false);
    }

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

    ApplyTexts();
}

void TSecurityPage::SetExchangeRole(int role) {
    gbImportSecurity->setVisible(role == 1 || role == 3);
    gbExportSecurity->setVisible(role == 2 || role == 3);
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
