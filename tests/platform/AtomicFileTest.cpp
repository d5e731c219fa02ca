// Files replaced whole: staged beside the target, put in place by a rename.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "ScratchFolder.h"
#include "platform/system/AtomicFile.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "support/TinyFileSystem.h"
#include "support/Umask.h"
#include "support/Unprivileged.h"
#endif

namespace {

namespace fs = std::filesystem;
using platform::FileAccess;
using platform::StagedFile;

// Exercises StagedFile and writeFileAtomically on real folders and judges them by what ends up on
// disk: contents, the names left in the folder, mode bits and owners. A target is staged first and
// committed after; dropping a staged file without a commit must remove its temporary and leave the
// target as it was. Missing permission, a full disk or an owner that cannot be kept must already
// fail in stage, while the old content is still in place. The cases outside Windows skip
// themselves when they lack a mount or root.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted because directory_iterator gives entries in no set order and the tests compare whole
// lists. A temporary left behind shows up as an extra name.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StagedFile, StagedContentReachesNoTargetUntilCommitted) {
    kvrtest::ScratchFolder folder;
    const fs::path kept = folder.write("kept.ini", "old");
    const fs::path created = folder.path() / "created.ini";
    {
        // Both files go out of scope uncommitted, so the checks after this block see what their
        // destructors leave.
        StagedFile file;
        std::error_code error;
        ASSERT_TRUE(file.stage(kept, "new", FileAccess::Shared, error)) << error.message();
        EXPECT_TRUE(file.staged());
        EXPECT_EQ(file.target(), kept);
        StagedFile other;
        ASSERT_TRUE(other.stage(created, "x", FileAccess::Private, error)) << error.message();
        EXPECT_EQ(readFile(kept), "old");
        EXPECT_FALSE(fs::exists(created));
        EXPECT_EQ(namesIn(folder.path()).size(), 3u);  // kept.ini and the two temporaries
    }
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"kept.ini"});
    EXPECT_EQ(readFile(kept), "old");
}

TEST(StagedFile, CommitReplacesEachTargetOfAStagedSet) {
    kvrtest::ScratchFolder folder;
    const fs::path a = folder.write("a.ini", "old a");
    const fs::path b = folder.path() / "b.ini";
    // Both targets are staged before the first commit. One exists and the other does not, so the
    // same loop covers replacing and creating.
    std::vector<StagedFile> files;
    std::error_code error;
    for (const auto& [target, bytes] : {std::pair{a, "new a"}, std::pair{b, "new b"}}) {
        StagedFile file;
        ASSERT_TRUE(file.stage(target, bytes, FileAccess::Shared, error)) << error.message();
        files.push_back(std::move(file));  // moving hands the temporary over
    }
    for (StagedFile& file : files) {
        ASSERT_TRUE(file.commit(error)) << error.message();
        EXPECT_FALSE(file.staged());
    }
    // Destroys the committed objects before the folder is looked at: a destructor that still
    // removed something would show as a missing target.
    files.clear();
    EXPECT_EQ(readFile(a), "new a");
    EXPECT_EQ(readFile(b), "new b");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a.ini", "b.ini"}));

    // With nothing staged there is nothing to rename, and that is reported through the error code.
    StagedFile unstaged;
    EXPECT_FALSE(unstaged.commit(error));
    EXPECT_EQ(error, std::errc::invalid_argument);
    EXPECT_TRUE(platform::writeFileAtomically(a, "again", error)) << error.message();
    EXPECT_EQ(readFile(a), "again");
}

#ifndef _WIN32

// The mask drops the file type: a regular file with st_mode 0100640 gives 0640. A failed stat
// gives 0, which no expected mode equals.
mode_t modeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(StagedFile, AnUnwritableFolderFailsAtStage) {
    kvrtest::ScratchFolder folder;
    const fs::path target = folder.write("a.ini", "old");
    ::chmod(folder.path().c_str(), 0555);
    StagedFile file;
    std::error_code error;
    {
        // Root passes mode checks, so the refusal is expected within this scope only. Mode 0555
        // forbids new entries in the folder, hence no temporary beside the target.
        kvrtest::ObeyFilePermissions obey;
        EXPECT_FALSE(file.stage(target, "new", FileAccess::Shared, error));
    }
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(error, std::errc::permission_denied);
    EXPECT_FALSE(file.staged());
    EXPECT_EQ(readFile(target), "old");
}

TEST(StagedFile, AFullFileSystemFailsAtStageWithNoSpace) {
    kvrtest::ScratchFolder folder;
    const kvrtest::TinyFileSystem disk(folder.path() / "disk");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.reason();
    }
    const fs::path target = disk.path() / "a.ini";
    std::error_code error;
    // Shows that the disk takes a small file, so the failure below comes from the size.
    ASSERT_TRUE(platform::writeFileAtomically(target, "small", error)) << error.message();
    StagedFile file;
    EXPECT_FALSE(file.stage(target, std::string(64 * 1024, 'x'), FileAccess::Shared, error));
    EXPECT_EQ(error, std::errc::no_space_on_device);
    EXPECT_EQ(readFile(target), "small");
    EXPECT_EQ(namesIn(disk.path()), std::vector<std::string>{"a.ini"});
}

// A new Shared file gets 0666 less the umask: 0666 & ~027 is 0640. A Private one gets 0600 under
// each umask here, even 0277, which alone would cut 0600 down to 0400.
struct ModeCase {
    mode_t umask;
    FileAccess access;
    mode_t expected;
};

class NewFileModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(NewFileModeTest, SharedFollowsTheUmaskPrivateIsOwnerOnly) {
    const ModeCase& c = GetParam();
    kvrtest::ScratchFolder folder;
    const fs::path target = folder.path() / "new.ini";
    std::error_code error;
    {
        // The folder is made before the mask applies: under 0277 it would lose its owner's write
        // bit.
        const kvrtest::Umask mask(c.umask);
        ASSERT_TRUE(platform::writeFileAtomically(target, "x", error, c.access)) << error.message();
    }
    EXPECT_EQ(modeOf(target), c.expected) << std::oct << "umask " << c.umask;
}

INSTANTIATE_TEST_SUITE_P(Cases, NewFileModeTest,
                         ::testing::Values(ModeCase{027, FileAccess::Shared, 0640},
                                           ModeCase{022, FileAccess::Shared, 0644},
                                           ModeCase{0, FileAccess::Private, 0600},
                                           ModeCase{022, FileAccess::Private, 0600},
                                           ModeCase{0277, FileAccess::Private, 0600}));

TEST(StagedFile, AnExistingFileKeepsItsModeOwnerAndGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another group needs root";
    }
    kvrtest::ScratchFolder folder;
    const fs::path target = folder.write("shared.ini", "old");
    constexpr gid_t kServices = 4321;
    ASSERT_EQ(::chown(target.c_str(), 0, kServices), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    std::error_code error;
    // The access asked for counts for new files only: the second pass asks for Private, yet 0640
    // must stay.
    for (const FileAccess access : {FileAccess::Shared, FileAccess::Private}) {
        ASSERT_TRUE(platform::writeFileAtomically(target, "new", error, access)) << error.message();
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(st.st_gid, kServices);
        EXPECT_EQ(st.st_uid, 0u);
    }

    // Someone else's file: it is not silently taken over when its owner cannot be kept.
    ASSERT_EQ(::chown(target.c_str(), 4321, kServices), 0);
    StagedFile file;
    {
        // Without root the temporary cannot be given to user 4321, so stage must fail instead of
        // leaving the file with a new owner.
        kvrtest::ObeyFilePermissions obey;
        EXPECT_FALSE(file.stage(target, "taken", FileAccess::Shared, error));
    }
    EXPECT_EQ(error, std::errc::operation_not_permitted);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"shared.ini"});
}

#endif

}  // namespace
