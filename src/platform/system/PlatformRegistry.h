// The process-wide registry of platform services. Start-up fills it with the real ones;
// tests put in their own before they build a window.
#pragma once

#include <memory>

#include "platform/registry/LegacyRegistry.h"
#include "platform/system/ServiceManager.h"
#include "platform/system/SystemInfo.h"

namespace platform {

struct PlatformRegistry {
    std::shared_ptr<SystemInfo> systemInfo;
    std::shared_ptr<ServiceManager> serviceManager;
    std::shared_ptr<LegacyRegistry> legacyRegistry;
};

// The registry of the process; a service not installed yet is made on first use.
PlatformRegistry& platformRegistry();
SystemInfo& systemInfo();
ServiceManager& serviceManager();
LegacyRegistry& legacyRegistry();

}  // namespace platform
