/*
 * Builds a file's stamp from a single stat call, which follows symbolic links.
 */
#include <sys/stat.h>

#include "platform/system/FileStamp.h"

namespace platform {

FileStamp fileStamp(const std::filesystem::path& path) {
    struct stat st {};
    FileStamp stamp;
    // A missing path, a folder or a device yields the default stamp, so two such results compare
    // equal.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return stamp;
    }
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.identity = static_cast<std::uint64_t>(st.st_ino);
    // Widened to 64 bits before multiplying, so seconds in nanoseconds fit.
    stamp.changedNs =
        static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    stamp.modifiedNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    return stamp;
}

}  // namespace platform
