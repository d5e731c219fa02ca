// The program: the process-wide objects, the choice of run and the end of the run.
#pragma once

namespace app {

inline constexpr const char* kApplicationTitle = "KVR OC Vezad";
inline constexpr const char* kLanguagePrefix = "ZADADAdido";

int RunProgram(int argc, char* argv[]);

}  // namespace app
