// File permissions do not stop root. While this guard lives, the process (even as root)
// obeys them, so tests of unwritable folders hold whoever runs them.
#pragma once

namespace kvrtest {

class ObeyFilePermissions {
public:
    ObeyFilePermissions();
    ~ObeyFilePermissions();
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    bool dropped_ = false;
    unsigned effective_[2] = {0, 0};
};

}  // namespace kvrtest
