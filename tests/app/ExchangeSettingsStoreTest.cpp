// The exchange settings store against the test cluster, on a scheme of its own so that the
// triggers it puts on the parameters touch no other suite: defaults, encodings, the order of
// the writes, a failed save, the scramble and its key.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <limits>

#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "app/UDataModule.h"
#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "comunits/uLoginDialog.h"
#include "comunits/uProcessObjects.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uExchangeSettingsStore.h"
#include "exchange/uLegacySettingsSource.h"
#include "exchange/uScramble.h"
#include "lang/StringTable.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestCluster.h"
#include "support/TestFolder.h"
#include "system/ProgramFolder.h"

namespace {

using exchange::TExchangeSettingsStore;
using exchange::TExchConfigParams;

// Saves and loads the exchange settings record on a scheme installed for this suite alone, and
// compares the record with the bytes that reach the parameter table. Before each test the fixture
// writes a key file, logs a data module in, empties the table and only then builds the store from
// the module and the key. Superuser statements read the table past the store and plant triggers
// that log or refuse single writes, which is how write order and rollback are observed. The last
// two tests need no server: they cover the scramble itself and the reading of its key.
constexpr const char* kScheme = "KVRSTORE";
// The key is 18 characters, which makes 18 bytes in Windows-1251 but 22 in UTF-8 because of its
// four Cyrillic letters. It also holds a semicolon, which the profile reader must not take for the
// start of a comment.
const QString kKey = QString::fromUtf8("Ключ-test;ABCDEFGH");

// Dereferences the conversion's result directly, so it may only be given text that Windows-1251
// can represent.
QByteArray ansi(const QString& text) {
    return *comunits::ToAnsi(text);
}

// Every value differs from its default, texts hold Cyrillic and the characters the
// profile and the server treat specially.
TExchConfigParams everyFieldSet() {
    // The numbers include both ends of the 32-bit range and the upper end of a byte, and one
    // password ends in the character 0x98, which Windows-1251 leaves unassigned. The connection
    // fields and the public key stay unset because the store does not save them; asLoaded fills in
    // what a load returns for them.
    TExchConfigParams p;
    p.CIntervalOCInSrvc = 17;
    p.SMTPUseAuthentication = 1;
    p.SMTPPort = 2525;
    p.POP3Port = 995;
    p.TimeOutInterval = -5;
    p.TimeOutCount = std::numeric_limits<std::int32_t>::max();
    p.TypeChange = 1;
    p.FolderOCInSrvc = QString::fromUtf8("/var/log/вход");
    p.FolderOut = "/var/log/out";
    p.SMTPServer = "smtp.example.org";
    p.SMTPLogin = QString::fromUtf8("логин");
    p.SMTPPass = QString::fromUtf8("Пароль 'x'; \\ \"q\"");
    p.SMTPSender = "sender@example.org";
    p.SMTPGet = "get@example.org";
    p.POP3Get = "pop@example.org";
    p.POP3Server = "pop.example.org";
    p.POP3Login = "pop-user";
    p.POP3Pass = QString::fromUtf8("ёЁ№") + QChar(0x98);
    p.FolderSharingOCIn = "ShareIn";
    p.CFolderOCImport = "Imp";
    p.FolderExport = "Exp";
    p.FolderSharing = "SharedOut";
    p.Pop3EnableOCIn = 1;
    p.OCExtendedLogs = true;
    p.HTTPOCServerPort = 9090;
    p.SOURCE_DATA = 2;
    p.CLIENT_TYPE_EXPORT = 1;
    p.TYPE_PRICE_SCHEMES = "010010000";
    p.EXPORT_PERIOD = 6;
    p.Schedule.IsAutoStart = true;
    p.Schedule.ScheduleType = 1;
    p.Schedule.TimeList = "08:00;12:30;";
    p.Schedule.Interval = std::numeric_limits<std::int32_t>::min();
    p.Schedule.RepeatEveryTimeHMS = 255;
    p.EXPORT_NEW_CLIENT = false;
    p.EnableImportEncrypt = true;
    p.EnableExportEncrypt = true;
    p.ExportZBT = 1;
    p.SAVE_TO_BACKUP = true;
    p.SMTPSsl = true;
    p.POP3Ssl = true;
    return p;
}

class ExchangeStore : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto& c = kvrtest::TestCluster::get();
        QProcess psql;
        // The connection data go to psql through its environment variables, so the password
        // neither appears on the command line nor has to be typed at a prompt.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGHOST", c.host);
        env.insert("PGPORT", QString::number(c.port));
        env.insert("PGDATABASE", c.database);
        env.insert("PGUSER", c.superUser);
        env.insert("PGPASSWORD", c.superPassword);
        psql.setProcessEnvironment(env);
        const auto script = kvrtest::sourceDir() / "server" / "postgresql" / "install.sql";
        // With ON_ERROR_STOP psql ends with a non-zero exit code at the first failing statement;
        // without it a half-installed scheme would still report 0. The -X option keeps a personal
        // psqlrc from changing the run, and the scheme variable tells the script what to install.
        psql.start("psql", {"-q", "-X", "-v", "ON_ERROR_STOP=1", "-v", QString("scheme=") + kScheme,
                            "-f", QString::fromStdString(script.string())});
        ASSERT_TRUE(psql.waitForFinished(120000));
        ASSERT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    }

    void SetUp() override {
        lang::restoreBuiltInTexts();
        // The program folder and the current directory both move to the test folder before
        // anything is created, so files found through either of them belong to this test alone.
        // The old directory is kept for TearDown.
        platform::setProgramFolder(folder.path());
        savedCurrent = QDir::currentPath();
        QDir::setCurrent(folder.qpath());
        // The key file must be there before the store is built further down, since that is where
        // ScrambleKey reads it.
        folder.write("KvrExchange.ini", "[SECURITY]\r\nScrambleKey=" + kKey.toStdString() + "\r\n");
        objects = std::make_unique<comunits::ProcessObjects>(folder.qpath());
        dm = std::make_unique<app::TdmMain>();
        dm->SetServer(dbtest::serverName());
        dm->SetActiveScheme(kScheme);
        dialogs->answerExec([](QDialog& dialog) {
            auto& login = dynamic_cast<comunits::TLoginDialog&>(dialog);
            login.SetUser(kvrtest::TestCluster::get().operatorUser);
            login.findChild<QLineEdit*>("edPassword")
                ->setText(kvrtest::TestCluster::get().operatorPassword);
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(dm->ConnectToActiveScheme());
        // The scheme is installed once for the whole suite, so what the test before has saved is
        // still in the table. Clearing it gives every test an empty server.
        dbtest::superExec("DELETE FROM kvrstore.kvr_params");
        store = std::make_unique<TExchangeSettingsStore>(
            *dm, exchange::TDeploymentSettings().ScrambleKey());
        store->SetOnSaved([this] { ++repaints; });
    }
    void TearDown() override {
        // The store was built on a reference to the module, so it has to go first.
        store.reset();
        dm.reset();
        QDir::setCurrent(savedCurrent);
        // A trigger lives in the database and not in the session. One left behind would log or
        // refuse the writes of the next test.
        dbtest::superExec("DROP TRIGGER IF EXISTS store_test ON kvrstore.kvr_params");
        lang::restoreBuiltInTexts();
    }

    // Every stored parameter as name=hex of its bytes, in name order.
    static QString storedParameters() {
        // The sorted list gives the same string for the same contents, so two snapshots can be
        // compared directly. With no rows string_agg yields NULL, which coalesce turns into an
        // empty string.
        return dbtest::superExec(
                   "SELECT coalesce(string_agg(param_name || '=' || "
                   "encode(param_value, 'hex'), ',' ORDER BY param_name), '') "
                   "FROM kvrstore.kvr_params")
            .toString();
    }
    // A trigger on the parameters of the suite's scheme running body for each written row.
    static void onEveryWrite(const QString& body) {
        // SECURITY DEFINER runs the function with its creator's rights, so it can write to a log
        // table on which the operator has none. The body must end with a semicolon. RETURN NEW is
        // needed as well: a BEFORE trigger that returned NULL would silently skip the row.
        dbtest::superExec(
            "CREATE OR REPLACE FUNCTION kvrstore.store_test() RETURNS trigger "
            "LANGUAGE plpgsql SECURITY DEFINER AS $f$ BEGIN " +
            body + " RETURN NEW; END $f$");
        dbtest::superExec(
            "CREATE OR REPLACE TRIGGER store_test BEFORE INSERT OR UPDATE ON "
            "kvrstore.kvr_params FOR EACH ROW EXECUTE FUNCTION "
            "kvrstore.store_test()");
    }
    // The record as a load gives it back: the three connection fields come from the
    // console's settings, the key is never saved by the store.
    TExchConfigParams asLoaded(TExchConfigParams p) const {
        p.OraHome = dm->GetHome();
        p.ServerName = dm->GetServer();
        p.Shema = kScheme;
        p.ExportPublicKey.clear();
        return p;
    }

    kvrtest::TestFolder folder;
    QString savedCurrent;
    std::unique_ptr<comunits::ProcessObjects> objects;
    kvrtest::ScriptedDialogs dialogs;
    std::unique_ptr<app::TdmMain> dm;
    std::unique_ptr<TExchangeSettingsStore> store;
    int repaints = 0;
};

TEST_F(ExchangeStore, AnEmptyServerGivesTheDefaultsAndTheSharingFolder) {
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
    // Makes sure that the folder found after the load was created by the load and was not there
    // already.
    ASSERT_FALSE(QDir(folder.qpath() + "/Sharing").exists());
    EXPECT_EQ(store->LoadExchangeSettings(), expected);
    EXPECT_TRUE(QDir(folder.qpath() + "/Sharing").exists());
    // Nothing is written until the operator saves.
    EXPECT_EQ(storedParameters(), "");
}

TEST_F(ExchangeStore, EveryFieldRoundTripsAndTheFlagAndGridFollow) {
    // The saved record holds false for this flag, so it is first set to true. Otherwise the
    // expectation below would hold without the save touching the module.
    dm->SetExportNewClient(true);
    const TExchConfigParams saved = everyFieldSet();
    store->SaveExchangeSettings(saved);
    EXPECT_FALSE(dm->ExportNewClient());
    // The callback comes once for the whole save and not once for each parameter.
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(store->LoadExchangeSettings(), asLoaded(saved));
    EXPECT_TRUE(QDir(folder.qpath() + "/SharedOut").exists());

    // On the server: decimal text, "1"/"0", texts as Windows-1251, credentials scrambled to
    // the same length.
    const QByteArray key = ansi(kKey);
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
        // The bytes are compared rather than the text, so a value stored in another encoding or an
        // unscrambled password cannot pass by being converted back on reading.
        EXPECT_EQ(dm->GetParamBytes(c.name), c.bytes) << c.name;
    }
    EXPECT_EQ(dm->GetParamBytes("SMTPPass").size(), ansi(saved.SMTPPass).size());
    // The key is the keys page's: a save neither writes nor clears it.
    dm->SetParam("ExportPublicKey", "0A0B");
    TExchConfigParams withKey = saved;
    // The record carries a key that differs from the stored one. The save must ignore it, while
    // the load must still deliver the value written directly to the server.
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
    // The scramble undoes itself, so a login that is already scrambled gets plain again when the
    // store scrambles it. The table then holds exactly the bytes 0 to 127, and the password field
    // does the same for 128 to 255. This needs a conversion that loses none of the 256 byte
    // values.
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
    dbtest::superExec(
        "CREATE TABLE IF NOT EXISTS kvrstore.store_test_log "
        "(id bigserial, name text)");
    // The log table stays in the scheme between runs, so rows from an earlier one are removed
    // before the trigger starts to fill it.
    dbtest::superExec("TRUNCATE kvrstore.store_test_log");
    onEveryWrite("INSERT INTO kvrstore.store_test_log (name) VALUES (NEW.param_name);");
    store->SaveExchangeSettings(everyFieldSet());
    const QString written =
        dbtest::superExec("SELECT string_agg(name, ',' ORDER BY id) FROM kvrstore.store_test_log")
            .toString();
    // The rising id gives the order in which the rows were written. The list has 41 names and no
    // ExportPublicKey, so a new setting must be added here and to the count in the legacy test.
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
    // The refusals hit the first parameter written, one in the middle and the last, then one that
    // comes only at the commit. The final case involves no trigger: its address has a Greek letter
    // that cannot be converted to Windows-1251.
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
    // The flag in the module is true after this save, and it must still be true after each failed
    // one.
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
        if (c.atCommit) {
            // The ordinary trigger is replaced by a deferred constraint trigger, which PostgreSQL
            // runs at COMMIT. All the writes then succeed and only the commit fails, so a store
            // that updated the flag or called back before committing would be caught.
            dbtest::superExec("DROP TRIGGER store_test ON kvrstore.kvr_params");
            dbtest::superExec(
                "CREATE CONSTRAINT TRIGGER store_test AFTER INSERT OR UPDATE ON "
                "kvrstore.kvr_params DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
                "EXECUTE FUNCTION kvrstore.store_test()");
        }
        TExchConfigParams changed = TExchConfigParams{};
        changed.SMTPGet = c.smtpGet;
        repaints = 0;
        // The cases end in different exception types, from the server or from the conversion, so
        // only the common base is expected here.
        EXPECT_THROW(store->SaveExchangeSettings(changed), std::exception);
        // The failed save must leave no trace anywhere: the same bytes in the table, the flag
        // unchanged, no callback and no open transaction.
        EXPECT_EQ(storedParameters(), stored);
        EXPECT_TRUE(dm->ExportNewClient());
        EXPECT_EQ(repaints, 0);
        EXPECT_FALSE(dm->sesMain().inTransaction());
        // Dropped after every case, because CREATE OR REPLACE TRIGGER cannot replace a constraint
        // trigger and because the final case and the closing save must run without one.
        dbtest::superExec("DROP TRIGGER IF EXISTS store_test ON kvrstore.kvr_params");
    }
    // The session goes on working.
    store->SaveExchangeSettings(everyFieldSet());
    EXPECT_EQ(store->LoadExchangeSettings(), asLoaded(everyFieldSet()));
}

TEST_F(ExchangeStore, NumbersAreStrictDecimalsAndBooleansExactlyOne) {
    // A number is an optional minus and digits, nothing else: blanks, a plus sign, hexadecimal and
    // fractions are refused, but leading zeros are fine. The value must also fit its field.
    // 2147483648 is one too many for 32 bits, and the two byte-sized schedule fields refuse 256
    // and -1 while 255 loads.
    const struct {
        const char* name;
        const char* value;
        bool refused;
    } numbers[] = {
        {"SMTPPort", "abc", true},        {"SMTPPort", " 1", true},
        {"SMTPPort", "1 ", true},         {"SMTPPort", "+1", true},
        {"SMTPPort", "0x10", true},       {"SMTPPort", "-", true},
        {"SMTPPort", "2147483648", true}, {"SMTPPort", "-2147483649", true},
        {"ScheduleType", "256", true},    {"RepeatEveryTimeHMS", "-1", true},
        {"Interval", "1.5", true},        {"SMTPPort", "0025", false},
        {"ScheduleType", "255", false},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // A bad value from the case before would make this load fail too, and for the wrong
        // parameter.
        dbtest::superExec("DELETE FROM kvrstore.kvr_params");
        dm->SetParam(c.name, c.value);
        if (!c.refused) {
            EXPECT_NO_THROW(store->LoadExchangeSettings());
            continue;
        }
        try {
            store->LoadExchangeSettings();
            ADD_FAILURE() << "loaded";
        } catch (const comunits::TAppError& e) {
            // The operator has to find the wrong entry from the message alone, so it must quote
            // both the parameter's name and the offending value.
            EXPECT_TRUE(e.message().contains(QString("\"%1\"").arg(c.name))) << e.what();
            EXPECT_TRUE(e.message().contains(QString("\"%1\"").arg(c.value))) << e.what();
        }
    }
    // Unlike numbers, a badly formed boolean is no error: anything but exactly 1 simply loads as
    // false.
    const struct {
        const char* value;
        bool loaded;
    } booleans[] = {{"1", true},  {" 1", false},  {"1 ", false}, {"01", false},
                    {"2", false}, {"yes", false}, {"0", false}};
    for (const auto& c : booleans) {
        SCOPED_TRACE(c.value);
        dm->SetParam("SMTPPort", "25");
        dm->SetParam("OCExtendedLogs", c.value);
        // This setting defaults to true when it is missing, so a false result shows that the
        // stored text was used and did not fall back to the default.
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
    void ReadLegacySettings(TExchConfigParams& params) override {
        // The store must hand over a fresh record. Defaults or connection fields filled in
        // beforehand would mix with the older values.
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
    // The connection fields differ from the console's own, so the comparison below shows which of
    // the two sources a load has used.
    legacy.ServerName = "LEGACY";
    legacy.Shema = "OLD5";
    legacy.OraHome = 3;
    RecordedLegacy source(legacy);
    store->SetLegacySource(&source);
    // The first load returns the old record whole, connection fields included, and also writes it
    // to the server. The 41 rows counted below are the same parameters that an ordinary save
    // writes.
    EXPECT_EQ(store->LoadExchangeSettings(), legacy);
    EXPECT_EQ(source.reads, 1);
    EXPECT_EQ(dbtest::superExec("SELECT count(*) FROM kvrstore.kvr_params").toInt(), 41);
    // From now on the server has "TypeChange": the legacy place is not read again, and the
    // connection fields come from the console's settings.
    EXPECT_EQ(store->LoadExchangeSettings(), asLoaded(legacy));
    EXPECT_EQ(source.reads, 1);
}

TEST(ScrambleText, IsARepeatingKeyXorThatUndoesItself) {
    const QByteArray key = ansi(kKey);
    ASSERT_EQ(key.size(), 18);
    // The lengths 0, 1, 18 and 19 lie around the 18-byte key. In the text of 19 zero bytes the
    // result is the key itself followed by its first byte again, because index 18 wraps to 18 % 18
    // = 0.
    for (const QByteArray& text :
         {QByteArray(), QByteArray("a"), QByteArray(18, 'x'), QByteArray(19, '\0'),
          ansi(QString::fromUtf8("Пароль ") + QString(40, QChar(0x98)))}) {
        const QByteArray scrambled = exchange::ScrambleText(text, key);
        ASSERT_EQ(scrambled.size(), text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            EXPECT_EQ(scrambled[i], char(text[i] ^ key[i % 18])) << i;
        }
        EXPECT_EQ(exchange::ScrambleText(scrambled, key), text);
    }
}

TEST(DeploymentSettings, ScrambleKeyComesFromTheFileOrTheBuiltInValue) {
    kvrtest::TestFolder folder;
    const std::string eighteen = "Ключ-test;ABCDEFGH";
    // Section and entry names match in any letter case, and the file may be UTF-8 or Windows-1251.
    // Quotes keep the outer blanks, so 1 + 16 + 1 gives the required 18 bytes. Keys of 5 and 19
    // characters are refused rather than padded or cut, as is one that Windows-1251 cannot hold.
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
        // Every case writes the same file again, so the settings object has to be created after
        // the write to see the new contents.
        const auto file = folder.write("KvrExchange.ini", c.content);
        const exchange::TDeploymentSettings settings(file);
        if (c.key.isEmpty()) {
            try {
                settings.ScrambleKey();
                ADD_FAILURE() << "accepted";
            } catch (const comunits::TAppError& e) {
                // The operator learns which file to correct; the key itself is never shown.
                EXPECT_TRUE(e.message().contains(QString::fromStdString(file.string())));
                // The word is the rejected key of the case that is too short, so finding it in the
                // message would mean that the key had been printed.
                EXPECT_FALSE(e.message().contains("short"));
            }
        } else {
            EXPECT_EQ(settings.ScrambleKey(), c.key);
        }
    }
    // A missing file is no error, unlike a file with a bad key: the built-in value is used, and it
    // obeys the same length of 18 bytes.
    const exchange::TDeploymentSettings none(folder.file("missing.ini"));
    EXPECT_EQ(none.ScrambleKey().size(), 18);
}

}  // namespace
