// What the console knows of an operating-system service: its state, start type, accepted
// controls and configuration, and the fixed texts of states and start types in two languages.
#pragma once

#include <cstdint>
#include <string>

namespace platform::services {

// Values 1 to 7 are the Windows service control manager's current-state codes.
enum TSvcStatus : int {
    svsNotInstalled = 0,
    svsStopped = 1,
    svsStartPending = 2,
    svsStopPending = 3,
    svsStarted = 4,
    svsContinuePending = 5,
    svsPausePending = 6,
    svsPaused = 7,
};

// The manager's start-type codes.
enum TSvcRunType : int {
    srtBoot = 0,
    srtSystem = 1,
    srtAuto = 2,
    srtManual = 3,
    srtDisabled = 4,
};

enum TSvcAccess : int { scaStop = 0, scaPauseContinue = 1, scaShutdown = 2 };

// A set of TSvcAccess.
class TSvcAccesses {
public:
    TSvcAccesses() = default;
    TSvcAccesses(std::initializer_list<TSvcAccess> accesses) {
        for (TSvcAccess access : accesses) {
            include(access);
        }
    }
    void include(TSvcAccess access) { FBits |= 1u << access; }
    bool contains(TSvcAccess access) const { return (FBits & (1u << access)) != 0; }
    bool operator==(const TSvcAccesses&) const = default;

private:
    std::uint8_t FBits = 0;
};

enum TSvcLabelSet : int { slsRussian = 0, slsEnglish = 1 };

struct TSvcInfo {
    TSvcRunType RunType = srtDisabled;
    TSvcStatus Status = svsNotInstalled;
    TSvcAccesses Accesses;
    std::string ExePath;      // UTF-8
    std::string DisplayName;  // UTF-8
    std::string AccountName;  // UTF-8
};

// The texts of a state and of a start type in a label set, UTF-8.
const char* StatusText(TSvcLabelSet labels, TSvcStatus status);
const char* RunTypeText(TSvcLabelSet labels, TSvcRunType runType);

}  // namespace platform::services
