/*
 * Implements staging with Win32 calls. stage() creates a temporary beside the target, writes it in
 * one call, flushes and closes it, and records the paths only if all of that succeeded. commit()
 * then reaches replace() and flushFolderOf(), which return Win32 codes in the system category.
 */
#include <windows.h>

#include <string>

#include "platform/system/AtomicFile.h"

namespace platform {
namespace {

// MOVEFILE_WRITE_THROUGH waits for the rename itself; the flush of the folder also commits
// its other pending changes. A file system that cannot flush a folder handle has nothing
// more to commit.
DWORD flushFolder(const std::filesystem::path& folder) {
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS, and FlushFileBuffers needs
    // a handle with write access.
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

// A name of its own for each staged file, so that files staged together never share one.
HANDLE createTemporary(const std::filesystem::path& target, std::filesystem::path& name) {
    // Incremented with an interlocked call, so threads staging at the same time draw different
    // numbers.
    static LONG counter = 0;
    const DWORD seed = ::GetTickCount() ^ ::GetCurrentProcessId();
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target;
        // With a sum of 12345678, app.ini becomes app.ini.345678.tmp in the same folder.
        name += L"." +
                std::to_wstring((seed + static_cast<DWORD>(::InterlockedIncrement(&counter))) %
                                1000000) +
                L".tmp";
        // The new file takes the ACL its folder hands down, for shared and private files alike.
        const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        // CREATE_NEW refuses an existing name, and only that case is tried again; another error
        // goes straight back to stage().
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
            return h;
        }
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool StagedFile::stage(const std::filesystem::path& target, std::string_view bytes, FileAccess,
                       std::error_code& error) {
    discard();
    error.clear();
    std::filesystem::path name;
    const HANDLE h = createTemporary(target, name);
    if (h == INVALID_HANDLE_VALUE) {
        error.assign(static_cast<int>(::GetLastError()), std::system_category());
        return false;
    }
    DWORD failure = ERROR_SUCCESS;
    // Keeps the first failure, so cleanup cannot hide it. ERROR_WRITE_FAULT stands for a step that
    // failed without setting a code, such as a write that took fewer bytes.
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
    // The count is compared with the full size because the length is narrowed to 32 bits: content
    // of 4 GiB plus 10 bytes would write only 10, and staging then fails instead of keeping a cut
    // file.
    step(::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size());
    if (failure == ERROR_SUCCESS) {
        step(::FlushFileBuffers(h));
    }
    // The handle was opened without sharing, so it must be closed before the temporary can be
    // deleted here or renamed by commit().
    step(::CloseHandle(h));
    if (failure != ERROR_SUCCESS) {
        ::DeleteFileW(name.c_str());
        error.assign(static_cast<int>(failure), std::system_category());
        return false;
    }
    target_ = target;
    temporary_ = std::move(name);
    staged_ = true;
    return true;
}

std::error_code StagedFile::replace(const std::filesystem::path& temporary,
                                    const std::filesystem::path& target) {
    const bool moved = ::MoveFileExW(temporary.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return std::error_code(moved ? 0 : static_cast<int>(::GetLastError()), std::system_category());
}

std::error_code StagedFile::flushFolderOf(const std::filesystem::path& target) {
    // A bare file name has an empty parent path; its folder is the current one.
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(L".");
    return std::error_code(static_cast<int>(flushFolder(folder)), std::system_category());
}

void StagedFile::remove(const std::filesystem::path& temporary) {
    ::DeleteFileW(temporary.c_str());
}

}  // namespace platform
