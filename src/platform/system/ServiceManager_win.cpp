// The image path of a service, read by the service backend: one reading of a service's
// configuration for the console.
#include "platform/services/ServiceControl.h"
#include "platform/system/ServiceManager.h"

namespace platform {
namespace {

class WindowsServiceManager final : public ServiceManager {
public:
    std::string imagePath(const std::string& serviceName) const override {
        return services::serviceBackend().Query({}, serviceName).ExePath;
    }
};

}  // namespace

std::unique_ptr<ServiceManager> makeServiceManager() {
    return std::make_unique<WindowsServiceManager>();
}

}  // namespace platform
