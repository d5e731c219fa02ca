// Replacing a file's whole content so that a crash never leaves half a file.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

// Writes to a temporary file in the same folder, flushes it to disk, renames it over the
// target and flushes the folder, so that a power loss cannot bring the old file back. An
// existing target keeps its permissions. Returns false on failure, with the reason in
// `error` (the operating system's code); the target is then untouched, unless only the
// flush of the folder failed: the new content is then in place but may not outlive a
// power loss.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::error_code& error);
inline bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    std::error_code ignored;
    return writeFileAtomically(target, bytes, ignored);
}

}  // namespace platform
