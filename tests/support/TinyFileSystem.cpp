#include "support/TinyFileSystem.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kvrtest {
namespace {

// Mounts made in a mount namespace of the process's own vanish with it, even when a test
// dies before it unmounts.
void ownMountNamespace() {
    static const bool done = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    (void)done;
}

}  // namespace

TinyFileSystem::TinyFileSystem(std::filesystem::path at) : at_(std::move(at)) {
    std::error_code ignored;
    std::filesystem::create_directories(at_, ignored);
    if (::geteuid() != 0) {
        reason_ = "mounting a file system needs root";
        return;
    }
    ownMountNamespace();
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=16k,mode=0755") == 0;
    if (!mounted_) {
        reason_ = std::string("mount refused: ") + std::strerror(errno);
    }
}

TinyFileSystem::~TinyFileSystem() {
    if (mounted_) {
        ::umount2(at_.c_str(), MNT_DETACH);
    }
}

bool TinyFileSystem::makeReadOnly() {
    return mounted_ &&
           ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16k") == 0;
}

void TinyFileSystem::fill() const {
    const int fd = ::open((at_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    const std::string block(512, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

}  // namespace kvrtest
