// On Linux the services are systemd units.
#include "services/ServiceControl.h"
#include "services/SystemdBackend.h"

namespace platform::services {

std::shared_ptr<TSvcBackend> makeServiceBackend() {
    return std::make_shared<TSystemdBackend>();
}

}  // namespace platform::services
