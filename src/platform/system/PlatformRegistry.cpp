/*
 * Hands out references to the services held in one function-local static registry; each accessor
 * fills its slot only when it is empty, so an object installed beforehand is used, while replacing
 * a slot later can leave earlier references dangling.
 */
#include "platform/system/PlatformRegistry.h"

namespace platform {

PlatformRegistry& platformRegistry() {
    static PlatformRegistry registry;
    return registry;
}

SystemInfo& systemInfo() {
    auto& registry = platformRegistry();
    if (!registry.systemInfo) {
        registry.systemInfo = makeSystemInfo();
    }
    return *registry.systemInfo;
}

}  // namespace platform

namespace platform {

ServiceManager& serviceManager() {
    auto& registry = platformRegistry();
    if (!registry.serviceManager) {
        registry.serviceManager = makeServiceManager();
    }
    return *registry.serviceManager;
}

}  // namespace platform

namespace platform {

LegacyRegistry& legacyRegistry() {
    auto& registry = platformRegistry();
    if (!registry.legacyRegistry) {
        registry.legacyRegistry = makeLegacyRegistry();
    }
    return *registry.legacyRegistry;
}

}  // namespace platform
