// A watcher of one operating-system service: it polls the service every 100 ms, keeps its
// status, start type and accepted controls, shows them in an optional label and start-type
// list, enables the actions of its action set, and runs the service commands on worker
// threads so the user interface never waits for a service.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "comunits/services/uSvcActionSet.h"
#include "platform/services/ServiceTypes.h"

class QTimer;

namespace comunits::services {

class TSvcControler : public QObject {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject* sender)>;
    using TStatusAfterEvent =
        std::function<void(QObject* sender, platform::services::TSvcStatus status)>;

    // The commands of TSvcThreadControler.
    enum Command { cmdStart = 0, cmdStop = 1, cmdPause = 2, cmdRestart = 3, cmdContinue = 4 };

    // The polling timer runs from here on.
    explicit TSvcControler(QObject* parent = nullptr);
    ~TSvcControler() override;

    const QString& ServiceName() const { return FServiceName; }
    void SetServiceName(const QString& name);
    const QString& ExePath() const { return FExePath; }
    const QString& DisplayName() const { return FDisplayName; }
    bool RunTypeInLabel() const { return FRunTypeInLabel; }
    void SetRunTypeInLabel(bool value);
    platform::services::TSvcStatus Status() const { return FStatus; }
    platform::services::TSvcAccesses AccessTypes() const { return FAccessTypes; }
    platform::services::TSvcRunType RunType() const { return FRunType; }
    // A different start type is written to the service, then read back.
    void SetRunType(platform::services::TSvcRunType runType);
    QLabel* ServiceLabel() const { return FServiceLabel; }
    void SetServiceLabel(QLabel* label);
    TSvcActionSet* Actions() const { return FActions; }
    void SetActions(TSvcActionSet* actions);
    platform::services::TSvcLabelSet LabelSet() const { return FLabelSet; }
    void SetLabelSet(platform::services::TSvcLabelSet labels);
    QComboBox* ComboRunType() const { return FComboRunType; }
    void SetComboRunType(QComboBox* combo);

    // Events; the polling timer is stopped while one of them runs.
    TNotifyEvent OnBeforeStatusUpdate;
    TStatusAfterEvent OnAfterStatusUpdate;
    TNotifyEvent OnBeforeSvcStart;
    TNotifyEvent OnAfterSvcStart;

    void RefreshStatus();
    void UpdateLabel();
    void UpdateRunTypeCombo();
    void UpdateActions();
    // Starts a stopped service or continues a paused one.
    void StartSvc();
    void StopSvc() { RunCommand(cmdStop); }
    void PauseSvc() { RunCommand(cmdPause); }
    // Stop and start as one command: no other command runs between them.
    void RestartSvc() { RunCommand(cmdRestart); }
    // Returns at once; the command runs on its own thread after the commands before it.
    void RunCommand(int command);

    QTimer* Timer() const { return FTimer; }

private:
    // Runs an event with the polling timer stopped.
    void Fire(const std::function<void()>& event);
    QString StatusText() const;

    QString FServiceName;
    QString FExePath;
    QString FDisplayName;
    bool FRunTypeInLabel = false;
    platform::services::TSvcStatus FStatus = platform::services::svsNotInstalled;
    platform::services::TSvcAccesses FAccessTypes;
    platform::services::TSvcRunType FRunType = platform::services::srtDisabled;
    QPointer<QLabel> FServiceLabel;
    QPointer<TSvcActionSet> FActions;
    platform::services::TSvcLabelSet FLabelSet = platform::services::slsRussian;
    QPointer<QComboBox> FComboRunType;
    QTimer* FTimer;
};

}  // namespace comunits::services
