#include "exchange/uServicesPage.h"

namespace exchange {

TServicesPage::TServicesPage(QWidget* parent) : QWidget(parent) {}

void TServicesPage::SetExchangeRole(int) {}

void TServicesPage::ApplyTexts() {}

}  // namespace exchange
