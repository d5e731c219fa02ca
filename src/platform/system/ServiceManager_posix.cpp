#include "system/ServiceManager.h"

namespace platform {
namespace {

// Until the console controls systemd services, no exchange service counts as installed on a
// POSIX computer.
class NoServiceManager final : public ServiceManager {
public:
    std::string imagePath(const std::string&) const override { return {}; }
};

}  // namespace

std::unique_ptr<ServiceManager> makeServiceManager() {
    return std::make_unique<NoServiceManager>();
}

}  // namespace platform
