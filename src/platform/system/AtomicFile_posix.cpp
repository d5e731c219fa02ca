/*
 * Implements staging with POSIX calls. stage() creates a temporary in the target's folder, gives
 * it the old file's owner and mode, writes and syncs it, and records the paths only when every
 * step succeeded. commit() then reaches replace() and flushFolderOf(), which return errno values
 * in the generic category.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>

#include "platform/system/AtomicFile.h"

namespace platform {
namespace {

std::string folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path().string() : ".";
}

// Makes the rename durable. File systems that cannot sync a folder (EINVAL) have nothing
// to flush.
int syncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // The result is taken before close, which may change errno.
    const int result = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return result;
}

// Not mkstemp: its 0600 would hide the umask, which decides a shared file's mode.
int createTemporary(const std::filesystem::path& target, FileAccess access, std::string& name) {
    // The counter separates names made by threads that read the same clock value.
    static std::atomic<unsigned> counter{0};
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    const mode_t mode = access == FileAccess::Private ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For /etc/app.conf in process 42 this gives a name like /etc/.app.conf.42-123456. Staying
        // in the target's folder keeps both names on one file system, which rename requires.
        name = folderOf(target) + "/." + target.filename().string() + '.' +
               std::to_string(::getpid()) + '-' + std::to_string((seed + counter++) % 1000000);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a name already taken is worth another try. After 100 of them errno is still EEXIST,
        // which stage() reports.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The new file takes over the owner, group and mode of the file it replaces; a new private
// file is 0600 even under a umask that takes the owner's bits.
bool setPermissions(int fd, const std::filesystem::path& target, FileAccess access) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        // ENOENT means there is no old file to copy from, and a shared file keeps the mode open
        // gave it. With another error the old mode is unknown, so staging fails.
        return errno == ENOENT && (access == FileAccess::Shared || ::fchmod(fd, 0600) == 0);
    }
    struct stat created {};
    if (::fstat(fd, &created) != 0) {
        return false;
    }
    // Before the mode: a change of owner clears the set-user-ID and set-group-ID bits.
    if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

bool StagedFile::stage(const std::filesystem::path& target, std::string_view bytes,
                       FileAccess access, std::error_code& error) {
    discard();
    error.clear();
    std::string name;
    const int fd = createTemporary(target, access, name);
    if (fd < 0) {
        error.assign(errno, std::generic_category());
        return false;
    }
    int failure = 0;
    // Keeps the first failure, so that a later close cannot replace the real reason. EIO covers a
    // failed step that left errno at 0.
    const auto step = [&failure](bool ok) {
        if (!ok && failure == 0) {
            failure = errno != 0 ? errno : EIO;
        }
        return failure == 0;
    };
    step(setPermissions(fd, target, access));
    size_t written = 0;
    while (failure == 0 && written < bytes.size()) {
        // A write that returns 0 sets no errno; clearing it keeps a stale code from being
        // reported.
        errno = 0;
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A short write is no failure: if 4096 of 10000 bytes were taken, the next round starts at
        // offset 4096.
        if (step(n > 0)) {
            written += static_cast<size_t>(n);
        }
    }
    if (failure == 0) {
        step(::fsync(fd) == 0);
    }
    // Runs after a failure too, so the descriptor is not leaked; close can itself report a late
    // write error.
    step(::close(fd) == 0);
    if (failure != 0) {
        ::unlink(name.c_str());
        error.assign(failure, std::generic_category());
        return false;
    }
    target_ = target;
    temporary_ = name;
    staged_ = true;
    return true;
}

std::error_code StagedFile::replace(const std::filesystem::path& temporary,
                                    const std::filesystem::path& target) {
    return std::error_code(::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno,
                           std::generic_category());
}

std::error_code StagedFile::flushFolderOf(const std::filesystem::path& target) {
    return std::error_code(syncFolder(folderOf(target)), std::generic_category());
}

void StagedFile::remove(const std::filesystem::path& temporary) {
    ::unlink(temporary.c_str());
}

}  // namespace platform
