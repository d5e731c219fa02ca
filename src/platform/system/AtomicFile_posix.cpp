#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "system/AtomicFile.h"

namespace platform {
namespace {

// Makes the rename durable. File systems that cannot sync a folder (EINVAL) have nothing
// to flush.
int syncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int result = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return result;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::error_code& error) {
    error.clear();
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string tmpl = dir + "/." + target.filename().string() + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        error.assign(errno, std::generic_category());
        return false;
    }
    int failure = 0;
    const auto step = [&failure](bool ok) {
        if (!ok && failure == 0) {
            failure = errno != 0 ? errno : EIO;
        }
        return failure == 0;
    };
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    step(::fchmod(fd, mode) == 0);
    size_t written = 0;
    while (failure == 0 && written < bytes.size()) {
        errno = 0;
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (step(n > 0)) {
            written += static_cast<size_t>(n);
        }
    }
    if (failure == 0) {
        step(::fsync(fd) == 0);
    }
    step(::close(fd) == 0);
    if (failure == 0 && step(::rename(tmpl.c_str(), target.c_str()) == 0)) {
        failure = syncFolder(dir);
    } else {
        ::unlink(tmpl.c_str());
    }
    if (failure != 0) {
        error.assign(failure, std::generic_category());
    }
    return failure == 0;
}

}  // namespace platform
