// Which export file the legacy registry reads: the one the deployment settings name.
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "platform/registry/LegacyRegistry.h"
#include "platform/system/ProgramFolder.h"

namespace {

// Takes one program folder through three states, with a new registry for each: no setting, a
// setting whose export file is absent, and the file in place.
TEST(LegacyRegistrySetting, TheExportNamedInTheDeploymentSettingsIsRead) {
    const kvrtest::ScratchFolder folder;
    platform::setProgramFolder(folder.path());
    const char* key = "SOFTWARE\\KVR\\DBServer";
    EXPECT_EQ(platform::makeLegacyRegistry()->openForReading(key), nullptr);

    folder.write("KvrExchange.ini",
                 "[SECURITY]\r\n[REGISTRY]\r\nLegacyExport=exports/legacy.reg\r\n");
    std::filesystem::create_directory(folder.path() / "exports");
    // A named export that does not exist is an error, unlike having no setting, where the key is
    // merely not found.
    EXPECT_THROW(platform::makeLegacyRegistry()->openForReading(key), platform::RegistryError);

    folder.write("exports/legacy.reg",
                 "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\DBServer]\r\n\"A\"=\"b\"\r\n");
    const auto opened = platform::makeLegacyRegistry()->openForReading(key);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(platform::readRegistryText(*opened, "A"), "b");
}

}  // namespace
