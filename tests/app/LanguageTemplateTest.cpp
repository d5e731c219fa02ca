// The program writes a language template without opening a window.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "encoding/Cp1251.h"
#include "ini/IniFile.h"
#include "lang/StringTable.h"
#include "support/TestFolder.h"

namespace {

// Runs the built program as a child process and judges it by its exit code and the file it leaves,
// read back through IniFile and compared with the string table linked into the test. Both tests
// get the executable's path here and pass their own test folder as the config directory.
QString program() {
    return QString::fromStdU16String((kvrtest::binDir() / "ZADADAdido").u16string());
}

TEST(LanguageTemplate, ProgramWritesEveryIdInTableOrderWithBuiltInTexts) {
    kvrtest::TestFolder folder;
    const auto out = folder.file("template.ini");
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // needs no display at all
    process.setProcessEnvironment(env);
    process.start(program(), {QStringLiteral("--config-dir"), folder.qpath(),
                              QStringLiteral("--write-language-template"),
                              QString::fromStdU16String(out.u16string())});
    // False on a timeout of 30 seconds and also when the program could not be started; the exit
    // code means something only after this succeeds.
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    const platform::IniFile file(out);
    // The default 0 differs from 25, so a missing key fails too.
    EXPECT_EQ(file.readInteger("TITLE", "rstrLangId", 0), 25);
    EXPECT_EQ(file.readString("TITLE", "rstrLangName", ""), "Русский");
    const auto keys = file.readSection("WORDS");
    const auto table = lang::stringTable();
    // Equal sizes must hold before the loop, which indexes the table by key position.
    ASSERT_EQ(keys.size(), 338u);
    ASSERT_EQ(table.size(), 338u);
    for (size_t i = 0; i < keys.size(); ++i) {
        // Stops at the first mismatch, since one missing id would shift all later ones.
        ASSERT_EQ(keys[i], table[i].id) << "position " << i;
    }
    // Built-in texts as they stand, blanks included; the file itself is Windows-1251.
    EXPECT_EQ(file.readString("WORDS", "rstrrgClientsType", ""), "  Типы клиентов  ");
    EXPECT_EQ(file.readString("WORDS", "rstrLegend", ""), " Обозначения ");
    EXPECT_EQ(file.readString("WORDS", "vrstrConByScheme", ""), "Соединение по схеме \"%s\"");
    EXPECT_EQ(file.readString("WORDS", "rstrfmEditbtnOK", ""), "ОK");
    EXPECT_EQ(file.encoding(), platform::TextEncoding::Cp1251);
    // The one text with a line break is written on one line.
    EXPECT_EQ(file.readString("WORDS", "rstrlblOCHttpServer", ""),
              "Прием данных по http KVR OC HTTP Server:");
}

TEST(LanguageTemplate, UnwritableTargetFails) {
    kvrtest::TestFolder folder;
    // A plain file stands where the target path needs a folder, so the template cannot be created.
    folder.write("file", "x");
    const int code = QProcess::execute(
        program(), {QStringLiteral("--config-dir"), folder.qpath(),
                    QStringLiteral("--write-language-template"),
                    QString::fromStdU16String(folder.file("file/sub.ini").u16string())});
    // QProcess::execute gives -2 if the start fails and -1 on a crash, so 1 is the program's own
    // answer.
    EXPECT_EQ(code, 1);
}

}  // namespace
