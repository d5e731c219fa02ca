// A fresh folder for one test case, removed afterwards. Plain C++, so the suites of the
// platform layer build for Windows too.
#pragma once

#include <filesystem>
#include <string>

namespace kvrtest {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes raw bytes to a file of the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// The UTF-16LE bytes of a text, as regedit writes its files.
std::string utf16le(const std::u16string& text);

}  // namespace kvrtest
