// Where an installation of the older generation kept the exchange settings. The store asks
// it only while the server holds no "TypeChange"; it moves the content to the server once.
#pragma once

namespace exchange {

struct TExchConfigParams;

class TLegacySettingsSource {
public:
    virtual ~TLegacySettingsSource() = default;
    // The legacy key exists (looked up for reading only, nothing is created).
    virtual bool LegacyKeyExists() = 0;
    // ReadLegacySettings: fills what the legacy place holds into params; an error ends the
    // load and nothing is migrated.
    virtual void ReadLegacySettings(TExchConfigParams& params) = 0;
};

}  // namespace exchange
