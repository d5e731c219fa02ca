// The registry the settings of older installations were kept in, under HKEY_LOCAL_MACHINE.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/registry/RegistryKey.h"

namespace platform {

class LegacyRegistry {
public:
    virtual ~LegacyRegistry() = default;
    // A key path below HKEY_LOCAL_MACHINE ("SOFTWARE\\KVR\\DBServer"). Null when the key does
    // not exist; nothing is created. Throws RegistryError when the registry cannot be read.
    virtual std::unique_ptr<RegistryKey> openForReading(std::string_view path) = 0;
    // Opens with full access, creating the key when it is missing; null when that is refused.
    virtual std::unique_ptr<RegistryKey> openOrCreate(std::string_view path) = 0;
    // Where the keys are read from, for messages: the hive, or the exported file.
    virtual std::string source() const { return "HKEY_LOCAL_MACHINE"; }
};

// Windows: the system registry. Elsewhere: the exported ".reg" file named by the deployment
// settings ("KvrExchange.ini" of the program folder, [REGISTRY] LegacyExport, relative to the
// program folder), or a registry without keys when none is named.
std::unique_ptr<LegacyRegistry> makeLegacyRegistry();

}  // namespace platform
