// INI files: Windows profile semantics, encodings, atomic writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <fstream>
#include <regex>

#include "platform/encoding/Cp1251.h"
#include "platform/ini/IniFile.h"
#include "support/TestFolder.h"
#include "support/Unprivileged.h"

using platform::IniFile;
using platform::TextEncoding;

namespace {

// Checks IniFile by its answers and by the exact bytes its writes leave on disk. Rows of ReadCase
// drive the reading rules: each is written to a file, looked up once and compared. The writing
// tests compare the whole file or read it back through a second IniFile, so that the answer comes
// from the disk and not from the writer's memory. Two tests start a separate probe program through
// run, one on a tiny file system and one under strace, because a full disk and the order of system
// calls are hard to arrange or observe from within the test itself.
struct ReadCase {
    const char* name;
    // A std::string and not a C string, because the garbage row holds a zero byte, at which a C
    // string would end.
    std::string file;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: key absent (default comes back)
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsAsWindowsDoes) {
    const ReadCase& c = GetParam();
    kvrtest::TestFolder folder;
    IniFile ini(folder.write("a.ini", c.file));
    // The marker tells an absent key from an empty value: "k=" must give "", a row with nullptr
    // must give the marker.
    const std::string value = ini.readString(c.section, c.key, "<default>");
    EXPECT_EQ(value, c.expected ? c.expected : "<default>") << c.name;
}

// Tests are named by index because gtest allows no blanks in a test name; the readable name goes
// into the failure message.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        ReadCase{"plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
        ReadCase{"section and key ignore case", "[Conn]\nUser=x\n", "CONN", "user", "x"},
        ReadCase{"cyrillic names ignore case", "[Схема]\nКлюч=1\n", "СХЕМА", "ключ", "1"},
        ReadCase{"blanks around name and value", "[ A ]\n  k  =   v w  \n", "A", "k", "v w"},
        ReadCase{"one pair of quotes dropped", "[A]\nk=\"  padded  \"\n", "A", "k", "  padded  "},
        ReadCase{"only one pair", "[A]\nk=\"\"x\"\"\n", "A", "k", "\"x\""},
        ReadCase{"a lone quote stays", "[A]\nk=\"x\n", "A", "k", "\"x"},
        ReadCase{"value is the rest of the line", "[A]\nk=a=b;c\n", "A", "k", "a=b;c"},
        ReadCase{"empty value", "[A]\nk=\n", "A", "k", ""},
        ReadCase{"first of duplicate keys", "[A]\nk=1\nk=2\n", "A", "k", "1"},
        ReadCase{"first of duplicate sections", "[A]\nk=1\n[a]\nk=2\n", "A", "k", "1"},
        ReadCase{"key of another section", "[A]\nx=1\n[B]\nk=2\n", "A", "k", nullptr},
        ReadCase{"comment is no key", "[A]\n;k=1\n", "A", ";k", nullptr},
        ReadCase{"entry before any section", "k=1\n[A]\n", "A", "k", nullptr},
        ReadCase{"missing section", "[A]\nk=1\n", "B", "k", nullptr},
        ReadCase{"no final line break", "[A]\nk=v", "A", "k", "v"},
        ReadCase{"a lone CR ends a line", "[A]\rk=v\r", "A", "k", "v"},
        ReadCase{"no CR inside a value", "[A]\nk=1\rj=2\n", "A", "k", "1"},
        ReadCase{"binary garbage", std::string("\x00\xff[A\x01\n\xfe=\x80", 10), "A", "k",
                 nullptr}),
    [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(IniFile, NumbersAndBooleans) {
    kvrtest::TestFolder folder;
    IniFile ini(folder.write("n.ini",
                             "[N]\nint=42\nneg=-7\nhex=0x1F\nbad=12abc\nempty=\nbig=99999999999\n"
                             "on=1\noff=0\nyes=yes\n"));
    EXPECT_EQ(ini.readInteger("N", "int", 0), 42);
    EXPECT_EQ(ini.readInteger("N", "neg", 0), -7);
    // The 0x prefix is understood: 0x1F is 16 + 15 = 31.
    EXPECT_EQ(ini.readInteger("N", "hex", 0), 31);
    // The whole value has to be a number; the leading 12 of "12abc" is not taken.
    EXPECT_EQ(ini.readInteger("N", "bad", 5), 5);
    EXPECT_EQ(ini.readInteger("N", "empty", 5), 5);
    // 99999999999 is above 2147483647, the largest 32-bit integer. The default comes back, not a
    // cut-off number.
    EXPECT_EQ(ini.readInteger("N", "big", 5), 5);
    EXPECT_EQ(ini.readInteger("N", "missing", 5), 5);
    EXPECT_TRUE(ini.readBool("N", "on", false));
    EXPECT_FALSE(ini.readBool("N", "off", true));
    EXPECT_TRUE(ini.readBool("N", "yes", true));  // unreadable: the default
    EXPECT_FALSE(ini.readBool("N", "missing", false));
}

TEST(IniFile, SectionsAndKeysInFileOrder) {
    kvrtest::TestFolder folder;
    IniFile ini(folder.write("s.ini", "[B]\nz=1\n; note\na=2\nM=3\n[A]\n"));
    EXPECT_TRUE(ini.sectionExists("b"));
    EXPECT_TRUE(ini.sectionExists("A"));
    EXPECT_FALSE(ini.sectionExists("C"));
    // Names come back in file order and with the file's own spelling, and the comment line between
    // z and a is not taken for a key.
    EXPECT_EQ(ini.readSection("B"), (std::vector<std::string>{"z", "a", "M"}));
    EXPECT_TRUE(ini.readSection("A").empty());
    EXPECT_EQ(ini.readSections(), (std::vector<std::string>{"B", "A"}));
}

TEST(IniFile, WritesKeepForeignLinesAndOrder) {
    kvrtest::TestFolder folder;
    IniFile ini(folder.write(
        "w.ini", "; header comment\r\n[One]\r\nKey=old\r\n  odd line\r\n\r\n[Two]\r\nx=1\r\n"));
    // Names match without regard to case, and only the value is replaced: the line stays "Key=new"
    // and does not become "key=new".
    ASSERT_TRUE(ini.writeString("ONE", "key", "new"));
    // A new key goes below the last line of its section that is not blank, so the blank line
    // before [Two] still separates the sections. The value is put in quotes because reading trims
    // bare blanks at both ends.
    ASSERT_TRUE(ini.writeString("One", "Added", "  blanks "));
    // A new section goes to the end of the file, after a blank line, with the CRLF line breaks the
    // file already uses.
    ASSERT_TRUE(ini.writeString("Three", "k", "v"));
    EXPECT_EQ(folder.read("w.ini"),
              "; header comment\r\n[One]\r\nKey=new\r\n  odd line\r\nAdded=\"  blanks \"\r\n\r\n"
              "[Two]\r\nx=1\r\n\r\n[Three]\r\nk=v\r\n");
    EXPECT_EQ(IniFile(ini.path()).readString("one", "added", ""), "  blanks ");

    ASSERT_TRUE(ini.deleteKey("one", "KEY"));
    // Erasing takes the header, its entries and the blank line after them, so exactly one blank
    // line is left between [One] and [Three].
    ASSERT_TRUE(ini.eraseSection("two"));
    EXPECT_EQ(
        folder.read("w.ini"),
        "; header comment\r\n[One]\r\n  odd line\r\nAdded=\"  blanks \"\r\n\r\n[Three]\r\nk=v\r\n");
}

TEST(IniFile, ValuesRoundTrip) {
    kvrtest::TestFolder folder;
    IniFile ini(folder.file("r.ini"));
    for (const std::string value :
         {"", " lead", "trail ", "\"quoted\"", "\"", "a=b", "Привет, мир", "tab\tin"}) {
        // Reading trims outer blanks and drops one pair of quotes. A value that has either must
        // therefore be stored with an extra pair around it, or it would come back changed.
        ASSERT_TRUE(ini.writeString("S", "k", value));
        EXPECT_EQ(IniFile(ini.path()).readString("S", "k", "?"), value);
    }
    // A line break cannot live in a value; it must not become a line of its own.
    ASSERT_TRUE(ini.writeString("S", "k", "one\r\n[Evil]\r\nx=1"));
    EXPECT_FALSE(ini.sectionExists("Evil"));
    // Each CRLF turns into one space, so the three lines are stored as a single value.
    EXPECT_EQ(ini.readString("S", "k", ""), "one [Evil] x=1");
}

TEST(IniFile, RefusesNamesThatCannotBeReadBack) {
    kvrtest::TestFolder folder;
    IniFile ini(folder.write("n.ini", "[S]\nk=1\n"));
    // The name ends at the first "=", so a line "a=b=v" would be read back as key a with the value
    // "b=v".
    EXPECT_FALSE(ini.writeString("S", "a=b", "v"));
    EXPECT_FALSE(ini.writeString("S", "", "v"));
    // Would be split into the lines "a" and "b=v", which gives a different key.
    EXPECT_FALSE(ini.writeString("S", "a\nb", "v"));
    EXPECT_FALSE(ini.writeString("S]x", "k", "v"));
    EXPECT_FALSE(ini.writeString("", "k", "v"));
    // A refused name must leave the file untouched, down to its LF line breaks.
    EXPECT_EQ(folder.read("n.ini"), "[S]\nk=1\n");
}

TEST(IniFile, SeesWhatAnotherHandleWrote) {
    kvrtest::TestFolder folder;
    IniFile a(folder.file("shared.ini"));
    IniFile b(folder.file("shared.ini"));
    // This handle has now looked at a file that does not exist yet; it must still notice when the
    // other one creates it.
    EXPECT_EQ(b.readString("S", "k", "none"), "none");
    ASSERT_TRUE(a.writeString("S", "k", "1"));
    EXPECT_EQ(b.readString("S", "k", "none"), "1");
    // The write has to build on what the other handle saved. If it started from an older view, the
    // k=1 checked next would be lost.
    ASSERT_TRUE(b.writeString("S", "j", "2"));
    EXPECT_EQ(a.readString("S", "k", ""), "1");
    EXPECT_EQ(a.readString("S", "j", ""), "2");
    // Writes right after each other that keep the size (a 0 becoming 1) are seen too.
    for (int i = 0; i < 50; ++i) {
        // In round 0 the first handle writes 1 and the second writes 0, and the first must then
        // read 0. Size and a coarse modification time may both be unchanged, so comparing those
        // alone could miss the second write.
        ASSERT_TRUE(a.writeBool("S", "flag", i % 2 == 0));
        ASSERT_TRUE(b.writeBool("S", "flag", i % 2 != 0));
        ASSERT_EQ(a.readBool("S", "flag", false), i % 2 != 0) << "round " << i;
    }
}

TEST(IniFile, MissingFileReadsDefaultsAndIsCreatedOnWrite) {
    kvrtest::TestFolder folder;
    IniFile ini(folder.file("new.ini"));
    EXPECT_FALSE(ini.sectionExists("S"));
    EXPECT_EQ(ini.readInteger("S", "k", 25), 25);
    // Removing what is not there counts as success and must not create the file.
    EXPECT_TRUE(ini.deleteKey("S", "k"));
    EXPECT_TRUE(ini.eraseSection("S"));
    EXPECT_FALSE(std::filesystem::exists(ini.path()));
    ASSERT_TRUE(ini.writeInteger("LANG_REFERENCE", "CurrentLanguageId", 25));
    // A new file gets CRLF line breaks and no blank line before its first section.
    EXPECT_EQ(folder.read("new.ini"), "[LANG_REFERENCE]\r\nCurrentLanguageId=25\r\n");
}

TEST(IniFile, WriteIntoUnwritableFolderFailsAndKeepsTheFile) {
    kvrtest::TestFolder folder;
    const auto dir = folder.file("locked");
    std::filesystem::create_directory(dir);
    IniFile ini(dir / "ZADADAdido.ini");
    ASSERT_TRUE(ini.writeString("CONNECTION", "User", "kvr_user"));
    ::chmod(dir.c_str(), 0555);
    {
        kvrtest::ObeyFilePermissions obey;
        // Replacing a file needs a new entry in its folder, so this fails even though the file
        // itself may be written to.
        EXPECT_FALSE(ini.writeString("CONNECTION", "User", "other"));
        EXPECT_FALSE(ini.writeString("CONNECTION", "Server", "db"));
        EXPECT_EQ(ini.lastWriteError(), std::errc::permission_denied);
        // The name is refused with an error of its own, which takes the place of the permission
        // error from the write before: lastWriteError speaks of the latest write.
        EXPECT_FALSE(ini.writeString("CONNECTION", "Key=", "1"));
        EXPECT_EQ(ini.lastWriteError(), std::errc::invalid_argument);
    }
    ::chmod(dir.c_str(), 0755);
    // The failed values must not linger in memory either: the same object still answers with what
    // is on disk.
    EXPECT_EQ(ini.readString("CONNECTION", "User", ""), "kvr_user");
    EXPECT_FALSE(ini.valueExists("CONNECTION", "Server"));
    ASSERT_TRUE(ini.writeString("CONNECTION", "User", "other"));
    // A successful write clears the error left by an earlier one.
    EXPECT_FALSE(ini.lastWriteError());
    // No temporary file is left behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// Runs a command to its end; its exit code and output, or nothing when it could not start.
std::optional<std::pair<int, std::string>> run(const QString& program, const QStringList& args) {
    QProcess process;
    // Errors go to the test's own stderr, because callers compare the captured standard output
    // exactly.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    // A timeout of -1 waits without limit, so a command that hangs will hang the test.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1) ||
        process.exitStatus() != QProcess::NormalExit) {
        // A process that crashed ends up here too, so callers see an exit code only after a normal
        // exit.
        return std::nullopt;
    }
    return std::make_pair(process.exitCode(), process.readAllStandardOutput().toStdString());
}

// The macro has to expand to a string literal, since QStringLiteral accepts nothing else.
const QString kProbe = QStringLiteral(KVR_INI_WRITE_PROBE);

TEST(IniFile, WriteToAFullDiskFailsWithItsReasonAndKeepsTheFile) {
    kvrtest::TestFolder folder;
    const auto disk = folder.file("disk");
    std::filesystem::create_directory(disk);
    // A 16 KiB file system in a mount namespace of the script's own, gone when it ends.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=16k tmpfs \"$1\" || exit 77\n"
        "\"$2\" \"$1/a.ini\" S k small && \"$2\" \"$1/a.ini\" S k \"$3\"\n"
        "cat \"$1/a.ini\"; ls -A \"$1\"\n");
    // unshare -rm makes the caller root in a new user and mount namespace, so mounting needs no
    // real root. The "sh" after the script is its $0; the folder, the probe and the long value
    // follow as $1 to $3.
    const auto result = run(QStringLiteral("unshare"),
                            {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                             script, QStringLiteral("sh"), QString::fromStdString(disk.string()),
                             kProbe, QString(64 * 1024, QLatin1Char('x'))});
    // The script exits with 77 only when its mount fails, which keeps that apart from a failing
    // write.
    if (!result || result->first == 77) {
        GTEST_SKIP() << "no private file system can be mounted here";
    }
    // The first write succeeds, so && starts the second one, whose 65536 characters exceed the 16
    // KiB. cat and ls run in spite of its failure and show the old value and no temporary, hidden
    // names included.
    EXPECT_EQ(result->second,
              "written\nfailed: No space left on device\n[S]\r\nk=small\r\na.ini\n");
}

TEST(IniFile, ReplaceReachesTheFolderOnDisk) {
    kvrtest::TestFolder folder;
    const auto target = folder.write("a.ini", "[S]\nk=1\n");
    const auto log = folder.file("syscalls.log");
    // strace logs to a file of its own, so the captured output is just what the probe prints.
    const auto result =
        run(QStringLiteral("strace"),
            {QStringLiteral("-f"), QStringLiteral("-o"), QString::fromStdString(log.string()),
             QStringLiteral("-e"), QStringLiteral("trace=openat,rename,renameat,renameat2,fsync"),
             kProbe, QString::fromStdString(target.string()), QStringLiteral("S"),
             QStringLiteral("k"), QStringLiteral("2")});
    if (!result || result->second != "written\n") {
        GTEST_SKIP() << "strace cannot watch a process here";
    }
    // After the rename onto the file: the folder opened, and that descriptor synced.
    std::ifstream in(log);
    const std::string folderPath = folder.path().string();
    const std::regex renamed("rename.*\"" + target.string() + "\"\\) = 0");
    // Captures the descriptor the call returned: a line ending in "= 5" gives "5", and the loop
    // then looks for an fsync of 5.
    const std::regex opened("openat\\(AT_FDCWD, \"" + folderPath +
                            "/?\", [^)]*O_DIRECTORY[^)]*\\) = (\\d+)");
    std::string line;
    // A rename lives in the folder, and may be lost in a power failure until the folder itself is
    // synced. The loop therefore accepts only this order: rename, folder opened, that descriptor
    // synced. A sync of the folder before the rename does not count.
    bool afterRename = false;
    std::string folderFd;
    bool synced = false;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, renamed)) {
            afterRename = true;
        } else if (afterRename && std::regex_search(line, m, opened)) {
            folderFd = m[1];
        } else if (!folderFd.empty() &&
                   std::regex_search(line, std::regex("fsync\\(" + folderFd + "\\) += 0"))) {
            synced = true;
        }
    }
    EXPECT_TRUE(afterRename);
    EXPECT_TRUE(synced) << "the folder was not synced after the rename";
}

TEST(IniFile, ReplaceIsAtomicAndKeepsPermissions) {
    kvrtest::TestFolder folder;
    const auto path = folder.write("p.ini", "[S]\nk=1\n");
    ::chmod(path.c_str(), 0600);
    struct stat before {};
    ::stat(path.c_str(), &before);
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("S", "k", "2"));
    struct stat after {};
    ::stat(path.c_str(), &after);
    // Old and new file exist side by side until the rename, so their inode numbers must differ;
    // writing in place would keep the number.
    EXPECT_NE(before.st_ino, after.st_ino) << "written in place instead of replaced";
    EXPECT_EQ(after.st_mode & 0777, 0600u);
}

TEST(IniFile, HeldWritesStayInMemoryUntilTheCallerWritesTheBytes) {
    kvrtest::TestFolder folder;
    const std::string original =
        "; written by hand\r\n[Conn]\r\nUser=old\r\n  odd line\r\n[Gone]\r\nx=1\r\n";
    IniFile ini(folder.write("c.ini", original));
    ini.setAccess(platform::FileAccess::Private);
    // From here on this object's writes change only its memory, and its reads are answered from
    // there.
    ini.holdWrites();
    ASSERT_TRUE(ini.writeString("Conn", "User", "new"));
    ASSERT_TRUE(ini.writeString("Conn", "Password", "secret"));
    ASSERT_TRUE(ini.writeInteger("Other", "Port", 5432));
    ASSERT_TRUE(ini.eraseSection("Gone"));
    // Another handle changing the file is not read into the held content.
    IniFile(ini.path()).writeString("Conn", "Server", "elsewhere");
    EXPECT_EQ(ini.readString("Conn", "User", ""), "new");
    EXPECT_FALSE(ini.valueExists("Conn", "Server"));
    EXPECT_EQ(ini.readString("Conn", "Password", ""), "secret");

    const std::string bytes = ini.contentBytes();
    // [Other] was added behind [Gone] with a blank line between them. Erasing [Gone] took that
    // line along, so [Other] follows Password directly.
    EXPECT_EQ(bytes,
              "; written by hand\r\n[Conn]\r\nUser=new\r\n  odd line\r\nPassword=secret\r\n"
              "[Other]\r\nPort=5432\r\n");
    // The disk shows only the other handle's change. Server is not in the held bytes, so a caller
    // who writes them over this file drops it.
    EXPECT_EQ(folder.read("c.ini"),
              "; written by hand\r\n[Conn]\r\nUser=old\r\n  odd line\r\nServer=elsewhere\r\n"
              "[Gone]\r\nx=1\r\n");

    // A new file created by a write that is not held gets the access set for it.
    IniFile fresh(folder.file("new.ini"));
    fresh.setAccess(platform::FileAccess::Private);
    ASSERT_TRUE(fresh.writeString("S", "k", "v"));
    struct stat st {};
    ASSERT_EQ(::stat(fresh.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The bytes can be asked for without holding writes as well.
    EXPECT_EQ(fresh.contentBytes(), "[S]\r\nk=v\r\n");
}

TEST(IniFile, EncodingsAreReadAndKept) {
    kvrtest::TestFolder folder;
    const std::string cyr = "Русский";
    const std::string cp = *platform::utf8ToCp1251("[TITLE]\r\nrstrLangName=" + cyr + "\r\n");

    IniFile ansi(folder.write("cp.ini", cp));
    EXPECT_EQ(ansi.readString("TITLE", "rstrLangName", ""), cyr);
    // The new line must be converted to the file's encoding: the expected content is the old bytes
    // plus one line in Windows-1251.
    ASSERT_TRUE(ansi.writeString("TITLE", "x", "Да"));
    EXPECT_EQ(ansi.encoding(), TextEncoding::Cp1251);
    EXPECT_EQ(folder.read("cp.ini"), cp + *platform::utf8ToCp1251("x=Да\r\n"));

    IniFile utf(folder.write("u.ini", "[TITLE]\nrstrLangName=" + cyr + "\n"));
    EXPECT_EQ(utf.readString("TITLE", "rstrLangName", ""), cyr);
    ASSERT_TRUE(utf.writeString("TITLE", "x", "1"));
    // UTF-8 without a mark stays without one, and the added line ends in LF like the others.
    EXPECT_EQ(folder.read("u.ini"), "[TITLE]\nrstrLangName=" + cyr + "\nx=1\n");

    IniFile bom(folder.write("b.ini", "\xEF\xBB\xBF[T]\nk=" + cyr + "\n"));
    // The mark must not count as part of the first line, or [T] would not be recognised as a
    // section.
    EXPECT_EQ(bom.readString("T", "k", ""), cyr);

    // A mark in front of Windows-1251 text stays, and so does the text's encoding.
    IniFile marked(folder.write("m.ini", "\xEF\xBB\xBF" + cp));
    EXPECT_EQ(marked.readString("TITLE", "rstrLangName", ""), cyr);
    ASSERT_TRUE(marked.writeString("TITLE", "x", "Да"));
    EXPECT_EQ(folder.read("m.ini"), "\xEF\xBB\xBF" + cp + *platform::utf8ToCp1251("x=Да\r\n"));

    // A new file is Windows-1251 until it needs a character Windows-1251 lacks.
    IniFile fresh(folder.file("new.ini"));
    ASSERT_TRUE(fresh.writeString("S", "k", "Ключ"));
    EXPECT_EQ(folder.read("new.ini"), *platform::utf8ToCp1251("[S]\r\nk=Ключ\r\n"));
    ASSERT_TRUE(fresh.writeString("S", "greek", "λ"));
    // One character outside Windows-1251 moves the whole file to UTF-8 with a mark, so k, written
    // earlier in the old encoding, has to be converted too.
    EXPECT_EQ(fresh.encoding(), TextEncoding::Utf8Bom);
    EXPECT_EQ(IniFile(fresh.path()).readString("S", "k", ""), "Ключ");
    EXPECT_EQ(IniFile(fresh.path()).readString("S", "greek", ""), "λ");

    // Windows-1251 bytes of this text (CF 9F) are valid UTF-8 and would read back as "ϟ".
    IniFile lookalike(folder.file("lookalike.ini"));
    ASSERT_TRUE(lookalike.writeString("S", "k", "Пџ"));
    // Only the round trip is required here, not a particular encoding.
    EXPECT_EQ(IniFile(lookalike.path()).readString("S", "k", ""), "Пџ");
}

TEST(IniFile, VeryLongLines) {
    kvrtest::TestFolder folder;
    const std::string longValue(1 << 20, 'x');
    IniFile ini(folder.write("l.ini", "[S]\nk=" + longValue + "\nj=1\n"));
    // 1 << 20 is 1048576 characters. Sizes are compared so that a failure does not print them, and
    // reading j shows that the line after the long one is still found.
    EXPECT_EQ(ini.readString("S", "k", "").size(), longValue.size());
    EXPECT_EQ(ini.readInteger("S", "j", 0), 1);
}

}  // namespace
