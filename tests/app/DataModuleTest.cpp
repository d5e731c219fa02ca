// The data module against the test cluster: login and its errors, exchange parameters,
// version, data-source switch, password change, scheme switching, sort orders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDialog>
#include <QLineEdit>
#include <QSqlDatabase>

#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "app/UClientQueries.h"
#include "app/UDataModule.h"
#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "comunits/uLoginDialog.h"
#include "comunits/uProcessObjects.h"
#include "comunits/uSortOrderStore.h"
#include "db/Error.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/ScramVerifier.h"
#include "db/Session.h"
#include "db/StoredProc.h"
#include "lang/StringTable.h"
#include "platform/ini/IniFile.h"
#include "platform/system/ProgramFolder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestCluster.h"
#include "support/TestFolder.h"
#include "support/Unprivileged.h"
#include "support/WindowCase.h"

namespace {

using comunits::ModalResult;
using comunits::TLoginDialog;

// Drives the data module against a live test server and compares what it returns, shows and stores
// with the expected values. A new module is made for each test and pointed at the test server.
// Login dialogs and message boxes are answered by callbacks queued beforehand, so a test must
// queue its answers before the call that opens the window, in the order the windows come. Most
// tests then log in, call the module's members and read the result back through the module,
// through a superuser statement or from the settings files. Changes to server data outlast a
// single test, so tests use marker names of their own or put values back.
class DataModule : public kvrtest::WindowCase {
protected:
    void SetUp() override {
        WindowCase::SetUp();
        dm = std::make_unique<app::TdmMain>();
        dm->SetServer(dbtest::serverName());
    }
    void TearDown() override {
        // The module goes before the base fixture is torn down, so it is destroyed while
        // everything the base set up still exists.
        dm.reset();
        WindowCase::TearDown();
    }

    // Queues one answer of the login dialog: what the operator types, and a check of what
    // the dialog showed.
    void typeLogin(const QString& user, const QString& password,
                   std::function<void(TLoginDialog&)> check = {}) {
        // The lambda copies its captures because it runs later, when ConnectToActiveScheme opens
        // the dialog and this helper has long returned. References to the parameters would dangle
        // by then.
        dialogs->answerExec([=](QDialog& dialog) {
            auto& login = dynamic_cast<TLoginDialog&>(dialog);
            // The callback runs before the fields are overwritten, so it sees what the dialog
            // itself offers: the proposed user and the error left by the previous attempt.
            if (check) {
                check(login);
            }
            login.SetUser(user);
            // The password field is reached by its object name, so renaming the widget in the
            // dialog breaks this lookup and the others like it in these tests.
            login.findChild<QLineEdit*>("edPassword")->setText(password);
            return int(QDialog::Accepted);
        });
    }
    void cancelLogin(std::function<void(TLoginDialog&)> check = {}) {
        // A rejected dialog ends the login attempt. Tests of failed logins queue this as the
        // second answer, because the dialog comes back with the error after a failure and would
        // otherwise wait for another try.
        dialogs->answerExec([=](QDialog& dialog) {
            if (check) {
                check(dynamic_cast<TLoginDialog&>(dialog));
            }
            return int(QDialog::Rejected);
        });
    }
    // Logs in to whichever scheme is active, with the cluster's ordinary operator. It must return
    // void, since ASSERT_TRUE can only be used in a function without a result.
    void login() {
        typeLogin(cluster().operatorUser, cluster().operatorPassword);
        ASSERT_TRUE(dm->ConnectToActiveScheme());
    }
    static const kvrtest::TestCluster& cluster() { return kvrtest::TestCluster::get(); }

    std::unique_ptr<app::TdmMain> dm;
};

TEST_F(DataModule, LoginTrimsTheUserAndStoresWhatWorked) {
    QLineEdit* typedPassword = nullptr;
    // The blanks around the user are part of the typed text and must be gone from both the session
    // and the stored name. Capturing by reference works here because the dialog is run inside the
    // ConnectToActiveScheme call below, while these locals are alive.
    typeLogin(" " + cluster().operatorUser + " ", cluster().operatorPassword, [&](TLoginDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Соединение по схеме \"VARDOMEX5\"");
        EXPECT_EQ(d.User(), "kvr_user");
        EXPECT_TRUE(d.Error().isEmpty());
        // The field is remembered so that it can be read after the dialog has closed. This relies
        // on the dialog object outliving its own run.
        typedPassword = d.findChild<QLineEdit*>("edPassword");
    });
    ASSERT_TRUE(dm->ConnectToActiveScheme());
    // The session has the password; the hidden dialog keeps none for the rest of the run.
    ASSERT_TRUE(typedPassword);
    EXPECT_TRUE(typedPassword->text().isEmpty());
    EXPECT_EQ(dm->sesMain().userName(), cluster().operatorUser);
    EXPECT_EQ(dm->GetUser(), cluster().operatorUser);
    EXPECT_EQ(dm->GetServer(), dbtest::serverName());
    // The client home the login used is stored too; a fresh file had none.
    EXPECT_EQ(
        platform::IniFile(folder.file("ZADADAdido.ini")).readString("CONNECTION", "home", "none"),
        "0");
    EXPECT_EQ(dm->Scheme(), "VARDOMEX5");
    EXPECT_EQ(dm->GetDBVersion(), "2.9.5.0");
}

// A login must succeed even if its settings cannot be written. The three entries that failed, one
// for the scheme and two for the connection, are gathered into a single message rather than one
// box per entry.
TEST_F(DataModule, LoginIntoAReadOnlyFolderTellsOnceWhatWasNotSaved) {
    QString told;
    ::chmod(folder.path().c_str(), 0555);
    {
        // Root ignores the missing write bit of mode 0555, so the denial only shows in a process
        // held to file permissions. The block closes before the folder is made writable again,
        // which ends the guard first.
        kvrtest::ObeyFilePermissions obey;
        typeLogin(cluster().operatorUser, cluster().operatorPassword);
        dialogs->answerMessage([&](const comunits::MessageRequest& box) {
            told = box.text;
            return ModalResult::OK;
        });
        EXPECT_TRUE(dm->ConnectToActiveScheme());
    }
    ::chmod(folder.path().c_str(), 0755);
    // Exactly one answer was queued and exactly one box may have come. The text below then has to
    // name the file, all three entries and the system's reason.
    EXPECT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(
        told.contains("ZADADAdido.ini\": [SCHEMES] VARDOMEX5, [CONNECTION] user, "
                      "[CONNECTION] home (Permission denied)"))
        << told.toStdString();
}

// The server knows a plain name in lower case and a quoted name as written: the operator may
// type "KVR_USER", and a mixed-case role logs in in quotes only.
TEST_F(DataModule, LoginUsesTheNameAsTheServerKnowsIt) {
    const QString mixed = "KvrT_Mixed";
    const QString password = "mixed-pw-1";
    // Dropping the role first lets the test run again after a run that stopped before its own
    // clean-up.
    dbtest::superExec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(mixed));
    // The server is given a computed SCRAM verifier instead of the plain password; PostgreSQL
    // stores such a string as it is. Membership in kvr_operators gives the new role the rights of
    // an operator, which the version query below needs.
    dbtest::superExec(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2' IN ROLE kvr_operators")
                          .arg(mixed, db::ScramVerifier::compute(password)));
    // PostgreSQL folds an unquoted name to lower case. The operator's name in capitals therefore
    // finds its role, while KvrT_Mixed without quotes becomes kvrt_mixed, which does not exist. In
    // quotes the spelling counts exactly, so the mixed form works and its lower-case form does
    // not.
    const struct {
        QString user;
        QString password;
        bool logsIn;
    } cases[] = {
        {cluster().operatorUser.toUpper(), cluster().operatorPassword, true},
        {"\"" + mixed + "\"", password, true},
        {mixed, password, false},
        {"\"" + mixed.toLower() + "\"", password, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        // Each case starts from a closed session, so that a successful login of the case before
        // cannot stand in for this one.
        dm->Disconnect();
        typeLogin(c.user, c.password);
        if (!c.logsIn) {
            // A failed login opens the dialog a second time with the error in it. This answer
            // reads that error and then cancels, which makes the connect call return false.
            cancelLogin([](TLoginDialog& d) { EXPECT_EQ(d.Error(), "Неверный пароль/логин"); });
        }
        EXPECT_EQ(dm->ConnectToActiveScheme(), c.logsIn);
        if (c.logsIn) {
            EXPECT_EQ(dm->GetDBVersion(), "2.9.5.0");
            // The module reports the name as the operator typed it, with its capitals or quotes,
            // and not in the form the server folded it to.
            EXPECT_EQ(dm->GetUser(), c.user);
        }
    }
    dm->Disconnect();
    // Roles belong to the whole PostgreSQL cluster and not to one database or scheme, so this one
    // would stay visible to other tests if it were left behind.
    dbtest::superExec(QStringLiteral("DROP ROLE \"%1\"").arg(mixed));
}

// The owner of a scheme has the scheme's own name, so the typed user is compared with the active
// scheme. The four pairs show that letter case is ignored on both sides and that quotes around the
// user do not get past the comparison.
TEST_F(DataModule, SchemeOwnerIsRefusedWithAWarning) {
    const std::pair<QString, QString> cases[] = {{"VARDOMEX5", "vardomex5"},
                                                 {"vardomex5", "VARDOMEX5"},
                                                 {"VarDomex5", "vARdOMEX5"},
                                                 {"VARDOMEX5", "\"vardomex5\""}};
    for (const auto& [scheme, user] : cases) {
        SCOPED_TRACE((scheme + " / " + user).toStdString());
        dm->SetActiveScheme(scheme);
        // The count of dialogs runs on through the loop, so each case remembers where it started
        // and expects exactly one more.
        const int logins = dialogs->execCount();
        // The password is a dummy: the refusal depends on the user name alone and comes with its
        // own warning, not with the wrong-password text.
        typeLogin(user, "whatever");
        dialogs->answerMessage([](const comunits::MessageRequest& box) {
            EXPECT_EQ(box.text, "Подключение под владельцем схемы данных запрещено!");
            EXPECT_EQ(box.title, "Предупреждение");
            return ModalResult::OK;
        });
        EXPECT_FALSE(dm->ConnectToActiveScheme());
        EXPECT_FALSE(dm->sesMain().connected());
        EXPECT_EQ(dialogs->execCount(), logins + 1);  // no second attempt after the refusal
    }
}

TEST_F(DataModule, SchemeNameThatIsNoIdentifierIsRefusedBeforeLogin) {
    // The scheme name ends up inside SQL text as an identifier, so one with a semicolon has to be
    // turned down before it is used in a statement.
    dm->SetActiveScheme("X;drop");
    dialogs->answerMessage(ModalResult::OK);
    EXPECT_FALSE(dm->ConnectToActiveScheme());
    // No login answer was queued and none was needed: the name is judged before the operator is
    // asked for a password.
    EXPECT_EQ(dialogs->execCount(), 0);
    EXPECT_EQ(dialogs->messages().last().text,
              "Схема \"X;drop\": имя должно начинаться с буквы и состоять из букв, цифр и знаков "
              "подчеркивания; выберите другую схему (ключ /scheme)");
}

TEST_F(DataModule, LoginErrorsAreShownTranslatedInTheDialog) {
    // CREATE ROLE has no IF NOT EXISTS form, so the block looks in pg_roles first. The role stays
    // on the server for later runs. Its password is right but NOLOGIN bars it, which is how the
    // locked-user text is reached.
    dbtest::superExec(
        "do $$ begin if not exists (select from pg_roles where rolname = 'kvr_locked') "
        "then create role kvr_locked nologin password 'locked1'; end if; end $$");
    struct Case {
        QString server;
        QString user;
        QString password;
        const char* shown;
    };
    const QString good = dbtest::serverName();
    // The cases map different failures to a few texts. A wrong password and an unknown user look
    // the same to the operator. An unresolvable host and an unknown service name both mean that
    // the server was not found, while a closed port and a missing socket folder both count as a
    // failed network connection. An empty password gets a text of its own.
    const Case cases[] = {
        {good, cluster().operatorUser, "wrong", "Неверный пароль/логин"},
        {good, "nobody_here", "x", "Неверный пароль/логин"},
        {good, cluster().operatorUser, "", "Не введен пароль"},
        {"no-such-host.invalid:5432/kvr", cluster().operatorUser, "x", "Сервер не найден"},
        {"no_such_service", cluster().operatorUser, "x", "Сервер не найден"},
        {QString("127.0.0.1:%1/kvr").arg(dbtest::closedPort()), cluster().operatorUser, "x",
         "Соединение по сети неустановлено"},
        {"/tmp/kvr-no-such-socket-folder:5432/kvr", cluster().operatorUser, "x",
         "Соединение по сети неустановлено"},
        {good, "kvr_locked", "locked1", "Пользователь заблокирован"},
    };
    for (const Case& c : cases) {
        dm->SetServer(c.server);
        // The dialog is filled here by hand rather than through typeLogin because the server field
        // has to be set as well. The reference to the case is good for this iteration only, which
        // is enough since both queued answers are used up within it.
        dialogs->answerExec([&](QDialog& dialog) {
            auto& login = dynamic_cast<TLoginDialog&>(dialog);
            login.SetServer(c.server);
            login.SetUser(c.user);
            login.findChild<QLineEdit*>("edPassword")->setText(c.password);
            return int(QDialog::Accepted);
        });
        cancelLogin(
            [&](TLoginDialog& d) { EXPECT_EQ(d.Error(), c.shown) << c.server.toStdString(); });
        EXPECT_FALSE(dm->ConnectToActiveScheme());
    }
    // The operator corrects the password and gets in on the second try.
    dm->SetServer(good);
    // Two answers are queued for one connect call. The first fails, the dialog returns with the
    // error, and the second gets in, all without leaving ConnectToActiveScheme.
    typeLogin(cluster().operatorUser, "wrong");
    typeLogin(cluster().operatorUser, cluster().operatorPassword,
              [](TLoginDialog& d) { EXPECT_EQ(d.Error(), "Неверный пароль/логин"); });
    EXPECT_TRUE(dm->ConnectToActiveScheme());
}

// Only a refused right gets the registration and privilege texts, except in the checks right
// after a login, where a missing table or routine means the login has no place in the scheme.
// The numbers stay what the server's error maps to either way.
TEST_F(DataModule, ServerErrorsKeepTheirCodeAndOnlyRefusedRightsGetThePrivilegeTexts) {
    // A superuser creates the schema and grants nobody USAGE on it, so the operator is refused at
    // the schema although the table and the function exist. The function is named pack$f because
    // the package call below, package pack with member F, resolves to that name. IF NOT EXISTS and
    // OR REPLACE allow repeated runs.
    dbtest::superExec(
        "create schema if not exists kvrt_denied; "
        "create table if not exists kvrt_denied.t (x int); "
        "create or replace function kvrt_denied.pack$f() returns int "
        "language sql as 'select 1'");
    login();
    const QString notRegistered = "Пользователь не зарегистрирован в схеме";
    const QString noPrivileges =
        "Не достаточно привелегий для подключения к БД (используйте для подключения к БД "
        "пользователя kvr_user)";
    // Tables and views give 942, functions and operators 4043, whatever text is shown. The same
    // missing view appears twice: outside the login checks the server's own message stays, inside
    // them it becomes the registration text. In the client_id case PostgreSQL reads the characters
    // !=- as one operator name, since a name containing an exclamation mark may end in a minus,
    // and reports that no such operator exists.
    const struct {
        QString sql;  // "CALL" calls the function of the schema without rights
        bool loginChecks;
        int code;
        QString message;  // exact, or a part of the server's own message
        bool exact;
    } cases[] = {
        {"select * from &shema.v_no_such_view", false, 942, "does not exist", false},
        {"select * from &shema.no_such_function()", false, 4043, "does not exist", false},
        {"select client_id from &shema.v_kvr_lnr_clients where client_id !=-1", false, 4043,
         "operator does not exist", false},
        {"select * from kvrt_denied.t", false, 942, notRegistered, true},
        {"CALL", false, 4043, noPrivileges, true},
        {"select * from &shema.v_no_such_view", true, 942, notRegistered, true},
        {"select * from &shema.no_such_function()", true, 4043, noPrivileges, true},
        {"select * from kvrt_denied.t", true, 942, notRegistered, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString() + (c.loginChecks ? " (login checks)" : ""));
        // The flag is state of the module and survives a failed statement, so it is set anew for
        // every case and switched off after the loop.
        dm->SetLoginChecks(c.loginChecks);
        try {
            if (c.sql == "CALL") {
                db::Package pack(dm.get());
                pack.setSession(&dm->sesMain());
                pack.setQualifiedName("kvrt_denied.pack");
                pack.callFunction("F");
            } else {
                db::Query query(dm.get());
                query.setSession(&dm->sesMain());
                query.setSql(c.sql);
                if (c.sql.contains("&shema")) {
                    query.setMacro("shema", "vardomex5");
                }
                query.open();
            }
            // Reached only if the statement did not throw. ADD_FAILURE records the failure and
            // lets the remaining cases run.
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.code(), c.code);
            if (c.exact) {
                EXPECT_EQ(e.message(), c.message);
            } else {
                EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
            }
        }
    }
    dm->SetLoginChecks(false);
    // None of the refusals above may cost the session: an error from a statement is not a lost
    // connection.
    EXPECT_TRUE(dm->sesMain().connected());
}

TEST_F(DataModule, ParametersRoundTripAsStored) {
    login();
    const QString cyrillic = QString::fromUtf8("Сервер почты «Вега» №1");
    // 255 characters is the longest value accepted. Ж takes one byte in Windows-1251 but two in
    // UTF-8, so a limit counted on UTF-8 bytes would already turn this value down.
    const QString longest = QString(255, QChar(0x0416));  // 255 × Ж
    for (const auto& [name, value] :
         std::vector<std::pair<QString, QString>>{{"TEST_CYR", cyrillic},
                                                  {"TEST_LONG", longest},
                                                  {"SMTPUseAuthentication", "1"},
                                                  {"TEST_BLANK", " "},
                                                  {"TEST_EMPTY", ""}}) {
        dm->SetParam(name, value);
        EXPECT_EQ(dm->GetParam(name), value) << name.toStdString();
    }
    // A single blank is a value and is returned as it is. An empty stored value counts as no
    // value, so the caller's default is used, just as for a parameter that was never written.
    EXPECT_EQ(dm->GetParamDef("TEST_BLANK", "1"), " ");
    EXPECT_EQ(dm->GetParamDef("TEST_EMPTY", "1"), "1");
    EXPECT_EQ(dm->GetParamDef("NEVER_WRITTEN", "dflt"), "dflt");
    // The name is kept whole: a 20-character prefix is another parameter.
    EXPECT_EQ(dm->GetParam("SMTPUseAuthenticatio"), "");

    QByteArray bytes;
    // Builds the bytes 0 to 254, which is exactly the permitted length of 255 and starts with a
    // zero byte. Code that treated the value as a C string would return nothing.
    for (int i = 0; i < 255; ++i) {
        bytes.append(char(i));
    }
    dm->SetParamBytes("TEST_BYTES", bytes);
    EXPECT_EQ(dm->GetParamBytes("TEST_BYTES"), bytes);
    EXPECT_EQ(dm->GetParam("TEST_BYTES").size(), 255);

    // Refused in the interface's language, before anything is sent.
    const std::pair<QString, QString> refused[] = {
        {longest + "Ж",
         "Значение параметра обмена \"TEST_LONG\" содержит 256 символов; сохранить "
         "можно не более 255. Ничего не сохранено."},
        {"λ",
         "Значение параметра обмена \"TEST_LONG\" содержит символ, который службы обмена не "
         "могут прочитать (они используют кодовую страницу Windows-1251). Ничего не сохранено."},
    };
    // The first value is 255 + 1 = 256 characters long, the second holds a Greek letter that
    // Windows-1251 lacks. Both end in a TAppError before the write, so the longest value stored
    // earlier must still be there after the loop.
    for (const auto& [value, text] : refused) {
        try {
            dm->SetParam("TEST_LONG", value);
            ADD_FAILURE() << "stored " << value.toStdString();
        } catch (const comunits::TAppError& e) {
            EXPECT_EQ(e.message(), text);
        }
    }
    EXPECT_EQ(dm->GetParam("TEST_LONG"), longest);
}

// Every member that writes a parameter against every member that reads one: the console's
// text and byte calls and the server's text and raw functions share one stored form.
TEST_F(DataModule, ParametersReadTheSameThroughEveryMember) {
    login();
    // Makes a call object for one member of the server package. The direction of P_VALUE tells a
    // reader from a writer, and its type, String or Blob, tells the text members from the raw
    // ones.
    const auto serverProc = [this](const char* member, db::ParamDirection valueDirection,
                                   db::FieldType type) {
        auto proc = std::make_unique<db::StoredProc>();
        proc->setSession(&dm->sesMain());
        proc->setQualifiedName(QStringLiteral("VARDOMEX5.KVR_EXPORT_OUT_PACK.") + member);
        proc->addParam("P_PARAM", db::ParamDirection::In, db::FieldType::String);
        proc->addParam("P_VALUE", valueDirection, type);
        return proc;
    };
    auto getText = serverProc("GET_KVR_PARAM", db::ParamDirection::Out, db::FieldType::String);
    auto setText = serverProc("SET_KVR_PARAM", db::ParamDirection::In, db::FieldType::String);
    auto getRaw = serverProc("GET_KVR_PARAM_RAW", db::ParamDirection::Out, db::FieldType::Blob);
    auto setRaw = serverProc("SET_KVR_PARAM_RAW", db::ParamDirection::In, db::FieldType::Blob);
    // One helper serves both kinds of member. The value is set only if P_VALUE is an input; for an
    // output parameter the result is what the call left in it. The writers below ignore the
    // returned value.
    const auto call = [](db::StoredProc& proc, const QString& name, const QVariant& value = {}) {
        proc.setParam("P_PARAM", name);
        if (proc.paramByName("P_VALUE").direction() == db::ParamDirection::In) {
            proc.setParam("P_VALUE", value);
        }
        proc.execute();
        return proc.paramValue("P_VALUE");
    };
    using Writer = std::function<void(const QString& name, const QString& value)>;
    using Reader = std::function<QString(const QString& name)>;
    // The call to value() throws if the text has a character outside Windows-1251, so the values
    // below must all be representable in it.
    const auto ansi = [](const QString& text) { return comunits::ToAnsi(text).value(); };
    // Four writers are crossed with four readers, so every value is read back through 16 pairs.
    // The lambdas refer to the call objects above, which live until the end of the test.
    const std::vector<std::pair<const char*, Writer>> writers = {
        {"SetParam", [&](const QString& n, const QString& v) { dm->SetParam(n, v); }},
        {"SetParamBytes",
         [&](const QString& n, const QString& v) { dm->SetParamBytes(n, ansi(v)); }},
        {"set_kvr_param", [&](const QString& n, const QString& v) { call(*setText, n, v); }},
        {"set_kvr_param_raw",
         [&](const QString& n, const QString& v) { call(*setRaw, n, ansi(v)); }},
    };
    const std::vector<std::pair<const char*, Reader>> readers = {
        {"GetParam", [&](const QString& n) { return dm->GetParam(n); }},
        {"GetParamBytes",
         [&](const QString& n) { return comunits::FromAnsi(dm->GetParamBytes(n)); }},
        {"get_kvr_param", [&](const QString& n) { return call(*getText, n).toString(); }},
        {"get_kvr_param_raw",
         [&](const QString& n) { return comunits::FromAnsi(call(*getRaw, n).toByteArray()); }},
    };
    // The values are chosen to break a careless path: quotes, backslash and dollar signs against
    // SQL quoting, the byte 0x98 that Windows-1251 leaves unassigned, and a text of the full
    // length.
    const QString values[] = {
        "plain ASCII",
        QString::fromUtf8("Ёлка: «Жёлтый» № 5 — ok"),
        QString::fromUtf8("O'Нил \\ $$ \" ;"),
        QString::fromUtf8("unassigned ") + QChar(0x98) + QString::fromUtf8(" byte"),
        QString(255, QChar(0x0436)),  // 255 × ж
    };
    for (const QString& value : values) {
        for (const auto& [writer, write] : writers) {
            write("TEST_CROSS", value);
            for (const auto& [reader, read] : readers) {
                EXPECT_EQ(read("TEST_CROSS"), value) << writer << " -> " << reader;
            }
            // The stored form is the Windows-1251 bytes the exchange services read.
            EXPECT_EQ(dbtest::superExec("select param_value from vardomex5.kvr_params "
                                        "where param_name = 'TEST_CROSS'")
                          .toByteArray(),
                      ansi(value))
                << writer;
        }
    }
    // Bytes with a zero keep every byte through both byte members; the server's text
    // member refuses them rather than cutting them short.
    QByteArray bytes("\x01\0\x98\xff", 4);
    // The writes and reads are crossed: the module writes and the server's raw member reads, then
    // the other way round. The array was built with an explicit length of 4, because a constructor
    // taking only the pointer would stop at the zero in second place.
    for (const auto& [write, read] :
         std::vector<std::pair<std::function<void()>, std::function<QByteArray()>>>{
             {[&] { dm->SetParamBytes("TEST_CROSS", bytes); },
              [&] { return call(*getRaw, "TEST_CROSS").toByteArray(); }},
             {[&] { call(*setRaw, "TEST_CROSS", bytes); },
              [&] { return dm->GetParamBytes("TEST_CROSS"); }}}) {
        write();
        EXPECT_EQ(read(), bytes);
    }
    EXPECT_THROW(call(*getText, "TEST_CROSS"), db::Error);
}

TEST_F(DataModule, DataSourceSwitchNeedsTheSourceSwitch) {
    login();
    // Reads the two settings through a superuser statement and not through the module's session,
    // as a string such as 2/1: the data source first, the client type second.
    const auto stored = [] {
        return dbtest::superExec(
                   "select source_data || '/' || client_type_export from vardomex5.kvr_settings")
            .toString();
    };
    const QString before = stored();
    // Without the source switch the call returns normally and changes nothing. The same call with
    // the switch on, two lines further down, does write 2/1.
    dm->ChangeDataSource(2, 1);
    EXPECT_EQ(stored(), before);
    dm->SetSourceSwitch(true);
    dm->ChangeDataSource(2, 1);
    EXPECT_EQ(stored(), "2/1");
    dm->ChangeDataSource(1, 0);
    EXPECT_EQ(stored(), "1/0");
    // A value the server refuses: the transaction is rolled back and the error passed on.
    EXPECT_THROW(dm->ChangeDataSource(7, 0), db::Error);
    // An exception that left the transaction open would make later statements of this session
    // fail, since PostgreSQL rejects commands in an aborted transaction until it is rolled back.
    EXPECT_FALSE(dm->sesMain().inTransaction());
    EXPECT_EQ(stored(), "1/0");
    EXPECT_EQ(dm->GetDBVersion(), "2.9.5.0");  // the session is usable afterwards
}

TEST_F(DataModule, PasswordChange) {
    login();
    // The stored verifier in pg_authid can be read by superusers only. Comparing it before and
    // after the refusals proves that none of them reached the role, even with an error shown.
    const auto stored = [] {
        return dbtest::superExec(
            "select rolpassword from pg_authid where rolname = 'kvrocexportlogin'");
    };
    const QVariant before = stored();
    // The user name is put into the statement as an identifier and the password as a quoted text.
    // A name with a semicolon, a password with a double quote and an empty password are refused,
    // each with its own message that says nothing was changed.
    const struct {
        const char* password;
        const char* user;
        const char* refusal;
    } refused[] = {
        {"secret", "kvrocexportlogin; drop",
         "\"kvrocexportlogin; drop\" не является допустимым именем пользователя БД; пароль не "
         "изменен."},
        {"sec\"ret", "kvrocexportlogin",
         "Пароль не может содержать двойную кавычку; ничего не изменено."},
        {"", "kvrocexportlogin",
         "Новый пароль пользователя \"kvrocexportlogin\" пуст, пользователь остался бы без "
         "пароля. Ничего не изменено; укажите пароль."},
    };
    for (const auto& c : refused) {
        try {
            dm->ChangePassword(c.password, c.user);
            ADD_FAILURE() << c.user << c.password;
        } catch (const comunits::TAppError& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
    }
    EXPECT_EQ(stored(), before);
    // An apostrophe, a blank, a semicolon and Cyrillic letters must all survive the quoting. A
    // login with the same text is the proof, since the stored verifier cannot be compared with it
    // directly.
    const QString password = QString::fromUtf8("Нов'ый пароль; 1");
    dm->ChangePassword(password, "kvrocexportlogin");
    auto exchange = dbtest::connect("kvrocexportlogin", password);
    EXPECT_TRUE(exchange->connected());
    // The name as the settings give it by default is the same role.
    dm->ChangePassword("Upper-1", "KVROCEXPORTLOGIN");
    EXPECT_TRUE(dbtest::connect("kvrocexportlogin", "Upper-1")->connected());
}

TEST_F(DataModule, SchemesAreSwitchedByTheActiveScheme) {
    // The cluster must offer a second scheme, and the window title expected below requires it to
    // be VARDOMEX6.
    ASSERT_GE(cluster().schemes.size(), 2);
    login();
    dm->SetParam("TEST_SCHEME_MARK", "five");
    // Setting the active scheme only names the target; the switch itself happens in
    // ConnectToActiveScheme, which asks for the password again. No Disconnect is needed in
    // between.
    dm->SetActiveScheme(cluster().schemes[1]);
    typeLogin(cluster().operatorUser, cluster().operatorPassword, [](TLoginDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Соединение по схеме \"VARDOMEX6\"");
    });
    ASSERT_TRUE(dm->ConnectToActiveScheme());
    // The same parameter name is used in both schemes. Finding five here would mean that the
    // session still reads the first scheme, and writing six must leave the first scheme's value
    // alone.
    EXPECT_NE(dm->GetParam("TEST_SCHEME_MARK"), "five");
    dm->SetParam("TEST_SCHEME_MARK", "six");
    dm->SetActiveScheme("VARDOMEX5");
    login();
    EXPECT_EQ(dm->GetParam("TEST_SCHEME_MARK"), "five");
}

TEST_F(DataModule, LostServerGivesAClearErrorAndTheNextLoginWorks) {
    login();
    dbtest::cutServerSession(dm->sesMain());
    try {
        // The cut is noticed by the first statement sent afterwards. That statement reports the
        // loss, and the login below works without an explicit Disconnect.
        dm->GetParam("TEST");
        ADD_FAILURE() << "no error after the server ended the session";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.connectionLost());
        // Not the text of a login that never reached the server.
        EXPECT_EQ(e.message(), "Соединение с сервером БД потеряно");
    }
    login();
    EXPECT_EQ(dm->GetDBVersion(), "2.9.5.0");
}

TEST_F(DataModule, SortOrderIsRestoredAndSaved) {
    login();
    auto* query = new db::Query(dm.get());
    query->setName("oqTest");
    // The order is not part of the fixed text: the module changes the sorting by putting another
    // value into the FIELD macro and opening the query again.
    query->setSql("select client_id, client_name from &shema.v_kvr_lnr_clients\n&ORDER &FIELD");
    query->setSession(&dm->sesMain());
    query->setMacro("shema", "VARDOMEX5");
    query->setMacro("ORDER", "ORDER BY");
    query->setMacro("FIELD", "client_id");
    // Orders are filed under a key taken from the query. The store below works on the same storage
    // as the module, so the test can plant entries and see what the module leaves there.
    const QString key = dm->QueryOrderKeyOf(*query);
    comunits::TSortOrderStore store(objects->sortOrderStore());
    query->open();

    // Restoring puts the stored order into FIELD, keeps the query open and files the former value,
    // client_id, as the default. Saving later compares with that default and then removes it.
    store.WriteOrder("kvr", key, "CLIENT_NAME DESC");
    dm->RestoreQueryOrder(*query);
    EXPECT_EQ(query->macroByName("FIELD").value(), "CLIENT_NAME DESC");
    EXPECT_TRUE(query->isActive());
    EXPECT_EQ(store.ReadDefaultOrder("kvr", key).value_or(""), "client_id");
    dm->SaveQueryOrder(*query);
    EXPECT_EQ(store.ReadOrder("kvr", key).value_or(""), "CLIENT_NAME DESC");
    EXPECT_FALSE(store.ReadDefaultOrder("kvr", key).has_value());
    // Sorted back to the default: nothing stored for the next run.
    query->macroByName("FIELD").setValue("client_id");
    // FIELD is client_id again, so restoring records client_id as the default and brings the
    // stored order back. Once FIELD is returned to that default, saving deletes the stored order
    // instead of writing client_id.
    dm->RestoreQueryOrder(*query);
    ASSERT_EQ(query->macroByName("FIELD").value(), "CLIENT_NAME DESC");
    query->macroByName("FIELD").setValue("client_id");
    dm->SaveQueryOrder(*query);
    EXPECT_FALSE(store.ReadOrder("kvr", key).has_value());

    // A stored order in the wrong letter case is refused once and forgotten.
    query->macroByName("FIELD").setValue("client_id");
    // Field names are matched with their letter case, so client_name is no field of the result
    // although CLIENT_NAME is. The refused entry is deleted, which keeps the message from coming
    // back at the next opening.
    store.WriteOrder("kvr", key, "client_name");
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.title, "Ошибка");
        EXPECT_EQ(box.kind, comunits::MsgKind::Error);
        EXPECT_EQ(box.text,
                  "TBaseForm.NotFindFieldForOrder: Некорректное поле \"oqTest.client_name\" для "
                  "сортировки");
        // The button as in every box of the console, not the platform's Latin "OK".
        EXPECT_EQ(box.buttons, (QList<std::pair<ModalResult, QString>>{{ModalResult::OK, "ОК"}}));
        return ModalResult::OK;
    });
    dm->RestoreQueryOrder(*query);
    EXPECT_FALSE(store.ReadOrder("kvr", key).has_value());
    EXPECT_EQ(query->macroByName("FIELD").value(), "client_id");

    // So is one of field names that is no ORDER BY list; the query stays open and closing
    // does not write the order back.
    for (const QString edited : {"CLIENT_ID DESC DESC", ",", "DESC"}) {
        store.WriteOrder("kvr", key, edited);
        dialogs->answerMessage([&](const comunits::MessageRequest& box) {
            EXPECT_TRUE(box.text.contains("\"oqTest." + edited + "\"")) << box.text.toStdString();
            return ModalResult::OK;
        });
        dm->RestoreQueryOrder(*query);
        EXPECT_FALSE(store.ReadOrder("kvr", key).has_value()) << edited.toStdString();
        EXPECT_EQ(query->macroByName("FIELD").value(), "client_id");
        EXPECT_TRUE(query->isActive());
        dm->SaveQueryOrder(*query);
        EXPECT_FALSE(store.ReadOrder("kvr", key).has_value()) << edited.toStdString();
    }

    // An empty stored order opens the query without ordering.
    store.WriteOrder("kvr", key, "");
    dm->RestoreQueryOrder(*query);
    // An empty order differs from a missing one: it switches the macro off, and the query opens
    // without any sorting field.
    EXPECT_FALSE(query->macroByName("FIELD").isActive());
    EXPECT_TRUE(query->isActive());
}

// The keys the release before the last change of the client lists' texts saved their orders
// under: the combined list's text has changed since, the OC list's has not.
TEST_F(DataModule, OrdersSavedForAFormerTextOfAClientListAreKept) {
    login();
    struct Case {
        db::Query& (app::TdmMain::*query)();
        app::ClientRowSet rows;
        std::vector<std::pair<QString, QString>> stored;  // "" in a key: the current key
        const char* order;
    };
    // The first case has only an entry under the former key, which must be taken over. The second
    // has entries under both keys, and the current one wins. The third list's text has not
    // changed, so its planted key is still the current one.
    const Case cases[] = {
        {&app::TdmMain::oqIsLNR,
         app::ClientRowSet::IsLnr,
         {{"dmMain.oqIsLNR.0511", "CLIENT_NAME DESC"}},
         "CLIENT_NAME DESC"},
        // An order chosen since for the current text stays; the former one goes.
        {&app::TdmMain::oqIsLNR,
         app::ClientRowSet::IsLnr,
         {{"dmMain.oqIsLNR.0511", "CLIENT_NAME DESC"}, {"", "CLIENT_ID DESC"}},
         "CLIENT_ID DESC"},
        {&app::TdmMain::oqNoLNR,
         app::ClientRowSet::NoLnr,
         {{"dmMain.oqNoLNR.0707", "CLIENT_NAME DESC"}},
         "CLIENT_NAME DESC"},
    };
    platform::IniFile& file = objects->sortOrderStore();
    comunits::TSortOrderStore store(file);
    const std::string section = store.OrderSection("kvr").toStdString();
    for (const Case& c : cases) {
        db::Query& query = (dm.get()->*c.query)();
        SCOPED_TRACE(query.name().toStdString() + " " + c.order);
        // The key depends on the query's text, so the text must be set before the key is asked
        // for.
        app::SetClientQueryTexts(query, {c.rows, false});
        query.macroByName("FIELD").setValue("client_id");
        const QString key = dm->QueryOrderKeyOf(query);
        // Entries of the case before would be counted by the comparison below, so the section is
        // emptied first.
        file.eraseSection(section);
        for (const auto& [stored, order] : c.stored) {
            store.WriteOrder("kvr", stored.isEmpty() ? key : stored, order);
        }
        dm->RestoreQueryOrder(query);
        EXPECT_EQ(query.macroByName("FIELD").value(), c.order);
        QStringList after;
        // The whole section is compared, not just the one entry. Exactly two may be left, the
        // order under the current key and its default, so an entry under a former key that was
        // copied but not deleted would show up here.
        for (const std::string& entry : file.readSection(section)) {
            after << QString::fromStdString(entry + "=" + file.readString(section, entry, ""));
        }
        EXPECT_EQ(after, (QStringList{key + "=" + c.order, key + "_def=client_id"}));

        // The list comes in that order.
        query.open();
        // Takes the part before the first blank, so CLIENT_NAME DESC gives CLIENT_NAME.
        const int field = query.fieldIndex(QString(c.order).section(' ', 0, 0));
        EXPECT_GT(query.recordCount(), 1);
        for (int row = 1; row < query.recordCount(); ++row) {
            // In a descending list no row may be less than the one after it; equal neighbours are
            // allowed. The row count above must exceed 1, or this loop would have nothing to
            // compare.
            ASSERT_NE(QVariant::compare(query.value(row - 1, field), query.value(row, field)),
                      QPartialOrdering::Less)
                << row;
        }
        query.close();
    }
}

}  // namespace
