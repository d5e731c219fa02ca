// The service backend of Windows: the service control manager, opened for each call with
// only the rights that call needs, every handle closed before the call returns.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/encoding/WideText_win.h"
#include "platform/services/ServiceControl.h"

namespace platform::services {

namespace {

// A manager or service handle, closed when it goes out of scope.
class TScHandle {
public:
    explicit TScHandle(SC_HANDLE handle = nullptr) : FHandle(handle) {}
    // The source is left null, so its destructor closes nothing and the handle has one owner at a
    // time.
    TScHandle(TScHandle&& other) noexcept : FHandle(std::exchange(other.FHandle, nullptr)) {}
    // The swap hands the handle held so far to other, whose destructor closes it; in TScService
    // the target is still null, so the temporary has nothing left to close.
    TScHandle& operator=(TScHandle&& other) noexcept {
        std::swap(FHandle, other.FHandle);
        return *this;
    }
    TScHandle(const TScHandle&) = delete;
    TScHandle& operator=(const TScHandle&) = delete;
    ~TScHandle() {
        if (FHandle) {
            CloseServiceHandle(FHandle);
        }
    }
    SC_HANDLE get() const { return FHandle; }
    explicit operator bool() const { return FHandle != nullptr; }

private:
    SC_HANDLE FHandle;
};

// The manager of a machine and one of its services; both empty when either fails to open.
struct TScService {
    // Members are destroyed in reverse order, so the service handle is closed before the manager
    // handle it was opened through.
    TScHandle Manager;
    TScHandle Service;

    TScService(const std::string& machine, const std::string& service, DWORD managerAccess,
               DWORD serviceAccess) {
        // Kept in a variable because the call below takes a pointer into it; an empty machine is
        // passed as null, which means the local computer.
        const std::wstring wmachine = toWide(machine);
        Manager = TScHandle(
            OpenSCManagerW(machine.empty() ? nullptr : wmachine.c_str(), nullptr, managerAccess));
        if (Manager) {
            Service =
                TScHandle(OpenServiceW(Manager.get(), toWide(service).c_str(), serviceAccess));
        }
    }
    // Testing the service alone is enough, since it is opened only through a manager that opened.
    explicit operator bool() const { return static_cast<bool>(Service); }
};

// The configuration read into a buffer of 4096 bytes, enlarged as long as the manager asks
// for more; empty on failure.
std::vector<BYTE> ReadConfig(SC_HANDLE service) {
    // The structure points to strings that lie behind it in this same buffer, so a caller must
    // keep the buffer alive while reading them. A configuration of 5000 bytes fails the first call
    // with needed at 5000, and the second call fits.
    std::vector<BYTE> buffer(4096);
    for (;;) {
        DWORD needed = 0;
        if (QueryServiceConfigW(service, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data()),
                                static_cast<DWORD>(buffer.size()), &needed)) {
            return buffer;
        }
        // The size test ensures that each further round has a larger buffer; without it an answer
        // that asks for no more room would repeat forever.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) {
            return {};
        }
        buffer.resize(needed);
    }
}

TSvcState StateOf(const SERVICE_STATUS& status) {
    TSvcState state;
    // The cast holds because codes 1 to 7 match the enum, so 4 (running) becomes svsStarted; any
    // other code leaves the default svsNotInstalled.
    if (status.dwCurrentState >= svsStopped && status.dwCurrentState <= svsPaused) {
        state.Status = static_cast<TSvcStatus>(status.dwCurrentState);
    }
    state.CheckPoint = status.dwCheckPoint;
    state.WaitHint = status.dwWaitHint;
    return state;
}

// The right a request needs besides SERVICE_QUERY_STATUS, and the control it sends (none
// for a start).
struct TRequestCall {
    DWORD Right;
    DWORD Control;
};

// Open takes the right from here and Send the control, so the two stay matched. Pause and Continue
// share one right and differ only in the control.
TRequestCall CallFor(TSvcRequest request) {
    switch (request) {
        case TSvcRequest::Start:
            return {SERVICE_START, 0};
        case TSvcRequest::Stop:
            return {SERVICE_STOP, SERVICE_CONTROL_STOP};
        case TSvcRequest::Pause:
            return {SERVICE_PAUSE_CONTINUE, SERVICE_CONTROL_PAUSE};
        case TSvcRequest::Continue:
            return {SERVICE_PAUSE_CONTINUE, SERVICE_CONTROL_CONTINUE};
    }
    return {0, 0};
}

class TScmConnection final : public TSvcConnection {
public:
    explicit TScmConnection(TScService service) : FService(std::move(service)) {}

    // The handle carries only the right of the request given to Open, so another request is
    // refused unless it shares that right, as Pause and Continue do.
    bool Send(TSvcRequest request) override {
        if (request == TSvcRequest::Start) {
            return StartServiceW(FService.Service.get(), 0, nullptr) != FALSE;
        }
        SERVICE_STATUS status{};
        return ControlService(FService.Service.get(), CallFor(request).Control, &status) != FALSE;
    }

    bool QueryState(TSvcState& state) override {
        SERVICE_STATUS status{};
        if (!QueryServiceStatus(FService.Service.get(), &status)) {
            return false;
        }
        state = StateOf(status);
        return true;
    }

private:
    TScService FService;
};

class TScmBackend final : public TSvcBackend {
public:
    TSvcInfo Query(const std::string& machine, const std::string& serviceName) override {
        TSvcInfo info;
        const TScService service(machine, serviceName, SC_MANAGER_CONNECT,
                                 SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS);
        if (!service) {
            return info;
        }
        // Configuration and status are read independently: if one fails, its fields keep their
        // defaults and the other is still filled in.
        std::vector<BYTE> buffer = ReadConfig(service.Service.get());
        if (!buffer.empty()) {
            const auto* config = reinterpret_cast<const QUERY_SERVICE_CONFIGW*>(buffer.data());
            // dwStartType is unsigned, so this one bound covers the range 0 to 4 of TSvcRunType.
            if (config->dwStartType <= SERVICE_DISABLED) {
                info.RunType = static_cast<TSvcRunType>(config->dwStartType);
            }
            info.ExePath = fromWide(config->lpBinaryPathName);
            info.AccountName = fromWide(config->lpServiceStartName);
            info.DisplayName = fromWide(config->lpDisplayName);
        }
        SERVICE_STATUS status{};
        if (QueryServiceStatus(service.Service.get(), &status)) {
            info.Status = StateOf(status).Status;
            if (status.dwControlsAccepted & SERVICE_ACCEPT_STOP) {
                info.Accesses.include(scaStop);
            }
            if (status.dwControlsAccepted & SERVICE_ACCEPT_PAUSE_CONTINUE) {
                info.Accesses.include(scaPauseContinue);
            }
        }
        return info;
    }

    // SERVICE_NO_CHANGE and the null pointers leave the service type, error control, path, account
    // and display name as they are. The start type needs only a cast because TSvcRunType uses the
    // manager's codes.
    bool SetStartType(const std::string& machine, const std::string& serviceName,
                      TSvcRunType runType, std::string& reason) override {
        const TScService service(
            machine, serviceName, SC_MANAGER_ALL_ACCESS,
            SERVICE_QUERY_CONFIG | SERVICE_CHANGE_CONFIG | SERVICE_QUERY_STATUS);
        // One call changes the start type or nothing.
        if (service &&
            ChangeServiceConfigW(service.Service.get(), SERVICE_NO_CHANGE,
                                 static_cast<DWORD>(runType), SERVICE_NO_CHANGE, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr) != FALSE) {
            return true;
        }
        reason = "the service control manager answered error " + std::to_string(GetLastError());
        return false;
    }

    std::unique_ptr<TSvcConnection> Open(const std::string& machine, const std::string& serviceName,
                                         TSvcRequest request) override {
        TScService service(machine, serviceName, SC_MANAGER_CONNECT,
                           CallFor(request).Right | SERVICE_QUERY_STATUS);
        if (!service) {
            return nullptr;
        }
        // The move passes both handles to the connection, which closes them when it is destroyed;
        // the local object is left with nothing to close.
        return std::make_unique<TScmConnection>(std::move(service));
    }
};

}  // namespace

std::shared_ptr<TSvcBackend> makeServiceBackend() {
    return std::make_shared<TScmBackend>();
}

}  // namespace platform::services
