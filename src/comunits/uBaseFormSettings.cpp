/*
 * Reads one switch from settings the caller has already opened.
 */
#include "comunits/uBaseFormSettings.h"

namespace comunits {

bool DebugSwitchOn(const platform::IniFile& settings) {
    return settings.readBool("DBG_SETTINGS", "CAN", false);
}

}  // namespace comunits
