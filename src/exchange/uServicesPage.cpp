#include "exchange/uServicesPage.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "comunits/services/uSvcActionSet.h"
#include "comunits/services/uSvcControler.h"
#include "exchange/uConfigValues.h"
#include "exchange/uPageControls.h"
#include "lang/StringTable.h"

namespace exchange {

using comunits::services::TSvcActionSet;
using comunits::services::TSvcControler;

TServicesPage::TServicesPage(QWidget* parent) : QWidget(parent) {
    // A controller's action set enables them once it knows the service's state.
    actOcOutStart = NamedAction(this, "actOcOutStart");
    actOcOutStop = NamedAction(this, "actOcOutStop");
    actOcInStart = NamedAction(this, "actOcInStart");
    actOcInStop = NamedAction(this, "actOcInStop");
    for (QAction* action : {actOcOutStart, actOcOutStop, actOcInStart, actOcInStop}) {
        action->setEnabled(false);
    }
    const auto controler = [this](TSvcControler*& svc, TSvcActionSet*& actions, const char* svcName,
                                  const char* actionsName, QAction* start, QAction* stop) {
        svc = new TSvcControler(this);
        svc->setObjectName(QString::fromLatin1(svcName));
        svc->SetRunTypeInLabel(true);
        actions = new TSvcActionSet(this);
        actions->setObjectName(QString::fromLatin1(actionsName));
        actions->SetStart(start);
        actions->SetStop(stop);
        svc->SetActions(actions);
    };
    controler(scOcOut, sasOcOut, "scOcOut", "sasOcOut", actOcOutStart, actOcOutStop);
    controler(scOcIn, sasOcIn, "scOcIn", "sasOcIn", actOcInStart, actOcInStop);

    gbServices = Named<QGroupBox>(this, "gbServices");
    auto* services = new QVBoxLayout(gbServices);
    const auto panel = [&](QFrame*& frame, QLabel*& label, const char* frameName,
                           const char* labelName) {
        frame = Named<QFrame>(gbServices, frameName);
        frame->setFrameShape(QFrame::StyledPanel);
        label = Named<QLabel>(frame, labelName);
        label->setWordWrap(true);
        auto* row = new QHBoxLayout(frame);
        row->addWidget(label, 1);
        services->addWidget(frame);
        return row;
    };
    const auto buttons = [](QHBoxLayout* row, QToolButton* start, QToolButton* stop) {
        for (QToolButton* button : {start, stop}) {
            button->setMinimumWidth(80);
            row->addWidget(button);
        }
    };
    QHBoxLayout* out = panel(pnlOcOut, lblOcOut, "pnlOcOut", "lblOcOut");
    btnOcOutStart = ActionButton(pnlOcOut, "btnOcOutStart", actOcOutStart);
    btnOcOutStop = ActionButton(pnlOcOut, "btnOcOutStop", actOcOutStop);
    buttons(out, btnOcOutStart, btnOcOutStop);
    QHBoxLayout* in = panel(pnlOcIn, lblOcIn, "pnlOcIn", "lblOcIn");
    btnOcInStart = ActionButton(pnlOcIn, "btnOcInStart", actOcInStart);
    btnOcInStop = ActionButton(pnlOcIn, "btnOcInStop", actOcInStop);
    buttons(in, btnOcInStart, btnOcInStop);
    panel(pnlOcHttp, lblOcHttp, "pnlOcHttp", "lblOcHttp");
    pnlOcHttp->hide();

    auto* page = new QVBoxLayout(this);
    page->addWidget(gbServices);
    page->addStretch();

    ApplyTexts();
}

void TServicesPage::SetExchangeRole(int role) {
    pnlOcOut->setVisible(RoleExports(role));
    pnlOcIn->setVisible(RoleImports(role));
}

void TServicesPage::SetBeforeSvcStart(std::function<void()> handler) {
    for (TSvcControler* svc : {scOcOut, scOcIn}) {
        svc->OnBeforeSvcStart = [handler](QObject*) { handler(); };
    }
}

void TServicesPage::ApplyTexts() {
    gbServices->setTitle(Padded(lang::rstrServices));
    lblOcOut->setText(lang::rstrKVRDataComsrvKVRExport_Out);
    lblOcIn->setText(lang::rstrDataReceiveKVROCInService);
    lblOcHttp->setText(lang::rstrlblOCHttpServer);
    for (QAction* action : {actOcOutStart, actOcInStart}) {
        action->setText(lang::rstrStart);
        action->setToolTip(lang::rstrStart);
    }
    for (QAction* action : {actOcOutStop, actOcInStop}) {
        action->setText(lang::rstrStop);
        action->setToolTip(lang::rstrStop);
    }
}

}  // namespace exchange
