/*
 * Carries the platform-neutral half of staged replacement: staged_ marks who owns the temporary,
 * and moving an object hands that ownership over. commit() renames first and flushes the folder
 * second, through static functions that each platform defines.
 */
#include "platform/system/AtomicFile.h"

#include <utility>

namespace platform {

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      staged_(std::exchange(other.staged_, false)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
    if (this != &other) {
        // Without this, overwriting temporary_ would leave the earlier file on disk with nobody to
        // remove it.
        discard();
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        staged_ = std::exchange(other.staged_, false);
    }
    return *this;
}

StagedFile::~StagedFile() {
    discard();
}

bool StagedFile::commit(std::error_code& error) {
    // A second commit, or one on a moved-from object, ends here.
    if (!staged_) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // Cleared first, since the temporary is now either renamed or removed below.
    staged_ = false;
    error = replace(temporary_, target_);
    if (error) {
        remove(temporary_);
        return false;
    }
    error = flushFolderOf(target_);
    return !error;
}

void StagedFile::discard() {
    if (staged_) {
        remove(temporary_);
        staged_ = false;
    }
}

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::error_code& error, FileAccess access) {
    StagedFile file;
    return file.stage(target, bytes, access, error) && file.commit(error);
}

}  // namespace platform
