// The program: the process-wide objects, the choice of run and the end of the run.
#pragma once

namespace app {

inline constexpr const char* kApplicationTitle = "KVR OC Vezad";
inline constexpr const char* kLanguagePrefix = "ZADADAdido";

class TdmMain;

int RunProgram(int argc, char* argv[]);

// The scheme run: the scheme dialog alone, no login; the active scheme is stored.
void RunSchemeDialog(TdmMain& dataModule);

}  // namespace app
