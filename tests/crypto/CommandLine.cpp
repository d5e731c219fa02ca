// popen-based, so the reference tools see exactly the bytes of the files the tests write.
#include "CommandLine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

namespace kvrtest {

// Runs a command through the shell and collects its output block by block, and turns hex text into
// bytes; a command that cannot start or ends badly is reported as a test failure.
std::string runCommand(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run: " << command;
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed: " << command;
    return out;
}

std::string hexToBytes(const std::string& hex) {
    std::string bytes;
    // Two digits make one byte: "0aff" gives 0x0A, 0xFF.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

}  // namespace kvrtest
