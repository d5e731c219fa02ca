// What tells one state of a file from another: its identity (a rename puts a new file in its
// place) and its change time to the nanosecond, with its size.
#pragma once

#include <cstdint>
#include <filesystem>

namespace platform {

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t identity = 0;  // inode, or the file index on Windows
    std::int64_t changedNs = 0;  // status change (POSIX) or last write (Windows)
    std::int64_t modifiedNs = 0;
    std::uint64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp fileStamp(const std::filesystem::path& path);

}  // namespace platform
