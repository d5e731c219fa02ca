#include <windows.h>

#include "system/AtomicFile.h"

namespace platform {
namespace {

// MOVEFILE_WRITE_THROUGH waits for the rename itself; the flush of the folder also commits
// its other pending changes. A file system that cannot flush a folder handle has nothing
// more to commit.
DWORD flushFolder(const std::filesystem::path& folder) {
    const HANDLE h = ::CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return ERROR_SUCCESS;
    }
    DWORD result = ::FlushFileBuffers(h) ? ERROR_SUCCESS : ::GetLastError();
    if (result == ERROR_ACCESS_DENIED || result == ERROR_INVALID_FUNCTION) {
        result = ERROR_SUCCESS;
    }
    ::CloseHandle(h);
    return result;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::error_code& error) {
    error.clear();
    std::filesystem::path tmp = target;
    tmp += L".tmp";
    const HANDLE h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error.assign(static_cast<int>(::GetLastError()), std::system_category());
        return false;
    }
    DWORD failure = ERROR_SUCCESS;
    const auto step = [&failure](bool ok) {
        if (!ok && failure == ERROR_SUCCESS) {
            failure = ::GetLastError();
            if (failure == ERROR_SUCCESS) {
                failure = ERROR_WRITE_FAULT;
            }
        }
        return failure == ERROR_SUCCESS;
    };
    DWORD written = 0;
    step(::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size());
    if (failure == ERROR_SUCCESS) {
        step(::FlushFileBuffers(h));
    }
    step(::CloseHandle(h));
    if (failure == ERROR_SUCCESS &&
        step(::MoveFileExW(tmp.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))) {
        const std::filesystem::path folder =
            target.has_parent_path() ? target.parent_path() : std::filesystem::path(L".");
        failure = flushFolder(folder);
    } else {
        ::DeleteFileW(tmp.c_str());
    }
    if (failure != ERROR_SUCCESS) {
        error.assign(static_cast<int>(failure), std::system_category());
    }
    return failure == ERROR_SUCCESS;
}

}  // namespace platform
