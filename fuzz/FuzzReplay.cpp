// Runs a fuzz target over given files and every file of given folders, in name order: the
// corpus and the regression inputs replayed by the normal build, without libFuzzer. Each
// input runs in a child process, so one that fails names itself and the rest still run.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

// True when the target ran through the input without a failed check or a crash.
bool replay(const std::filesystem::path& input) {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", input.c_str());
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        std::fflush(nullptr);
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (!std::filesystem::is_directory(arg)) {
            inputs.push_back(arg);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(arg)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
    }
    std::sort(inputs.begin(), inputs.end());
    fuzz::scratchFolder();  // made here, so the children share it and this process removes it
    std::vector<std::filesystem::path> failed;
    for (const auto& input : inputs) {
        if (!replay(input)) {
            failed.push_back(input);
        }
    }
    std::fprintf(stderr, "%zu inputs replayed, %zu failed\n", inputs.size(), failed.size());
    for (const auto& input : failed) {
        std::fprintf(stderr, "failed: %s\n", input.c_str());
    }
    return failed.empty() ? 0 : 1;
}
