// "Settings.ini" of the shared window code: the debug switch.
#pragma once

#include "platform/ini/IniFile.h"

namespace comunits {

inline constexpr const char* kSettingsIniName = "Settings.ini";

// Key "CAN" of section "DBG_SETTINGS"; off when the file or the key is missing.
bool DebugSwitchOn(const platform::IniFile& settings);

}  // namespace comunits
