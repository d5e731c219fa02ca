// On Linux the services are systemd units.
#include "platform/services/ServiceControl.h"
#include "platform/services/SystemdBackend.h"

namespace platform::services {

std::shared_ptr<TSvcBackend> makeServiceBackend() {
    return std::make_shared<TSystemdBackend>();
}

}  // namespace platform::services
