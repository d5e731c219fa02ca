// The scheme list of "ZADADAdido.ini": section "SCHEMES", one key per scheme, the value 1
// marking the active one. The data module and the scheme dialog both use it.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/ini/IniFile.h"

namespace comunits {

inline constexpr const char* kSchemesSection = "SCHEMES";
inline constexpr const char* kDefaultScheme = "VARDOMEX5";

class TSchemeList {
public:
    explicit TSchemeList(platform::IniFile& settings) : FSettings(settings) {}

    // The scheme names in file order.
    QStringList Names() const;
    // The first key whose value is true; with none, the default scheme, which is then stored
    // as active.
    QString GetActiveScheme();
    // Every key to 0, then the name to 1 (added when new).
    void SetActiveScheme(const QString& name);
    // Writes the key with the flag. An empty name, or one the file cannot hold, is refused
    // with an error and nothing is written.
    void AddScheme(const QString& name, bool active);
    void DeleteScheme(const QString& name);

private:
    void Write(const std::string& name, bool active);

    platform::IniFile& FSettings;
};

}  // namespace comunits
