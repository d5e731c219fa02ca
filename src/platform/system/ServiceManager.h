// The operating system's service manager, as far as the console asks it.
#pragma once

#include <memory>
#include <string>

namespace platform {

class ServiceManager {
public:
    virtual ~ServiceManager() = default;
    // The binary path of an installed service; empty when the service is not installed or
    // its configuration cannot be read. Never fails.
    virtual std::string imagePath(const std::string& serviceName) const = 0;
};

// The service manager of this computer.
std::unique_ptr<ServiceManager> makeServiceManager();

}  // namespace platform
