#include "exchange/uServicesPage.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "comunits/services/uSvcActionSet.h"
#include "comunits/services/uSvcControler.h"
#include "exchange/uConfigValues.h"
#include "exchange/uFormConfigUi.h"
#include "exchange/uPageControls.h"
#include "lang/StringTable.h"

namespace exchange {

using comunits::services::TSvcActionSet;
using comunits::services::TSvcControler;

TServicesPage::TServicesPage(QWidget* parent) : QWidget(parent) {
    FUi = std::make_unique<TServicesPageUi>(*this);
    ApplyTexts();
}

TServicesPage::~TServicesPage() = default;

void TServicesPage::SetExchangeRole(int role) {
    FUi->pnlOcOut->setVisible(RoleExports(role));
    FUi->pnlOcIn->setVisible(RoleImports(role));
}

void TServicesPage::SetBeforeSvcStart(std::function<void()> handler) {
    for (TSvcControler* svc : {FUi->scOcOut, FUi->scOcIn}) {
        svc->OnBeforeSvcStart = [handler](QObject*) { handler(); };
    }
}

void TServicesPage::ApplyTexts() {
    FUi->ApplyTexts();
}

TSvcControler& TServicesPage::OutService() const {
    return *FUi->scOcOut;
}

TSvcControler& TServicesPage::InService() const {
    return *FUi->scOcIn;
}

}  // namespace exchange
