// Replacing a file's whole content so that a crash never leaves half a file.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

// Who may read a file the program creates.
// Shared: a new file gets 0666 filtered by the process umask.
// Private (files that hold secrets): a new file is 0600 whatever the umask.
// Either way an existing target keeps its mode, owner and group; when the owner or group
// cannot be given to the new file, the write fails rather than change them.
// On Windows both are the same: a new file takes the ACL its folder hands down, and the
// mode and owner keeping do not apply.
enum class FileAccess { Shared, Private };

// A new content for one file, written and flushed to a temporary file beside it, put in
// place by commit(). Several files can so be made ready first and replaced together once
// each of them is; an uncommitted temporary is removed.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Writes bytes into a new temporary file in target's folder and flushes it. Returns false
    // with the system's reason in error; nothing else is touched then. A content staged
    // before is discarded.
    bool stage(const std::filesystem::path& target, std::string_view bytes, FileAccess access,
               std::error_code& error);
    // Renames the temporary over the target and flushes the folder. Returns false with the
    // reason in error; the target is then untouched, unless only the flush of the folder
    // failed: the new content is then in place but may not outlive a power loss.
    bool commit(std::error_code& error);
    // Removes an uncommitted temporary.
    void discard();

    bool staged() const { return staged_; }
    const std::filesystem::path& target() const { return target_; }

private:
    // The platform's parts: the rename that replaces the target, the flush of its folder
    // after it, the removal of a temporary.
    static std::error_code replace(const std::filesystem::path& temporary,
                                   const std::filesystem::path& target);
    static std::error_code flushFolderOf(const std::filesystem::path& target);
    static void remove(const std::filesystem::path& temporary);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool staged_ = false;
};

// stage() and commit() of one file: an existing target keeps its permissions, a power loss
// cannot bring the old file back. The reason of a failure is the operating system's code.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::error_code& error, FileAccess access = FileAccess::Shared);
inline bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    std::error_code ignored;
    return writeFileAtomically(target, bytes, ignored);
}

}  // namespace platform
