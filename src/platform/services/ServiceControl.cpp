/*
 * Carries a service change from request to result. The four change functions each hand a rule to
 * ChangeAndWait, which opens a connection on the current backend, sends the request, has the wait
 * window shown and polls until the target state or a stop condition. How the request is sent
 * depends on whether the backend answers at once or only when the change is done. The backend and
 * the presenter are shared by the process under one mutex; the wait step is atomic and read
 * without it.
 */
#include "platform/services/ServiceControl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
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

// Ends the wait of a window when the change is over, however the wait is left.
class TWaitEnding {
public:
    // The flag is shared, so a window may still read it after this object is gone.
    TWaitEnding() : FEnded(std::make_shared<std::atomic<bool>>(false)) {}
    ~TWaitEnding() { *FEnded = true; }
    TWaitEnding(const TWaitEnding&) = delete;
    TWaitEnding& operator=(const TWaitEnding&) = delete;
    TWaitEnd End() const { return FEnded; }

private:
    std::shared_ptr<std::atomic<bool>> FEnded;
};

// Sends a request whose answer comes when the change is done from a thread of its own, and
// shows the wait window meanwhile, as soon as the service reports the pending state: a
// refused request shows none. The polls are short, so that the window comes up while the
// change runs even when it takes less than a step of the wait.
bool SendAndShowWhilePending(TSvcConnection& service, const TWaitRule& rule, TSvcState& state,
                             const std::function<void()>& show) {
    // The lambda holds references, which stay valid because the future of std::async blocks in its
    // destructor until Send has returned, even if show throws.
    std::future<bool> answer =
        std::async(std::launch::async, [&service, &rule] { return service.Send(rule.Request); });
    const auto poll = std::chrono::milliseconds(std::min<std::uint32_t>(gWaitStep.load(), 100));
    bool shown = false;
    do {
        if (!shown && service.QueryState(state) && state.Status == rule.Shown) {
            show();
            shown = true;
        }
    } while (answer.wait_for(poll) != std::future_status::ready);
    // The fresh query lets the caller's loop start from the state after the change, not from the
    // last one polled.
    return answer.get() && service.QueryState(state);
}

bool ChangeAndWait(const std::string& machine, const std::string& serviceName, TSvcLabelSet labels,
                   const TWaitRule& rule) {
    const TSvcInfo info = QueryServiceInfo(machine, serviceName);
    TSvcBackend& backend = serviceBackend();
    std::unique_ptr<TSvcConnection> service = backend.Open(machine, serviceName, rule.Request);
    if (!service) {
        return false;
    }
    const TWaitEnding ending;
    const TWaitEnd end = backend.WaitHintKind() == TWaitHintKind::Timeout ? ending.End() : nullptr;
    TSvcState state;
    bool shown = false;
    const auto show = [&] {
        ShowServiceWait(info.DisplayName, state.WaitHint, rule.Shown, labels, end);
        shown = true;
    };
    if (backend.AnswersWhenDone(rule.Request)) {
        if (!SendAndShowWhilePending(*service, rule, state, show)) {
            return false;
        }
    } else if (!service->Send(rule.Request) || !service->QueryState(state)) {
        return false;
    }
    // Still unshown when Send answered at once or when no poll caught the pending state; a
    // successful request thus shows the window once.
    if (!shown) {
        show();
    }
    std::uint32_t elapsed = 0;
    // Leaving by a break does not mean failure: the last state read decides the result, so a
    // checkpoint that falls from 2 to 0 as the service reaches its target still returns true.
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
        // Counts only the sleeps, against the hint of the latest state: with steps of 1000 and a
        // steady hint of 2500 the wait ends after the third query, and a hint of 0 ends it after
        // the first.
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
                         TSvcRunType runType, std::string* reason) {
    std::string ignored;
    return serviceBackend().SetStartType(machine, serviceName, runType,
                                         reason != nullptr ? *reason : ignored);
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
                     TSvcLabelSet labels, TWaitEnd end) {
    // Copied under the lock and called outside it, so a presenter may itself call setWaitPresenter
    // without a deadlock.
    TWaitPresenter presenter;
    {
        const std::lock_guard<std::mutex> lock(gMutex);
        presenter = gPresenter;
    }
    if (presenter) {
        presenter(text, waitMs, status, labels, end);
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
        // Created on first use inside the lock, so threads arriving together get the same backend.
        if (!gBackend) {
            gBackend = makeServiceBackend();
        }
        backend = gBackend;
    }
    return *backend;
}

// After a null backend the next call of serviceBackend creates the platform's own again.
void setServiceBackend(std::shared_ptr<TSvcBackend> backend) {
    const std::lock_guard<std::mutex> lock(gMutex);
    gBackend = std::move(backend);
}

// The loop of ChangeAndWait reads the step anew each round, so a wait in progress follows the
// change.
void setWaitStep(std::uint32_t milliseconds) {
    gWaitStep = milliseconds;
}

}  // namespace platform::services
