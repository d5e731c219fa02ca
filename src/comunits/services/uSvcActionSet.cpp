/*
 * Keeps four optional actions in step with one service controller. Each slot remembers its action,
 * its connection and the controller that connection leads to, so repeated refreshes do not connect
 * twice. The controller calls UpdateActions when its state changes, and that call both enables the
 * actions and connects them.
 */
#include "comunits/services/uSvcActionSet.h"

#include <QAction>

#include "comunits/services/uSvcControler.h"
#include "comunits/uMessageBoxes.h"

namespace comunits::services {

using namespace platform::services;

TSvcActionSet::TSvcActionSet(QObject* parent) : QObject(parent) {
    if (!parent) {
        return;
    }
    // Finds only controllers that already exist under the same parent; SetActions calls back
    // SetControler, which links both sides.
    for (TSvcControler* controler :
         parent->findChildren<TSvcControler*>(Qt::FindDirectChildrenOnly)) {
        if (!controler->Actions()) {
            controler->SetActions(this);
        }
    }
}

TSvcControler* TSvcActionSet::Controler() const {
    return FControler;
}

void TSvcActionSet::SetControler(TSvcControler* controler) {
    FControler = controler;
}

void TSvcActionSet::Assign(TSlot& slot, QAction* action) {
    if (slot.Action == action) {
        return;
    }
    QObject::disconnect(slot.Wire);
    // The cleared WiredTo makes the next Wire call connect the new action, even to the same
    // controller.
    slot = TSlot{action, {}, {}};
    if (action) {
        action->setEnabled(false);
    }
}

void TSvcActionSet::Wire(TSlot& slot, void (TSvcControler::*command)()) {
    if (!slot.Action || slot.WiredTo == FControler.data()) {
        return;
    }
    QObject::disconnect(slot.Wire);
    TSvcControler* controler = FControler;
    // With the controller as context, Qt drops the connection when it is destroyed, so the
    // captured pointer is not used afterwards.
    slot.Wire = connect(slot.Action, &QAction::triggered, controler,
                        [controler, command] { RunGuarded([&] { (controler->*command)(); }); });
    slot.WiredTo = controler;
}

void TSvcActionSet::UpdateActions() {
    if (!FControler) {
        return;
    }
    const TSvcStatus status = FControler->Status();
    const bool runnable = FControler->RunType() != srtDisabled;
    const bool stoppable = FControler->AccessTypes().contains(scaStop);
    const bool running = status == svsStarted || status == svsPaused;
    const auto enable = [](const TSlot& slot, bool enabled) {
        if (slot.Action) {
            slot.Action->setEnabled(enabled);
        }
    };
    // Start doubles as continue, so a paused service can get Start but not Pause. A running
    // service with a disabled start type can at most be stopped.
    enable(FStart, (status == svsStopped || status == svsPaused) && runnable);
    enable(FStop, running && stoppable);
    enable(FRestart, running && stoppable && runnable);
    enable(FPause, status == svsStarted && FControler->AccessTypes().contains(scaPauseContinue) &&
                       runnable);
    Wire(FStart, &TSvcControler::StartSvc);
    Wire(FStop, &TSvcControler::StopSvc);
    Wire(FPause, &TSvcControler::PauseSvc);
    Wire(FRestart, &TSvcControler::RestartSvc);
}

}  // namespace comunits::services
