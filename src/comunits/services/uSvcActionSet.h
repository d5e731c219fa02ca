// The start, restart, stop and pause actions of one service, enabled from the state its
// controller knows and wired to the controller's commands.
#pragma once

#include <QAction>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace comunits::services {

class TSvcControler;

class TSvcActionSet : public QObject {
    Q_OBJECT

public:
    // A sibling controller without an action set takes this one.
    explicit TSvcActionSet(QObject* parent = nullptr);

    QAction* Start() const { return FStart.Action; }
    QAction* Restart() const { return FRestart.Action; }
    QAction* Stop() const { return FStop.Action; }
    QAction* Pause() const { return FPause.Action; }
    // An action given is disabled until the controller's next refresh; a destroyed one is
    // forgotten.
    void SetStart(QAction* action) { Assign(FStart, action); }
    void SetRestart(QAction* action) { Assign(FRestart, action); }
    void SetStop(QAction* action) { Assign(FStop, action); }
    void SetPause(QAction* action) { Assign(FPause, action); }

    TSvcControler* Controler() const;
    // Set by the controller when it takes this set as its Actions.
    void SetControler(TSvcControler* controler);

    // Enables the actions from the controller's state and wires them to its commands;
    // nothing without a controller.
    void UpdateActions();

private:
    struct TSlot {
        QPointer<QAction> Action;
        QMetaObject::Connection Wire;
        QPointer<TSvcControler> WiredTo;
    };
    void Assign(TSlot& slot, QAction* action);
    void Wire(TSlot& slot, void (TSvcControler::*command)());

    TSlot FStart;
    TSlot FRestart;
    TSlot FStop;
    TSlot FPause;
    QPointer<TSvcControler> FControler;
};

}  // namespace comunits::services
