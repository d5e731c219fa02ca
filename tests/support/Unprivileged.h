// File permissions do not stop root. While this guard lives, the process (even as root)
// obeys them, and may not give a file away to another owner or group, so tests of
// unwritable folders and foreign files hold whoever runs them.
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
