#include "platform/services/SystemdBackend.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

namespace platform::services {

namespace {

constexpr const char* kDestination = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
constexpr const char* kUnit = "org.freedesktop.systemd1.Unit";
constexpr const char* kService = "org.freedesktop.systemd1.Service";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// Reads answer at once; a change may wait while the operator authorises it in a polkit agent.
constexpr std::uint64_t kReadTimeoutUs = 10'000'000;
constexpr std::uint64_t kChangeTimeoutUs = 300'000'000;
// A start or stop timeout of "infinity" waits as long as the manager's default timeout.
constexpr std::uint64_t kDefaultTimeoutUs = 90'000'000;

// sd-bus connections are not thread-safe: one per thread.
class TThreadBus {
public:
    ~TThreadBus() { Close(); }
    TThreadBus() = default;
    TThreadBus(const TThreadBus&) = delete;
    TThreadBus& operator=(const TThreadBus&) = delete;

    sd_bus* Get() {
        const char* env = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
        const std::string address = env != nullptr ? env : "";
        if (FBus != nullptr && (address != FAddress || sd_bus_is_open(FBus) <= 0)) {
            Close();
        }
        if (FBus == nullptr) {
            sd_bus* bus = nullptr;
            if (sd_bus_open_system(&bus) < 0) {
                return nullptr;
            }
            FBus = bus;
            FAddress = address;
        }
        return FBus;
    }

    void Close() {
        if (FBus != nullptr) {
            sd_bus_flush_close_unref(FBus);
            FBus = nullptr;
        }
    }

private:
    sd_bus* FBus = nullptr;
    std::string FAddress;
};

thread_local TThreadBus tBus;

struct TReply {
    TReply() = default;
    TReply(const TReply&) = delete;
    TReply& operator=(const TReply&) = delete;
    ~TReply() {
        sd_bus_message_unref(Message);
        sd_bus_error_free(&Error);
    }
    sd_bus_message* Message = nullptr;
    sd_bus_error Error = SD_BUS_ERROR_NULL;
};

enum class TAuth { None, Interactive };

template <typename... Args>
int CallOnce(sd_bus* bus, TReply& reply, const char* path, const char* interface,
             const char* member, TAuth auth, const char* types, Args... args) {
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(bus, &call, kDestination, path, interface, member);
    if (r >= 0 && auth == TAuth::Interactive) {
        r = sd_bus_message_set_allow_interactive_authorization(call, 1);
    }
    if constexpr (sizeof...(Args) > 0) {
        if (r >= 0) {
            r = sd_bus_message_append(call, types, args...);
        }
    }
    if (r >= 0) {
        r = sd_bus_call(bus, call, auth == TAuth::Interactive ? kChangeTimeoutUs : kReadTimeoutUs,
                        &reply.Error, &reply.Message);
    }
    sd_bus_message_unref(call);
    return r;
}

// One method call of systemd. A read on a connection the bus dropped is made again once on a
// new one; a change is not, since it may have reached the manager before the drop.
template <typename... Args>
bool Call(TReply& reply, const char* path, const char* interface, const char* member, TAuth auth,
          const char* types = nullptr, Args... args) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        sd_bus* bus = tBus.Get();
        if (bus == nullptr) {
            return false;
        }
        const int r = CallOnce(bus, reply, path, interface, member, auth, types, args...);
        if (r >= 0) {
            return true;
        }
        const bool dropped = r == -ECONNRESET || r == -ENOTCONN || r == -EPIPE;
        if (dropped) {
            tBus.Close();
        }
        if (!dropped || auth == TAuth::Interactive) {
            return false;
        }
        sd_bus_error_free(&reply.Error);
    }
    return false;
}

// A change of the manager's: polkit may ask the operator for a password. A refusal is told
// by the manager's error name, as polkit and the bus policy answer it.
template <typename... Args>
bool Change(std::string& reason, const char* member, const char* types, Args... args) {
    TReply reply;
    if (Call(reply, kManagerPath, kManager, member, TAuth::Interactive, types, args...)) {
        return true;
    }
    reason = std::string(member) + ": " +
             (reply.Error.name != nullptr ? reply.Error.name : "the call failed");
    if (reply.Error.message != nullptr) {
        reason += std::string(" (") + reply.Error.message + ")";
    }
    return false;
}

template <typename... Args>
bool Change(const char* member, const char* types, Args... args) {
    std::string ignored;
    return Change(ignored, member, types, args...);
}

enum class TFileChange { Enable, Disable, Mask, Unmask };

bool ChangeFiles(TFileChange change, const std::string& unit, std::string& reason) {
    const char* name = unit.c_str();
    switch (change) {
        case TFileChange::Enable:
            return Change(reason, "EnableUnitFiles", "asbb", 1, name, 0, 0);
        case TFileChange::Disable:
            return Change(reason, "DisableUnitFiles", "asb", 1, name, 0);
        case TFileChange::Mask:
            return Change(reason, "MaskUnitFiles", "asbb", 1, name, 0, 0);
        case TFileChange::Unmask:
            return Change(reason, "UnmaskUnitFiles", "asb", 1, name, 0);
    }
    return false;
}

bool Changes(TFileChange change, TSvcRunType runType) {
    switch (change) {
        case TFileChange::Enable:
            return runType != srtAuto;
        case TFileChange::Disable:
            return runType == srtAuto;
        case TFileChange::Mask:
            return runType != srtDisabled;
        case TFileChange::Unmask:
            break;
    }
    return runType == srtDisabled;
}

TFileChange Undoing(TFileChange change) {
    switch (change) {
        case TFileChange::Enable:
            return TFileChange::Disable;
        case TFileChange::Disable:
            return TFileChange::Enable;
        case TFileChange::Mask:
            return TFileChange::Unmask;
        case TFileChange::Unmask:
            break;
    }
    return TFileChange::Mask;
}

bool LoadUnit(const std::string& unit, std::string& path) {
    TReply reply;
    const char* object = nullptr;
    if (!Call(reply, kManagerPath, kManager, "LoadUnit", TAuth::None, "s", unit.c_str()) ||
        sd_bus_message_read(reply.Message, "o", &object) < 0) {
        return false;
    }
    path = object;
    return true;
}

// What the console reads of a unit's Unit interface.
struct TUnitState {
    std::string LoadState;
    std::string ActiveState;
    std::string FreezerState;
    std::string UnitFileState;
    std::string Description;
    bool CanStop = false;
    bool CanFreeze = false;
    std::uint32_t JobId = 0;  // a job queued or running for the unit
};

int ReadString(sd_bus_message* m, std::string& value) {
    const char* text = nullptr;
    const int r = sd_bus_message_read(m, "v", "s", &text);
    if (r >= 0) {
        value = text;
    }
    return r;
}

int ReadBool(sd_bus_message* m, bool& value) {
    int flag = 0;
    const int r = sd_bus_message_read(m, "v", "b", &flag);
    value = flag != 0;
    return r;
}

int ReadJob(sd_bus_message* m, std::uint32_t& id) {
    const char* job = nullptr;
    return sd_bus_message_read(m, "v", "(uo)", &id, &job);
}

// All of the Unit interface in one call; a property of an unexpected type fails the read.
bool ReadUnit(const std::string& path, TUnitState& unit) {
    TReply reply;
    if (!Call(reply, path.c_str(), kProperties, "GetAll", TAuth::None, "s", kUnit)) {
        return false;
    }
    sd_bus_message* m = reply.Message;
    if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) {
        return false;
    }
    int r = 0;
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* name = nullptr;
        if (sd_bus_message_read(m, "s", &name) < 0) {
            return false;
        }
        const std::string_view key(name);
        if (key == "LoadState") {
            r = ReadString(m, unit.LoadState);
        } else if (key == "ActiveState") {
            r = ReadString(m, unit.ActiveState);
        } else if (key == "FreezerState") {
            r = ReadString(m, unit.FreezerState);
        } else if (key == "UnitFileState") {
            r = ReadString(m, unit.UnitFileState);
        } else if (key == "Description") {
            r = ReadString(m, unit.Description);
        } else if (key == "CanStop") {
            r = ReadBool(m, unit.CanStop);
        } else if (key == "CanFreeze") {
            r = ReadBool(m, unit.CanFreeze);
        } else if (key == "Job") {
            r = ReadJob(m, unit.JobId);
        } else {
            r = sd_bus_message_skip(m, "v");
        }
        if (r < 0 || sd_bus_message_exit_container(m) < 0) {
            return false;
        }
    }
    return r >= 0;
}

TSvcStatus StatusOf(const TUnitState& unit) {
    if (unit.LoadState.empty() || unit.LoadState == "not-found") {
        return svsNotInstalled;
    }
    const std::string& active = unit.ActiveState;
    if (active == "activating") {
        return svsStartPending;
    }
    if (active == "deactivating") {
        return svsStopPending;
    }
    if (active != "active" && active != "reloading" && active != "refreshing") {
        return svsStopped;  // inactive, failed, maintenance
    }
    if (unit.FreezerState == "freezing") {
        return svsPausePending;
    }
    if (unit.FreezerState == "frozen") {
        return svsPaused;
    }
    if (unit.FreezerState == "thawing") {
        return svsContinuePending;
    }
    return svsStarted;
}

TSvcRunType RunTypeOf(std::string_view fileState) {
    if (fileState == "enabled" || fileState == "enabled-runtime" || fileState == "generated" ||
        fileState == "alias") {
        return srtAuto;
    }
    if (fileState == "masked" || fileState == "masked-runtime") {
        return srtDisabled;
    }
    return srtManual;  // disabled, static, indirect, linked, transient, ...
}

// The unit file's state on disk; the Unit property is only refreshed by a reload.
std::string FileState(const std::string& unit) {
    TReply reply;
    const char* state = nullptr;
    if (!Call(reply, kManagerPath, kManager, "GetUnitFileState", TAuth::None, "s", unit.c_str()) ||
        sd_bus_message_read(reply.Message, "s", &state) < 0) {
        return {};
    }
    return state;
}

bool GetServiceProperty(TReply& reply, const std::string& path, const char* name) {
    return Call(reply, path.c_str(), kProperties, "Get", TAuth::None, "ss", kService, name);
}

std::string ServiceString(const std::string& path, const char* name) {
    TReply reply;
    const char* text = nullptr;
    if (!GetServiceProperty(reply, path, name) ||
        sd_bus_message_read(reply.Message, "v", "s", &text) < 0) {
        return {};
    }
    return text;
}

// The program of the first ExecStart line.
std::string ExecPath(const std::string& path) {
    TReply reply;
    if (!GetServiceProperty(reply, path, "ExecStart")) {
        return {};
    }
    sd_bus_message* m = reply.Message;
    const char* program = nullptr;
    if (sd_bus_message_enter_container(m, 'v', "a(sasbttttuii)") <= 0 ||
        sd_bus_message_enter_container(m, 'a', "(sasbttttuii)") <= 0 ||
        sd_bus_message_enter_container(m, 'r', "sasbttttuii") <= 0 ||
        sd_bus_message_read(m, "s", &program) < 0) {
        return {};
    }
    return program;
}

std::uint32_t WaitHintMs(const std::string& path, const char* timeout) {
    TReply reply;
    std::uint64_t usec = kDefaultTimeoutUs;
    if (GetServiceProperty(reply, path, timeout) &&
        sd_bus_message_read(reply.Message, "v", "t", &usec) >= 0 &&
        usec == std::numeric_limits<std::uint64_t>::max()) {
        usec = kDefaultTimeoutUs;
    }
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(usec / 1000, std::numeric_limits<std::uint32_t>::max()));
}

// The unit of an installed service on this computer.
bool FindUnit(const std::string& machine, const std::string& service, std::string& unit,
              std::string& path, TUnitState& state) {
    unit = SystemdUnitName(service);
    return machine.empty() && !service.empty() && LoadUnit(unit, path) && ReadUnit(path, state) &&
           StatusOf(state) != svsNotInstalled;
}

class TSystemdConnection final : public TSvcConnection {
public:
    TSystemdConnection(std::string unit, std::string path, TSvcRequest request)
        : FUnit(std::move(unit)), FPath(std::move(path)), FRequest(request) {}

    // Start and stop return once the job is queued; freeze and thaw once they are done.
    bool Send(TSvcRequest request) override {
        switch (request) {
            case TSvcRequest::Start:
                return Change("StartUnit", "ss", FUnit.c_str(), "replace");
            case TSvcRequest::Stop:
                return Change("StopUnit", "ss", FUnit.c_str(), "replace");
            case TSvcRequest::Pause:
                return Change("FreezeUnit", "s", FUnit.c_str());
            case TSvcRequest::Continue:
                return Change("ThawUnit", "s", FUnit.c_str());
        }
        return false;
    }

    // A job still queued counts as the pending state of the request sent. Only a pending
    // state has a wait hint (the unit's timeout), as a service reports it to the Windows
    // manager: a service that failed to start is stopped and ends the wait at once.
    bool QueryState(TSvcState& state) override {
        TUnitState unit;
        if (!ReadUnit(FPath, unit)) {
            return false;
        }
        TSvcStatus status = StatusOf(unit);
        if (unit.JobId != 0 && status == svsStopped && FRequest == TSvcRequest::Start) {
            status = svsStartPending;
        } else if (unit.JobId != 0 && status == svsStarted && FRequest == TSvcRequest::Stop) {
            status = svsStopPending;
        }
        state.Status = status;
        state.CheckPoint = 0;
        switch (status) {
            case svsStartPending:
            case svsContinuePending:
                state.WaitHint = WaitHintMs(FPath, "TimeoutStartUSec");
                break;
            case svsStopPending:
            case svsPausePending:
                state.WaitHint = WaitHintMs(FPath, "TimeoutStopUSec");
                break;
            default:
                state.WaitHint = 0;
        }
        return true;
    }

private:
    std::string FUnit;
    std::string FPath;
    TSvcRequest FRequest;
};

}  // namespace

std::string SystemdUnitName(const std::string& service) {
    std::string unit = service;
    std::transform(unit.begin(), unit.end(), unit.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    constexpr std::string_view kSuffix = ".service";
    if (unit.size() < kSuffix.size() ||
        unit.compare(unit.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
        unit += kSuffix;
    }
    return unit;
}

TSvcInfo TSystemdBackend::Query(const std::string& machine, const std::string& service) {
    TSvcInfo info;
    std::string unit;
    std::string path;
    TUnitState state;
    if (!FindUnit(machine, service, unit, path, state)) {
        return info;
    }
    info.Status = StatusOf(state);
    const std::string fileState = FileState(unit);
    info.RunType = RunTypeOf(fileState.empty() ? state.UnitFileState : fileState);
    if (state.CanStop) {
        info.Accesses.include(scaStop);
    }
    if (state.CanFreeze) {
        info.Accesses.include(scaPauseContinue);
    }
    info.DisplayName = state.Description;
    info.ExePath = ExecPath(path);
    info.AccountName = ServiceString(path, "User");
    if (info.AccountName.empty()) {
        info.AccountName = "root";
    }
    return info;
}

// The unit files change on disk, then the reload makes the manager take them in. Each step
// changes the files (masked units are unmasked first, enabled ones disabled before masking);
// when one is refused, or the files do not end in the start type asked for, the steps made
// are undone in reverse order before anything is reloaded, so the manager never sees a half
// change.
bool TSystemdBackend::SetStartType(const std::string& machine, const std::string& service,
                                   TSvcRunType runType, std::string& reason) {
    std::string unit;
    std::string path;
    TUnitState state;
    if (runType != srtAuto && runType != srtManual && runType != srtDisabled) {
        reason = "systemd has no boot or system start type";
        return false;
    }
    if (!FindUnit(machine, service, unit, path, state)) {
        reason = "the unit is not installed";
        return false;
    }
    std::string before = FileState(unit);
    if (before.empty()) {
        before = state.UnitFileState;
    }
    const TSvcRunType current = RunTypeOf(before);
    if (runType == current) {
        return true;
    }
    if (runType == srtAuto && before == "static") {
        reason = "the unit file has no [Install] section: it starts only as another unit needs it";
        return false;
    }
    // Unmasking gives back whatever links the unit had, masking keeps them: the links are
    // set after an unmask and removed before a mask.
    using TSteps = std::array<TFileChange, 2>;
    const TSteps steps = runType == srtAuto     ? TSteps{TFileChange::Unmask, TFileChange::Enable}
                         : runType == srtManual ? TSteps{TFileChange::Unmask, TFileChange::Disable}
                                                : TSteps{TFileChange::Disable, TFileChange::Mask};
    std::vector<TFileChange> made;
    bool done = true;
    for (TFileChange step : steps) {
        // A step that would change nothing is left out: undoing it would change something.
        if (!Changes(step, RunTypeOf(FileState(unit)))) {
            continue;
        }
        if (!ChangeFiles(step, unit, reason)) {
            done = false;
            break;
        }
        made.push_back(step);
    }
    if (const std::string after = FileState(unit); done && RunTypeOf(after) != runType) {
        reason = "the unit file stays " + after;
        done = false;
    }
    if (done && Change(reason, "Reload", nullptr)) {
        return true;
    }
    std::string ignored;
    for (auto step = made.rbegin(); step != made.rend(); ++step) {
        ChangeFiles(Undoing(*step), unit, ignored);
    }
    return false;
}

std::unique_ptr<TSvcConnection> TSystemdBackend::Open(const std::string& machine,
                                                      const std::string& service,
                                                      TSvcRequest request) {
    std::string unit;
    std::string path;
    TUnitState state;
    if (!FindUnit(machine, service, unit, path, state)) {
        return nullptr;
    }
    return std::make_unique<TSystemdConnection>(unit, path, request);
}

}  // namespace platform::services
