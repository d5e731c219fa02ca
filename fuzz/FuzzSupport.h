// What every fuzz target shares: the check that stops a run on a broken property, and a
// scratch folder for targets whose parser reads a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Prints what did not hold and aborts, so the fuzzer keeps the input and a replay fails.
[[noreturn]] void fail(std::string_view what);

inline void check(bool holds, std::string_view what) {
    if (!holds) {
        fail(what);
    }
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The value an INI file reads back for a written one: each run of line breaks is one blank.
std::string withoutLineBreaks(std::string_view value);

// A folder of this process, on a memory file system where there is one (the INI writes sync
// every file), removed when the process ends.
const std::filesystem::path& scratchFolder();

// Replaces the file at path by the bytes.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace fuzz
