// The service functions' backend on Linux: systemd's manager on the system bus, over sd-bus.
// Each thread talks over a connection of its own, opened on first use and reopened when the
// bus went away or DBUS_SYSTEM_BUS_ADDRESS names another bus.
#pragma once

#include <string>

#include "platform/services/ServiceBackend.h"

namespace platform::services {

// The systemd unit of a service name: lower case, ".service" added unless present. The
// Windows manager compares service names without regard to case; systemd's unit names are
// case-sensitive, so the units are installed under the lower-case name.
std::string SystemdUnitName(const std::string& service);

class TSystemdBackend final : public TSvcBackend {
public:
    TSvcInfo Query(const std::string& machine, const std::string& service) override;
    bool SetStartType(const std::string& machine, const std::string& service, TSvcRunType runType,
                      std::string& reason) override;
    std::unique_ptr<TSvcConnection> Open(const std::string& machine, const std::string& service,
                                         TSvcRequest request) override;
    // The wait hints are the unit's start and stop timeouts.
    TWaitHintKind WaitHintKind() const override { return TWaitHintKind::Timeout; }
    // FreezeUnit and ThawUnit reply when the unit is frozen or thawed.
    bool AnswersWhenDone(TSvcRequest request) const override {
        return request == TSvcRequest::Pause || request == TSvcRequest::Continue;
    }
};

}  // namespace platform::services
