// The exchange settings of an older installation as it kept them in the legacy registry:
// the main key with its SMTP, POP3 and schedule subkeys.
#pragma once

#include <QByteArray>

#include "exchange/uLegacySettingsSource.h"

namespace platform {
class LegacyRegistry;
}

namespace exchange {

class TRegistryLegacySource : public TLegacySettingsSource {
public:
    // scrambleKey: the Windows-1251 bytes of ScrambleKey. Without a registry the process's
    // one (platform::legacyRegistry()) is asked at each call.
    explicit TRegistryLegacySource(QByteArray scrambleKey,
                                   platform::LegacyRegistry* registry = nullptr);

    bool LegacyKeyExists() override;
    // Any registry error (a value of the wrong type, binary data over 250 bytes, an export
    // that cannot be read) ends the read with a TAppError saying nothing was moved.
    void ReadLegacySettings(TExchConfigParams& params) override;

private:
    platform::LegacyRegistry& Registry() const;
    void ReadAll(TExchConfigParams& params) const;

    QByteArray FScrambleKey;
    platform::LegacyRegistry* FRegistry;
};

}  // namespace exchange
