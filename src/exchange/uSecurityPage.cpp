#include "exchange/uSecurityPage.h"

namespace exchange {

TSecurityPage::TSecurityPage(QWidget* parent) : QWidget(parent) {}

void TSecurityPage::SetExchangeRole(int) {}

void TSecurityPage::ApplyTexts() {}

void TSecurityPage::ShowSettings(const TExchConfigParams& params) {
    FImportEncrypt = params.EnableImportEncrypt;
    FExportEncrypt = params.EnableExportEncrypt;
}

void TSecurityPage::CollectSettings(TExchConfigParams& params) const {
    params.EnableImportEncrypt = FImportEncrypt;
    params.EnableExportEncrypt = FExportEncrypt;
}

}  // namespace exchange
