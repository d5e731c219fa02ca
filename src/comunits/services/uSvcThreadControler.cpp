#include "comunits/services/uSvcThreadControler.h"

#include "comunits/services/uSvcControler.h"
#include "comunits/uProcessObjects.h"
#include "services/ServiceControl.h"

namespace comunits::services {

using namespace platform::services;

namespace {

constexpr unsigned long kRestartPauseMs = 500;

std::atomic<int> gRunning{0};

std::mutex& CommandLock() {
    static std::mutex own;
    return ProcessObjects::exists() ? ProcessObjects::instance().serviceCommandLock() : own;
}

}  // namespace

TSvcThreadControler::TSvcThreadControler(TSvcControler* controler, int command)
    : FCommand(command), FLabelSet(controler->LabelSet()), FCommandLock(CommandLock()) {
    ++gRunning;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TSvcThreadControler::~TSvcThreadControler() {
    --gRunning;
}

int TSvcThreadControler::Running() {
    return gRunning.load();
}

void TSvcThreadControler::run() {
    const std::lock_guard<std::mutex> lock(FCommandLock);
    const std::string machine;
    switch (FCommand) {
        case TSvcControler::cmdStart:
            StartServiceAndWait(machine, FServiceName, FLabelSet);
            break;
        case TSvcControler::cmdStop:
            StopServiceAndWait(machine, FServiceName, FLabelSet);
            break;
        case TSvcControler::cmdPause:
            PauseServiceAndWait(machine, FServiceName, FLabelSet);
            break;
        case TSvcControler::cmdRestart:
            StopServiceAndWait(machine, FServiceName, FLabelSet);
            QThread::msleep(kRestartPauseMs);
            StartServiceAndWait(machine, FServiceName, FLabelSet);
            break;
        case TSvcControler::cmdContinue:
            ContinueServiceAndWait(machine, FServiceName, FLabelSet);
            break;
        default:
            break;
    }
}

}  // namespace comunits::services
