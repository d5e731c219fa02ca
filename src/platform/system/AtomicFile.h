// Replacing a file's whole content so that a crash never leaves half a file.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Writes to a temporary file in the same folder, flushes it to disk and renames it over the
// target. An existing target keeps its permissions. Returns false (target untouched) on failure.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace platform
