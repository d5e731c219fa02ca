// The settings window's suites: a scratch program folder with its process objects and a data
// module, and the window opened on it for an exchange role.
#pragma once

#include <fstream>
#include <memory>

#include "app/UDataModule.h"
#include "comunits/uProcessObjects.h"
#include "exchange/uFormConfig.h"
#include "platform/system/ProgramFolder.h"
#include "support/TestFolder.h"

namespace kvrtest {

class ConfigHost {
public:
    ConfigHost() : FPlaced(folder.path()), objects(folder.qpath()) {}

    // The window for a role, not shown yet.
    std::unique_ptr<exchange::TfmConfig> create(int role) {
        auto window = std::make_unique<exchange::TfmConfig>(dataModule);
        window->SetExchangeRole(role);
        return window;
    }

    TestFolder folder;

private:
    struct Placed {
        // The key store of the window is a folder of the test's own.
        explicit Placed(const std::filesystem::path& path) {
            platform::setProgramFolder(path);
            std::filesystem::create_directory(path / "keys");
            std::ofstream(path / platform::kDeploymentSettingsFile)
                << "[SECURITY]\nKeyStore=keys\n";
        }
    } FPlaced;

public:
    comunits::ProcessObjects objects;
    app::TdmMain dataModule;
};

}  // namespace kvrtest
