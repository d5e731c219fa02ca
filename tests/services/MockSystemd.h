// systemd's manager simulated on a private bus for one test: a dbus-daemon of its own that
// starts python3-dbusmock with our template at the first call, DBUS_SYSTEM_BUS_ADDRESS
// pointing at it while the object lives, and the template's control calls.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct sd_bus;

namespace kvrtest {

class MockSystemd {
public:
    MockSystemd();
    ~MockSystemd();
    MockSystemd(const MockSystemd&) = delete;
    MockSystemd& operator=(const MockSystemd&) = delete;

    // Settings are a JSON object of the template's AddService (tests/services/kvr_systemd.py).
    void AddService(const std::string& unit, const std::string& settingsJson = "{}");
    void SetService(const std::string& unit, const std::string& settingsJson);
    // One property of the unit as text ("active", "true", "90000000"), or "FileStateOnDisk".
    std::string Property(const std::string& unit, const std::string& name);
    void SetAccessDenied(bool denied);
    // AccessDenied for that method of the manager only; empty: for none.
    void Refuse(const std::string& method);
    // Ends the changes of the unit held by a delay below 0.
    void Finish(const std::string& unit);
    // A change asked of the manager: when (seconds of the mock's monotonic clock), which method,
    // for which unit.
    struct TChange {
        double At;
        std::string Method;
        std::string Unit;
    };
    std::vector<TChange> Changes();
    // A new daemon on the same address, as after a restart of the system bus: the units are
    // gone, connections to the old one are dropped.
    void RestartBus();
    // How often a method of the manager was called.
    int CallCount(const std::string& method);

    const std::string& address() const { return FAddress; }
    // What the daemon and the mock printed.
    std::string Log() const;

private:
    void Connect();
    void StopDaemon();
    std::string CallControl(const char* member, const char* types, const std::string& a,
                            const std::string& b = {});

    std::filesystem::path FFolder;
    std::string FAddress;
    std::string FFormerAddress;
    bool FHadAddress = false;
    pid_t FDaemon = -1;
    sd_bus* FBus = nullptr;
};

}  // namespace kvrtest
