// The connection check on the test cluster: a "Connection.ini" written here as the services'
// file is made (entries of the Windows profile format, login and password RC2-encrypted under
// the pass phrase, in hexadecimal), checked by the unit, by the settings window's button for
// the services of this computer, and by the program run without a display.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "ConfigTestSupport.h"
#include "DbTestSupport.h"
#include "MockSystemd.h"
#include "QtPrinters.h"
#include "db/ScramVerifier.h"
#include "exchange/uConnectionCheck.h"
#include "exchange/uConnectionFileEntries.h"
#include "exchange/uDeploymentSettings.h"
#include "platform/crypto/EnDeCrypt.h"
#include "platform/ini/IniFile.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/Unprivileged.h"
#include "support/UserInput.h"

namespace {

using exchange::TConnectionCheckResult;
namespace entry = exchange::connection_file;

// "Ключ связи": the pass phrase as the settings file holds it and as its bytes are hashed.
const char* const kPassphrase = "Ключ связи";
// One byte a character, ten in all, while the UTF-8 literal above takes 19. Files encrypted under
// these bytes decrypt only if the settings class converts the text of the settings file to the
// same ten.
const std::string kPassphraseAnsi = "\xCA\xEB\xFE\xF7 \xF1\xE2\xFF\xE7\xE8";
// Goes into the SQL unquoted, so it has to stay lower case: PostgreSQL folds unquoted names, and
// the login in the file must equal the stored one.
const char* const kLogin = "kvr_t_conncheck";
const char* const kPassword = "Pw.check-7";

// A login of the exchange group of its own: other suites change kvrocexportlogin's password.
class ConnectionCheck : public ::testing::Test {
protected:
    // Runs once for the suite. The cases only log in with this role and never change it, so they
    // may run in any order.
    static void SetUpTestSuite() {
        // Leftovers of an interrupted run would make CREATE ROLE or CREATE SCHEMA fail. Every drop
        // has IF EXISTS, so this also passes on a fresh cluster.
        TearDownTestSuite();
        // A verifier, so the password reaches no statement log.
        dbtest::superExec(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE "
                           "kvr_exchange_logins")
                .arg(QLatin1String(kLogin), db::ScramVerifier::compute(QLatin1String(kPassword))));
        // A scheme without the exchange objects, and one the login may not use.
        dbtest::superExec(QStringLiteral("CREATE SCHEMA kvrt_conncheck_empty; "
                                         "GRANT USAGE ON SCHEMA kvrt_conncheck_empty TO %1; "
                                         "CREATE SCHEMA kvrt_conncheck_closed")
                              .arg(QLatin1String(kLogin)));
    }
    // The schemas go before the role: PostgreSQL refuses to drop a role that still holds a grant,
    // here USAGE on kvrt_conncheck_empty. No CASCADE is needed as long as nothing is created in
    // either schema.
    static void TearDownTestSuite() {
        dbtest::superExec(QStringLiteral("DROP SCHEMA IF EXISTS kvrt_conncheck_empty, "
                                         "kvrt_conncheck_closed; DROP ROLE IF EXISTS %1")
                              .arg(QLatin1String(kLogin)));
    }
};

// The defaults describe a file that connects, so a test row names only what it changes, as in
// {.home = "3"}. Designated initializers must follow the order of declaration; moving a field can
// break rows that set several.
struct TFileEntries {
    std::string home = "0";
    std::string server = dbtest::serverName().toStdString();
    std::string scheme = "VARDOMEX5";
    std::string user = kLogin;
    std::string password = kPassword;
    // Used for encrypting only. The checking side takes its phrase from the deployment file, so a
    // different value here produces a file made under a foreign key.
    std::string passphrase = kPassphraseAnsi;
    // Likewise the writer's side only. The "other semantics" row leaves this alone and changes the
    // deployment file instead.
    platform::Rc2Semantics semantics = platform::Rc2Semantics::Enhanced;
};

// Encrypts one entry under the phrase and RC2 mode of the same TFileEntries, so login and password
// always share a key. The error is checked with EXPECT because ASSERT cannot be used in a function
// that returns a value.
std::string encrypted(const std::string& text, const TFileEntries& e) {
    platform::CryptoSettings settings;
    settings.rc2 = e.semantics;
    const auto result = platform::EncryptText(text, e.passphrase, false, true, settings);
    EXPECT_EQ(result.error, "");
    return result.cipherText;
}

// The file as the services' own is written, entry by entry; an empty text leaves one out.
void writeConnectionFile(const std::filesystem::path& file, const TFileEntries& e) {
    platform::IniFile ini(file);
    // An empty login or password stays empty instead of being encrypted: the cipher text of an
    // empty text need not be empty, and the loop below would then write the entry it is meant to
    // leave out.
    const std::pair<const char*, std::string> entries[] = {
        {entry::kOraHome, e.home},
        {entry::kServer, e.server},
        {entry::kScheme, e.scheme},
        {entry::kUserName, e.user.empty() ? std::string() : encrypted(e.user, e)},
        {entry::kPassword, e.password.empty() ? std::string() : encrypted(e.password, e)},
    };
    for (const auto& [key, value] : entries) {
        if (!value.empty()) {
            // A failed ASSERT returns from this function only, not from the test. Callers
            // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with half a
            // file.
            ASSERT_TRUE(ini.writeString(entry::kConnectionSection, key, value));
        }
    }
    ASSERT_TRUE(ini.writeString(entry::kLogSection, entry::kExtendedLog, "0"));
}

// Extra lines land behind the pass phrase and so still belong to [SECURITY]: "Rc2Semantics=Base\n"
// becomes the third line of the file. Each must bring its own line break.
std::filesystem::path writeDeployment(const kvrtest::TestFolder& folder,
                                      const std::string& extra = {}) {
    return folder.write(exchange::kDeploymentFileName, "[SECURITY]\nConnectionPassphrase=" +
                                                           std::string(kPassphrase) + "\n" + extra);
}

// The settings are built anew for each call, so a test can pair one connection file with different
// deployment files.
exchange::TConnectionCheck check(const std::filesystem::path& file,
                                 const std::filesystem::path& deployment) {
    return exchange::CheckConnectionFile(file, exchange::TDeploymentSettings(deployment),
                                         db::Dialect::Kind::PostgreSql);
}

// Second line of the answers that start with "Ошибка соединения". The answer about missing KVR
// objects comes without it, which is how the rows below tell a refused connection from a scheme
// that was reached but holds nothing.
const QString kCheckSchema = QStringLiteral("\r\nПроверьте схему соединения с БД");

// Every row decrypts properly and differs from the good file in one entry at most, so the answer
// can only come from the server or the network. Scheme names are in capitals though the server
// stores them in lower case; the closed scheme gets an answer of its own, unlike the nonexistent
// one, so the check has to find it under the folded name.
TEST_F(ConnectionCheck, ALoginAnswersAsTheServicesWouldFare) {
    const kvrtest::TestFolder folder;
    const auto deployment = writeDeployment(folder);
    // Same host and database form as a usable address with only the port changed, so the row tests
    // the network answer and not the parsing of the entry.
    const QString closed = QStringLiteral("127.0.0.1:%1/kvr").arg(dbtest::closedPort());
    const struct {
        const char* name;
        TFileEntries entries;
        TConnectionCheckResult result;
        QString message;
    } cases[] = {
        {"real password", {}, TConnectionCheckResult::ccConnected, "Соединение установлено"},
        {"home 3", {.home = "3"}, TConnectionCheckResult::ccConnected, "Соединение установлено"},
        {"wrong password",
         {.password = "Pw.check-8"},
         TConnectionCheckResult::ccFailed,
         "Ошибка соединения: Неверный пароль/логин" + kCheckSchema},
        {"no server there",
         {.server = closed.toStdString()},
         TConnectionCheckResult::ccFailed,
         "Ошибка соединения: Соединение по сети неустановлено" + kCheckSchema},
        {"scheme without the objects",
         {.scheme = "KVRT_CONNCHECK_EMPTY"},
         TConnectionCheckResult::ccFailed,
         "В схеме не найдены объекты KVR"},
        {"no such scheme",
         {.scheme = "KVRT_CONNCHECK_NONE"},
         TConnectionCheckResult::ccFailed,
         "В схеме не найдены объекты KVR"},
        {"scheme the login may not use",
         {.scheme = "KVRT_CONNCHECK_CLOSED"},
         TConnectionCheckResult::ccFailed,
         "Ошибка соединения: Пользователь не зарегистрирован в схеме" + kCheckSchema},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Named after the row, so no row reads entries left by another: "home 3" gets "home
        // 3.ini".
        const auto file = folder.file(std::string(c.name) + ".ini");
        ASSERT_NO_FATAL_FAILURE(writeConnectionFile(file, c.entries));
        const auto answer = check(file, deployment);
        EXPECT_EQ(answer.Result, c.result);
        EXPECT_EQ(answer.Message, c.message);
        // Looks for the password of the row, which for "wrong password" is the wrong one. A row
        // with an empty password cannot be added here: contains() is true for an empty string.
        EXPECT_FALSE(answer.Message.contains(QString::fromStdString(c.entries.password)));
    }
}

// These rows fail before any login is tried, so each expects ccUnreadable and a text naming the
// entry at fault. The table covers missing, invalid and undecryptable entries; the block after it
// damages the cipher text itself.
TEST_F(ConnectionCheck, AFileThatCannotBeReadOrDecryptedSaysWhatIsWrong) {
    const kvrtest::TestFolder folder;
    const auto deployment = writeDeployment(folder);
    const QString in = folder.qpath() + QStringLiteral("/");
    // Three rows share this text. Login and password are both under the wrong key there, yet only
    // UserName is named, so the login has to be judged first. %1 is the connection file, %2 the
    // deployment file.
    const QString kWrongKey = QStringLiteral(
        "Запись [CONNECTION_OC] UserName файла подключения \"%1\" не расшифровывается ключами "
        "ConnectionPassphrase и Rc2Semantics раздела [SECURITY] файла \"%2\". Укажите там "
        "пароль-фразу и режим шифрования служб обмена или сформируйте файл подключения заново.");
    const struct {
        const char* name;
        TFileEntries entries;
        std::string deploymentExtra;  // after the pass phrase
        QString message;              // of the file "<name>.ini"
    } cases[] = {
        {"no password",
         {.password = ""},
         {},
         "В файле подключения \"%1\" нет записи [CONNECTION_OC] Password. Сформируйте файл "
         "подключения заново."},
        {"home 7",
         {.home = "7"},
         {},
         "Запись [CONNECTION_OC] OraHome файла подключения \"%1\" содержит недопустимое значение "
         "\"7\". Сформируйте файл подключения заново."},
        {"scheme no name",
         {.scheme = "vardomex5; drop"},
         {},
         "Запись [CONNECTION_OC] Scheme файла подключения \"%1\" содержит недопустимое значение "
         "\"vardomex5; drop\". Сформируйте файл подключения заново."},
        {"other pass phrase", {.passphrase = "0123456789"}, {}, kWrongKey},
        // What a wrong key gives when its padding passes by chance: no login name.
        {"no name decrypted", {.user = "kvr t\x01"}, {}, kWrongKey},
        {"other semantics", {}, "Rc2Semantics=Base\n", kWrongKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder.file(std::string(c.name) + ".ini");
        ASSERT_NO_FATAL_FAILURE(writeConnectionFile(file, c.entries));
        // A settings folder for each row keeps "Rc2Semantics=Base" out of the others, and its path
        // differs from that of the connection file, so a message that mixed up the two files would
        // not match.
        const kvrtest::TestFolder settings;
        const auto answer = check(file, writeDeployment(settings, c.deploymentExtra));
        EXPECT_EQ(answer.Result, TConnectionCheckResult::ccUnreadable);
        // replace() leaves a text without the marker untouched, so rows with no %2 pass through
        // both calls; QString::arg would warn about the missing marker.
        EXPECT_EQ(answer.Message,
                  QString(c.message)
                      .replace("%1", in + QString::fromUtf8(c.name) + QStringLiteral(".ini"))
                      .replace("%2", settings.qpath() + QStringLiteral("/KvrExchange.ini")));
        // Compares with the constant and not with the entry of the row: "no password" has an empty
        // one, and contains() would find that in any message.
        EXPECT_FALSE(answer.Message.contains(QLatin1String(kPassword)));
    }

    // Entries that are no cipher text of ours: corrupted digits, a cut-off block.
    const auto file = folder.file("corrupted.ini");
    // Starts from a good file and damages Password alone, so UserName still decrypts and the
    // message has to name the second entry.
    ASSERT_NO_FATAL_FAILURE(writeConnectionFile(file, {}));
    platform::IniFile ini(file);
    const std::string good = *ini.readValue(entry::kConnectionSection, entry::kPassword);
    // Both texts are cut from the good one, so the damage does not add up. The first keeps its
    // length but ends in a character that is no hexadecimal digit. The second loses two digits,
    // one byte: 16 bytes become 15, no multiple of RC2's 8-byte block.
    for (const auto& [text, error] :
         {std::pair{good.substr(0, good.size() - 1) + "G",
                    "Error of hexadecimal text: NTE_BAD_DATA"},
          std::pair{good.substr(0, good.size() - 2), "Error CryptDecrypt: NTE_BAD_LEN"}}) {
        ASSERT_TRUE(ini.writeString(entry::kConnectionSection, entry::kPassword, text));
        const auto answer = check(file, deployment);
        EXPECT_EQ(answer.Result, TConnectionCheckResult::ccUnreadable);
        // Both values go into one arg() call, which fills the markers in a single pass, so a
        // percent sign in the path could not be taken for a marker.
        EXPECT_EQ(answer.Message,
                  QStringLiteral("Запись [CONNECTION_OC] Password файла подключения \"%1\" не "
                                 "является зашифрованным текстом (%2). Сформируйте файл "
                                 "подключения заново.")
                      .arg(in + QStringLiteral("corrupted.ini"), QLatin1String(error)));
    }
}

// The three steps share one path and depend on their order: first the file is absent, then present
// without a pass phrase to read it, then present with its permissions taken away.
TEST_F(ConnectionCheck, AMissingOrClosedFileOrPassPhraseIsNamed) {
    const kvrtest::TestFolder folder;
    const auto deployment = writeDeployment(folder);
    const auto missing = check(folder.file("Connection.ini"), deployment);
    EXPECT_EQ(missing.Result, TConnectionCheckResult::ccUnreadable);
    EXPECT_EQ(missing.Message, QStringLiteral("Файл подключения \"%1/Connection.ini\" не найден. "
                                              "Сформируйте файл подключения в настройках обмена "
                                              "и повторите проверку.")
                                   .arg(folder.qpath()));

    const auto file = folder.file("Connection.ini");
    ASSERT_NO_FATAL_FAILURE(writeConnectionFile(file, {}));
    // The pass phrase has no built-in value.
    const kvrtest::TestFolder empty;
    // The section is there and only the key is missing, in a separate folder, so the complete
    // deployment file stays available for the last step.
    const auto noPhrase = check(file, empty.write("KvrExchange.ini", "[SECURITY]\n"));
    EXPECT_EQ(noPhrase.Result, TConnectionCheckResult::ccUnreadable);
    EXPECT_TRUE(noPhrase.Message.startsWith(QStringLiteral("Ключ ConnectionPassphrase")))
        << noPhrase.Message.toStdString();

    std::filesystem::permissions(file, std::filesystem::perms::none);
    // Mode bits do not stop root on Linux, so without this guard a test run as root could read the
    // file and get a different answer.
    const kvrtest::ObeyFilePermissions obey;
    const auto closed = check(file, deployment);
    // The owner's rights come back before the results are compared, so a failed comparison does
    // not leave the file locked.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(closed.Result, TConnectionCheckResult::ccUnreadable);
    EXPECT_EQ(closed.Message, QStringLiteral("Файл подключения \"%1\" не прочитан: Permission "
                                             "denied. Проверьте права на файл и его папку и "
                                             "повторите проверку.")
                                  .arg(QString::fromStdString(file.string())));
}

// The button checks the files the services of the role read, each in its program's folder.
TEST_F(ConnectionCheck, TheWindowsButtonAnswersForEachServicesFile) {
    // Declared first and so destroyed last, after the host and the windows that ask it about
    // services.
    kvrtest::MockSystemd mock;
    kvrtest::ConfigHost host;
    // The pass phrase lies in the console's folder, while the connection files lie with the
    // services: the button has to bring the two together.
    writeDeployment(host.folder);
    const kvrtest::TestFolder services;
    // The folder of the program in ExecStart is where the file is looked for: ".../in/KvrOcIn"
    // leads to ".../in/Connection.ini". The programs themselves are never created; their paths are
    // enough.
    std::filesystem::create_directories(services.file("in"));
    std::filesystem::create_directories(services.file("out"));
    const QString inFile = services.qpath() + QStringLiteral("/in/Connection.ini");
    const QString outFile = services.qpath() + QStringLiteral("/out/Connection.ini");
    // Only the import folder gets a file. Role 1 therefore succeeds, role 2 finds nothing, and
    // role 3 must report both results, so one bad file may not hide the other.
    ASSERT_NO_FATAL_FAILURE(writeConnectionFile(services.file("in/Connection.ini"), {}));
    mock.AddService("srvkvrocinsrvc.service",
                    R"({"ExecStart":")" + services.file("in/KvrOcIn").string() + R"("})");
    mock.AddService("srvkvrocoutsrvc.service",
                    R"({"ExecStart":")" + services.file("out/KvrOcOut").string() + R"("})");

    const struct {
        int role;
        // In the order shown: for role 3 the import file is answered before the export file.
        QList<std::pair<comunits::MsgKind, QString>> boxes;
    } cases[] = {
        {1, {{comunits::MsgKind::Information, inFile + "\r\nСоединение установлено"}}},
        {2,
         {{comunits::MsgKind::Error,
           "Файл подключения \"" + outFile +
               "\" не найден. Сформируйте файл подключения в настройках обмена и повторите "
               "проверку."}}},
        {3,
         {{comunits::MsgKind::Information, inFile + "\r\nСоединение установлено"},
          {comunits::MsgKind::Error,
           "Файл подключения \"" + outFile +
               "\" не найден. Сформируйте файл подключения в настройках обмена и повторите "
               "проверку."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        auto window = host.create(c.role);
        window->ShowSettings({});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto* button = window->findChild<QPushButton*>("btnCheckConnect");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        EXPECT_EQ(button->text(), "Проверить соединение");
        kvrtest::ScriptedDialogs dialogs;
        // The answers are queued before the click, because mouseClick runs the button's handler
        // before it returns and the boxes open inside that call.
        for (qsizetype i = 0; i < c.boxes.size(); ++i) {
            dialogs->answerMessage(comunits::ModalResult::OK);
        }
        QTest::mouseClick(button, Qt::LeftButton);
        // ASSERT, since the loop below indexes messages() by the expected count and would run past
        // the end if a box were missing.
        ASSERT_EQ(dialogs->messages().size(), c.boxes.size());
        for (qsizetype i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(dialogs->messages()[i].source, "ShowMessageDlg");
            EXPECT_EQ(dialogs->messages()[i].kind, c.boxes[i].first);
            EXPECT_EQ(dialogs->messages()[i].text, c.boxes[i].second);
        }
    }

    // Both services in one folder: one file, one answer; a service removed meanwhile is named.
    mock.AddService("srvkvrocoutsrvc.service",
                    R"({"ExecStart":")" + services.file("in/KvrOcOut").string() + R"("})");
    auto both = host.create(3);
    both->ShowSettings({});
    both->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(both.get()));
    kvrtest::ScriptedDialogs dialogs;
    // One answer is enough, as both program paths now lead to "in/Connection.ini" and the check
    // has to drop the duplicate.
    dialogs->answerMessage(comunits::ModalResult::OK);
    QTest::mouseClick(&kvrtest::child<QPushButton>(*both, "btnCheckConnect"), Qt::LeftButton);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text, inFile + "\r\nСоединение установлено");
}

// The program checks a file for scripts: no display, the answer in the interface language,
// the exit code says which kind of answer it is.
TEST_F(ConnectionCheck, TheProgramChecksAFileWithoutADisplay) {
    // One deployment file serves all runs, handed over with --config-dir. The tuples compare exit
    // code, standard output and standard error together, so an answer on the wrong stream fails
    // too.
    const kvrtest::TestFolder folder;
    writeDeployment(folder);
    const auto run = [&](const std::filesystem::path& file) {
        QProcess process;
        auto env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The test process may itself run under a platform plugin chosen by this variable. Passing
        // it on would let the program start for that reason, so it is removed along with the
        // display variables.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.start(
            QString::fromStdString((kvrtest::binDir() / "ZADADAdido").string()),
            {QStringLiteral("--config-dir"), folder.qpath(), QStringLiteral("--check-connection"),
             QString::fromStdString(file.string())});
        // EXPECT and not ASSERT, because the lambda returns a value. The limit is 60 seconds, and
        // the output is read only after the process has ended.
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::tuple{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                          QString::fromUtf8(process.readAllStandardError())};
    };
    const auto good = folder.file("good.ini");
    ASSERT_NO_FATAL_FAILURE(writeConnectionFile(good, {}));
    const auto wrong = folder.file("wrong.ini");
    ASSERT_NO_FATAL_FAILURE(writeConnectionFile(wrong, {.password = "Pw.check-8"}));
    const auto noKvr = folder.file("nokvr.ini");
    ASSERT_NO_FATAL_FAILURE(writeConnectionFile(noKvr, {.scheme = "KVRT_CONNCHECK_EMPTY"}));
    const auto otherPhrase = folder.file("phrase.ini");
    ASSERT_NO_FATAL_FAILURE(writeConnectionFile(otherPhrase, {.passphrase = "0123456789"}));

    // The exit code follows the result: 0 for ccConnected with the answer on standard output, 1
    // for ccFailed and 2 for ccUnreadable with the answer on standard error. Scripts rely on both
    // the numbers and the streams.
    EXPECT_EQ(run(good), std::tuple(0, QStringLiteral("Соединение установлено\n"), QString()));
    EXPECT_EQ(
        run(wrong),
        std::tuple(1, QString(), "Ошибка соединения: Неверный пароль/логин" + kCheckSchema + "\n"));
    EXPECT_EQ(run(noKvr),
              std::tuple(1, QString(), QStringLiteral("В схеме не найдены объекты KVR\n")));
    const auto [phraseCode, phraseOut, phraseErr] = run(otherPhrase);
    EXPECT_EQ(phraseCode, 2);
    // A fragment is enough here, as the unit test above compares the full text with both paths.
    EXPECT_TRUE(phraseErr.contains(QStringLiteral("не расшифровывается")))
        << phraseErr.toStdString();
    // No file of this name is written in the folder, so a missing file shares exit code 2 with an
    // undecryptable one.
    const auto [missingCode, missingOut, missingErr] = run(folder.file("none.ini"));
    EXPECT_EQ(missingCode, 2);
    EXPECT_TRUE(missingErr.startsWith(QStringLiteral("Файл подключения")))
        << missingErr.toStdString();

    // The language the console's settings file names.
    folder.copyFromBin("ZADADAdido_en.ini");
    // The runs so far had neither this file nor the language file beside it and answered in
    // Russian. Both must be in the --config-dir folder before the next run, and each run starts a
    // new process that reads them afresh.
    folder.write("ZADADAdido.ini", "[LANG_REFERENCE]\nCurrentLanguageId=9\n");
    EXPECT_EQ(run(good), std::tuple(0, QStringLiteral("Connection established\n"), QString()));
    // Element 2 is standard error. The second line of the answer has to be translated as well, not
    // just the first.
    EXPECT_EQ(
        std::get<2>(run(wrong)),
        "Connection error: Invalid password or login\r\nCheck the database connection scheme\n");
}

}  // namespace
