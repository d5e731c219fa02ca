/*
 * Chooses the export the deployment settings name, taken through inProgramFolder(); with an empty
 * name the registry gets no file, so its find() returns null for each path.
 */
#include "platform/ini/IniFile.h"
#include "platform/registry/ExportedRegistry.h"
#include "platform/system/ProgramFolder.h"

namespace platform {

std::unique_ptr<LegacyRegistry> makeLegacyRegistry() {
    const IniFile settings(inProgramFolder(kDeploymentSettingsFile));
    const std::string named = settings.readString("REGISTRY", "LegacyExport", "");
    if (named.empty()) {
        return std::make_unique<ExportedRegistry>(std::nullopt);
    }
    return std::make_unique<ExportedRegistry>(inProgramFolder(std::filesystem::path(named)));
}

}  // namespace platform
