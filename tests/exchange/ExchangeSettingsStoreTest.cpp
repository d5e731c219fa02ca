// The exchange settings store against the test cluster, on a scheme of its own so that the
// triggers it puts on the parameters touch no other suite: defaults, encodings, the order of
// the writes, a failed save, the scramble and its key, and the move of a legacy registry export.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <limits>
#include <optional>

#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "app/UDataModule.h"
#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "comunits/uLoginDialog.h"
#include "comunits/uProcessObjects.h"
#include "db/Error.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uExchangeSettingsStore.h"
#include "exchange/uLegacySettingsSource.h"
#include "exchange/uScramble.h"
#include "lang/StringTable.h"
#include "platform/registry/ExportedRegistry.h"
#include "platform/system/PlatformRegistry.h"
#include "platform/system/ProgramFolder.h"
#include "support/ExchangeSettingsSample.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestCluster.h"
#include "support/TestFolder.h"
#include "support/WindowCase.h"

namespace {

using exchange::TExchangeSettingsStore;
using exchange::TExchConfigParams;
using exchangetest::everyFieldSet;

// The name goes to install.sql and to the console's active scheme, while the SQL written directly
// in these tests spells the schema kvrstore in lower case. A new name has to be changed in both
// places.
constexpr const char* kScheme = "KVRSTORE";
// Eighteen characters, one byte apiece in Windows-1251: 4 Cyrillic letters, "-test;" with 6, and 8
// capitals. The Cyrillic part makes a wrong encoding visible, and the semicolon shows that an ini
// value is not cut where a comment might start.
const QString kKey = QString::fromUtf8("Ключ-test;ABCDEFGH");

// The result of ToAnsi is dereferenced without a check, so the text passed here must have a
// Windows-1251 form. Texts meant to be refused, such as the λ addresses, go to the store directly
// and not through this helper.
QByteArray ansi(const QString& text) {
    return *comunits::ToAnsi(text);
}

// Gives a test a connected console module, a store built over it and an empty parameter table,
// with a temporary folder as the current directory. The scheme itself is installed once for the
// suite, so whatever a test leaves on the server, rows or a trigger, is seen by the next one
// unless SetUp or TearDown removes it.
class ExchangeStore : public kvrtest::WindowCase {
protected:
    // Runs the product's own install script through psql once before the first test, so the tests
    // meet the real tables and grants rather than a copy of them. It works as the superuser, while
    // the tests themselves log in as the operator.
    static void SetUpTestSuite() {
        const auto& c = kvrtest::TestCluster::get();
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The connection goes to psql through its environment variables. With PGPASSWORD set psql
        // does not stop to prompt, which would leave the run waiting until the timeout below.
        env.insert("PGHOST", c.host);
        env.insert("PGPORT", QString::number(c.port));
        env.insert("PGDATABASE", c.database);
        env.insert("PGUSER", c.superUser);
        env.insert("PGPASSWORD", c.superPassword);
        psql.setProcessEnvironment(env);
        const auto script = kvrtest::sourceDir() / "server" / "postgresql" / "install.sql";
        // -X keeps a personal psqlrc from changing the run. ON_ERROR_STOP makes psql end with a
        // nonzero status at the first failing statement; without it the script would run on past
        // errors and the exit code check below would still see 0.
        psql.start("psql", {"-q", "-X", "-v", "ON_ERROR_STOP=1", "-v", QString("scheme=") + kScheme,
                            "-f", QString::fromStdString(script.string())});
        // The limit is in milliseconds, so two minutes. False also comes back when psql could not
        // be started.
        ASSERT_TRUE(psql.waitForFinished(120000));
        ASSERT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    }

    // The order matters: the folder and its ini file come first, because the deployment settings
    // are read from them, then the login, then the cleared table, and the store last, since it
    // needs both the connected module and the key.
    void SetUp() override {
        savedCurrent = QDir::currentPath();
        // The store makes sharing folders from relative names such as "Sharing". With the
        // temporary folder as the current directory they land there, where the tests look for
        // them.
        QDir::setCurrent(folder.qpath());
        folder.write("KvrExchange.ini", "[SECURITY]\r\nScrambleKey=" + kKey.toStdString() + "\r\n");
        // The legacy registry is made anew from this folder's deployment settings.
        platform::platformRegistry().legacyRegistry.reset();
        WindowCase::SetUp();
        dm = std::make_unique<app::TdmMain>();
        dm->SetServer(dbtest::serverName());
        dm->SetActiveScheme(kScheme);
        // The answer has to be in place before ConnectToActiveScheme, which asks for the login
        // through a dialog. The cast is to a reference, so a dialog of another type throws
        // std::bad_cast instead of being accepted unseen.
        dialogs->answerExec([](QDialog& dialog) {
            auto& login = dynamic_cast<comunits::TLoginDialog&>(dialog);
            login.SetUser(kvrtest::TestCluster::get().operatorUser);
            login.findChild<QLineEdit*>("edPassword")
                ->setText(kvrtest::TestCluster::get().operatorPassword);
            return int(QDialog::Accepted);
        });
        // When this fails, googletest skips the test body but still calls TearDown, which
        // therefore has to cope with a store that was not made yet; reset on an empty pointer does
        // nothing.
        ASSERT_TRUE(dm->ConnectToActiveScheme());
        // Rows of the previous test would otherwise remain. An empty table also matters for the
        // legacy tests, because a stored "TypeChange" keeps the legacy place from being read.
        dbtest::superExec("DELETE FROM kvrstore.kvr_params");
        // The key is read back from the ini file written above, so it equals ansi(kKey), which the
        // tests use to work out the scrambled bytes they expect.
        store = std::make_unique<TExchangeSettingsStore>(
            *dm, exchange::TDeploymentSettings().ScrambleKey());
        // Stands in for the repainting of the grid: the counter shows how often the store reported
        // a finished save.
        store->SetOnSaved([this] { ++repaints; });
    }
    void TearDown() override {
        // The store is built over dm and so goes before it. dm goes before the trigger is dropped,
        // because DROP TRIGGER needs an exclusive lock on the table and would wait for a
        // transaction a failed test left open in that session.
        store.reset();
        platform::platformRegistry().legacyRegistry.reset();
        dm.reset();
        QDir::setCurrent(savedCurrent);
        // IF EXISTS, since many tests put no trigger on the table or have dropped it themselves.
        // One left behind by a test that ended early would act on the writes of the next.
        dbtest::superExec("DROP TRIGGER IF EXISTS store_test ON kvrstore.kvr_params");
        WindowCase::TearDown();
    }

    // Every stored parameter as name=hex of its bytes, in name order.
    static QString storedParameters() {
        // The name order makes two snapshots comparable as plain strings, and hex shows the exact
        // bytes: a port of 25 reads "SMTPPort=3235". string_agg gives null over no rows, so
        // coalesce turns an empty table into "".
        return dbtest::superExec(
                   "SELECT coalesce(string_agg(param_name || '=' || "
                   "encode(param_value, 'hex'), ',' ORDER BY param_name), '') "
                   "FROM kvrstore.kvr_params")
            .toString();
    }
    // A trigger on the parameters of the suite's scheme running body for each written row.
    static void onEveryWrite(const QString& body) {
        // SECURITY DEFINER runs the body with the rights of the superuser who creates it, so it
        // can write to a log table the operator has no grant on. The body is pasted in front of
        // RETURN NEW and must end its last statement with a semicolon.
        dbtest::superExec(
            "CREATE OR REPLACE FUNCTION kvrstore.store_test() RETURNS trigger "
            "LANGUAGE plpgsql SECURITY DEFINER AS $f$ BEGIN " +
            body + " RETURN NEW; END $f$");
        // A BEFORE trigger that returns NEW lets the row through unchanged, and an exception in
        // the body refuses it. The fixed name means a second call replaces the trigger of the
        // first instead of adding another.
        dbtest::superExec(
            "CREATE OR REPLACE TRIGGER store_test BEFORE INSERT OR UPDATE ON "
            "kvrstore.kvr_params FOR EACH ROW EXECUTE FUNCTION "
            "kvrstore.store_test()");
    }
    // The deployment settings name an export of the legacy registry holding the keys given
    // (name -> its value lines) below HKEY_LOCAL_MACHINE\SOFTWARE\KVR\DBServer.
    void legacyExport(const std::vector<std::pair<std::string, std::string>>& keys) {
        // A name is appended straight to the path, so "" stands for the main key and a subkey has
        // to start with its own backslash, as in "\\SMTP\\OC". The values must already be complete
        // lines with their line ends.
        std::string reg = "Windows Registry Editor Version 5.00\r\n";
        for (const auto& [name, values] : keys) {
            reg += "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\DBServer" + name + "]\r\n" + values;
        }
        legacyFile(reg);
    }
    // Takes the export as raw text, so that a test can also supply one that is malformed. The ini
    // file is written anew as a whole and has to repeat the scramble key. Dropping the registry
    // object at the end makes the next load open this export and not the one before it.
    void legacyFile(const std::string& content) {
        folder.write("legacy.reg", content);
        folder.write("KvrExchange.ini", "[SECURITY]\r\nScrambleKey=" + kKey.toStdString() +
                                            "\r\n[REGISTRY]\r\nLegacyExport=legacy.reg\r\n");
        platform::platformRegistry().legacyRegistry.reset();
    }

    // The record as a load gives it back: the three connection fields come from the
    // console's settings, the key is never saved by the store.
    TExchConfigParams asLoaded(TExchConfigParams p) const {
        // The record is taken by value, so the caller's sample stays as it was and can be compared
        // or saved again.
        p.OraHome = dm->GetHome();
        p.ServerName = dm->GetServer();
        p.Shema = kScheme;
        p.ExportPublicKey.clear();
        return p;
    }

    QString savedCurrent;
    std::unique_ptr<app::TdmMain> dm;
    std::unique_ptr<TExchangeSettingsStore> store;
    // Starts at 0 for each test, as googletest makes a new fixture object. Tests that save
    // beforehand set it back to 0 before the step they count.
    int repaints = 0;
};

TEST_F(ExchangeStore, AnEmptyServerGivesTheDefaultsAndTheSharingFolder) {
    // Fields not named here are expected to keep the value a fresh TExchConfigParams has, so a new
    // setting with a default of its own on an empty server needs a line here.
    TExchConfigParams expected;
    expected.OraHome = dm->GetHome();
    expected.ServerName = dbtest::serverName();
    expected.Shema = kScheme;
    expected.TypeChange = 0;
    expected.FolderSharingOCIn = "Sharing";
    expected.CFolderOCImport = "Import";
    expected.CIntervalOCInSrvc = 300;
    expected.FolderSharing = "Sharing";
    expected.TimeOutInterval = 90;
    expected.TimeOutCount = 3;
    expected.HTTPOCServerPort = 8085;
    expected.SMTPPort = 25;
    expected.POP3Port = 110;
    expected.SOURCE_DATA = 1;
    expected.TYPE_PRICE_SCHEMES = "111101111";
    expected.EXPORT_PERIOD = 1;
    expected.EXPORT_NEW_CLIENT = true;
    expected.Schedule.Interval = 86400;
    // Checked before the load, so that finding the folder afterwards proves the load created it.
    ASSERT_FALSE(QDir(folder.qpath() + "/Sharing").exists());
    EXPECT_EQ(store->LoadExchangeSettings(), expected);
    EXPECT_TRUE(QDir(folder.qpath() + "/Sharing").exists());
    // Nothing is written until the operator saves.
    EXPECT_EQ(storedParameters(), "");
}

TEST_F(ExchangeStore, EveryFieldRoundTripsAndTheFlagAndGridFollow) {
    // The sample holds EXPORT_NEW_CLIENT as false, so the console's flag starts as true to make
    // the change by the save visible.
    dm->SetExportNewClient(true);
    const TExchConfigParams saved = everyFieldSet();
    store->SaveExchangeSettings(saved);
    EXPECT_FALSE(dm->ExportNewClient());
    // One report for the whole save, not one for each parameter written.
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(store->LoadExchangeSettings(), asLoaded(saved));
    EXPECT_TRUE(QDir(folder.qpath() + "/SharedOut").exists());

    // On the server: decimal text, "1"/"0", texts as Windows-1251, credentials scrambled to
    // the same length.
    const QByteArray key = ansi(kKey);
    // The bytes are read past the store, because a round trip alone would also pass if saving and
    // loading shared the same mistake. The numbers sit at the edges of their types: both ends of a
    // 32-bit integer and 255 for a byte.
    const struct {
        const char* name;
        QByteArray bytes;
    } stored[] = {
        {"TimeOutInterval", "-5"},
        {"TimeOutCount", "2147483647"},
        {"Interval", "-2147483648"},
        {"RepeatEveryTimeHMS", "255"},
        {"OCExtendedLogs", "1"},
        {"EXPORT_NEW_CLIENT", "0"},
        {"FolderOCInSrvc", ansi(saved.FolderOCInSrvc)},
        {"SMTPPass", exchange::ScrambleText(ansi(saved.SMTPPass), key)},
        {"POP3Pass", exchange::ScrambleText(ansi(saved.POP3Pass), key)},
    };
    for (const auto& c : stored) {
        EXPECT_EQ(dm->GetParamBytes(c.name), c.bytes) << c.name;
    }
    EXPECT_EQ(dm->GetParamBytes("SMTPPass").size(), ansi(saved.SMTPPass).size());
    // The key is the keys page's: a save neither writes nor clears it.
    dm->SetParam("ExportPublicKey", "0A0B");
    TExchConfigParams withKey = saved;
    withKey.ExportPublicKey = "FFFF";
    store->SaveExchangeSettings(withKey);
    EXPECT_EQ(dm->GetParam("ExportPublicKey"), "0A0B");
    EXPECT_EQ(store->LoadExchangeSettings().ExportPublicKey, "0A0B");
}

TEST_F(ExchangeStore, ScrambledCredentialsKeepEveryByteValue) {
    // The stored values together hold each byte 0..255 once, the zero byte first.
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all.append(char(b));
    }
    const QByteArray key = ansi(kKey);
    TExchConfigParams p = everyFieldSet();
    p.SMTPLogin = comunits::FromAnsi(exchange::ScrambleText(all.left(128), key));
    p.POP3Pass = comunits::FromAnsi(exchange::ScrambleText(all.mid(128), key));
    store->SaveExchangeSettings(p);
    EXPECT_EQ(dm->GetParamBytes("SMTPLogin"), all.left(128));
    EXPECT_EQ(dm->GetParamBytes("POP3Pass"), all.mid(128));
    const TExchConfigParams loaded = store->LoadExchangeSettings();
    EXPECT_EQ(loaded.SMTPLogin, p.SMTPLogin);
    EXPECT_EQ(loaded.POP3Pass, p.POP3Pass);
}

TEST_F(ExchangeStore, TheSaveWritesTheParametersInTheirOrder) {
    // The log table stays on the server between runs, hence IF NOT EXISTS and the TRUNCATE. Its
    // bigserial id records the order in which the rows were written.
    dbtest::superExec(
        "CREATE TABLE IF NOT EXISTS kvrstore.store_test_log "
        "(id bigserial, name text)");
    dbtest::superExec("TRUNCATE kvrstore.store_test_log");
    onEveryWrite("INSERT INTO kvrstore.store_test_log (name) VALUES (NEW.param_name);");
    store->SaveExchangeSettings(everyFieldSet());
    const QString written =
        dbtest::superExec("SELECT string_agg(name, ',' ORDER BY id) FROM kvrstore.store_test_log")
            .toString();
    // The list holds 41 names, the same number the legacy tests count as rows. OraHome,
    // ServerName, Shema and ExportPublicKey are absent, since a save does not write them. A
    // parameter added to the save changes this list and those counts.
    EXPECT_EQ(written,
              "TypeChange,FolderOCInSrvc,FolderOut,FolderExport,FolderSharingOCIn,"
              "CFolderOCImport,CIntervalOCInSrvc,Pop3EnableOCIn,FolderSharing,OCExtendedLogs,"
              "TimeOutInterval,TimeOutCount,HTTPOCServerPort,SMTPUseAuthentication,SMTPPort,"
              "SMTPServer,SMTPLogin,SMTPPass,SMTPSender,SMTPGet,POP3Port,POP3Server,POP3Login,"
              "POP3Pass,POP3Get,SOURCE_DATA,CLIENT_TYPE_EXPORT,TYPE_PRICE_SCHEMES,EXPORT_PERIOD,"
              "EXPORT_NEW_CLIENT,IsAutoStart,ScheduleType,TimeList,Interval,RepeatEveryTimeHMS,"
              "EnableImportEncrypt,EnableExportEncrypt,ExportZBT,SAVE_TO_BACKUP,SMTPSsl,POP3Ssl");
}

TEST_F(ExchangeStore, AFailedSaveLeavesEveryParameterAsItWas) {
    // The refusals are spread over the save: at its first parameter, in the middle, at its last
    // one and at the commit. The final case fails on a text that cannot be encoded, with no
    // trigger on the server at all.
    const struct {
        const char* refused;  // the server refuses this parameter; empty: none
        QString smtpGet;
        bool atCommit = false;  // the refusal comes only with the commit
    } cases[] = {
        {"TypeChange", "a@example.org"},
        {"SMTPGet", "b@example.org"},
        {"POP3Ssl", "c@example.org"},
        {"EXPORT_NEW_CLIENT", "d@example.org", true},
        {"", QString::fromUtf8("λ@example.org")},  // no Windows-1251 character
    };
    TExchConfigParams before = everyFieldSet();
    // Differs from the sample's false, so the flag checked in the loop has a known value that a
    // failed save must not touch.
    before.EXPORT_NEW_CLIENT = true;
    store->SaveExchangeSettings(before);
    const QString stored = storedParameters();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        if (*c.refused) {
            onEveryWrite(QString("IF NEW.param_name = '%1' THEN RAISE EXCEPTION "
                                 "'store test refuses %1'; END IF;")
                             .arg(c.refused));
        }
        // The function already made by onEveryWrite is attached again as a deferred constraint
        // trigger. The server then accepts each row and raises the exception only when the
        // transaction commits, so the store may not update the flag or report a save before the
        // commit has succeeded.
        if (c.atCommit) {
            dbtest::superExec("DROP TRIGGER store_test ON kvrstore.kvr_params");
            dbtest::superExec(
                "CREATE CONSTRAINT TRIGGER store_test AFTER INSERT OR UPDATE ON "
                "kvrstore.kvr_params DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
                "EXECUTE FUNCTION kvrstore.store_test()");
        }
        TExchConfigParams changed = TExchConfigParams{};
        changed.SMTPGet = c.smtpGet;
        repaints = 0;
        EXPECT_THROW(store->SaveExchangeSettings(changed), std::exception);
        // Compares the bytes of the whole table, so a row written before the refusal and kept
        // would show up here, not just the refused one.
        EXPECT_EQ(storedParameters(), stored);
        EXPECT_TRUE(dm->ExportNewClient());
        EXPECT_EQ(repaints, 0);
        // A failed save has to roll back. A transaction left open would hold its lock on the table
        // and make the DROP TRIGGER below wait.
        EXPECT_FALSE(dm->sesMain().inTransaction());
        // The last case needs a table without a trigger, and CREATE OR REPLACE TRIGGER cannot
        // replace a constraint trigger with a plain one, so each round removes its own.
        dbtest::superExec("DROP TRIGGER IF EXISTS store_test ON kvrstore.kvr_params");
    }
    // The session goes on working.
    store->SaveExchangeSettings(everyFieldSet());
    EXPECT_EQ(store->LoadExchangeSettings(), asLoaded(everyFieldSet()));
}

// The save is one transaction: the server ending the session part way through keeps none of
// it, and the message says the connection was lost and nothing was saved.
TEST_F(ExchangeStore, ALostConnectionInTheSaveSaysNothingWasSaved) {
    store->SaveExchangeSettings(everyFieldSet());
    const QString stored = storedParameters();
    // The backend ends itself when the trigger meets SMTPGet, the 20th of the 41 parameters.
    // Nineteen have been written in the open transaction by then, which gives the server something
    // to undo.
    onEveryWrite(
        "IF NEW.param_name = 'SMTPGet' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END "
        "IF;");
    repaints = 0;
    try {
        // The blank record differs from the sample saved before, so a part of it that stayed on
        // the server would change the snapshot compared below.
        store->SaveExchangeSettings(TExchConfigParams{});
        ADD_FAILURE() << "saved";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.connectionLost());
        // The whole text is compared: first what it means for the settings, then the cause after
        // the colon. Another wording of either part has to be changed here too.
        EXPECT_EQ(e.message(),
                  "Настройки обмена не сохранены, на сервере ничего не изменено: Соединение с "
                  "сервером БД потеряно");
    }
    dbtest::superExec("DROP TRIGGER store_test ON kvrstore.kvr_params");
    EXPECT_EQ(storedParameters(), stored);
    EXPECT_EQ(repaints, 0);
}

TEST_F(ExchangeStore, NumbersAreStrictDecimalsAndBooleansExactlyOne) {
    const char* notNumber = "а не целое число";
    const char* outOfRange = "вне допустимого диапазона";
    const struct {
        const char* name;
        const char* value;
        const char* refused;  // what the message says; null: loaded
    } numbers[] = {
        {"SMTPPort", "abc", notNumber},         {"SMTPPort", " 1", notNumber},
        {"SMTPPort", "1 ", notNumber},          {"SMTPPort", "+1", notNumber},
        {"SMTPPort", "0x10", notNumber},        {"SMTPPort", "-", notNumber},
        {"SMTPPort", "2147483648", outOfRange}, {"SMTPPort", "-2147483649", outOfRange},
        {"ScheduleType", "256", outOfRange},    {"RepeatEveryTimeHMS", "-1", outOfRange},
        {"Interval", "1.5", notNumber},         {"SMTPPort", "0025", nullptr},
        {"ScheduleType", "255", nullptr},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // A refused value from the round before would make the next load fail for the wrong
        // reason.
        dbtest::superExec("DELETE FROM kvrstore.kvr_params");
        // Written past the store, which formats numbers itself and so could not produce texts like
        // these.
        dm->SetParam(c.name, c.value);
        if (!c.refused) {
            EXPECT_NO_THROW(store->LoadExchangeSettings());
            continue;
        }
        try {
            store->LoadExchangeSettings();
            ADD_FAILURE() << "loaded";
        } catch (const comunits::TAppError& e) {
            // The message has to quote both the parameter and the stored text, so that the
            // operator can find the bad entry.
            EXPECT_TRUE(e.message().contains(QString("\"%1\"").arg(c.name))) << e.what();
            EXPECT_TRUE(e.message().contains(QString("\"%1\"").arg(c.value))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refused))) << e.what();
        }
    }
    // Unlike numbers, a boolean is not refused for its form: whatever is not exactly "1" loads as
    // false. EXPORT_NEW_CLIENT is checked as well because it defaults to true without a row, so an
    // unknown text must not fall back to that default.
    const struct {
        const char* value;
        bool loaded;
    } booleans[] = {{"1", true},  {" 1", false},  {"1 ", false}, {"01", false},
                    {"2", false}, {"yes", false}, {"0", false}};
    for (const auto& c : booleans) {
        SCOPED_TRACE(c.value);
        dm->SetParam("SMTPPort", "25");
        dm->SetParam("OCExtendedLogs", c.value);
        dm->SetParam("EXPORT_NEW_CLIENT", c.value);
        const TExchConfigParams p = store->LoadExchangeSettings();
        EXPECT_EQ(p.OCExtendedLogs, c.loaded);
        EXPECT_EQ(p.EXPORT_NEW_CLIENT, c.loaded);
    }
}

// An older installation's place, filled from a record.
class RecordedLegacy : public exchange::TLegacySettingsSource {
public:
    explicit RecordedLegacy(TExchConfigParams held) : FHeld(std::move(held)) {}
    bool LegacyKeyExists() override { return true; }
    // The record must arrive blank: a store that filled in server defaults first would mix them
    // with legacy values. The counter lets the test see whether a later load came back here.
    void ReadLegacySettings(TExchConfigParams& params) override {
        EXPECT_EQ(params, TExchConfigParams{});
        params = FHeld;
        ++reads;
    }
    int reads = 0;

private:
    TExchConfigParams FHeld;
};

TEST_F(ExchangeStore, LegacySettingsMoveToTheServerOnce) {
    TExchConfigParams legacy = everyFieldSet();
    // These three differ from the console's settings, so the first load, which returns the legacy
    // record unchanged, can be told apart from the second, which takes them from the console.
    legacy.ServerName = "LEGACY";
    legacy.Shema = "OLD5";
    legacy.OraHome = 3;
    RecordedLegacy source(legacy);
    // The store is given the address of a local object, which has to outlive the loads below.
    store->SetLegacySource(&source);
    EXPECT_EQ(store->LoadExchangeSettings(), legacy);
    EXPECT_EQ(source.reads, 1);
    EXPECT_EQ(dbtest::superExec("SELECT count(*) FROM kvrstore.kvr_params").toInt(), 41);
    // From now on the server has "TypeChange": the legacy place is not read again, and the
    // connection fields come from the console's settings.
    EXPECT_EQ(store->LoadExchangeSettings(), asLoaded(legacy));
    EXPECT_EQ(source.reads, 1);
}

// A registry value line of binary data.
std::string binaryValue(const char* name, const QByteArray& bytes) {
    // Writes the bytes as the export format lists them, so the two bytes of "ab" become hex:61,62.
    return "\"" + std::string(name) + "\"=hex:" + bytes.toHex(',').toStdString() + "\r\n";
}

std::string dword(const char* name, std::uint32_t value) {
    // The format wants eight hexadecimal digits, so 587 is written as 0000024b. A negative number
    // is passed as its 32-bit pattern: 0xFFFFFFFB is -5.
    return "\"" + std::string(name) +
           "\"=dword:" + QString("%1").arg(value, 8, 16, QLatin1Char('0')).toStdString() + "\r\n";
}

std::string string(const char* name, const std::string& text) {
    // The text goes in unescaped. A caller has to double a backslash for the export format and
    // then once more for C++, which is why C:\OC\in appears with four backslashes at each step in
    // the test below.
    return "\"" + std::string(name) + "\"=\"" + text + "\"\r\n";
}

TEST_F(ExchangeStore, AFullLegacyKeyMovesEveryField) {
    const QByteArray key = ansi(kKey);
    // Produces the bytes an older installation would hold for a credential, made with the same key
    // the store was given.
    const auto scrambled = [&](const char* plain) {
        return exchange::ScrambleText(ansi(QString::fromUtf8(plain)), key);
    };
    legacyExport({
        {"", string("ServerName", "OLDSRV") + string("Shema", "СХЕМА4") + dword("SOURCE_DATA", 2) +
                 dword("CLIENT_TYPE_EXPORT", 1) + dword("TypeChange", 1) +
                 string("FolderOCInSrvc", "C:\\\\OC\\\\in") + string("FolderOut", "out") +
                 string("FolderExport", "exp") + string("FolderSharingOCIn", "ShIn") +
                 string("CFolderOCImport", "Imp") + dword("CIntervalOCInSrvc", 60) +
                 dword("OraHome", 4) + string("TYPE_PRICE_SCHEMES", "000010000") +
                 dword("Pop3EnableOCIn", 1) + string("FolderSharing", "Общая") +
                 dword("OCExtendedLogs", 1) + dword("TimeOutInterval", 0xFFFFFFFB) +
                 dword("TimeOutCount", 7) + dword("HTTPOCServerPort", 8181)},
        {"\\SMTP\\OC", dword("SMTPUseAuthentication", 1) + dword("SMTPPort", 587) +
                           string("SMTPServer", "smtp.old") +
                           binaryValue("SMTPLogin", scrambled("логин")) +
                           string("SMTPPass", "Пароль") + string("SMTPSender", "from@old") +
                           string("SMTPGet", "to@old")},
        {"\\POP3\\OC", dword("POP3Port", 995) + string("POP3Server", "pop.old") +
                           binaryValue("POP3Login", scrambled("pop-user")) +
                           binaryValue("POP3Pass", scrambled("ёЁ№ x")) +
                           string("POP3Get", "get@old")},
        {"\\OC_Schedule", dword("IsAutoStart", 5) + dword("ScheduleType", 0) +
                              string("TimeList", "08:00;") + dword("RepeatEveryTime", 45) +
                              dword("RepeatEveryTimeHMS", 2)},
    });
    TExchConfigParams expected;
    expected.ServerName = "OLDSRV";
    expected.Shema = QString::fromUtf8("СХЕМА4");
    expected.SOURCE_DATA = 2;
    expected.CLIENT_TYPE_EXPORT = 1;
    expected.TypeChange = 1;
    expected.FolderOCInSrvc = "C:\\OC\\in";
    expected.FolderOut = "out";
    expected.FolderExport = "exp";
    expected.FolderSharingOCIn = "ShIn";
    expected.CFolderOCImport = "Imp";
    expected.CIntervalOCInSrvc = 60;
    expected.OraHome = 4;
    expected.TYPE_PRICE_SCHEMES = "000010000";
    expected.Pop3EnableOCIn = 1;
    expected.FolderSharing = QString::fromUtf8("Общая");
    expected.OCExtendedLogs = true;
    // The registry holds unsigned 32-bit values; 0xFFFFFFFB has to come back as the signed -5 and
    // not as a number out of range.
    expected.TimeOutInterval = -5;
    expected.TimeOutCount = 7;
    expected.HTTPOCServerPort = 8181;
    expected.SMTPUseAuthentication = 1;
    expected.SMTPPort = 587;
    expected.SMTPServer = "smtp.old";
    expected.SMTPLogin = QString::fromUtf8("логин");
    // A credential kept as a string is scrambled all the same.
    expected.SMTPPass = comunits::FromAnsi(scrambled("Пароль"));
    expected.SMTPSender = "from@old";
    expected.SMTPGet = "to@old";
    expected.POP3Port = 995;
    expected.POP3Server = "pop.old";
    expected.POP3Login = "pop-user";
    expected.POP3Pass = QString::fromUtf8("ёЁ№ x");
    expected.POP3Get = "get@old";
    // The legacy value is 5: here a number other than 0 and 1 still counts as set. OCExtendedLogs
    // is stricter, as the value 2 in the next test is not taken as true.
    expected.Schedule.IsAutoStart = true;
    expected.Schedule.ScheduleType = 1;
    expected.Schedule.TimeList = "08:00;";
    // The older program's value is called RepeatEveryTime; it ends up in the parameter Interval.
    expected.Schedule.Interval = 45;
    expected.Schedule.RepeatEveryTimeHMS = 2;
    EXPECT_EQ(store->LoadExchangeSettings(), expected);
    EXPECT_EQ(dbtest::superExec("SELECT count(*) FROM kvrstore.kvr_params").toInt(), 41);
    // The bytes on the server equal those in the old registry: the load unscrambles them and the
    // save scrambles them again with the same key.
    EXPECT_EQ(dm->GetParamBytes("POP3Pass"), scrambled("ёЁ№ x"));
    EXPECT_EQ(repaints, 1);
    // Moved once: the export is not read again.
    folder.write("legacy.reg", "cut");
    platform::platformRegistry().legacyRegistry.reset();
    EXPECT_EQ(store->LoadExchangeSettings(), asLoaded(expected));
}

TEST_F(ExchangeStore, MissingLegacyValuesTakeTheirDefaults) {
    // Not the same as the defaults of an empty server: the connection fields get fixed names, and
    // EXPORT_PERIOD, EXPORT_NEW_CLIENT and the schedule's interval stay as in a blank record.
    // Changing one set of defaults therefore does not call for changing the other.
    TExchConfigParams defaults;
    defaults.ServerName = "VARDOMEX";
    defaults.Shema = "VARDOMEX5";
    defaults.SOURCE_DATA = 1;
    defaults.FolderSharingOCIn = "Sharing";
    defaults.CFolderOCImport = "Import";
    defaults.CIntervalOCInSrvc = 300;
    defaults.TYPE_PRICE_SCHEMES = "111101111";
    defaults.FolderSharing = "Sharing";
    defaults.TimeOutInterval = 90;
    defaults.TimeOutCount = 3;
    defaults.HTTPOCServerPort = 8085;
    defaults.SMTPPort = 25;
    defaults.POP3Port = 110;
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> keys;
    } cases[] = {
        {"the main key alone", {{"", ""}}},
        {"empty subkeys",
         {{"", ""}, {"\\SMTP\\OC", ""}, {"\\POP3\\OC", ""}, {"\\OC_Schedule", ""}}},
        // Values that are no settings of the older program are not read.
        {"other values",
         {{"", dword("OCExtendedLogs", 2) + string("Interval", "x")},
          {"\\OC_Schedule", dword("IsAutoStart", 0) + dword("Interval", 9)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The round before has moved its settings, and the stored "TypeChange" would stop the next
        // export from being read.
        dbtest::superExec("DELETE FROM kvrstore.kvr_params");
        // Removed so that each round proves anew that the load makes the folder.
        QDir(folder.qpath() + "/Sharing").removeRecursively();
        legacyExport(c.keys);
        EXPECT_EQ(store->LoadExchangeSettings(), defaults);
        EXPECT_TRUE(QDir(folder.qpath() + "/Sharing").exists());
        // The move stores the blank record's 0 explicitly. Later loads then find a row and do not
        // fall back to the 86400 of an empty server.
        EXPECT_EQ(dm->GetParam("Interval"), "0");
    }
}

TEST_F(ExchangeStore, TheLegacyScheduleTypeCountsTheOtherWay) {
    // The loaded number is the distance of the legacy one from 1: 0 gives 1, 1 gives 0, 2 gives 1.
    // That also explains the range -254..256 in the error message of the next test, because those
    // are the values whose distance still fits a byte, at most 255.
    const struct {
        std::uint32_t legacy;
        std::uint8_t loaded;
    } cases[] = {{0, 1}, {1, 0}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legacy);
        dbtest::superExec("DELETE FROM kvrstore.kvr_params");
        legacyExport({{"", ""}, {"\\OC_Schedule", dword("ScheduleType", c.legacy)}});
        EXPECT_EQ(store->LoadExchangeSettings().Schedule.ScheduleType, c.loaded);
        EXPECT_EQ(dm->GetParam("ScheduleType"), QString::number(c.loaded));
    }
}

TEST_F(ExchangeStore, AnUnreadableLegacyRegistryEndsTheLoadWithNothingMoved) {
    const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
    const std::string mainKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\DBServer]\r\n";
    const std::string smtpKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\DBServer\\SMTP\\OC]\r\n";
    const std::string scheduleKey =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\DBServer\\OC_Schedule]\r\n";
    // The @ in an expected text stands for the path of the export, known only at run time. The
    // value cases lie just past a limit or have the wrong type: 251 bytes against 250, a number
    // where a string is due. The line number 4 counts the header, the blank line and the key line
    // before the broken value.
    const struct {
        const char* label;
        std::string reg;  // empty: the file named is missing
        const char* says;
    } cases[] = {
        {"251 bytes of credential",
         header + mainKey + smtpKey + binaryValue("SMTPPass", QByteArray(251, 'a')),
         "Значение реестра SOFTWARE\\KVR\\DBServer\\SMTP\\OC\\SMTPPass (@) содержит 251 байт, а "
         "прочитать можно не более 250."},
        {"a credential as a number", header + mainKey + smtpKey + dword("SMTPLogin", 1),
         "Значение реестра SOFTWARE\\KVR\\DBServer\\SMTP\\OC\\SMTPLogin (@) не является строкой "
         "или двоичными данными."},
        {"text for a number", header + mainKey + smtpKey + string("SMTPPort", "25"),
         "Значение реестра SOFTWARE\\KVR\\DBServer\\SMTP\\OC\\SMTPPort (@) не является "
         "32-разрядным числом."},
        {"a number for text", header + mainKey + dword("ServerName", 1),
         "Значение реестра SOFTWARE\\KVR\\DBServer\\ServerName (@) не является строкой."},
        {"a schedule type out of range",
         header + mainKey + scheduleKey + dword("ScheduleType", 300),
         "Значение реестра SOFTWARE\\KVR\\DBServer\\OC_Schedule\\ScheduleType (@) равно 300, что "
         "вне допустимого диапазона -254..256."},
        {"a byte setting out of range",
         header + mainKey + scheduleKey + dword("RepeatEveryTimeHMS", 256),
         "Значение реестра SOFTWARE\\KVR\\DBServer\\OC_Schedule\\RepeatEveryTimeHMS (@) равно 256, "
         "что вне допустимого диапазона 0..255."},
        {"cut off", header + mainKey + "\"A\"=hex:01,\\",
         "Файл выгрузки реестра \"@\" не читается (строка 4)."},
        {"malformed", header + mainKey + "\"A\"=nonsense\r\n",
         "Файл выгрузки реестра \"@\" не читается (строка 4)."},
        {"no file", "", "Файл выгрузки реестра \"@\" не открывается."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        legacyFile(c.reg);
        // legacyFile creates the export even for empty text, so it is removed afterwards. The ini
        // file goes on naming it, which is the situation to be tested.
        if (c.reg.empty()) {
            std::filesystem::remove(folder.file("legacy.reg"));
        }
        try {
            store->LoadExchangeSettings();
            ADD_FAILURE() << "loaded";
        } catch (const comunits::TAppError& e) {
            // section cuts the table text at its first % sign, leaving the fixed beginning before
            // the first placeholder, so the check does not repeat the wording here.
            EXPECT_TRUE(e.message().startsWith(lang::rstrExchLegacyUnreadable.section('%', 0, 0)))
                << e.what();
            // The texts of the string table, naming the export and the entry.
            const QString says = QString::fromUtf8(c.says).replace(
                "@", QString::fromStdString(folder.file("legacy.reg").string()));
            EXPECT_TRUE(e.message().contains(says)) << e.what();
        }
        // The main key could be read in the cases of a bad value, yet none of its defaults or
        // values may reach the server. A stored "TypeChange" would also make the store take the
        // move as done.
        EXPECT_EQ(storedParameters(), "");
        EXPECT_EQ(repaints, 0);
    }
}

TEST_F(ExchangeStore, WithoutALegacyKeyTheServerDefaultsHold) {
    const struct {
        const char* label;
        std::string ini;  // the deployment settings
    } cases[] = {
        {"no export named", "[SECURITY]\r\n"},
        {"an export without the key", "[REGISTRY]\r\nLegacyExport=other.reg\r\n"},
    };
    // Both keys are near misses: a neighbour below the same parent, and the right path under
    // another root. Each holds TypeChange 1, so a load that took either for the legacy key would
    // not give the 0 expected below.
    folder.write(
        "other.reg",
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\Other]\r\n\"TypeChange\"=dword:"
        "00000001\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\KVR\\DBServer]\r\n\"TypeChange\"=dword:00000001\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        folder.write("KvrExchange.ini", c.ini);
        platform::platformRegistry().legacyRegistry.reset();
        const TExchConfigParams loaded = store->LoadExchangeSettings();
        EXPECT_EQ(loaded.ServerName, dbtest::serverName());
        EXPECT_EQ(loaded.TypeChange, 0);
        EXPECT_EQ(loaded.Schedule.Interval, 86400);
        // Server defaults are given back without being stored, so a legacy export supplied later
        // can still be moved.
        EXPECT_EQ(storedParameters(), "");
    }
}

// The legacy registry of an operator without administrator rights: the export reads, but
// full access is refused.
class ReadOnlyRegistry : public platform::ExportedRegistry {
public:
    using ExportedRegistry::ExportedRegistry;
    // Refuses whatever path is asked for, while reading stays as ExportedRegistry does it.
    std::unique_ptr<platform::RegistryKey> openOrCreate(std::string_view) override {
        return nullptr;
    }
};

TEST_F(ExchangeStore, NoFullAccessToTheLegacyKeyMovesNothing) {
    legacyExport({{"", dword("TypeChange", 1)}});
    // Has to follow legacyExport, which both writes the file read here and clears the registry
    // object; in the other order this replacement would be lost.
    platform::platformRegistry().legacyRegistry =
        std::make_shared<ReadOnlyRegistry>(folder.file("legacy.reg"));
    try {
        store->LoadExchangeSettings();
        ADD_FAILURE() << "loaded";
    } catch (const comunits::TAppError& e) {
        // The refusal is reported although the values themselves could be read, and the check
        // below shows that they were not moved.
        EXPECT_EQ(e.message(), QString::fromUtf8("Нет прав записи в системный реестр!"));
    }
    EXPECT_EQ(storedParameters(), "");
}

TEST(ScrambleText, IsARepeatingKeyXorThatUndoesItself) {
    const QByteArray key = ansi(kKey);
    // The loop below uses 18 as the key's length, so the test stops here if the key is changed to
    // another one.
    ASSERT_EQ(key.size(), 18);
    // The lengths lie around the key's 18 bytes: nothing, one byte, exactly one pass, and 19,
    // where the last byte meets key[0] again. Zero bytes come out as the key itself. The last text
    // runs over two passes and contains 0x98, which has no Windows-1251 character.
    for (const QByteArray& text :
         {QByteArray(), QByteArray("a"), QByteArray(18, 'x'), QByteArray(19, '\0'),
          ansi(QString::fromUtf8("Пароль ") + QString(40, QChar(0x98)))}) {
        const QByteArray scrambled = exchange::ScrambleText(text, key);
        // Fatal, because the loop indexes the result by the length of the input.
        ASSERT_EQ(scrambled.size(), text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The XOR works on int, so the result is cut back to char before the comparison.
            EXPECT_EQ(scrambled[i], char(text[i] ^ key[i % 18])) << i;
        }
        EXPECT_EQ(exchange::ScrambleText(scrambled, key), text);
    }
}

TEST(DeploymentSettings, ScrambleKeyComesFromTheFileOrTheBuiltInValue) {
    kvrtest::TestFolder folder;
    const std::string eighteen = "Ключ-test;ABCDEFGH";
    // Section and value names are matched without regard to case, and the file may be in either
    // encoding. The length is counted in Windows-1251 bytes: the sample key has 18 of them
    // although its UTF-8 form takes 22. Quotes keep the blanks at the ends, as in 1 + 16 + 1 = 18.
    const struct {
        const char* label;
        std::string content;  // empty: no file
        QByteArray key;       // empty: refused
    } cases[] = {
        {"UTF-8", "[security]\nscramblekey=" + eighteen + "\n",
         ansi(QString::fromStdString(eighteen))},
        {"Windows-1251",
         "[SECURITY]\r\nScrambleKey=" + ansi(QString::fromStdString(eighteen)).toStdString() +
             "\r\n",
         ansi(QString::fromStdString(eighteen))},
        {"quoted blanks", "[SECURITY]\nScrambleKey=\" 1234567890123456 \"\n", " 1234567890123456 "},
        {"too short", "[SECURITY]\nScrambleKey=short\n", {}},
        {"too long", "[SECURITY]\nScrambleKey=" + eighteen + "x\n", {}},
        {"not Windows-1251", "[SECURITY]\nScrambleKey=λλλλλλλλλλλλλλλλλλ\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto file = folder.write("KvrExchange.ini", c.content);
        const exchange::TDeploymentSettings settings(file);
        if (c.key.isEmpty()) {
            try {
                settings.ScrambleKey();
                ADD_FAILURE() << "accepted";
            } catch (const comunits::TAppError& e) {
                // The operator learns which file to correct; the key itself is never shown.
                EXPECT_TRUE(e.message().contains(QString::fromStdString(file.string())));
                // "short" is the key given in the too short case, so this fails if the message
                // quotes the rejected value.
                EXPECT_FALSE(e.message().contains("short"));
            }
        } else {
            EXPECT_EQ(settings.ScrambleKey(), c.key);
        }
    }
    const exchange::TDeploymentSettings none(folder.file("missing.ini"));
    // Without a file the built-in value is used. Only its length is checked, so the value itself
    // is not repeated in the tests.
    EXPECT_EQ(none.ScrambleKey().size(), 18);
}

TEST(DeploymentSettings, ConnectionPassphraseHasNoBuiltInValue) {
    kvrtest::TestFolder folder;
    // The phrase must have exactly 10 Windows-1251 bytes: "Пароль-12Q" is 6 + 1 + 2 + 1. Dropping
    // the Q or adding a W is refused, and a missing entry is refused too instead of being replaced
    // by a default.
    const struct {
        const char* label;
        std::string content;
        QByteArray phrase;  // empty: refused
    } cases[] = {
        {"set", "[SECURITY]\nConnectionPassphrase=Пароль-12Q\n", ansi("Пароль-12Q")},
        {"missing", "[SECURITY]\nScrambleKey=x\n", {}},
        {"nine", "[SECURITY]\nConnectionPassphrase=Пароль-12\n", {}},
        {"eleven", "[SECURITY]\nConnectionPassphrase=Пароль-12QW\n", {}},
        {"not Windows-1251", "[SECURITY]\nConnectionPassphrase=λλλλλλλλλλ\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto file = folder.write("KvrExchange.ini", c.content);
        const exchange::TDeploymentSettings settings(file);
        if (c.phrase.isEmpty()) {
            try {
                settings.ConnectionPassphrase();
                ADD_FAILURE() << "accepted";
            } catch (const comunits::TAppError& e) {
                EXPECT_TRUE(e.message().contains("ConnectionPassphrase"));
                // "Пароль-12" begins both the nine and the eleven character phrase, so this one
                // check covers either of them leaking into the message.
                EXPECT_FALSE(e.message().contains(QString::fromUtf8("Пароль-12")));
            }
        } else {
            EXPECT_EQ(settings.ConnectionPassphrase(), c.phrase);
        }
    }
}

TEST(DeploymentSettings, CryptoSettingsTakeTheirDefaultsOrAllowedValues) {
    kvrtest::TestFolder folder;
    using platform::Rc2Semantics;
    // A relative KeyStore is resolved against the folder of the settings file, so the expected
    // path is built from there.
    const auto relativeStore = folder.path() / "keys";
    const auto settingsFile = folder.file("KvrExchange.ini");
    // An entry left out keeps its default beside those that are set, such as 512 bits in the third
    // case. 1004 is refused because it is 125 * 8 + 4, and "512 bits" because text follows the
    // number. An entry present but empty is an error, not a request for the default.
    const struct {
        const char* label;
        std::string lines;
        std::optional<platform::CryptoSettings> expected;  // none: refused
    } cases[] = {
        {"defaults", "", platform::CryptoSettings{}},
        {"all set", "Rc2Semantics=base\nRsaKeyBits=1024\nKeyStore=/srv/keys\n",
         platform::CryptoSettings{Rc2Semantics::Base, 1024, "/srv/keys", settingsFile}},
        {"40 bits, relative store", "Rc2Semantics=Enhanced40\nKeyStore=keys\n",
         platform::CryptoSettings{Rc2Semantics::Enhanced40, 512, relativeStore, settingsFile}},
        {"unknown semantics", "Rc2Semantics=Strong\n", std::nullopt},
        {"bits too small", "RsaKeyBits=384\n", std::nullopt},
        {"bits not a multiple of 8", "RsaKeyBits=1004\n", std::nullopt},
        {"bits not a number", "RsaKeyBits=512 bits\n", std::nullopt},
        {"empty store", "KeyStore=\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto file = folder.write("KvrExchange.ini", "[SECURITY]\n" + c.lines);
        const exchange::TDeploymentSettings settings(file);
        if (!c.expected) {
            // The settings object is made outside the check, so opening the file must succeed and
            // the refusal has to come from asking for the crypto settings.
            EXPECT_THROW(settings.CryptoSettings(), comunits::TAppError);
            continue;
        }
        const platform::CryptoSettings got = settings.CryptoSettings();
        // Compared field by field because the expected record of the defaults case names no
        // settings file, while the one returned must.
        EXPECT_EQ(got.rc2, c.expected->rc2);
        EXPECT_EQ(got.rsaKeyBits, c.expected->rsaKeyBits);
        EXPECT_EQ(got.keyStore, c.expected->keyStore);
        // The file is named as the place to change the store, whether it sets one or not.
        EXPECT_EQ(got.keyStoreSettingsFile, settingsFile);
    }
}

}  // namespace
