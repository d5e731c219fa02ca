/*
 * Builds a file's stamp from one open handle, so that identity, time and size describe the same
 * file even if the path is replaced meanwhile. A path that cannot be opened, or a folder, yields
 * the default stamp.
 */
#include <windows.h>

#include "platform/system/FileStamp.h"

namespace platform {

FileStamp fileStamp(const std::filesystem::path& path) {
    FileStamp stamp;
    // Access 0 reads attributes only, and full sharing lets others write, rename or delete the
    // file meanwhile.
    const HANDLE h =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return stamp;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(h, &info) &&
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        stamp.exists = true;
        stamp.device = info.dwVolumeSerialNumber;
        // Widened before the shift: high 1 and low 2 give 4294967298.
        stamp.identity =
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        const auto ticks = (static_cast<std::int64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                           info.ftLastWriteTime.dwLowDateTime;
        stamp.changedNs = stamp.modifiedNs = ticks * 100;
        stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    }
    ::CloseHandle(h);
    return stamp;
}

}  // namespace platform
