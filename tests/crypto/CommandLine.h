// Runs a shell command line of a reference tool and hands back what it printed.
#pragma once

#include <string>

namespace kvrtest {

// The command's standard output as bytes; a failing command fails the current test.
std::string runCommand(const std::string& command);

// The bytes of a hex text (either case).
std::string hexToBytes(const std::string& hex);

}  // namespace kvrtest
