// The program: the process-wide objects, the choice of run and the end of the run.
#pragma once

namespace app {

struct CommandLine;
class TdmMain;

inline constexpr const char* kApplicationTitle = "KVR OC Vezad";

int RunProgram(int argc, char* argv[]);

// The run once the application and the data module exist: the scheme dialog alone, or the
// main window with the command line's flags and its message loop. Returns the exit code.
int RunConsole(const CommandLine& line, TdmMain& dataModule);

}  // namespace app
