// Sets the process's umask while the guard lives, for tests of the modes new files get.
#pragma once

#include <sys/stat.h>

namespace kvrtest {

class Umask {
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t old_;
};

}  // namespace kvrtest
