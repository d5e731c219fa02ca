// Loads and saves the exchange settings as exchange parameters on the server, through the
// data module's session.
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

#include "exchange/uExchConfigParams.h"
#include "exchange/uLegacySettingsSource.h"

namespace app {
class TdmMain;
}

namespace exchange {

class TExchangeSettingsStore {
public:
    // scrambleKey: the Windows-1251 bytes of ScrambleKey (TDeploymentSettings).
    TExchangeSettingsStore(app::TdmMain& dataModule, QByteArray scrambleKey);

    // The place of an older installation's settings: by default the legacy registry of the
    // process (TRegistryLegacySource); null for none.
    void SetLegacySource(TLegacySettingsSource* source) { FLegacy = source; }
    // Called after every successful save: the main window repaints its client grid.
    void SetOnSaved(std::function<void()> onSaved) { FOnSaved = std::move(onSaved); }

    // A parameter of a number setting that holds no decimal number ends the load with an
    // error. The folder FolderSharing names is created when missing.
    TExchConfigParams LoadExchangeSettings();
    // One transaction: on any error nothing is changed on the server, the error goes on.
    void SaveExchangeSettings(const TExchConfigParams& params);

private:
    TExchConfigParams MigrateLegacySettings();
    void ReadFromServer(TExchConfigParams& params);

    app::TdmMain& FDataModule;
    QByteArray FScrambleKey;
    std::unique_ptr<TLegacySettingsSource> FRegistryLegacy;
    TLegacySettingsSource* FLegacy = nullptr;
    std::function<void()> FOnSaved;
};

}  // namespace exchange
