#include "platform/services/ServiceControl.h"
#include "platform/system/ServiceManager.h"

namespace platform {
namespace {

// Asks the service backend of the process, so a service counts as installed when its systemd
// unit exists.
class SystemdServiceManager final : public ServiceManager {
public:
    std::string imagePath(const std::string& serviceName) const override {
        return services::QueryServiceInfo({}, serviceName).ExePath;
    }
};

}  // namespace

std::unique_ptr<ServiceManager> makeServiceManager() {
    return std::make_unique<SystemdServiceManager>();
}

}  // namespace platform
