// The service manager of an operating system, as the service functions use it: the Windows
// service control manager, or systemd on Linux. Each thread may use a backend at once; a
// backend that needs a connection per thread keeps one per thread itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/ServiceTypes.h"

namespace platform::services {

enum class TSvcRequest { Start, Stop, Pause, Continue };

// What a wait hint says. The Windows manager passes on the service's own estimate of how long
// the change takes; systemd reports how long it lets the change take before it gives up.
enum class TWaitHintKind { Estimate, Timeout };

// A service's state as a status query reports it.
struct TSvcState {
    TSvcStatus Status = svsNotInstalled;
    // Progress of a pending change; a lower value than before means no progress is reported.
    std::uint32_t CheckPoint = 0;
    // How long the pending change may take, in milliseconds.
    std::uint32_t WaitHint = 0;
};

// One service opened for one request: the manager's and the service's handles on Windows.
// Everything it holds is released when it is destroyed.
class TSvcConnection {
public:
    virtual ~TSvcConnection() = default;
    // Sends the request; false when the manager refuses it or the call fails.
    virtual bool Send(TSvcRequest request) = 0;
    // The service's state now; false when the query fails.
    virtual bool QueryState(TSvcState& state) = 0;
};

class TSvcBackend {
public:
    virtual ~TSvcBackend() = default;
    // machine empty: this computer. A service that cannot be opened or read answers the
    // defaults of TSvcInfo (not installed).
    virtual TSvcInfo Query(const std::string& machine, const std::string& service) = 0;
    // Only the start type changes; false without the right or on any failure, leaving the
    // start type as it was, with the reason.
    virtual bool SetStartType(const std::string& machine, const std::string& service,
                              TSvcRunType runType, std::string& reason) = 0;
    // The service opened with the rights the request needs; null when it cannot be opened.
    virtual std::unique_ptr<TSvcConnection> Open(const std::string& machine,
                                                 const std::string& service,
                                                 TSvcRequest request) = 0;
    // An estimate keeps the wait window up for the hint; a timeout only bounds the wait, and
    // the window closes when the change ends.
    virtual TWaitHintKind WaitHintKind() const { return TWaitHintKind::Estimate; }
    // True when Send of the request answers only once the change is done rather than once
    // it is under way. The service functions then send it from a thread of their own and
    // query the state meanwhile, so QueryState must work while Send runs.
    virtual bool AnswersWhenDone(TSvcRequest) const { return false; }
};

}  // namespace platform::services
