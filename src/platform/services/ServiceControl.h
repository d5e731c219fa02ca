// The service functions: query a service, change its start type, and start, stop, pause or
// continue it, each waiting (on the calling thread, in steps of a second) until the service
// reaches its target state, its wait hint runs out or it stops reporting progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/ServiceBackend.h"

namespace platform::services {

TSvcInfo QueryServiceInfo(const std::string& machine, const std::string& serviceName);
// All or nothing: when the manager refuses a step of the change, the steps made are undone.
// On failure reason, when given, tells why.
bool SetServiceStartType(const std::string& machine, const std::string& serviceName,
                         TSvcRunType runType, std::string* reason = nullptr);
// True when the service ends in the target state: running, stopped, paused, running.
bool StartServiceAndWait(const std::string& machine, const std::string& serviceName,
                         TSvcLabelSet labels);
bool StopServiceAndWait(const std::string& machine, const std::string& serviceName,
                        TSvcLabelSet labels);
bool PauseServiceAndWait(const std::string& machine, const std::string& serviceName,
                         TSvcLabelSet labels);
bool ContinueServiceAndWait(const std::string& machine, const std::string& serviceName,
                            TSvcLabelSet labels);

// Set once the change a wait window shows has ended: the target state reached, the change
// failed or its time ran out. A window given one closes then; a window given none stays up
// until its bar is full (the wait hint is the service's estimate).
using TWaitEnd = std::shared_ptr<const std::atomic<bool>>;

// Shows the wait window for a change in progress and returns at once. The window belongs to
// the user interface, which installs how it is shown (setWaitPresenter); without one nothing
// is shown.
void ShowServiceWait(const std::string& text, std::uint32_t waitMs, TSvcStatus status,
                     TSvcLabelSet labels, TWaitEnd end = nullptr);
using TWaitPresenter =
    std::function<void(const std::string& text, std::uint32_t waitMs, TSvcStatus status,
                       TSvcLabelSet labels, const TWaitEnd& end)>;
void setWaitPresenter(TWaitPresenter presenter);

// The backend of the process (the platform's own unless one was installed) and its
// replacement; tests install their own.
TSvcBackend& serviceBackend();
void setServiceBackend(std::shared_ptr<TSvcBackend> backend);
// The platform's own backend: systemd on Linux, the service control manager on Windows.
std::shared_ptr<TSvcBackend> makeServiceBackend();

// The pause between two status queries while waiting, one second unless a test shortens it.
void setWaitStep(std::uint32_t milliseconds);

}  // namespace platform::services
