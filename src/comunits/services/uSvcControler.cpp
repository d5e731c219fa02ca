/*
 * Mirrors one service in memory and on screen. Each timer tick runs RefreshStatus, which queries
 * the service, stores the answer and passes changes on to the label, the start-type list and the
 * action set. Commands go the other way: they are handed to a worker thread, and their effect
 * comes back through a later poll, not through a return value.
 */
#include "comunits/services/uSvcControler.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <exception>

#include "comunits/services/uSvcActionSet.h"
#include "comunits/services/uSvcThreadControler.h"
#include "comunits/uMessageBoxes.h"
#include "platform/services/ServiceControl.h"

namespace comunits::services {

using namespace platform::services;

namespace {

constexpr int kPollMs = 100;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

TSvcControler::TSvcControler(QObject* parent) : QObject(parent), FTimer(new QTimer(this)) {
    FTimer->setInterval(kPollMs);
    connect(FTimer, &QTimer::timeout, this, &TSvcControler::RefreshStatus);
    FTimer->start();
}

TSvcControler::~TSvcControler() = default;

// Stopping the timer keeps a poll from re-entering RefreshStatus while a handler runs its own
// event loop, for instance in a dialog. The restart begins a full new interval.
void TSvcControler::Fire(const std::function<void()>& event) {
    // The timer runs again even when the event fails.
    struct TRestart {
        QTimer* Timer;
        ~TRestart() { Timer->start(); }
    } restart{FTimer};
    FTimer->stop();
    event();
}

void TSvcControler::SetServiceName(const QString& name) {
    if (name == FServiceName) {
        return;
    }
    FServiceName = name;
    RefreshStatus();
    // RefreshStatus writes these on a change only, and the new service may have the same status
    // and start type as the old one.
    UpdateLabel();
    UpdateRunTypeCombo();
}

void TSvcControler::SetRunTypeInLabel(bool value) {
    if (value == FRunTypeInLabel) {
        return;
    }
    FRunTypeInLabel = value;
    UpdateLabel();
}

void TSvcControler::SetRunType(TSvcRunType runType) {
    if (runType == FRunType) {
        return;
    }
    SetServiceStartType(std::string(), FServiceName.toStdString(), runType);
    // FRunType is not set here; the query brings back what the service now holds, and the label
    // and list follow that.
    RefreshStatus();
}

void TSvcControler::SetServiceLabel(QLabel* label) {
    FServiceLabel = label;
    UpdateLabel();
}

void TSvcControler::SetActions(TSvcActionSet* actions) {
    FActions = actions;
    if (actions) {
        actions->SetControler(this);
    }
    UpdateActions();
}

void TSvcControler::SetLabelSet(TSvcLabelSet labels) {
    if (labels == FLabelSet) {
        return;
    }
    FLabelSet = labels;
    UpdateActions();
    UpdateLabel();
}

void TSvcControler::SetComboRunType(QComboBox* combo) {
    if (FComboRunType) {
        // Without this, picks in the former list would still change the service.
        FComboRunType->disconnect(this);
    }
    FComboRunType = combo;
    if (combo) {
        // Picks only; items are start types 2, 3 and 4 in order.
        combo->setEditable(false);
        // The activated signal comes from user picks, not from setCurrentIndex, so refilling the
        // list in UpdateRunTypeCombo does not write a start type. Picking index 1 gives 1 + 2 = 3,
        // manual.
        connect(combo, &QComboBox::activated, this,
                [this](int index) { SetRunType(static_cast<TSvcRunType>(index + srtAuto)); });
    }
    UpdateRunTypeCombo();
}

// Without a service name only OnBeforeStatusUpdate runs. With one, OnAfterStatusUpdate runs at
// each poll, changed or not.
void TSvcControler::RefreshStatus() {
    if (OnBeforeStatusUpdate) {
        Fire([this] { OnBeforeStatusUpdate(this); });
    }
    if (FServiceName.isEmpty()) {
        return;
    }
    const TSvcInfo info = QueryServiceInfo(std::string(), FServiceName.toStdString());
    FExePath = QString::fromStdString(info.ExePath);
    FDisplayName = QString::fromStdString(info.DisplayName);
    // Both comparisons must come before the fields are overwritten. Accepted controls are compared
    // apart because they affect the actions but not the label or list.
    const bool accessesChanged = !(info.Accesses == FAccessTypes);
    const bool stateChanged = info.Status != FStatus || info.RunType != FRunType;
    FAccessTypes = info.Accesses;
    FStatus = info.Status;
    FRunType = info.RunType;
    // The label, list and actions are written on a change only: a poll that finds the
    // service as it was leaves alone what the window did with them meanwhile.
    if (stateChanged) {
        UpdateRunTypeCombo();
        UpdateLabel();
    }
    if (stateChanged || accessesChanged) {
        UpdateActions();
    }
    if (OnAfterStatusUpdate) {
        Fire([this] { OnAfterStatusUpdate(this, FStatus); });
    }
}

QString TSvcControler::StatusText() const {
    // The qualified name is needed: a plain StatusText would find this member instead of the
    // platform function.
    return Utf8(platform::services::StatusText(FLabelSet, FStatus));
}

void TSvcControler::UpdateLabel() {
    if (!FServiceLabel) {
        return;
    }
    if (FRunTypeInLabel) {
        FServiceLabel->setText(Utf8(RunTypeText(FLabelSet, FRunType)) + QStringLiteral(" - ") +
                               StatusText());
    } else {
        FServiceLabel->setText(StatusText());
    }
}

void TSvcControler::UpdateRunTypeCombo() {
    if (!FComboRunType) {
        return;
    }
    QComboBox* combo = FComboRunType;
    combo->clear();
    for (TSvcRunType runType : {srtAuto, srtManual, srtDisabled}) {
        combo->addItem(Utf8(RunTypeText(FLabelSet, runType)));
    }
    // The fourth entry stays only for a service that is not installed: it is then selected at
    // index 3 in a disabled list. Otherwise it is removed, and manual (3) selects index 3 - 2 = 1.
    combo->addItem(Utf8(platform::services::StatusText(FLabelSet, svsNotInstalled)));
    if (FStatus != svsNotInstalled) {
        combo->setEnabled(true);
        combo->removeItem(combo->count() - 1);
        combo->setCurrentIndex(FRunType - srtAuto);
    } else {
        combo->setEnabled(false);
        combo->setCurrentIndex(combo->count() - 1);
    }
}

void TSvcControler::UpdateActions() {
    if (FActions) {
        FActions->UpdateActions();
    }
}

// Decides by the status of the last refresh. In other states no command runs, yet both events do;
// OnAfterSvcStart means the command was handed over, not that the service is running.
void TSvcControler::StartSvc() {
    if (OnBeforeSvcStart) {
        Fire([this] { OnBeforeSvcStart(this); });
    }
    if (FStatus == svsStopped) {
        RunCommand(cmdStart);
    } else if (FStatus == svsPaused) {
        RunCommand(cmdContinue);
    }
    if (OnAfterSvcStart) {
        Fire([this] { OnAfterSvcStart(this); });
    }
}

void TSvcControler::RunCommand(int command) {
    try {
        // The constructor takes the command's turn, so the order of these calls is the order of
        // execution. The name must be set before start, as run reads it; the thread deletes
        // itself, so no pointer is kept.
        auto* thread = new TSvcThreadControler(this, command);
        thread->SetServiceName(FServiceName);
        thread->start();
    } catch (const std::exception& e) {
        ShowApplicationError(QString::fromUtf8(e.what()));
    }
}

}  // namespace comunits::services
