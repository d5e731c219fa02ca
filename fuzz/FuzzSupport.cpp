// The shared check and scratch folder of the fuzz targets.
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fuzz {
namespace {

struct Scratch {
    std::filesystem::path folder;

    Scratch() {
        std::error_code ec;
        std::filesystem::path base("/dev/shm");
        if (!std::filesystem::is_directory(base, ec)) {
            base = std::filesystem::temp_directory_path();
        }
        folder = base / ("kvr-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

}  // namespace

void fail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

std::string withoutLineBreaks(std::string_view value) {
    std::string flat;
    bool inBreak = false;
    for (const char c : value) {
        const bool lineBreak = c == '\r' || c == '\n';
        if (!lineBreak || !inBreak) {
            flat.push_back(lineBreak ? ' ' : c);
        }
        inBreak = lineBreak;
    }
    return flat;
}

const std::filesystem::path& scratchFolder() {
    static Scratch scratch;
    return scratch.folder;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    check(static_cast<bool>(out), "the scratch file could not be written");
}

}  // namespace fuzz
