// The settings window's key actions as the operator uses them: the import key pair in the key
// store of the deployment and its public key in a file, the web side's key file stored on the
// real server at once, the actions offered by the two switches and the key pair, and what
// reaches the operator when the key store, the deployment settings, a file or the server fail.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "ClientTestSupport.h"
#include "comunits/DialogHost.h"
#include "db/Session.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uFormConfig.h"
#include "exchange/uSecurityPage.h"
#include "platform/crypto/EnDeCrypt.h"
#include "platform/system/ProgramFolder.h"
#include "support/Unprivileged.h"
#include "support/UserInput.h"

namespace {

using comunits::FileRequest;
using comunits::ModalResult;
using exchange::TfmConfig;
using exchange::TSecurityPage;

// Registers the environment during static initialization, before the tests run. The variable
// exists to make that call happen; GoogleTest owns the object and deletes it.
const auto* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_KEYS"));

// The container name is also the name of its file in the key store, with .key added; the tests
// look for that file to see whether a container was made.
const char* const kContainer = "KVR_OC_IMPORT";
const QString kImported = QString::fromUtf8("ключ импортирован");
const QString kNotImported = QString::fromUtf8("ключ не импортирован");

// Turns file bytes into the type ExportKeyBlob returns, so that the two can be compared. Bytes
// above 127 survive a signed char: '\xFF' becomes 255.
std::vector<std::uint8_t> blobOf(const std::string& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Gives each test an empty parameter table, a key folder and a settings file that points to it.
// Answers to dialogs are queued before the click that raises them, because the dialog is asked for
// while the click is still being handled.
class ConfigSecurity : public clienttest::LoggedIn {
protected:
    void SetUp() override {
        LoggedIn::SetUp();
        // open reads the stored export key from this table, so a row left by an earlier test would
        // make a window start with a key already imported.
        clienttest::exec("DELETE FROM &s.kvr_params");
        std::filesystem::create_directory(keys());
        deployment();
    }
    void TearDown() override {
        // The window was built on the data module of the base fixture, so it has to go before the
        // base tears down.
        window.reset();
        LoggedIn::TearDown();
    }

    std::filesystem::path keys() const { return folder.file("keys"); }
    // The deployment settings of the program folder: a key store and more lines.
    void deployment(const std::string& keyStore = "keys", const std::string& lines = "") const {
        // The stream is a temporary: the file is flushed and closed at the end of the statement,
        // ready for the next reader. Each call replaces the whole file, and the extra lines land
        // in the same [SECURITY] section, as RsaKeyBits=500 does below.
        std::ofstream(folder.file(platform::kDeploymentSettingsFile))
            << "[SECURITY]\nKeyStore=" << keyStore << "\n"
            << lines;
    }
    // Builds a new object from the settings file as it reads at that moment. The tests thus see
    // what is really in the store, not what the window remembers, but the file must name the right
    // store when this is called.
    static std::unique_ptr<platform::TEnDeCrypt> store() {
        return platform::CreateEnDeCrypt(exchange::TDeploymentSettings().CryptoSettings());
    }

    // The window for role 3 with the two switches, on the page "Безопасность".
    TSecurityPage& open(bool importEncrypt, bool exportEncrypt) {
        exchange::TExchConfigParams params;
        params.EnableImportEncrypt = importEncrypt;
        params.EnableExportEncrypt = exportEncrypt;
        // The key comes from the server, while the switches come from the caller, so a test
        // decides by the table's contents whether the window starts with a key.
        params.ExportPublicKey = dm->GetParam("ExportPublicKey");
        window = std::make_unique<TfmConfig>(*dm);
        window->ShowSettings(params);
        window->SetExchangeRole(3);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const auto items = kvrtest::child<QListWidget>(*window, "sbTabs")
                               .findItems(QString::fromUtf8("Безопасность"), Qt::MatchExactly);
        // Not fatal, since the method returns a reference. If nothing was found, value(0) below
        // yields a null pointer where indexing an empty list would be out of bounds.
        EXPECT_EQ(items.size(), 1);
        kvrtest::clickCell(
            kvrtest::child<QListWidget>(*window, "sbTabs"),
            kvrtest::child<QListWidget>(*window, "sbTabs").indexFromItem(items.value(0)));
        EXPECT_EQ(kvrtest::child<QTabWidget>(*window, "pgcConfig").currentIndex(),
                  TfmConfig::pgSecurity);
        return kvrtest::child<exchange::TSecurityPage>(*window, "tsSecurity");
    }
    static void click(QAbstractButton* button) {
        // Qt drops mouse clicks on a disabled widget, so without this check a button that is
        // wrongly disabled would show up later as a missing dialog or file.
        ASSERT_TRUE(button->isVisible() && button->isEnabled())
            << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The file dialog the last click asked for, and the answer it got.
    void expectFileDialog(FileRequest::Mode mode, const char* title) {
        // Stops before last() is called on an empty list, which is not allowed.
        ASSERT_FALSE(dialogs->fileRequests().isEmpty());
        const FileRequest& asked = dialogs->fileRequests().last();
        EXPECT_EQ(asked.mode, mode);
        EXPECT_EQ(asked.title, QString::fromUtf8(title));
    }
    // The one error box of the console the last click showed.
    QString lastError(const char* source = "ShowMessageDlg") {
        // The method returns a string, so it records the failure and returns an empty text instead
        // of using an ASSERT. The source tells a box of the window's own from an error that
        // arrives under another name, such as "platform" for a server refusal.
        if (dialogs->messages().isEmpty()) {
            ADD_FAILURE() << "no message box";
            return {};
        }
        const comunits::MessageRequest& box = dialogs->messages().last();
        EXPECT_EQ(box.source, QLatin1String(source));
        EXPECT_EQ(box.kind, comunits::MsgKind::Error);
        return box.text;
    }
    // The key as another session reads it: what the transaction committed.
    static QVariant committedKey() {
        // The escape form turns the binary column into text and leaves plain hex digits as they
        // are, so the result can be compared directly with a value like 0A1B2C.
        return clienttest::exec(
            "SELECT encode(param_value, 'escape') FROM &s.kvr_params "
            "WHERE param_name = 'ExportPublicKey'");
    }

    std::unique_ptr<TfmConfig> window;
};

TEST_F(ConfigSecurity, GeneratedKeysGoIntoTheChosenFilesAndANewPairReplacesTheOld) {
    TSecurityPage& page = open(true, false);
    // The window made the container, empty: there is nothing to export yet.
    EXPECT_TRUE(std::filesystem::exists(keys() / "KVR_OC_IMPORT.key"));
    // A container file is no proof of a key pair, so the export must depend on the pair itself and
    // not on the file.
    EXPECT_FALSE(store()->HasKeyPair(kContainer));
    EXPECT_FALSE(kvrtest::child<QAction>(page, "actExportKey").isEnabled());
    EXPECT_FALSE(kvrtest::child<QToolButton>(page, "btnExportKey").isEnabled());

    // Without a file chosen the new pair stays in the container and can be exported later.
    dialogs->answerFile(std::nullopt);
    click(&kvrtest::child<QToolButton>(page, "btnGenerateNewKey"));
    expectFileDialog(FileRequest::Mode::Save, "Выберите файл для сохранения ключа");
    EXPECT_TRUE(store()->HasKeyPair(kContainer));
    EXPECT_TRUE(kvrtest::child<QToolButton>(page, "btnExportKey").isEnabled());
    // Kept to show that the later export writes this very pair and does not generate another.
    const std::vector<std::uint8_t> first = store()->ExportKeyBlob(kContainer);

    dialogs->answerFile(folder.qpath() + "/first.key");
    click(&kvrtest::child<QToolButton>(page, "btnExportKey"));
    expectFileDialog(FileRequest::Mode::Save, "Выберите файл для сохранения ключа");
    const std::string firstFile = folder.read("first.key");
    EXPECT_EQ(firstFile.size(), 84u);
    EXPECT_EQ(firstFile.front(), '\x06');
    EXPECT_EQ(blobOf(firstFile), first);

    dialogs->answerFile(folder.qpath() + "/second.key");
    click(&kvrtest::child<QToolButton>(page, "btnGenerateNewKey"));
    const std::string secondFile = folder.read("second.key");
    EXPECT_EQ(secondFile.size(), 84u);
    // The second file differs from the first and equals what the container now holds, so
    // generating replaced the pair instead of adding one beside it.
    EXPECT_NE(secondFile, firstFile);
    EXPECT_EQ(blobOf(secondFile), store()->ExportKeyBlob(kContainer));

    // A file that cannot be written is reported; the pair stays as it is.
    std::filesystem::create_directory(folder.file("locked"));
    // The owner may list and enter the folder but not create a file in it.
    std::filesystem::permissions(folder.file("locked"), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
    const QString locked = folder.qpath() + "/locked/third.key";
    dialogs->answerFile(locked);
    dialogs->answerMessage(ModalResult::OK);
    {
        // The guard is confined to the click that has to meet the folder's mode; on POSIX systems
        // a process running as root would otherwise write there regardless.
        kvrtest::ObeyFilePermissions obey;
        click(&kvrtest::child<QToolButton>(page, "btnExportKey"));
    }
    const QString error = lastError();
    EXPECT_TRUE(error.startsWith(QString::fromUtf8("Файл ключа \"%1\" не записан: ").arg(locked)))
        << error.toStdString();
    // The message has to name the button that repeats the export, because the pair is still in the
    // container and need not be generated again.
    EXPECT_TRUE(error.contains(QString::fromUtf8("\"Выгрузить ключ повторно\"")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("locked/third.key")));
    EXPECT_EQ(blobOf(secondFile), store()->ExportKeyBlob(kContainer));
}

TEST_F(ConfigSecurity, ActionsFollowTheSwitchesAndTheKeyPair) {
    // Neighbouring combinations differ in one switch, so the walk starts from the two cleared
    // boxes and needs one click per step.
    const struct {
        bool importEncrypt;
        bool exportEncrypt;
    } switches[] = {{false, false}, {true, false}, {true, true}, {false, true}};
    // The run without a pair comes first, because the pair generated for the second run stays in
    // the store.
    for (const bool pairExists : {false, true}) {
        if (pairExists) {
            ASSERT_FALSE(store()->GenerateKeyPair(kContainer).empty());
        }
        TSecurityPage& page = open(false, false);
        for (const auto& s : switches) {
            SCOPED_TRACE(testing::Message() << "pair " << pairExists << ", import "
                                            << s.importEncrypt << ", export " << s.exportEncrypt);
            // A click toggles the box, so it is made only when the state differs from the one
            // wanted.
            if (kvrtest::child<QCheckBox>(page, "chkUseImportCrypt").isChecked() !=
                s.importEncrypt) {
                click(&kvrtest::child<QCheckBox>(page, "chkUseImportCrypt"));
            }
            if (kvrtest::child<QCheckBox>(page, "chkUseExportCrypt").isChecked() !=
                s.exportEncrypt) {
                click(&kvrtest::child<QCheckBox>(page, "chkUseExportCrypt"));
            }
            EXPECT_EQ(kvrtest::child<QToolButton>(page, "btnGenerateNewKey").isEnabled(),
                      s.importEncrypt);
            // Export needs both conditions: with a pair and import switched off it stays disabled,
            // and so it does with import on and no pair. Generating needs the import switch alone,
            // importing a key the export switch alone.
            EXPECT_EQ(kvrtest::child<QToolButton>(page, "btnExportKey").isEnabled(),
                      s.importEncrypt && pairExists);
            EXPECT_EQ(kvrtest::child<QToolButton>(page, "btnImportKey").isEnabled(),
                      s.exportEncrypt);
        }
    }
}

TEST_F(ConfigSecurity, KeyStoreAndDeploymentFailuresAreShownAndChangeNothing) {
    ASSERT_FALSE(store()->GenerateKeyPair(kContainer).empty());
    // The reference for the closing check: whatever fails in between, the store must still give
    // these bytes.
    const std::vector<std::uint8_t> pair = store()->ExportKeyBlob(kContainer);
    const auto quoted = [](const std::filesystem::path& path) {
        return '"' + QString::fromStdString(path.string()) + '"';
    };
    // The first two cases fail in the key store, one on creating a folder and one on writing into
    // an existing folder. The last two name a good store but carry a bad value in the settings.
    // The texts are compared as beginnings, so a message may go on after them.
    const struct {
        const char* name;
        std::string keyStore;
        std::string lines;
        QString error;
    } cases[] = {
        {"key store cannot be created", "read-only/keys", "",
         "Error CryptAcquireContext: NTE_KEYSET_NOT_DEF: the key-store folder " +
             quoted(folder.file("read-only/keys")) +
             " cannot be created: Permission denied. Create it for the account that runs the "
             "console, mode 0700, or set KeyStore in [SECURITY] of " +
             quoted(folder.file("KvrExchange.ini")) + " to another folder."},
        // Its container does not exist yet either.
        {"key store not writable", "read-only", "",
         "Error CryptAcquireContext: NTE_FAIL: the key container " +
             quoted(folder.file("read-only/KVR_OC_IMPORT.key")) +
             " cannot be written: Permission denied."},
        {"bad key length", "keys", "RsaKeyBits=500\n",
         QString::fromUtf8("Ключ RsaKeyBits в разделе [SECURITY] файла \"%1\" содержит \"500\"")
             .arg(QString::fromStdString(folder.file("KvrExchange.ini").string()))},
        {"bad cipher semantics", "keys", "Rc2Semantics=Strong\n",
         QString::fromUtf8("Ключ Rc2Semantics в разделе [SECURITY] файла \"%1\" содержит "
                           "\"Strong\"")
             .arg(QString::fromStdString(folder.file("KvrExchange.ini").string()))},
    };
    const std::filesystem::path readOnly = folder.file("read-only");
    std::filesystem::create_directory(readOnly);
    std::filesystem::permissions(
        readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        deployment(c.keyStore, c.lines);
        // Set after the settings file is written and before the window opens, so that the window's
        // own first use of the key store also meets the read-only folder. It lasts to the end of
        // the case.
        kvrtest::ObeyFilePermissions obey;
        TSecurityPage& page = open(true, false);
        // A store that cannot be asked offers the export, which then says what is wrong.
        for (QToolButton* button : {&kvrtest::child<QToolButton>(page, "btnGenerateNewKey"),
                                    &kvrtest::child<QToolButton>(page, "btnExportKey")}) {
            SCOPED_TRACE(button->objectName().toStdString());
            // No file dialog is answered: asking for one fails the test.
            dialogs->answerMessage(ModalResult::OK);
            click(button);
            EXPECT_TRUE(lastError().startsWith(c.error)) << lastError().toStdString();
        }
        // The error must come before a file is asked for, so the operator does not choose a name
        // for a key that cannot be had.
        EXPECT_TRUE(dialogs->fileRequests().isEmpty());
        EXPECT_FALSE(std::filesystem::exists(readOnly / "KVR_OC_IMPORT.key"));
    }
    // store reads the settings file, which still holds the last bad case, so the good settings
    // must be back before the pair is compared.
    deployment();
    EXPECT_EQ(store()->ExportKeyBlob(kContainer), pair);
}

TEST_F(ConfigSecurity, AnImportedKeyIsOnTheServerAtOnceWhateverTheWindowDoesThen) {
    const struct {
        // The length is given explicitly because a zero byte would end a plain literal. The second
        // file has 125 + 2 = 127 bytes and is stored as 250 + 4 = 254 hex digits; in the first,
        // the bytes 0A 1B 2C become 0A1B2C.
        std::string bytes;
        QString stored;
        const char* close;
    } cases[] = {
        {std::string("\x0A\x1B\x2C", 3), "0A1B2C", "btnCancel"},
        // The longest file the parameter holds; the encrypted export may now be saved.
        {std::string(125, '\xFF') + std::string("\x00\x80", 2), QString(250, 'F') + "0080",
         "btnSave"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.left(8).toStdString());
        // Removes the key the previous case stored, before open reads it for the new window.
        clienttest::exec("DELETE FROM &s.kvr_params WHERE param_name = 'ExportPublicKey'");
        TSecurityPage& page = open(false, true);
        ASSERT_EQ(page.KeyStateText(), kNotImported);

        // No file chosen: nothing happens.
        dialogs->answerFile(std::nullopt);
        click(&kvrtest::child<QToolButton>(page, "btnImportKey"));
        expectFileDialog(FileRequest::Mode::Open, "Выберите файл с данными ключа");
        EXPECT_EQ(page.KeyStateText(), kNotImported);

        const auto file = folder.write("web.key", c.bytes);
        dialogs->answerFile(QString::fromStdString(file.string()));
        click(&kvrtest::child<QToolButton>(page, "btnImportKey"));
        EXPECT_EQ(page.KeyStateText(), kImported);
        EXPECT_EQ(dm->GetParam("ExportPublicKey"), c.stored);

        // One case leaves by cancelling and the other by saving. The key must be there after both,
        // which for Cancel means that the import had stored it on its own, without waiting for the
        // window's settings.
        click(&kvrtest::child<QPushButton>(*window, c.close));
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(dialogs->messages().isEmpty());
        EXPECT_EQ(committedKey().toString(), c.stored);
        // No transaction may stay open in the window's session once the key is stored.
        EXPECT_FALSE(dm->sesMain().inTransaction());
    }
}

TEST_F(ConfigSecurity, KeyFilesThatDoNotFitOrCannotBeReadAreRefused) {
    const QString path = folder.qpath() + "/web.key";
    // 128 bytes is one more than the longest file accepted. The unreadable file holds a single
    // byte, a length that would fit, so just its permissions can cause the refusal.
    const struct {
        const char* name;
        std::string bytes;
        bool readable;
        QString error;
    } cases[] = {
        {"empty", "", true, QString::fromUtf8("Файл ключа \"%1\" пуст.").arg(path)},
        {"128 bytes", std::string(128, 'k'), true,
         QString::fromUtf8("Файл ключа \"%1\" длиннее 127 байт").arg(path)},
        {"unreadable", "\x0A", false,
         QString::fromUtf8("Файл ключа \"%1\" не прочитан: ").arg(path)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("web.key", c.bytes);
        // The mode is set after the contents are written, since a file without permissions could
        // not be filled under the guard used below.
        std::filesystem::permissions(
            folder.file("web.key"),
            c.readable ? std::filesystem::perms::owner_read : std::filesystem::perms::none);
        TSecurityPage& page = open(false, true);
        dialogs->answerFile(path);
        dialogs->answerMessage(ModalResult::OK);
        {
            kvrtest::ObeyFilePermissions obey;
            click(&kvrtest::child<QToolButton>(page, "btnImportKey"));
        }
        const QString error = lastError();
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        if (!c.readable) {
            // The system's own reason has to follow the fixed part of the message, so the operator
            // can tell a lack of rights from other read errors.
            EXPECT_TRUE(error.contains("Permission denied")) << error.toStdString();
        }
        // A refused file leaves no trace: the page still shows no key, the table has no value and
        // no transaction is left open.
        EXPECT_EQ(page.KeyStateText(), kNotImported);
        EXPECT_TRUE(committedKey().isNull());
        EXPECT_FALSE(dm->sesMain().inTransaction());
    }
}

TEST_F(ConfigSecurity, AKeyTheServerRefusesIsRolledBackAndTheSessionGoesOn) {
    // The trigger raises an error for the export key alone and returns NEW for other parameters,
    // which lets those rows through.
    clienttest::exec(
        "CREATE FUNCTION &s.refuse_key() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.param_name = 'ExportPublicKey' THEN "
        "RAISE EXCEPTION 'export keys are locked by the administrator'; END IF; "
        "RETURN NEW; END $$");
    clienttest::exec(
        "CREATE TRIGGER refuse_key BEFORE INSERT OR UPDATE ON &s.kvr_params "
        "FOR EACH ROW EXECUTE FUNCTION &s.refuse_key()");
    const auto file = QString::fromStdString(folder.write("web.key", "\x0A\x1B\x2C").string());
    TSecurityPage& page = open(false, true);

    dialogs->answerFile(file);
    dialogs->answerMessage(ModalResult::OK);
    click(&kvrtest::child<QToolButton>(page, "btnImportKey"));
    EXPECT_TRUE(lastError("platform").contains("export keys are locked by the administrator"))
        << lastError("platform").toStdString();
    EXPECT_EQ(page.KeyStateText(), kNotImported);
    // PostgreSQL rejects further commands in a failed transaction until it is rolled back, so this
    // is what allows the same session to store the key below.
    EXPECT_FALSE(dm->sesMain().inTransaction());
    EXPECT_TRUE(committedKey().isNull());

    // Once the server allows it, the same session stores the key.
    clienttest::exec("DROP TRIGGER refuse_key ON &s.kvr_params");
    // The function can be dropped only after the trigger, which depends on it.
    clienttest::exec("DROP FUNCTION &s.refuse_key()");
    dialogs->answerFile(file);
    // The same page and session try again with the same file; nothing is reopened, so a leftover
    // of the failed attempt would show here.
    click(&kvrtest::child<QToolButton>(page, "btnImportKey"));
    EXPECT_EQ(page.KeyStateText(), kImported);
    EXPECT_EQ(committedKey().toString(), "0A1B2C");
}

}  // namespace
