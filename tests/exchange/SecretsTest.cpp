// The console's flows that handle secrets — the operator's login, the connection files, the
// connection check, a key pair, the mail passwords — run with the server logging every
// statement, and no clear secret may then be found in a file the console wrote, in the
// server's log, in the console's output, in temporary files or in the process's arguments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "DbTestSupport.h"
#include "ServicesCase.h"
#include "comunits/uLoginDialog.h"
#include "db/ScramVerifier.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uExchangeSettingsStore.h"
#include "exchange/uFormConfig.h"
#include "platform/crypto/EnDeCrypt.h"
#include "platform/ini/IniFile.h"
#include "platform/system/SecretMemory.h"
#include "support/TestCluster.h"
#include "support/UserInput.h"

namespace {

namespace fs = std::filesystem;
using comunits::ModalResult;

// Registered while the program's static objects are initialised, so the environment is known
// before the tests run. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_SECRETS"));

constexpr const char* kLogin = "kvr_t_secrets";
// The literal is split because a hex escape takes in every hex digit that follows it. Joined to
// the second part, the last escape would swallow the 7.
const std::string kPassphrase =
    "\xCA\xEB\xFE\xF7"
    "7Vezad";

// Reads the bytes unchanged, so a search also works in binary files; a file that cannot be opened
// reads as empty.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything the console could leave a secret in while the watch runs: its standard output and
// error (redirected into files), its temporary folder, the server's log from here on (with
// every statement and its parameters logged), and the files of its folders.
class SecretWatch {
public:
    // Order matters here: the log position is taken before statement logging is switched on, and
    // the outputs are redirected last.
    explicit SecretWatch(const kvrtest::TestFolder& folder) : FFolder(folder) {
        // The variable holds the path of the server's log. Without it FServerLog stays empty,
        // Places skips the log, and LogsStatements tells the test so.
        const char* log = std::getenv("KVR_TEST_PGLOG");
        if (log) {
            FServerLog = log;
            std::error_code ignored;
            // Text before this offset comes from earlier work on the server and must not count as
            // a finding.
            FLogStart = fs::file_size(FServerLog, ignored);
        }
        dbtest::superExec("ALTER SYSTEM SET log_statement = 'all'");
        dbtest::superExec("ALTER SYSTEM SET log_min_error_statement = 'debug5'");
        // ALTER SYSTEM only writes the settings to the server's configuration; they take effect
        // when it is reloaded.
        dbtest::superExec("SELECT pg_reload_conf()");
        fs::create_directories(FFolder.file("tmp"));
        FOldTmp = qEnvironmentVariable("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(FFolder.file("tmp").string()));
        // Text still in the buffers belongs to the real outputs. Unflushed, it would end up in the
        // redirected files.
        std::fflush(stdout);
        std::fflush(stderr);
        // The duplicates keep the real outputs open so that Stop can put them back. A value of 0
        // or more in FSavedOut also marks the watch as running.
        FSavedOut = ::dup(1);
        FSavedErr = ::dup(2);
        redirect(1, FFolder.file("stdout.txt"));
        redirect(2, FFolder.file("stderr.txt"));
    }
    ~SecretWatch() { Stop(); }

    // May be called more than once: the test calls it before searching, and the destructor calls
    // it again, which matters when a failed assertion leaves the test early.
    void Stop() {
        if (FSavedOut < 0) {
            return;
        }
        // Flushed while descriptors 1 and 2 still point at the files, so the last buffered output
        // is searched too.
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(FSavedOut, 1);
        ::dup2(FSavedErr, 2);
        ::close(FSavedOut);
        ::close(FSavedErr);
        FSavedOut = FSavedErr = -1;
        qputenv("TMPDIR", FOldTmp.toUtf8());
        // The server's settings outlive this process, so they are reset and reloaded here, or
        // later tests would run with full statement logging.
        dbtest::superExec("ALTER SYSTEM RESET log_statement");
        dbtest::superExec("ALTER SYSTEM RESET log_min_error_statement");
        dbtest::superExec("SELECT pg_reload_conf()");
    }

    // Where the secret was found: "server log", "stdout", a file's path...
    std::vector<std::string> Places(const std::string& secret,
                                    const std::vector<fs::path>& allowed = {}) const {
        std::vector<std::string> found;
        if (!FServerLog.empty() &&
            readFile(FServerLog).substr(FLogStart).find(secret) != std::string::npos) {
            found.push_back("server log");
        }
        // The redirected outputs and the temporary folder are inside this folder, so the walk
        // covers them as well; a finding there is reported by its file path.
        for (const auto& entry : fs::recursive_directory_iterator(FFolder.path())) {
            // Allowed files are compared as whole paths, so the caller must spell them as the walk
            // does, starting from the same folder.
            if (!entry.is_regular_file() ||
                std::find(allowed.begin(), allowed.end(), entry.path()) != allowed.end()) {
                continue;
            }
            if (readFile(entry.path()).find(secret) != std::string::npos) {
                found.push_back(entry.path().string());
            }
        }
        // The kernel separates the arguments in this file with zero bytes, which the search in a
        // std::string passes over without stopping.
        if (readFile("/proc/self/cmdline").find(secret) != std::string::npos) {
            found.push_back("process arguments");
        }
        return found;
    }
    bool LogsStatements() const { return !FServerLog.empty(); }
    std::string ServerLog() const { return readFile(FServerLog).substr(FLogStart); }

private:
    static void redirect(int fd, const fs::path& file) {
        // An earlier file of that name is emptied. After dup2 the descriptor fd refers to the file
        // by itself, so the one from open can be closed.
        const int to = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(to, fd);
        ::close(to);
    }

    // Held by reference: the folder must outlive the watch.
    const kvrtest::TestFolder& FFolder;
    fs::path FServerLog;
    std::uintmax_t FLogStart = 0;
    QString FOldTmp;
    int FSavedOut = -1;
    int FSavedErr = -1;
};

class Secrets : public exchangetest::ServicesCase {
protected:
    void SetUp() override {
        ServicesCase::SetUp();
        clienttest::exec("DELETE FROM &s.kvr_params");
        // A run that was broken off may have left the role behind, and CREATE ROLE would then
        // fail.
        dbtest::superExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kLogin));
        // The role gets a computed SCRAM verifier, so the clear text of the old password is not
        // part of the statement.
        dbtest::superExec(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE kvr_exchange_logins")
                .arg(kLogin, db::ScramVerifier::compute("secrets-old-pw")));
        platform::IniFile(folder.file("ZADADAdido.ini"))
            .writeString("CONNECTION", "default_user", kLogin);
        fs::create_directories(folder.file("keys"));
        // The flows under test take the passphrase and the key folder from this file. The test
        // later decrypts the connection file with the same passphrase.
        folder.write("KvrExchange.ini", "[SECURITY]\r\nConnectionPassphrase=" + kPassphrase +
                                            "\r\nKeyStore=" + folder.file("keys").string() +
                                            "\r\n");
        // These are the folders of the two service executables named below. The connection file of
        // the import service is later read from "in", next to its executable.
        for (const char* service : {"in", "out"}) {
            fs::create_directories(folder.file(service));
        }
        // The first raw string ends with the quote that opens the JSON value, and the last one
        // begins with the quote that closes it; the path goes between them.
        mock.AddService("srvkvrocinsrvc.service",
                        R"({"ExecStart":")" + folder.file("in/KvrOcInSrvc").string() + R"("})");
        mock.AddService("srvkvrocoutsrvc.service",
                        R"({"ExecStart":")" + folder.file("out/KvrOcOutSrvc").string() + R"("})");
    }
    void TearDown() override {
        // The window was built on *dm, so it has to go before the base class tears down.
        window.reset();
        ServicesCase::TearDown();
        dbtest::superExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kLogin));
    }

    // The login dialog answered with these.
    void typeLogin(const QString& user, const QString& password) {
        // The answer runs later, when the dialog opens and typeLogin has already returned, so the
        // user and password are captured by value.
        dialogs->answerExec([=](QDialog& dialog) {
            dynamic_cast<comunits::TLoginDialog&>(dialog).SetUser(user);
            kvrtest::child<QLineEdit>(dialog, "edPassword").setText(password);
            return int(QDialog::Accepted);
        });
    }
    void click(const char* button) {
        auto& target = kvrtest::child<QAbstractButton>(*window, button);
        // A click on a hidden or disabled button would have no effect and the flow would be
        // skipped silently. The assertion leaves this helper, not the calling test.
        ASSERT_TRUE(target.isVisible() && target.isEnabled()) << button;
        QTest::mouseClick(&target, Qt::LeftButton);
    }

    std::unique_ptr<exchange::TfmConfig> window;
};

// Works in three phases: the flows run under the watch, the watch stops, and the test then
// collects the secrets and searches for them. Each typed secret has its own text, so a finding
// points to the flow that leaked it.
TEST_F(Secrets, NoClearSecretReachesALogAFileOrTheOutput) {
    const kvrtest::TestCluster& cluster = kvrtest::TestCluster::get();
    const QString wrongPassword = "Wrong-Secret-7Q3";
    const QString smtpPassword = "Smtp-Secret-5K8";
    const QString pop3Password = "Pop3-Secret-9M2";
    SecretWatch watch(folder);

    // The operator's login, once mistyped.
    dm->Disconnect();
    // The answers are prepared before the connection is asked for, the wrong password ahead of the
    // right one.
    typeLogin(cluster.operatorUser, wrongPassword);
    answerLogin();
    ASSERT_TRUE(dm->ConnectToActiveScheme());

    // The settings window: mail passwords, the connection files, their check, a key pair.
    exchange::TExchangeSettingsStore store(*dm, exchange::TDeploymentSettings().ScrambleKey());
    store.SetLegacySource(nullptr);
    exchange::TExchConfigParams params = store.LoadExchangeSettings();
    params.ServerName = dbtest::serverName();
    params.Shema = QStringLiteral("KVRT_SECRETS");
    params.EnableImportEncrypt = true;
    window = std::make_unique<exchange::TfmConfig>(*dm);
    window->ShowSettings(params);
    window->SetExchangeRole(3);
    window->SetSaveCallback(
        [&store](const exchange::TExchConfigParams& p) { store.SaveExchangeSettings(p); });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    kvrtest::child<QLineEdit>(*window, "edSMTPPass").setText(smtpPassword);
    kvrtest::child<QLineEdit>(*window, "edPOP3Pass").setText(pop3Password);

    // The answer has to be waiting before the click, because the message appears while the click
    // is still being handled.
    dialogs->answerMessage(ModalResult::OK);
    click("btnGenerateConnectionFile");
    dialogs->answerMessage(ModalResult::OK);
    dialogs->answerMessage(ModalResult::OK);
    click("btnCheckConnect");

    auto& tabs = kvrtest::child<QListWidget>(*window, "sbTabs");
    const auto items = tabs.findItems(QString::fromUtf8("Безопасность"), Qt::MatchExactly);
    // With no match, value(0) would be a null item; with several, the click could open the wrong
    // page.
    ASSERT_EQ(items.size(), 1);
    kvrtest::clickCell(tabs, tabs.indexFromItem(items.value(0)));
    dialogs->answerFile(folder.qpath() + "/public.key");
    click("btnGenerateNewKey");
    ASSERT_TRUE(fs::exists(folder.file("public.key")));
    window.reset();
    // Stopped before the test reads the secrets back: its own queries below must not be logged as
    // if the console had made them.
    watch.Stop();

    // The secrets as they are now: what the services decrypt, and the private key.
    const std::string hex = platform::IniFile(folder.file("in/Connection.ini"))
                                .readString("CONNECTION_OC", "Password", "");
    // The console generates this password, so the test cannot know it beforehand and decrypts it
    // from the connection file.
    const auto generated = platform::DecryptText(hex, kPassphrase);
    ASSERT_TRUE(generated.plainText) << generated.error;
    // Ten characters also rule out the old password, which has fourteen.
    ASSERT_EQ(generated.plainText->size(), 10u);
    // Shows that the typed password really reached the store; not finding it elsewhere would mean
    // little if it had never been saved.
    ASSERT_EQ(store.LoadExchangeSettings().SMTPPass, smtpPassword);
    const fs::path container = folder.file("keys/KVR_OC_IMPORT.key");
    const std::string pem = readFile(container);
    // Skips the header line of the PEM text, which is no secret. The 64 characters after it are
    // one line of the encoded key, enough to recognise a copy.
    const size_t body = pem.find('\n') + 1;
    ASSERT_GT(pem.size(), body + 64);
    const std::string keyLine = pem.substr(body, 64);

    const struct {
        const char* what;
        std::string secret;
        // Files in which the secret may stand. The private key has one, its own container; the
        // other secrets have none.
        std::vector<fs::path> allowed;
    } secrets[] = {
        {"operator's password", cluster.operatorPassword.toStdString(), {}},
        {"mistyped password", wrongPassword.toStdString(), {}},
        {"exchange login's password", *generated.plainText, {}},
        {"SMTP password", smtpPassword.toStdString(), {}},
        {"POP3 password", pop3Password.toStdString(), {}},
        {"private key", keyLine, {container}},
    };
    for (const auto& s : secrets) {
        const std::vector<std::string> places = watch.Places(s.secret, s.allowed);
        // The message is evaluated only when the expectation fails, so places.front() is not
        // reached with an empty list.
        EXPECT_TRUE(places.empty()) << s.what << " found in: " << places.front();
    }
    if (watch.LogsStatements()) {
        // The log did see the statements, so its silence means something.
        EXPECT_NE(watch.ServerLog().find("kvr_login_pack$change_password"), std::string::npos);
    } else {
        // Without the log the search is incomplete, so the test fails instead of passing on the
        // places it could reach.
        ADD_FAILURE() << "KVR_TEST_PGLOG is not set: the server's log was not searched";
    }
}

// The program turns core dumps and tracing off unless the developer's variable says not to.
TEST(ProcessProtection, NoCoreDumpOrTracingUnlessADeveloperAsks) {
    // Protects a forked child and reports its dumpable flag, so neither the environment change nor
    // the protection touches the test process. A null argument means the variable is not set.
    const auto dumpableAfter = [](const char* allow) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (allow) {
                ::setenv(platform::kAllowDumpsVariable, allow, 1);
            } else {
                ::unsetenv(platform::kAllowDumpsVariable);
            }
            // The exit status carries the answer: 0 or 1 is the flag, and 99 says the protection
            // itself failed. _exit leaves out the exit handlers and buffered output inherited from
            // the parent.
            const bool done = platform::protectProcessMemory();
            ::_exit(done ? ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) : 99);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal gives -1, which matches none of the expected values.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(dumpableAfter(nullptr), 0);
    // Setting the variable is not enough: "0" counts the same as leaving it unset.
    EXPECT_EQ(dumpableAfter("0"), 0);
    EXPECT_EQ(dumpableAfter("1"), 1);
}

}  // namespace
