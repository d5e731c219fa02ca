// Which folder holds the settings and which the shipped files: the executable's own, the one
// named by --config-dir or KVR_OC_HOME, or the user's settings folder for a shared install.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "ScratchFolder.h"
#include "platform/system/ProgramFolder.h"

#ifndef _WIN32
#include <sys/stat.h>

#include "support/Unprivileged.h"
#endif

namespace {

namespace fs = std::filesystem;
using platform::ProgramFolders;

TEST(ProgramFolderTest, ChoosesTheSettingsFolderAndKeepsTheShippedOneBesideTheExecutable) {
    const kvrtest::ScratchFolder scratch;
    const fs::path exe = scratch.path() / "lib" / "kvr-oc";
    const fs::path user = scratch.path() / "config" / "kvr-oc";
    const fs::path given = scratch.path() / "given";
    const fs::path home = scratch.path() / "home";
    struct Case {
        const char* what;
        std::optional<fs::path> configDir;
        std::string kvrHome;
        bool shared;
        fs::path userFolder;
        fs::path settings;
    };
    const Case cases[] = {
        {"a private copy keeps everything beside itself", std::nullopt, "", false, user, exe},
        {"a shared copy writes to the user's folder", std::nullopt, "", true, user, user},
        {"no user folder known: beside the executable", std::nullopt, "", true, fs::path(), exe},
        {"--config-dir wins over everything", given, home.string(), true, user, given},
        {"KVR_OC_HOME wins over the shared rule", std::nullopt, home.string(), true, user, home},
        {"an empty --config-dir counts as none", fs::path(), home.string(), false, user, home},
    };
    for (const Case& c : cases) {
        const ProgramFolders chosen =
            platform::chooseProgramFolders(c.configDir, c.kvrHome, exe, c.shared, c.userFolder);
        EXPECT_EQ(chosen.settings, c.settings) << c.what;
        EXPECT_EQ(chosen.shipped, exe) << c.what;
    }

    // A relative folder is taken from the current folder, as the shell user meant it.
    const ProgramFolders relative =
        platform::chooseProgramFolders(fs::path("rel"), "", exe, false, user);
    EXPECT_EQ(relative.settings, fs::current_path() / "rel");
}

TEST(ProgramFolderTest, LanguagesComeFromTheShippedFolderThenTheSettingsFolder) {
    const kvrtest::ScratchFolder scratch;
    platform::setProgramFolders({scratch.path() / "settings", scratch.path() / "shipped"});
    EXPECT_EQ(platform::programFolder(), scratch.path() / "settings");
    EXPECT_EQ(platform::inProgramFolder("ZADADAdido.ini"),
              scratch.path() / "settings" / "ZADADAdido.ini");
    EXPECT_EQ(platform::languageFolders(),
              (std::vector<fs::path>{scratch.path() / "shipped", scratch.path() / "settings"}));

    platform::setProgramFolder(scratch.path());
    EXPECT_EQ(platform::languageFolders(), std::vector<fs::path>{scratch.path()});
    // The same folder spelt another way is still one folder.
    platform::setProgramFolders({scratch.path() / ".", scratch.path()});
    EXPECT_EQ(platform::languageFolders().size(), 1u);
}

TEST(ProgramFolderTest, TheEnvironmentNamesTheSettingsFolderOfTheProcess) {
    const kvrtest::ScratchFolder scratch;
#ifdef _WIN32
    ::_putenv_s("KVR_OC_HOME", scratch.path().string().c_str());
#else
    ::setenv("KVR_OC_HOME", scratch.path().c_str(), 1);
#endif
    const ProgramFolders named = platform::resolveProgramFolders(std::nullopt);
    EXPECT_EQ(named.settings, scratch.path());
    EXPECT_EQ(named.shipped, platform::executableFolder());
    EXPECT_EQ(platform::resolveProgramFolders(scratch.path() / "cli").settings,
              scratch.path() / "cli");
#ifdef _WIN32
    ::_putenv_s("KVR_OC_HOME", "");
#else
    ::unsetenv("KVR_OC_HOME");
#endif
    // The suite runs from the build's own, writable folder: a private copy.
    const ProgramFolders own = platform::resolveProgramFolders(std::nullopt);
    EXPECT_EQ(own.settings, platform::executableFolder());
    EXPECT_EQ(own.shipped, platform::executableFolder());
}

#ifndef _WIN32
TEST(ProgramFolderTest, UserSettingsFolderFollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const Case cases[] = {
        {"/srv/cfg", "/home/op", "/srv/cfg/kvr-oc"},
        {nullptr, "/home/op", "/home/op/.config/kvr-oc"},
        {"", "/home/op", "/home/op/.config/kvr-oc"},
        {"relative/cfg", "/home/op", "/home/op/.config/kvr-oc"},  // not absolute: ignored
        {"/srv/cfg", nullptr, "/srv/cfg/kvr-oc"},
        {nullptr, "", fs::path()},
        {nullptr, nullptr, fs::path()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::userSettingsFolder(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

TEST(ProgramFolderTest, FoldersUnderUsrOrClosedToWritingAreShared) {
    EXPECT_TRUE(platform::isSharedFolder("/usr/lib/kvr-oc"));
    EXPECT_TRUE(platform::isSharedFolder("/usr"));

    const kvrtest::ScratchFolder scratch;
    const fs::path own = scratch.path() / "usr" / "lib" / "kvr-oc";  // an extracted package
    fs::create_directories(own);
    EXPECT_FALSE(platform::isSharedFolder(own));

    ::chmod(own.c_str(), 0555);
    {
        const kvrtest::ObeyFilePermissions obey;
        EXPECT_TRUE(platform::isSharedFolder(own));
    }
    ::chmod(own.c_str(), 0755);
}
#endif

}  // namespace
