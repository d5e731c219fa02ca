// A 16 KiB file system mounted on a folder while the object lives: writes that do not fit
// fail with "no space", and it can be made read-only. Mounting needs root; mounted() says
// whether it worked and reason() why not, for the test to skip.
#pragma once

#include <filesystem>
#include <string>

namespace kvrtest {

class TinyFileSystem {
public:
    explicit TinyFileSystem(std::filesystem::path at);
    ~TinyFileSystem();
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const std::filesystem::path& path() const { return at_; }
    // Remounts it read-only; false when that is refused.
    bool makeReadOnly();
    // Fills it with one file until no byte more fits.
    void fill() const;

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string reason_;
};

}  // namespace kvrtest
