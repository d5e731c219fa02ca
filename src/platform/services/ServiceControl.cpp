#include "services/ServiceControl.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform::services {

namespace {

std::mutex gMutex;
std::shared_ptr<TSvcBackend> gBackend;
TWaitPresenter gPresenter;
std::atomic<std::uint32_t> gWaitStep{1000};

struct TWaitRule {
    TSvcRequest Request;
    TSvcStatus Shown;   // the pending state the wait window names
    TSvcStatus Target;  // the state the wait ends in
};

bool ChangeAndWait(const std::string& machine, const std::string& serviceName, TSvcLabelSet labels,
                   const TWaitRule& rule) {
    const TSvcInfo info = QueryServiceInfo(machine, serviceName);
    std::unique_ptr<TSvcConnection> service =
        serviceBackend().Open(machine, serviceName, rule.Request);
    if (!service) {
        return false;
    }
    TSvcState state;
    if (!service->Send(rule.Request) || !service->QueryState(state)) {
        return false;
    }
    ShowServiceWait(info.DisplayName, state.WaitHint, rule.Shown, labels);
    std::uint32_t elapsed = 0;
    while (state.Status != rule.Target) {
        const std::uint32_t step = gWaitStep.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
        const std::uint32_t checkPoint = state.CheckPoint;
        TSvcState next;
        if (!service->QueryState(next)) {
            break;
        }
        state = next;
        if (state.CheckPoint < checkPoint) {
            break;
        }
        elapsed += step;
        if (elapsed >= state.WaitHint) {
            break;
        }
    }
    return state.Status == rule.Target;
}

}  // namespace

TSvcInfo QueryServiceInfo(const std::string& machine, const std::string& serviceName) {
    return serviceBackend().Query(machine, serviceName);
}

bool SetServiceStartType(const std::string& machine, const std::string& serviceName,
                         TSvcRunType runType) {
    return serviceBackend().SetStartType(machine, serviceName, runType);
}

bool StartServiceAndWait(const std::string& machine, const std::string& serviceName,
                         TSvcLabelSet labels) {
    return ChangeAndWait(machine, serviceName, labels,
                         {TSvcRequest::Start, svsStartPending, svsStarted});
}

bool StopServiceAndWait(const std::string& machine, const std::string& serviceName,
                        TSvcLabelSet labels) {
    return ChangeAndWait(machine, serviceName, labels,
                         {TSvcRequest::Stop, svsStopPending, svsStopped});
}

bool PauseServiceAndWait(const std::string& machine, const std::string& serviceName,
                         TSvcLabelSet labels) {
    return ChangeAndWait(machine, serviceName, labels,
                         {TSvcRequest::Pause, svsPausePending, svsPaused});
}

bool ContinueServiceAndWait(const std::string& machine, const std::string& serviceName,
                            TSvcLabelSet labels) {
    return ChangeAndWait(machine, serviceName, labels,
                         {TSvcRequest::Continue, svsContinuePending, svsStarted});
}

void ShowServiceWait(const std::string& text, std::uint32_t waitMs, TSvcStatus status,
                     TSvcLabelSet labels) {
    TWaitPresenter presenter;
    {
        const std::lock_guard<std::mutex> lock(gMutex);
        presenter = gPresenter;
    }
    if (presenter) {
        presenter(text, waitMs, status, labels);
    }
}

void setWaitPresenter(TWaitPresenter presenter) {
    const std::lock_guard<std::mutex> lock(gMutex);
    gPresenter = std::move(presenter);
}

TSvcBackend& serviceBackend() {
    std::shared_ptr<TSvcBackend> backend;
    {
        const std::lock_guard<std::mutex> lock(gMutex);
        if (!gBackend) {
            gBackend = makeServiceBackend();
        }
        backend = gBackend;
    }
    return *backend;
}

void setServiceBackend(std::shared_ptr<TSvcBackend> backend) {
    const std::lock_guard<std::mutex> lock(gMutex);
    gBackend = std::move(backend);
}

void setWaitStep(std::uint32_t milliseconds) {
    gWaitStep = milliseconds;
}

}  // namespace platform::services
