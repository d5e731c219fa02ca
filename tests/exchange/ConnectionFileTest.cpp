// "Сформировать файл подключения" of the settings window against the real server, the real
// files of the service folders and systemd's manager simulated on a private bus: the exchange
// login's new password on the database, the files the services read (decrypted with the
// openssl tool as the services decrypt them), the restarts, and the refusals that leave
// everything as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "CommandLine.h"
#include "DbTestSupport.h"
#include "ServicesCase.h"
#include "comunits/services/uSvcThreadControler.h"
#include "comunits/uAppError.h"
#include "db/ScramVerifier.h"
#include "exchange/uConnectionFileGenerator.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uExchangeSettingsStore.h"
#include "exchange/uFormConfig.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "platform/ini/IniFile.h"
#include "support/TestCluster.h"
#include "support/TinyFileSystem.h"
#include "support/Umask.h"
#include "support/Unprivileged.h"
#include "support/UserInput.h"

namespace {

using comunits::ModalResult;
using exchange::TExchConfigParams;
using exchange::TfmConfig;

const auto* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_CONNFILE"));

constexpr const char* kLogin = "kvr_t_connfile";
constexpr const char* kOldPassword = "connfile-old-pw";
// "Ключ7Vezad" in Windows-1251, as the deployment file holds it.
const std::string kPassphrase =
    "\xCA\xEB\xFE\xF7"
    "7Vezad";
constexpr const char* kInUnit = "srvkvrocinsrvc.service";
constexpr const char* kOutUnit = "srvkvrocoutsrvc.service";

bool LogsIn(const QString& user, const QString& password) {
    try {
        return dbtest::connect(user, password)->connected();
    } catch (const std::exception&) {
        return false;
    }
}

// What the services read: the cipher text decrypted by the openssl tool with the key
// CryptoAPI derives (the first 16 bytes of the pass phrase's SHA-1).
QString Decrypted(const kvrtest::TestFolder& folder, const std::string& hex) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(kPassphrase), QCryptographicHash::Sha1);
    const auto in = folder.write("cipher.bin", kvrtest::hexToBytes(hex));
    return QString::fromStdString(kvrtest::runCommand(
        "openssl enc -d -rc2-cbc -K " + hash.left(16).toHex().toStdString() +
        " -iv 0000000000000000 -provider legacy -provider default -in '" + in.string() + "'"));
}

class ConnectionFile : public exchangetest::ServicesCase {
protected:
    void SetUp() override {
        ServicesCase::SetUp();
        Arrange();
    }
    // Each case's starting point: the login with its old password, no settings on the server,
    // the deployment file, both services installed and stopped in folders of their own.
    void Arrange() {
        window.reset();
        clienttest::exec("DELETE FROM &s.kvr_params");
        dbtest::superExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kLogin));
        dbtest::superExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE "
                                         "kvr_exchange_logins")
                              .arg(kLogin, db::ScramVerifier::compute(kOldPassword)));
        platform::IniFile(folder.file("ZADADAdido.ini"))
            .writeString("CONNECTION", "default_user", kLogin);
        folder.write("KvrExchange.ini",
                     "[SECURITY]\r\nConnectionPassphrase=" + kPassphrase + "\r\n");
        inFolder = folder.qpath() + "/in/";
        outFolder = folder.qpath() + "/out/";
        for (const QString& service : {inFolder, outFolder}) {
            QDir().mkpath(service);
            ::chmod(service.toLocal8Bit().constData(), 0755);
            QFile::remove(service + "Connection.ini");
        }
        Install(kInUnit, inFolder + "KvrOcInSrvc");
        Install(kOutUnit, outFolder + "KvrOcOutSrvc");
        store = std::make_unique<exchange::TExchangeSettingsStore>(
            *dm, exchange::TDeploymentSettings().ScrambleKey());
        store->SetLegacySource(nullptr);
        saved = store->LoadExchangeSettings();
    }
    void TearDown() override {
        window.reset();
        ServicesCase::TearDown();
        dbtest::superExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kLogin));
    }

    void Install(const char* unit, const QString& program, const char* more = "") {
        mock.AddService(unit, QStringLiteral(R"({"ExecStart":"%1"%2})")
                                  .arg(program, QString::fromLatin1(more))
                                  .toStdString());
    }

    // The window of a role with the settings the server holds and the fields the files take.
    void Open(int role, const QString& server = QStringLiteral("db.example:5432/kvr")) {
        TExchConfigParams params = store->LoadExchangeSettings();
        params.ServerName = server;
        params.Shema = QStringLiteral("KVRT_CONNFILE");
        params.FolderOCInSrvc = QStringLiteral("/var/log/kvr/in");
        params.FolderOut = QStringLiteral("/var/log/kvr/out");
        params.OCExtendedLogs = true;
        window = std::make_unique<TfmConfig>(*dm);
        window->ShowSettings(params);
        window->SetExchangeRole(role);
        // The second installed home: the settings keep the console's own, not the record's.
        ASSERT_GT(kvrtest::child<QComboBox>(*window, "cbOraHome").count(), 2);
        kvrtest::child<QComboBox>(*window, "cbOraHome").setCurrentIndex(2);
        window->SetSaveCallback(
            [this](const TExchConfigParams& p) { store->SaveExchangeSettings(p); });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The operator presses the button; the last box shown is returned.
    comunits::MessageRequest Generate() {
        QPushButton* button = &kvrtest::child<QPushButton>(*window, "btnGenerateConnectionFile");
        EXPECT_TRUE(button->isVisible() && button->isEnabled());
        const qsizetype before = dialogs->messages().size();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_GT(dialogs->messages().size(), before) << "no box shown";
        return dialogs->messages().isEmpty() ? comunits::MessageRequest{}
                                             : dialogs->messages().last();
    }

    std::optional<std::string> Entry(const QString& file, const char* section, const char* key) {
        return platform::IniFile(file.toStdString()).readValue(section, key);
    }
    static QString Generated(const QString& files) {
        return lang::vrstrDBConnectionFileGenerated + QStringLiteral("\r\n") + files;
    }
    // The login and password a file holds, as the services decrypt them.
    std::pair<QString, QString> Credentials(const QString& file) {
        return {Decrypted(folder, Entry(file, "CONNECTION_OC", "UserName").value_or("")),
                Decrypted(folder, Entry(file, "CONNECTION_OC", "Password").value_or(""))};
    }

    // Nothing saved, changed or written.
    void ExpectNothingChanged() {
        EXPECT_FALSE(QFile::exists(inFolder + "Connection.ini"));
        EXPECT_FALSE(QFile::exists(outFolder + "Connection.ini"));
        EXPECT_TRUE(LogsIn(kLogin, kOldPassword));
        EXPECT_TRUE(store->LoadExchangeSettings() == saved) << "settings saved";
        EXPECT_EQ(mock.CallCount("StopUnit") + mock.CallCount("StartUnit"), 0);
    }

    QString inFolder;
    QString outFolder;
    std::unique_ptr<exchange::TExchangeSettingsStore> store;
    TExchConfigParams saved;
    std::unique_ptr<TfmConfig> window;
};

// The end-to-end path: what the console writes decrypts with the pass phrase to the login and
// a password that logs in to the real server, and the old password no longer does.
TEST_F(ConnectionFile, TwoFoldersGetOneNewPasswordThatLogsIn) {
    Open(3);
    dialogs->answerMessage(ModalResult::OK);
    const comunits::MessageRequest box = Generate();
    const QString inFile = inFolder + "Connection.ini";
    const QString outFile = outFolder + "Connection.ini";
    EXPECT_EQ(box.kind, comunits::MsgKind::Information);
    EXPECT_EQ(box.text, Generated(inFile + "\r\n" + outFile));

    const auto [login, password] = Credentials(inFile);
    EXPECT_EQ(login, kLogin);
    EXPECT_EQ(password.size(), 10);
    EXPECT_TRUE(LogsIn(login, password));
    EXPECT_FALSE(LogsIn(kLogin, kOldPassword));
    for (const char* key : {"UserName", "Password"}) {
        const std::string text = Entry(inFile, "CONNECTION_OC", key).value_or("");
        EXPECT_EQ(QString::fromStdString(text), QString::fromStdString(text).toUpper()) << key;
        EXPECT_EQ(Entry(outFile, "CONNECTION_OC", key), text) << key;
    }

    const struct {
        const char* section;
        const char* key;
        std::optional<std::string> in;
        std::optional<std::string> out;
    } entries[] = {
        {"CONNECTION_OC", "OraHome", "2", "2"},
        {"CONNECTION_OC", "Server", "db.example:5432/kvr", "db.example:5432/kvr"},
        {"CONNECTION_OC", "Scheme", "KVRT_CONNFILE", "KVRT_CONNFILE"},
        {"LOG", "LogInPath", "/var/log/kvr/in", std::nullopt},
        {"LOG", "LogOutPath", std::nullopt, "/var/log/kvr/out"},
        {"LOG", "ExtendedLog", "1", "1"},
    };
    for (const auto& e : entries) {
        EXPECT_EQ(Entry(inFile, e.section, e.key), e.in) << e.key;
        EXPECT_EQ(Entry(outFile, e.section, e.key), e.out) << e.key;
    }
    // The settings went to the server before the files.
    EXPECT_EQ(store->LoadExchangeSettings().FolderOut, "/var/log/kvr/out");
    // Stopped services: no question, no restart.
    EXPECT_EQ(mock.CallCount("StopUnit") + mock.CallCount("StartUnit"), 0);
}

// The files the console writes pass the connection check of the same window: the services
// would log in with them.
TEST_F(ConnectionFile, WhatIsWrittenPassesTheConnectionCheck) {
    Open(3, dbtest::serverName());
    dialogs->answerMessage(ModalResult::OK);
    Generate();
    const qsizetype before = dialogs->messages().size();
    dialogs->answerMessage(ModalResult::OK);
    dialogs->answerMessage(ModalResult::OK);
    QPushButton* check = &kvrtest::child<QPushButton>(*window, "btnCheckConnect");
    ASSERT_TRUE(check->isVisible() && check->isEnabled());
    QTest::mouseClick(check, Qt::LeftButton);
    ASSERT_EQ(dialogs->messages().size(), before + 2);
    const QString files[] = {inFolder + "Connection.ini", outFolder + "Connection.ini"};
    for (qsizetype i = 0; i < 2; ++i) {
        const comunits::MessageRequest& box = dialogs->messages()[before + i];
        EXPECT_EQ(box.kind, comunits::MsgKind::Information) << box.text.toStdString();
        EXPECT_EQ(box.text, files[i] + "\r\n" + lang::rstrConnectTrue);
    }
}

// Both services in one folder: one file with both log folders. Export alone: the export file
// without the import log folder, listed after an empty line. Entries of others stay.
TEST_F(ConnectionFile, OneFolderAndTheExportRoleWriteOneFileKeepingForeignEntries) {
    const std::string foreign =
        "; written by hand\r\n[CONNECTION_OC]\r\nOraHome=5\r\nTimeout=30\r\n\r\n[OTHER]\r\n"
        "Key=Value\r\n";
    const struct {
        int role;
        bool shared;
        const char* logIn;
        const char* box;  // after the heading and its line break
    } cases[] = {
        {3, true, "/var/log/kvr/in", "%1"},
        {2, false, nullptr, "\r\n%1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        Arrange();
        if (c.shared) {
            Install(kInUnit, outFolder + "KvrOcInSrvc");
        }
        const QString file = outFolder + "Connection.ini";
        folder.write("out/Connection.ini", foreign);
        Open(c.role);
        dialogs->answerMessage(ModalResult::OK);
        EXPECT_EQ(Generate().text, Generated(QString::fromLatin1(c.box).arg(file)));
        EXPECT_FALSE(QFile::exists(inFolder + "Connection.ini"));
        EXPECT_EQ(Entry(file, "LOG", "LogInPath"),
                  c.logIn ? std::optional<std::string>(c.logIn) : std::nullopt);
        EXPECT_EQ(Entry(file, "LOG", "LogOutPath"), "/var/log/kvr/out");
        EXPECT_EQ(Entry(file, "CONNECTION_OC", "Timeout"), "30");
        EXPECT_EQ(Entry(file, "OTHER", "Key"), "Value");
        EXPECT_EQ(Entry(file, "CONNECTION_OC", "OraHome"), "2");
        EXPECT_TRUE(folder.read("out/Connection.ini").starts_with("; written by hand\r\n"));
        const auto [login, password] = Credentials(file);
        EXPECT_EQ(login, kLogin);
        EXPECT_TRUE(LogsIn(login, password));
    }
}

// A running or paused service reads the file only when started again: the operator is asked
// first; No leaves everything as it was, Yes restarts that service and leaves the stopped one.
TEST_F(ConnectionFile, ARunningOrPausedServiceIsRestartedWhenTheOperatorAgrees) {
    const struct {
        const char* name;
        const char* state;
    } cases[] = {
        {"running", R"(,"ActiveState":"active")"},
        {"paused", R"(,"ActiveState":"active","FreezerState":"frozen")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange();
        const int stopsBefore = mock.CallCount("StopUnit");
        const int startsBefore = mock.CallCount("StartUnit");
        Install(kOutUnit, outFolder + "KvrOcOutSrvc", c.state);
        Open(3);
        dialogs->answerMessage(ModalResult::No);
        const comunits::MessageRequest question = Generate();
        EXPECT_EQ(question.source, "platform");
        EXPECT_EQ(question.kind, comunits::MsgKind::Warning);
        EXPECT_EQ(question.title, lang::vrstrWarning);
        EXPECT_EQ(question.text, lang::vrstrGenerateConfigFileWarning);
        ASSERT_EQ(question.buttons.size(), 2);
        EXPECT_EQ(question.buttons[0].first, ModalResult::Yes);
        EXPECT_EQ(question.buttons[1].first, ModalResult::No);
        EXPECT_FALSE(QFile::exists(inFolder + "Connection.ini"));
        EXPECT_FALSE(QFile::exists(outFolder + "Connection.ini"));
        EXPECT_TRUE(LogsIn(kLogin, kOldPassword));
        EXPECT_EQ(mock.CallCount("StopUnit"), stopsBefore);

        dialogs->answerMessage(ModalResult::Yes);
        dialogs->answerMessage(ModalResult::OK);
        EXPECT_EQ(Generate().kind, comunits::MsgKind::Information);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return mock.Property(kOutUnit, "ActiveState") == "active" &&
                       mock.CallCount("StartUnit") == startsBefore + 1;
            },
            30000));
        EXPECT_EQ(mock.CallCount("StopUnit"), stopsBefore + 1);
        EXPECT_EQ(mock.Property(kInUnit, "ActiveState"), "inactive");
        const auto [login, password] = Credentials(outFolder + "Connection.ini");
        EXPECT_TRUE(LogsIn(login, password));
        window.reset();
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return comunits::services::TSvcThreadControler::Running() == 0; }, 60000));
    }
}

// Both services running: the export service restarts first, then the import one, each
// stopped, then started after the pause.
TEST_F(ConnectionFile, TheExportServiceRestartsBeforeTheImportOne) {
    Install(kOutUnit, outFolder + "KvrOcOutSrvc", R"(,"ActiveState":"active")");
    Install(kInUnit, inFolder + "KvrOcInSrvc", R"(,"ActiveState":"active")");
    Open(3);
    dialogs->answerMessage(ModalResult::Yes);
    dialogs->answerMessage(ModalResult::OK);
    EXPECT_EQ(Generate().kind, comunits::MsgKind::Information);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mock.CallCount("StartUnit") == 2; }, 30000));
    std::vector<kvrtest::MockSystemd::TChange> jobs;
    std::vector<std::string> order;
    for (const kvrtest::MockSystemd::TChange& change : mock.Changes()) {
        if (change.Method == "StopUnit" || change.Method == "StartUnit") {
            jobs.push_back(change);
            order.push_back(change.Method + " " + change.Unit);
        }
    }
    ASSERT_EQ(order, (std::vector<std::string>{
                         std::string("StopUnit ") + kOutUnit, std::string("StartUnit ") + kOutUnit,
                         std::string("StopUnit ") + kInUnit, std::string("StartUnit ") + kInUnit}));
    for (std::size_t stop : {0u, 2u}) {
        EXPECT_GE(jobs[stop + 1].At - jobs[stop].At, 0.5) << jobs[stop].Unit;
    }
}

// What can be found wrong before anything changes is told first, and nothing is saved,
// changed or written.
TEST_F(ConnectionFile, RefusalsBeforeTheChangeLeaveEverythingAsItWas) {
    const QString deployment = QString::fromStdString(folder.file("KvrExchange.ini").string());
    const auto security = [this](const std::string& lines) {
        folder.write("KvrExchange.ini", "[SECURITY]\r\n" + lines);
    };
    const struct {
        const char* name;
        int role;
        std::function<void()> arrange;
        QString message;
    } cases[] = {
        {"empty scheme", 3, [this] { kvrtest::child<QLineEdit>(*window, "edShema").clear(); },
         lang::vrstrConnectionSchemeEmpty},
        {"no pass phrase", 3, [&] { security(""); },
         lang::Format(lang::rstrExchBadPassphrase, {deployment})},
        {"short pass phrase", 3, [&] { security("ConnectionPassphrase=123456789\r\n"); },
         lang::Format(lang::rstrExchBadPassphrase, {deployment})},
        {"short scramble key", 3,
         [&] { security("ConnectionPassphrase=" + kPassphrase + "\r\nScrambleKey=abc\r\n"); },
         lang::Format(lang::rstrExchBadScrambleKey, {deployment})},
        {"unknown cipher", 3,
         [&] { security("ConnectionPassphrase=" + kPassphrase + "\r\nRc2Semantics=Strong\r\n"); },
         lang::Format(lang::rstrExchBadCryptoSetting,
                      {"Rc2Semantics", deployment, "Strong", "Enhanced, Base, Enhanced40"})},
        {"service removed", 3, [this] { Install(kInUnit, ""); },
         lang::Format(lang::rstrConnFileNoService, {"srvKVROCInSrvc"})},
        {"folder missing", 1, [this] { Install(kInUnit, folder.qpath() + "/gone/KvrOcInSrvc"); },
         lang::Format(lang::rstrConnFileFolderNotWritable,
                      {"srvKVROCInSrvc", folder.qpath() + "/gone/", lang::rstrConnFileNoFolder})},
        {"folder read-only", 2, [this] { ::chmod(outFolder.toLocal8Bit().constData(), 0555); },
         lang::Format(lang::rstrConnFileFolderNotWritable,
                      {"srvKVROCOutSrvc", outFolder, "Permission denied"})},
    };
    const kvrtest::ObeyFilePermissions obey;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange();
        Open(c.role);
        kvrtest::child<QLineEdit>(*window, "edShema").setText("KVRT_CONNFILE");
        c.arrange();
        dialogs->answerMessage(ModalResult::OK);
        const comunits::MessageRequest box = Generate();
        EXPECT_EQ(box.kind, comunits::MsgKind::Error);
        EXPECT_EQ(box.text, c.message);
        ExpectNothingChanged();
    }
}

// A file whose new content cannot be staged (read-only, a full file system) is told with its
// reason before anything changes: settings, password and both files stay as they were.
TEST_F(ConnectionFile, AFileThatCannotBeWrittenIsRefusedBeforeAnythingChanges) {
    const std::string old = "[CONNECTION_OC]\r\nUserName=00\r\n";
    const QString outFile = outFolder + "Connection.ini";
    std::unique_ptr<kvrtest::TinyFileSystem> full;
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    } cases[] = {
        {"read-only file", [&] { ::chmod(folder.write("out/Connection.ini", old).c_str(), 0444); },
         "Permission denied"},
        {"full file system",
         [&] {
             full = std::make_unique<kvrtest::TinyFileSystem>(outFolder.toStdString());
             folder.write("out/Connection.ini", old);
             full->fill();
         },
         "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange();
        c.arrange();
        if (full && !full->mounted()) {
            std::cerr << "full file system skipped: " << full->reason() << "\n";
            continue;
        }
        const kvrtest::ObeyFilePermissions obey;
        Open(3);
        dialogs->answerMessage(ModalResult::OK);
        const comunits::MessageRequest box = Generate();
        EXPECT_EQ(box.kind, comunits::MsgKind::Error);
        EXPECT_EQ(box.text, lang::Format(lang::rstrConnFileNotStaged, {outFile, c.reason}));
        EXPECT_EQ(folder.read("out/Connection.ini"), old);
        EXPECT_FALSE(QFile::exists(inFolder + "Connection.ini"));
        EXPECT_TRUE(LogsIn(kLogin, kOldPassword));
        EXPECT_TRUE(store->LoadExchangeSettings() == saved) << "settings saved";
        // No temporary file stays behind in either folder.
        EXPECT_EQ(QDir(inFolder).entryList(QDir::Files | QDir::Hidden).size(), 0);
        EXPECT_EQ(
            QDir(outFolder).entryList(QDir::Files | QDir::Hidden),
            full ? QStringList({".filler", "Connection.ini"}) : QStringList({"Connection.ini"}));
        window.reset();
        full.reset();
    }
}

// A file that cannot be put in place once the password changed: the operator learns which
// file failed, that the password is changed, and which file already holds the new one.
TEST_F(ConnectionFile, AFailureAfterThePasswordChangeNamesTheFilesThatHoldTheNewOne) {
    exchange::TConnectionFileGenerator generator(*dm, exchange::TDeploymentSettings());
    generator.FindFolders(3);
    TExchConfigParams params = store->LoadExchangeSettings();
    params.Shema = QStringLiteral("KVRT_CONNFILE");
    generator.PrepareFiles(params);
    EXPECT_TRUE(LogsIn(kLogin, kOldPassword));
    generator.SetBeforeFilesPlaced([this] {
        // A folder where the export file goes: its rename fails.
        QDir().mkpath(outFolder + "Connection.ini/kept");
    });
    const QString inFile = inFolder + "Connection.ini";
    const QString outFile = outFolder + "Connection.ini";
    try {
        generator.CommitFiles();
        ADD_FAILURE() << "no error";
    } catch (const comunits::TAppError& e) {
        EXPECT_EQ(e.message(),
                  lang::Format(lang::rstrConnFileNotWritten, {outFile, "Is a directory", kLogin}) +
                      " " + lang::Format(lang::rstrConnFileNewPasswordIn, {inFile}));
    }
    EXPECT_FALSE(LogsIn(kLogin, kOldPassword));
    const auto [login, password] = Credentials(inFile);
    EXPECT_TRUE(LogsIn(login, password));
    EXPECT_EQ(QDir(outFolder).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// New files are readable by their owner only, whatever the umask; a file the administrator
// opened to the services' group keeps its mode.
TEST_F(ConnectionFile, NewFilesArePrivateAndExistingOnesKeepTheirMode) {
    const kvrtest::Umask openMask(0);
    const auto outFile = folder.write("out/Connection.ini", "[OTHER]\r\nKey=Value\r\n");
    ::chmod(outFile.c_str(), 0640);
    Open(3);
    dialogs->answerMessage(ModalResult::OK);
    EXPECT_EQ(Generate().kind, comunits::MsgKind::Information);
    const auto mode = [](const QString& file) {
        struct stat st {};
        EXPECT_EQ(::stat(file.toLocal8Bit().constData(), &st), 0) << file.toStdString();
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(inFolder + "Connection.ini"), 0600u);
    EXPECT_EQ(mode(outFolder + "Connection.ini"), 0640u);
}

// The login the settings give by default, written as "KVROCEXPORTLOGIN": the file holds the
// name the server knows, and every client logs in with what the file holds — the console's own
// check, the program's check for scripts, and psql.
TEST_F(ConnectionFile, TheDefaultLoginLogsInEndToEnd) {
    platform::IniFile(folder.file("ZADADAdido.ini")).deleteKey("CONNECTION", "default_user");
    Open(1, dbtest::serverName());
    dialogs->answerMessage(ModalResult::OK);
    const QString inFile = inFolder + "Connection.ini";
    EXPECT_EQ(Generate().text, Generated(inFile));
    const auto [login, password] = Credentials(inFile);
    EXPECT_EQ(login, "kvrocexportlogin");
    EXPECT_TRUE(LogsIn(login, password));

    QProcess check;
    check.start(QString::fromStdString((kvrtest::binDir() / "ZADADAdido").string()),
                {"--config-dir", folder.qpath(), "--check-connection", inFile});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(check.readAllStandardOutput()), "Соединение установлено\n");

    const kvrtest::TestCluster& cluster = kvrtest::TestCluster::get();
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", password);
    psql.setProcessEnvironment(env);
    psql.start("psql", {"-X", "-A", "-t", "-h", cluster.host, "-p", QString::number(cluster.port),
                        "-d", cluster.database, "-U", login, "-c", "select current_user"});
    ASSERT_TRUE(psql.waitForFinished(60000));
    EXPECT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(psql.readAllStandardOutput()).trimmed(), "kvrocexportlogin");
}

// An encryption that fails stops before the password changes, with the services' wording.
TEST_F(ConnectionFile, AFailingEncryptionChangesNothing) {
    exchange::TConnectionFileGenerator generator(*dm, exchange::TDeploymentSettings());
    generator.SetEncrypt([](const std::string&) {
        return platform::EncryptTextResult{"", "Error CryptEncrypt: NTE_FAIL"};
    });
    generator.FindFolders(3);
    try {
        generator.PrepareFiles(TExchConfigParams{});
        ADD_FAILURE() << "no error";
    } catch (const comunits::TAppError& e) {
        EXPECT_EQ(e.message(), "Error in encryption username: Error CryptEncrypt: NTE_FAIL");
    }
    ExpectNothingChanged();
}

}  // namespace
