// The main window against the test cluster: login and list, filters, marks, painting,
// version check, reconnection, scheme change, languages, the about box, the service
// registration and the opening of the exchange settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <functional>

#include "ClientTestSupport.h"
#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "app/UClientQueries.h"
#include "app/UDataModule.h"
#include "clients/UMain.h"
#include "comunits/uAppError.h"
#include "comunits/uDudEravLibInt.h"
#include "comunits/uLoginDialog.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/uProcessObjects.h"
#include "comunits/uShemaForm.h"
#include "comunits/uSortOrderStore.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TDKLEdit.h"
#include "comunits/widgets/TRadioGroup.h"
#include "db/Query.h"
#include "db/Session.h"
#include "exchange/uFormConfig.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "platform/ini/IniFile.h"
#include "platform/system/PlatformRegistry.h"
#include "platform/system/ProgramFolder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestCluster.h"
#include "support/TestFolder.h"
#include "support/Unprivileged.h"
#include "support/UserInput.h"
#include "support/WindowCase.h"

namespace {

using clients::TfrmMain;
using comunits::ModalResult;

// A scheme without LNR clients, for the change from one with them.
const auto* const kNoLnrScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_MAIN_NOLNR"));

// Stands in for the computer the console runs on. The tests change its fields between two openings
// of the window to play another computer or other installed services; as it starts, it is PC1 with
// no service.
class FakeMachine final : public platform::SystemInfo, public platform::ServiceManager {
public:
    std::string name = "PC1";
    bool importInstalled = false;
    bool exportInstalled = false;
    std::string computerName() const override { return name; }
    int localeLanguageId() const override { return 25; }
    // An empty path means that the service is not installed. A name other than the two exchange
    // services counts as not installed too.
    std::string imagePath(const std::string& service) const override {
        const bool installed = service == app::kImportService   ? importInstalled
                               : service == app::kExportService ? exportInstalled
                                                                : false;
        return installed ? "/opt/kvr/" + service : std::string();
    }
};

// Runs the real main window against the demo scheme, with the dialogs answered from a queue. A
// test first sets parameters and the machine, then queues the answers it expects to need, then
// calls open() or triggers an action; an answer queued after the call would come too late.
class MainWindow : public kvrtest::WindowCase {
protected:
    void SetUp() override {
        // The process objects are made on this machine.
        machine = std::make_shared<FakeMachine>();
        // This is a copy of the registry, not a reference, so TearDown can assign the old entries
        // back after the two lines below have replaced them.
        previous = platform::platformRegistry();
        platform::platformRegistry().systemInfo = machine;
        platform::platformRegistry().serviceManager = machine;
        WindowCase::SetUp();
        dm = std::make_unique<app::TdmMain>();
        dm->SetServer(dbtest::serverName());
        // The parameters live in the shared demo scheme and outlast a test. Other cases write the
        // service owners and the export flag, so each case starts with nobody registered and with
        // new clients exported.
        setParam("PC_SRV_NAME_OC_IN", "");
        setParam("PC_SRV_NAME_OC_OUT", "");
        setParam("EXPORT_NEW_CLIENT", "1");
    }
    // The window holds a reference to the data module and must go first, then the module, and then
    // the machine both were made on.
    void TearDown() override {
        window.reset();
        dm.reset();
        platform::platformRegistry() = previous;
        WindowCase::TearDown();
    }
    // Writes a parameter past the console, as superuser. The value is stored as bytes in WIN1251,
    // hence the conversion. The form of arg() with several arguments fills the places in one pass,
    // so a percent sign with a digit in a value is not taken for a place.
    static void setParam(const QString& name, const QString& value,
                         const QString& scheme = "vardomex5") {
        dbtest::superExec(QString("select %1.kvr_export_out_pack$set_kvr_param_raw('%2', "
                                  "convert_to('%3', 'WIN1251'))")
                              .arg(scheme, name, value));
    }
    // Reads the parameter back from the server and not from the data module, so a test sees what
    // was really stored. It looks at vardomex5, which is also the default scheme of setParam.
    static QString param(const QString& name) {
        return dbtest::superExec(QString("select convert_from(p_value, 'WIN1251') from "
                                         "vardomex5.kvr_export_out_pack$get_kvr_param_raw('%1')")
                                     .arg(name))
            .toString();
    }
    // Only queues the answer; the login dialog comes later, from the window's start, a
    // reconnection or a scheme change. With accept false the login is cancelled. The cast to a
    // reference throws if another dialog turns up in its place.
    void answerLogin(bool accept = true) {
        dialogs->answerExec([accept](QDialog& dialog) {
            if (!accept) {
                return int(QDialog::Rejected);
            }
            auto& login = dynamic_cast<comunits::TLoginDialog&>(dialog);
            login.SetUser(kvrtest::TestCluster::get().operatorUser);
            login.findChild<QLineEdit*>("edPassword")
                ->setText(kvrtest::TestCluster::get().operatorPassword);
            return int(QDialog::Accepted);
        });
    }
    // The login runs while the window is made and shown, so messages expected during it must be
    // queued before this call. A test that opens a second window resets the first one beforehand,
    // as make_unique would otherwise build the new window while the old one still exists.
    TfrmMain& open() {
        answerLogin();
        window = std::make_unique<TfrmMain>(*dm);
        window->show();
        return *window;
    }
    // This and the helpers below look things up in the current window, so they need open() to have
    // run.
    QAction& action(const char* name) { return kvrtest::child<QAction>(*window, name); }
    comunits::TRadioGroup& group(const char* name) {
        return kvrtest::child<comunits::TRadioGroup>(*window, name);
    }
    comunits::TDBGrid& grid() { return kvrtest::child<comunits::TDBGrid>(*window, "grdClients"); }
    QList<QAction*> languageItems() {
        return kvrtest::child<QMenu>(*window, "miLanguageSelect").actions();
    }
    // The mark actions are hidden, in no menu, which Qt reports as disabled too, so the
    // trigger helper does not reach them; a trigger runs one the window has not disabled.
    void runMarkAction(const char* name) { action(name).trigger(); }
    // Space in the grid: the current row's mark.
    void toggleMark() { kvrtest::press(grid(), Qt::Key_Space); }
    // Asks the window again on each call, because a login to another scheme can swap oqIsLNR for
    // oqNoLNR. Do not keep the reference across a scheme change.
    db::Query& list() { return *window->ClientQuery(); }
    // Counts clients straight from the two views, as a check that does not depend on the console's
    // own query. Both sources are brought to the same columns: an OC row with who = 5 and in_work
    // = 1 becomes who 1, udalena 0; one with who = 0 becomes who 2; an LNR row with client_who = 3
    // becomes who 2. The condition is written in terms of id, lnr, who and udalena.
    int serverCount(const QString& where) {
        return dbtest::superExec(
                   "select count(*) from (select id, 0 lnr, case when who = 0 then 2 else 1 end "
                   "who, "
                   "case when in_work = 1 then 0 else 1 end udalena from vardomex5.v_kvr_clients "
                   "union all select client_id, 1, round(client_who) - 1, udalena "
                   "from vardomex5.v_kvr_lnr_clients) t where " +
                   where)
            .toInt();
    }

    // The registry shares this object, so a field changed here is what the console reads the next
    // time it asks.
    std::shared_ptr<FakeMachine> machine;
    platform::PlatformRegistry previous;
    std::unique_ptr<app::TdmMain> dm;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(MainWindow, LoginOpensTheCombinedListWithItsStatusBar) {
    TfrmMain& w = open();
    EXPECT_FALSE(w.TerminateRequested());
    // The demo scheme has LNR clients, so the login picks the query that joins both sources and
    // not oqNoLNR.
    EXPECT_EQ(&list(), &dm->oqIsLNR());
    EXPECT_TRUE(dm->LnrMode());
    EXPECT_EQ(group("rgSrc").itemIndex(), TfrmMain::srcBoth);  // LNR rows in the list: "ОЦ и ЛНР"
    EXPECT_EQ(w.windowTitle(), "KVR OC Администратор (Версия БД KVR: 2.9.5.0)");
    EXPECT_EQ(w.StatusText(TfrmMain::spServer), "Сервер: " + dbtest::serverName());
    EXPECT_EQ(w.StatusText(TfrmMain::spUser), "Пользователь: kvr_user");
    EXPECT_EQ(w.StatusText(TfrmMain::spScheme), "Активная схема: VARDOMEX5");
    EXPECT_EQ(w.StatusText(TfrmMain::spEmitent), "Эмитент: ООО «ТопливоКарт-Юг»");
    EXPECT_EQ(w.StatusText(TfrmMain::spFilial), "Филиал: Ростовский филиал");
    // "В работе" is the start state of the filter.
    EXPECT_EQ(list().filter(), "udalena = 0");
    // The filter text alone would not prove that it is applied, so the rows are compared with the
    // server's own count.
    EXPECT_EQ(list().recordCount(), serverCount("udalena = 0"));
    // No service is installed on the fake machine and register mode is off: the window has no role
    // and does not offer the registration.
    EXPECT_EQ(w.ServiceRights(), TfrmMain::svNone);
    EXPECT_FALSE(action("actRegisterServices").isVisible());
    EXPECT_FALSE(action("acReloadTRN").isVisible());
    EXPECT_FALSE(action("acReloadTRN").isEnabled());
}

// Menus, tool bar, context menu and the hidden mark actions: each shows a picture.
TEST_F(MainWindow, EveryActionHasAPicture) {
    TfrmMain& w = open();
    int named = 0;
    // The search goes through the whole object tree, so it also finds the mark actions, which are
    // in no menu.
    for (QAction* each : w.findChildren<QAction*>()) {
        const QString name = each->objectName();
        // Separators, the menus' own actions, the language items and the action that only
        // swallows Ctrl+Del are no commands of the window.
        if (name.isEmpty() || each->isSeparator() || each->menu() != nullptr ||
            name.startsWith("miLang_") || name == "actCtrlDelBlock") {
            continue;
        }
        ++named;
        EXPECT_FALSE(each->icon().isNull()) << name.toStdString();
    }
    // Keeps the test from passing because the loop found few or no actions to look at.
    EXPECT_GE(named, 17);
}

TEST_F(MainWindow, RadioGroupsBuildTheFilter) {
    open();
    struct Case {
        int type, source, state;
        const char* filter;
        const char* where;
    };
    // Each case gives the type, source and state items, the filter text they must build and the
    // same condition for serverCount. Item 2 adds no condition in any of the three groups. {1, 0,
    // 0} gives CLIENT_WHO = 2, as the type item counts from 0, then CLIENT_LNR = 0 and udalena =
    // 0, joined in the order type, source, state. With 2 in each group the filter is empty and the
    // server counts with "true".
    const Case cases[] = {
        {0, 1, 2, "CLIENT_WHO = 1 AND CLIENT_LNR = 1", "who = 1 and lnr = 1"},
        {2, 2, 1, "udalena = 1", "udalena = 1"},
        {1, 0, 0, "CLIENT_WHO = 2 AND CLIENT_LNR = 0 AND udalena = 0",
         "who = 2 and lnr = 0 and udalena = 0"},
        {2, 2, 2, "", "true"},
    };
    for (const Case& c : cases) {
        // The groups are set one after another, and each setting may change the filter. It is
        // checked once, after the third.
        group("rgClientsType").setItemIndex(c.type);
        group("rgSrc").setItemIndex(c.source);
        group("rgState").setItemIndex(c.state);
        EXPECT_EQ(list().filter(), c.filter);
        EXPECT_EQ(list().recordCount(), serverCount(c.where)) << c.filter;
    }
}

TEST_F(MainWindow, MarksByClickSpaceAndTheSetAllActions) {
    open();
    group("rgState").setItemIndex(app::stAllStates);
    list().first();
    const QVariant firstId = list().value("CLIENT_ID");
    // Two presses of Space bring the mark back to 0, so the inversion below starts from a list
    // without marks.
    toggleMark();
    EXPECT_EQ(list().value("RCHECK").toInt(), 1);
    toggleMark();
    EXPECT_EQ(list().value("RCHECK").toInt(), 0);

    // Invert with a filter: only the rows shown change; the current client stays current.
    group("rgClientsType").setItemIndex(app::ctFirms);
    // The second row, so that a jump back to the first row after the inversion would be noticed.
    list().setCurrentRow(1);
    const QVariant current = list().value("CLIENT_ID");
    const QVariant currentSource = list().value("CLIENT_LNR");
    runMarkAction("acInvSel");
    EXPECT_EQ(list().value("CLIENT_ID"), current);
    EXPECT_EQ(list().value("CLIENT_LNR"), currentSource);
    // Shows the rows the inversion could not see. As nothing was marked before, exactly the firms
    // must carry a mark now; a marked row of the other type would mean that hidden rows were
    // inverted too.
    group("rgClientsType").setItemIndex(app::ctAllTypes);
    int marked = 0;
    for (int row = 0; row < list().recordCount(); ++row) {
        const bool firm = list().value(row, list().fieldIndex("CLIENT_WHO")).toInt() == 1;
        const bool mark = list().value(row, list().fieldIndex("RCHECK")).toInt() == 1;
        EXPECT_EQ(mark, firm);
        marked += mark;
    }
    // Without a firm in the list the loop above would have proved nothing.
    EXPECT_GT(marked, 0);
    runMarkAction("acDeSelAll");
    // Unmarked only: all of them, then marking empties the view.
    group("rgChecks").setItemIndex(app::chUnmarked);
    // The marks were just taken off, so this is the number of rows acSelAll has to mark.
    const int all = list().recordCount();
    // Under this filter a row leaves the view as soon as it is marked, so the rows move up while
    // the action is still at work. A walk by row number would skip some of them; the count under
    // chMarked below shows that none was missed.
    runMarkAction("acSelAll");
    EXPECT_EQ(list().recordCount(), 0);
    group("rgChecks").setItemIndex(app::chMarked);
    EXPECT_EQ(list().recordCount(), all);  // every row was marked, none skipped
    group("rgChecks").setItemIndex(app::chUnmarked);
    // An empty list: nothing to mark, nothing to edit.
    toggleMark();
    runMarkAction("acInvSel");
    EXPECT_FALSE(action("actEditClient").isEnabled());
    group("rgChecks").setItemIndex(app::chAllChecks);
    EXPECT_TRUE(action("actEditClient").isEnabled());

    // Refresh re-reads the list and clears the marks.
    list().refresh();
    list().first();
    EXPECT_EQ(list().value("RCHECK").toInt(), 0);
    EXPECT_TRUE(firstId.isValid());
}

TEST_F(MainWindow, ExportFlagDecidesThePainting) {
    // Written before open(), because the console reads the flag from the server at the login.
    setParam("EXPORT_NEW_CLIENT", "0");
    TfrmMain& w = open();
    group("rgState").setItemIndex(app::stAllStates);
    EXPECT_FALSE(action("acExportClientList").isEnabled());
    const int stateField = list().fieldIndex("KVR_STATE_ID");
    const int exportField = list().fieldIndex("EXPORT_TO_KVR");
    // Looks for a client in state 1 that is not listed for export, as the flag decides about just
    // such a row. With the flag off, state 1 or 4 is enough to take part; with it on, this row is
    // out. -1 means none was found.
    int stateOneUnlisted = -1;
    for (int row = 0; row < list().recordCount(); ++row) {
        const int state = list().value(row, stateField).toInt();
        EXPECT_EQ(w.TakesPartInExchange(row), state == 1 || state == 4) << row;
        if (state == 1 && list().value(row, exportField).toInt() != 1) {
            stateOneUnlisted = row;
        }
    }
    // ASSERT, because the row number is used below and -1 would address no row.
    ASSERT_GE(stateOneUnlisted, 0);
    // Changes the flag in the data module and not on the server. The next call must already answer
    // by the new value, with the list not read again.
    dm->SetExportNewClient(true);
    EXPECT_FALSE(w.TakesPartInExchange(stateOneUnlisted));
}

TEST_F(MainWindow, DatabaseVersionIsChecked) {
    dm->SetActiveScheme("VARDOMEX6");
    // The version belongs to a scheme other tests open as well. The destructor puts it back
    // however the test ends, also when a check leaves it early.
    struct Restore {
        ~Restore() { dbtest::superExec("update vardomex6.kvr_db_version set version = '2.9.5.0'"); }
    } restore;
    dbtest::superExec("update vardomex6.kvr_db_version set version = '2.9.5.0.3'");
    EXPECT_FALSE(open().TerminateRequested());
    EXPECT_TRUE(window->windowTitle().endsWith("(Версия БД KVR: 2.9.5.0.3)"));
    window.reset();

    dbtest::superExec("update vardomex6.kvr_db_version set version = '2.9.4.9'");
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.text, "Версии рабочей станции и БД не совпадают");
        EXPECT_EQ(box.title, "Ошибка");
        return ModalResult::OK;
    });
    // The refused version asks for the end of the run, but the window is still built and its title
    // names the version it found.
    EXPECT_TRUE(open().TerminateRequested());
    EXPECT_TRUE(window->windowTitle().endsWith("(Версия БД KVR: 2.9.4.9)"));
}

TEST_F(MainWindow, ReconnectAndSchemeChange) {
    TfrmMain& w = open();
    // The question is declined, so no login follows and no login answer is queued. The old session
    // must still be connected.
    dialogs->answerMessage(ModalResult::Cancel);
    ASSERT_TRUE(kvrtest::trigger(w, "actReconnect"));
    EXPECT_TRUE(dm->sesMain().connected());

    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.text, "Выполнить перерегистрацию?");
        return ModalResult::OK;
    });
    answerLogin();
    // Set before the reconnection, so the checks below see whether the new login put the groups
    // back to their start state.
    group("rgClientsType").setItemIndex(app::ctFirms);
    ASSERT_TRUE(kvrtest::trigger(w, "actReconnect"));
    EXPECT_FALSE(w.TerminateRequested());
    EXPECT_EQ(list().filter(), "CLIENT_WHO = 1 AND udalena = 0");  // groups and filter kept
    EXPECT_EQ(list().recordCount(), serverCount("who = 1 and udalena = 0"));

    // A scheme change whose login is cancelled ends the run and keeps the old scheme.
    dialogs->answerExec([](QDialog& dialog) {
        auto* form = dynamic_cast<comunits::TfrmShemaForm*>(&dialog);
        // Picks the scheme in the dialog's own scheme list, as the operator would. The window
        // takes it over once the dialog is accepted.
        form->Schemes().SetActiveScheme("VARDOMEX6");
        return int(QDialog::Accepted);
    });
    answerLogin(false);
    ASSERT_TRUE(kvrtest::trigger(w, "actChangeScheme"));
    EXPECT_TRUE(w.TerminateRequested());
    EXPECT_EQ(dm->GetActiveScheme(), "VARDOMEX5");
}

TEST_F(MainWindow, ReconnectWithTheLnrRowsFilteredOut) {
    TfrmMain& w = open();
    // These two settings differ from the start state: they build CLIENT_LNR = 0 and udalena = 1. A
    // login that reset the groups would show srcBoth and udalena = 0 instead.
    group("rgSrc").setItemIndex(TfrmMain::srcOC);  // only OC rows shown
    group("rgState").setItemIndex(app::stNotInWork);
    dialogs->answerMessage(ModalResult::OK);
    answerLogin();
    ASSERT_TRUE(kvrtest::trigger(w, "actReconnect"));
    EXPECT_FALSE(w.TerminateRequested());
    // The reopened list holds LNR rows, yet the groups stay where the operator left them.
    EXPECT_EQ(group("rgSrc").itemIndex(), TfrmMain::srcOC);
    EXPECT_EQ(group("rgState").itemIndex(), app::stNotInWork);
    EXPECT_EQ(list().filter(), "CLIENT_LNR = 0 AND udalena = 1");
    // The filter text can be right without being applied, so the switch and the number of rows are
    // checked as well.
    EXPECT_TRUE(list().filtered());
    EXPECT_EQ(list().recordCount(), serverCount("lnr = 0 and udalena = 1"));
}

// Another scheme's list is looked at whole for LNR rows, whatever the old filter hides.
TEST_F(MainWindow, SchemeChangeFindsLnrRowsTheOldFilterHides) {
    TfrmMain& w = open();
    group("rgSrc").setItemIndex(TfrmMain::srcOC);
    dialogs->answerExec([](QDialog& dialog) {
        dynamic_cast<comunits::TfrmShemaForm&>(dialog).Schemes().SetActiveScheme("VARDOMEX6");
        return int(QDialog::Accepted);
    });
    answerLogin();
    ASSERT_TRUE(kvrtest::trigger(w, "actChangeScheme"));
    EXPECT_FALSE(w.TerminateRequested());
    EXPECT_EQ(dm->Scheme(), "VARDOMEX6");
    EXPECT_EQ(group("rgSrc").itemIndex(), TfrmMain::srcBoth);
    EXPECT_EQ(list().filter(), "udalena = 0");
}

// The other way: to a scheme without LNR rows the login opens the other client query, and
// the groups' filter is in force on it, as the groups still say.
TEST_F(MainWindow, SchemeChangeToOneWithoutLnrFiltersTheOtherListAsTheGroupsSay) {
    // The suite's own scheme gets two OC clients and no LNR ones, one in work and one not. The
    // filter "in work" must therefore leave exactly one row.
    clienttest::clearClients();
    clienttest::addClient(clienttest::OcClient{1, 5, "В работе"});
    clienttest::addClient(clienttest::OcClient{2, 5, "Не в работе", 1, 0});
    TfrmMain& w = open();
    ASSERT_EQ(&list(), &dm->oqIsLNR());
    ASSERT_EQ(group("rgState").itemIndex(), app::stInWork);
    dialogs->answerExec([](QDialog& dialog) {
        dynamic_cast<comunits::TfrmShemaForm&>(dialog).Schemes().SetActiveScheme(
            clienttest::schemeName());
        return int(QDialog::Accepted);
    });
    answerLogin();
    ASSERT_TRUE(kvrtest::trigger(w, "actChangeScheme"));
    EXPECT_FALSE(w.TerminateRequested());
    // From here on list() is another query than before the change. It was not the one the groups
    // were last applied to, so the filter has to be set on it by the login.
    ASSERT_EQ(&list(), &dm->oqNoLNR());
    EXPECT_EQ(group("rgState").itemIndex(), app::stInWork);
    EXPECT_TRUE(list().filtered());
    ASSERT_EQ(list().recordCount(), 1);
    EXPECT_EQ(list().value(0, list().fieldIndex("CLIENT_ID")).toInt(), 1);
}

// Two files of one language: one item carries the check, and a click on the language in
// use leaves that item alone checked.
TEST_F(MainWindow, AClickOnTheLanguageInUseLeavesOneItemChecked) {
    folder.copyFromBin("ZADADAdido_en.ini");
    // A second file with language id 9. Both files get a menu item, so the id alone does not say
    // which of the two is checked.
    folder.write("ZADADAdido_en2.ini",
                 "[TITLE]\r\nrstrLangName=English 2\r\nrstrLangId=9\r\n[WORDS]\r\n");
    lang::Translator().LoadLanguageList("ZADADAdido");
    dm->SetLanguageId(9);
    open();
    // Collects the checked items themselves and not just their number, so the test can compare
    // which item carries the check.
    const auto checked = [this] {
        QList<QAction*> items;
        for (QAction* item : languageItems()) {
            if (item->isChecked()) {
                items << item;
            }
        }
        return items;
    };
    EXPECT_EQ(checked().size(), 1);
    // Clicks both items of language 9 in turn. The check must move to the item clicked and leave
    // the other, though the language stays the same.
    for (QAction* item : languageItems()) {
        if (item->data().toInt() == 9) {
            SCOPED_TRACE(item->text().toStdString());
            ASSERT_TRUE(kvrtest::trigger(item));
            EXPECT_EQ(checked(), QList<QAction*>{item});
            EXPECT_EQ(dm->LanguageId(), 9);
        }
    }
}

TEST_F(MainWindow, CancelledReconnectEndsTheRun) {
    TfrmMain& w = open();
    dialogs->answerMessage(ModalResult::OK);
    // Cancelling the question leaves the session as it was; cancelling the login that follows an
    // accepted question ends the run.
    answerLogin(false);
    ASSERT_TRUE(kvrtest::trigger(w, "actReconnect"));
    EXPECT_TRUE(w.TerminateRequested());
}

// A scheme the login has no place in: its missing objects read as "not registered" while the
// window logs in and shows its first reads, and only then.
TEST_F(MainWindow, ASchemeWithoutItsObjectsIsALoginNotRegisteredThere) {
    dm->SetActiveScheme("KVRT_NOT_INSTALLED");
    // Two boxes, one for the failed login and one for the failed read of the version. Both are
    // queued first, as they come up while the window is made and shown.
    dialogs->answerMessage(ModalResult::OK);
    dialogs->answerMessage(ModalResult::OK);
    answerLogin();
    window = std::make_unique<TfrmMain>(*dm);
    window->show();  // the version read fails as well
    EXPECT_TRUE(window->TerminateRequested());
    ASSERT_EQ(dialogs->messages().size(), 2);
    EXPECT_EQ(dialogs->messages()[0].text,
              "Ошибка соединения с базой: Пользователь не зарегистрирован в схеме");
    EXPECT_EQ(dialogs->messages()[1].text, "Пользователь не зарегистрирован в схеме");
    // The special reading of missing objects is switched off after the first reads, so a missing
    // object met later is not reported as a login that is not registered.
    EXPECT_FALSE(dm->LoginChecks());
}

// With the server side gone, every action says so once, in the console's error box and in
// the operator's language, and opens nothing: the first one finds the loss, the rest meet a
// session that knows it.
TEST_F(MainWindow, EachActionOnALostConnectionSaysSoOnce) {
    open();
    // The connection is cut on the server's side, and the console does not know it yet. It learns
    // of it from the first action in the list below.
    dbtest::cutServerSession(dm->sesMain());
    const QString lost = "Ошибка соединения с базой: Соединение с сервером БД потеряно";
    // The export list stands at both ends: first it is the action that finds the loss, and last it
    // meets a session that already knows.
    for (QAction* tried :
         {&action("acExportClientList"), &action("acFilter"), &action("acSort"), &action("acFind"),
          &action("acReport"), &action("actEditClient"), &action("acExportClientList")}) {
        SCOPED_TRACE(tried->objectName().toStdString());
        // Both counts are taken before the trigger. Afterwards there must be one box more and no
        // dialog more, so an action that opened its dialog and failed inside it would be caught.
        const qsizetype boxes = dialogs->messages().size();
        const int dialogsShown = dialogs->execCount();
        dialogs->answerMessage(ModalResult::OK);
        ASSERT_TRUE(kvrtest::trigger(tried));
        ASSERT_EQ(dialogs->messages().size(), boxes + 1);
        EXPECT_EQ(dialogs->messages().last().text, lost);
        EXPECT_EQ(dialogs->messages().last().title, "Ошибка");
        EXPECT_EQ(dialogs->execCount(), dialogsShown);
    }
    // The grid tools' own calls, had a dialog been open when the connection went.
    comunits::TQueryDataSet dataSet(list(), "CLIENT_ID");
    // The data set hands the error back as text for the caller to show, so it comes without the
    // heading that the error box puts before it.
    EXPECT_EQ(dataSet.setFilter("CLIENT_ID = 1"), "Соединение с сервером БД потеряно");
    EXPECT_EQ(dataSet.setOrder("CLIENT_NAME"), "Соединение с сервером БД потеряно");
}

TEST_F(MainWindow, LanguageSwitchRetranslatesWindowListAndStatusBar) {
    folder.copyFromBin("ZADADAdido_en.ini");
    // The language list has to be loaded before open(), or the window would have no miLang_9 item
    // in its menu.
    lang::Translator().LoadLanguageList("ZADADAdido");
    TfrmMain& w = open();
    QAction* english = w.findChild<QAction*>("miLang_9");
    ASSERT_NE(english, nullptr);
    ASSERT_TRUE(kvrtest::trigger(english));
    EXPECT_EQ(dm->LanguageId(), 9);
    EXPECT_EQ(w.windowTitle(), "KVR OC Administrator");  // no version suffix again
    EXPECT_TRUE(english->isChecked());
    EXPECT_FALSE(action("miLang_RU").isChecked());
    EXPECT_TRUE(w.StatusText(TfrmMain::spServer).startsWith(lang::rstrServerName));
    // Makes the check above mean something: had the string stayed Russian, the status bar would
    // begin with it just the same.
    EXPECT_NE(lang::rstrServerName, "Сервер: ");
    // The switch reads the list again, which makes the first row the current one.
    EXPECT_EQ(list().currentRow(), 0);
    const QString state = list().value(0, list().fieldIndex("KVR_STATE")).toString();
    EXPECT_FALSE(state.isEmpty());
    // The state names are written into the query's text, so they change only when the query is
    // built again in the new language. A Cyrillic letter here would come from the old text.
    EXPECT_FALSE(state.contains(QRegularExpression("[А-Яа-я]"))) << state.toStdString();

    ASSERT_TRUE(kvrtest::trigger(w, "miLang_RU"));
    EXPECT_EQ(dm->LanguageId(), 25);
    EXPECT_TRUE(action("miLang_RU").isChecked());
}

TEST_F(MainWindow, LanguageMenuItemsAndTheirChecks) {
    folder.copyFromBin("ZADADAdido_en.ini");
    // A file with the id of the built-in language. It must add no second item beside miLang_RU.
    folder.write("ZADADAdido_ru.ini",
                 "[TITLE]\r\nrstrLangName=Второй русский\r\nrstrLangId=25\r\n[WORDS]\r\n");
    lang::Translator().LoadLanguageList("ZADADAdido");
    dm->SetLanguageId(7);  // stored, but no file has it
    TfrmMain& w = open();
    QStringList items;
    for (QAction* item : languageItems()) {
        items << item->objectName() + (item->isChecked() ? "*" : "");
    }
    // The built-in language has one item, which carries the check for the missing one.
    EXPECT_EQ(items, (QStringList{"miLang_RU*", "miLang_9"}));
    // The check on miLang_RU is for display; the stored id 7 is not overwritten by it.
    EXPECT_EQ(dm->LanguageId(), 7);

    QAction* english = w.findChild<QAction*>("miLang_9");
    ASSERT_TRUE(kvrtest::trigger(english));
    ASSERT_EQ(dm->LanguageId(), 9);
    // A click on the language in use changes nothing: the check, the list, its marks.
    list().setCurrentRow(3);
    toggleMark();
    ASSERT_TRUE(kvrtest::trigger(english));
    EXPECT_TRUE(english->isChecked());
    EXPECT_FALSE(action("miLang_RU").isChecked());
    EXPECT_EQ(dm->LanguageId(), 9);
    EXPECT_EQ(list().currentRow(), 3);
    EXPECT_EQ(list().value("RCHECK").toInt(), 1);
}

// The operator's keys, clicks and shortcuts, and the menu's actions, each reaching its own
// handler.
TEST_F(MainWindow, KeysClicksShortcutsAndMenusReachTheirHandlers) {
    TfrmMain& w = open();
    comunits::TDBGrid& grid = this->grid();
    // Keys and shortcuts reach the grid only when its window is active and the grid has the focus.
    ASSERT_TRUE(kvrtest::activate(w, &grid));
    group("rgState").setItemIndex(app::stAllStates);
    list().first();
    // The mark is read from the query by field index but clicked in the grid by column. The two
    // numberings are separate, so both are looked up by name.
    const int mark = list().fieldIndex("RCHECK");
    const int markColumn = grid.columnOf("RCHECK");
    const int nameColumn = grid.columnOf("CLIENT_NAME");
    ASSERT_GE(markColumn, 0);
    ASSERT_GE(nameColumn, 0);

    kvrtest::press(grid, Qt::Key_Space);
    EXPECT_EQ(list().value(0, mark).toInt(), 1);
    kvrtest::press(grid, Qt::Key_Space);
    EXPECT_EQ(list().value(0, mark).toInt(), 0);
    // A click in the mark column does two things: it makes row 2 the current one and marks it. The
    // click in the name column below may do just the first.
    kvrtest::clickCell(grid, grid.model()->index(2, markColumn));
    EXPECT_EQ(list().currentRow(), 2);
    EXPECT_EQ(list().value(2, mark).toInt(), 1);
    kvrtest::clickCell(grid, grid.model()->index(3, nameColumn));  // not the mark column
    EXPECT_EQ(list().currentRow(), 3);
    EXPECT_EQ(list().value(3, mark).toInt(), 0);

    // The name is checked when the dialog really opens. If none opens, this check does not run,
    // which is why the callers also compare the number of dialogs.
    const auto expectDialog = [this](const char* name) {
        dialogs->answerExec([name](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), name);
            return int(QDialog::Rejected);
        });
    };
    const auto expectBox = [this](const QString& text) {
        dialogs->answerMessage([text](const comunits::MessageRequest& box) {
            EXPECT_TRUE(box.text.startsWith(text)) << box.text.toStdString();
            return ModalResult::Cancel;
        });
    };
    expectDialog("frmClientEdit");
    kvrtest::doubleClickCell(grid, grid.model()->index(1, nameColumn));
    EXPECT_EQ(list().currentRow(), 1);

    const std::pair<QKeySequence, const char*> tools[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_F), "dlgFind"},
        {QKeySequence(Qt::CTRL | Qt::Key_S), "dlgSort"},
        {QKeySequence(Qt::CTRL | Qt::Key_A), "dlgFilter"},
        {QKeySequence(Qt::CTRL | Qt::Key_R), "dlgReport"},
    };
    for (const auto& [keys, dialog] : tools) {
        SCOPED_TRACE(dialog);
        // The count shows that the key opened one dialog. A shortcut that reached no handler would
        // otherwise go unnoticed.
        const int shown = dialogs->execCount();
        expectDialog(dialog);
        kvrtest::press(grid, keys);
        EXPECT_EQ(dialogs->execCount(), shown + 1);
    }

    // Each entry holds a function that queues its answer, run just before its own trigger.
    // Queueing while the table is built would line up the answers of the whole table at once.
    const struct {
        QAction* action;
        std::function<void()> expect;
    } menu[] = {
        {&action("actEditClient"), [&] { expectDialog("frmClientEdit"); }},
        {&action("acExportClientList"), [&] { expectDialog("frmExportClientList"); }},
        {&action("actChangeScheme"), [&] { expectDialog("frmShemaForm"); }},
        {&action("actReconnect"), [&] { expectBox("Выполнить перерегистрацию?"); }},
        {&action("acDRRequest"), [&] { expectDialog("fmDRRequest"); }},
        {&action("actAbout"), [&] { expectDialog("frmAbout"); }},
    };
    for (const auto& item : menu) {
        SCOPED_TRACE(item.action->objectName().toStdString());
        // An entry expects either a box or a dialog, so the sum of both must grow by one,
        // whichever it is.
        const qsizetype asked = dialogs->messages().size() + dialogs->execCount();
        item.expect();
        ASSERT_TRUE(kvrtest::trigger(item.action));
        EXPECT_EQ(dialogs->messages().size() + dialogs->execCount(), asked + 1);
        EXPECT_EQ(dialogs->pending(), 0u);
    }
    // Not offered: the reload, by its menu or by its key.
    EXPECT_FALSE(kvrtest::trigger(w, "acReloadTRN"));
    kvrtest::press(grid, QKeySequence(Qt::CTRL | Qt::Key_T));
    // The reload's key must be as dead as its menu item; the session is still the connected one.
    EXPECT_TRUE(dm->sesMain().connected());
    // The main window is no dialog: Escape leaves it open.
    kvrtest::press(grid, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());

    ASSERT_TRUE(kvrtest::trigger(w, "actExit"));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindow, TranslatedNamesWithApostrophesStillFormValidSql) {
    // The names go into the client query as quoted texts, so an apostrophe must be doubled there:
    // "pas d'accès" becomes 'pas d''accès' and comes back from the server with one. "L''NR" is
    // doubled already and must not be doubled again.
    folder.write("ZADADAdido_fr.ini",
                 "[TITLE]\r\nrstrLangName=Test\r\nrstrLangId=12\r\n[WORDS]\r\n"
                 "rstrQNoWeb=pas d'accès\r\nrstrQFirm=l'entreprise\r\nrstrQLNR=L''NR\r\n");
    lang::Translator().LoadLanguageList("ZADADAdido");
    TfrmMain& w = open();
    ASSERT_TRUE(kvrtest::trigger(w, "miLang_12"));
    // A name that broke the SQL would leave the list closed after the language switch.
    ASSERT_TRUE(list().isActive());
    // Clients that are not in work are shown too, so that the sets below collect the names from
    // the whole list.
    group("rgState").setItemIndex(app::stAllStates);
    QSet<QString> states, types, sources;
    for (int row = 0; row < list().recordCount(); ++row) {
        states << list().value(row, list().fieldIndex("KVR_STATE")).toString();
        types << list().value(row, list().fieldIndex("CLIENT_WHO_STR")).toString();
        sources << list().value(row, list().fieldIndex("CLIENT_LNR_STR")).toString();
    }
    EXPECT_TRUE(states.contains("pas d'accès"));
    EXPECT_TRUE(types.contains("l'entreprise"));
    EXPECT_TRUE(sources.contains("L'NR"));  // a quote already doubled stays one quote
}

TEST_F(MainWindow, AboutBox) {
    TfrmMain& w = open();
    dialogs->answerExec([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "frmAbout");
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(kvrtest::trigger(w, "actAbout"));

    // What the about action tells in the error box instead of opening.
    const auto told = [&] {
        QString text;
        dialogs->answerMessage([&text](const comunits::MessageRequest& box) {
            text = box.text;
            return ModalResult::OK;
        });
        EXPECT_TRUE(kvrtest::trigger(w, "actAbout"));
        EXPECT_EQ(dialogs->pending(), 0u) << "no error box";
        return text;
    };
    // The folder is still empty, so the library cannot be found there. The message names the .dll,
    // though the file looked for is a .so.
    w.SetLibraryFolder(folder.qpath());
    EXPECT_EQ(told(), "Не смог загрузить \"DklConsoleAbout.dll\"");
    folder.copyFromBin("libDKLRes.so");  // a library without the entry point
    std::filesystem::rename(folder.file("libDKLRes.so"), folder.file("libDklConsoleAbout.so"));
    // The second try looks at the folder again: this time a library is found and loaded, and the
    // missing function is what is told.
    EXPECT_EQ(told(), "Не нашел функции \"DklConsoleAbout.dll\".\"ShowAboutBoxLangSupport\"");
}

TEST_F(MainWindow, ServicesInstalledHereAreRegisteredForThisComputer) {
    machine->importInstalled = machine->exportInstalled = true;
    // Both owners are blank and both services are installed, so opening the window writes PC1 into
    // both parameters and gives it both roles.
    EXPECT_EQ(open().ServiceRights(), TfrmMain::svBoth);
    EXPECT_EQ(param("PC_SRV_NAME_OC_IN"), "PC1");
    EXPECT_EQ(param("PC_SRV_NAME_OC_OUT"), "PC1");
    EXPECT_TRUE(action("actExchangeSettings").isVisible());
    window.reset();

    machine->name = "pc2";  // another computer with the services: no role
    // The parameters still say PC1. An installed service is not enough: the computer must also be
    // the registered owner, so pc2 gets no role.
    EXPECT_EQ(open().ServiceRights(), TfrmMain::svNone);
    window.reset();

    setParam("PC_SRV_NAME_OC_OUT", "pc2");  // lower case counts as this computer
    setParam("PC_SRV_NAME_OC_IN", "   ");   // blanks: nobody, taken over
    // The export belongs to pc2 already, compared without regard to case, and the blank import
    // owner is free to take. Together they give both roles.
    EXPECT_EQ(open().ServiceRights(), TfrmMain::svBoth);
    // The owner is stored in capitals, though the machine calls itself pc2.
    EXPECT_EQ(param("PC_SRV_NAME_OC_IN"), "PC2");
}

TEST_F(MainWindow, RegistrationTakesTheServicesOver) {
    // An owner that is not blank is left alone when the window opens, so the installed export
    // service alone brings no role here. Taking it over needs the register action.
    setParam("PC_SRV_NAME_OC_OUT", "OTHER");
    machine->exportInstalled = true;
    dm->SetRegisterMode(true);
    TfrmMain& w = open();
    EXPECT_EQ(w.ServiceRights(), TfrmMain::svNone);
    EXPECT_TRUE(action("actRegisterServices").isVisible());
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.text, "Службы обмена зарегистрированы за компьютером PC1");
        return ModalResult::OK;
    });
    ASSERT_TRUE(kvrtest::trigger(w, "actRegisterServices"));
    EXPECT_EQ(param("PC_SRV_NAME_OC_OUT"), "PC1");
    // The import service is not installed here, so its owner stays blank and the role is svExport
    // and not svBoth.
    EXPECT_EQ(param("PC_SRV_NAME_OC_IN"), "");
    EXPECT_EQ(w.ServiceRights(), TfrmMain::svExport);
    // Register mode is used up by one registration, and the action disappears with it.
    EXPECT_FALSE(dm->RegisterMode());
    EXPECT_FALSE(action("actRegisterServices").isVisible());

    // Nothing installed: nothing stored, the message all the same.
    machine->exportInstalled = false;
    dm->SetRegisterMode(true);
    // The machine and the mode were changed behind the window's back. This call makes it look
    // again, so that the action can be triggered.
    w.UpdateServiceState();
    // A foreign name that the action would replace by PC1 if it stored anything.
    setParam("PC_SRV_NAME_OC_OUT", "OTHER");
    dialogs->answerMessage(ModalResult::OK);
    ASSERT_TRUE(kvrtest::trigger(w, "actRegisterServices"));
    EXPECT_EQ(param("PC_SRV_NAME_OC_OUT"), "OTHER");
}

TEST_F(MainWindow, ClosingSavesTheSortOrders) {
    TfrmMain& w = open();
    w.show();
    // The order is set straight in the FIELD macro of the closed query, as if the operator had
    // sorted the list, without a read from the server.
    dm->oqIsLNR().close();
    dm->oqIsLNR().macroByName("FIELD").setValue("CLIENT_NAME DESC");
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    const QString key = dm->QueryOrderKeyOf(dm->oqIsLNR());
    // Reads the file itself and not the order store, so the section and key the store writes are
    // checked too.
    const platform::IniFile store(folder.file("DudEravGFG.INI"));
    EXPECT_EQ(
        store.readString(
            "KVR/" + comunits::TSortOrderStore::CurrentExecutableName().toStdString() + "/OrderBy",
            key.toStdString(), ""),
        "CLIENT_NAME DESC");
}

TEST_F(MainWindow, ClosingIntoAReadOnlyFolderTellsOnceWhichOrdersWereNotSaved) {
    TfrmMain& w = open();
    w.show();
    QStringList keys;
    // Both client queries get an order, so two saves fail at the close and the test can see that
    // they are told in one box.
    for (db::Query* query : {&dm->oqIsLNR(), &dm->oqNoLNR()}) {
        query->close();
        query->macroByName("FIELD").setValue("CLIENT_NAME DESC");
        keys << dm->QueryOrderKeyOf(*query);
    }
    const qsizetype before = dialogs->messages().size();
    QString told;
    ::chmod(folder.path().c_str(), 0555);
    {
        // A process run as root is not held back by mode bits. The object is in force just for
        // this block, around the close that must fail to write.
        kvrtest::ObeyFilePermissions obey;
        dialogs->answerMessage([&](const comunits::MessageRequest& box) {
            told = box.text;
            return ModalResult::OK;
        });
        // A failed save does not keep the window open: the operator is told, and the close goes
        // on.
        EXPECT_TRUE(w.close());
    }
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(dialogs->messages().size(), before + 1);
    // The box has to name the file, the system's reason and the key of each order that was lost.
    EXPECT_TRUE(told.contains("DudEravGFG.INI\": ")) << told.toStdString();
    EXPECT_TRUE(told.contains("(Permission denied)")) << told.toStdString();
    for (const QString& key : keys) {
        EXPECT_TRUE(told.contains("OrderBy] " + key + ",")) << key.toStdString();
    }
}

// The exchange settings as the main window opens and saves them. The demo scheme's
// parameters are put back afterwards, and the exchange folder the load makes lands in the
// case's own folder.
class MainWindowSettings : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        // Taken after the base has set its parameters and before this fixture changes more, so
        // TearDown goes back to the base's start state.
        savedParams = storedParams();
        savedCurrent = QDir::currentPath();
        QDir::setCurrent(folder.qpath());
        setParam("TypeChange", "1");
        // With both services installed and their owners blank, opening the window gives it both
        // roles, which makes the settings action visible.
        machine->importInstalled = machine->exportInstalled = true;
    }
    void TearDown() override {
        // The table is emptied first, so parameters that a save added disappear too. The saved
        // text is then split at the commas and at the equals sign: "TimeOutCount=37" becomes the
        // name and the one byte 37 hex, the digit 7. If the table was empty, the split gives no
        // rows and nothing is inserted.
        dbtest::superExec("delete from vardomex5.kvr_params");
        dbtest::superExec(QString("insert into vardomex5.kvr_params (param_name, param_value) "
                                  "select split_part(e, '=', 1), decode(split_part(e, '=', 2), "
                                  "'hex') from unnest(string_to_array('%1', ',')) e")
                              .arg(savedParams));
        // The process leaves the case's folder before the base tears the case down.
        QDir::setCurrent(savedCurrent);
        MainWindow::TearDown();
    }
    // Every parameter of the scheme as name=hex of its bytes, in name order.
    static QString storedParams() {
        return dbtest::superExec(
                   "select coalesce(string_agg(param_name || '=' || "
                   "encode(param_value, 'hex'), ',' order by param_name), '') "
                   "from vardomex5.kvr_params")
            .toString();
    }
    // The next modal window is the settings window; answer gives its result.
    void answerSettings(std::function<int(exchange::TfmConfig&)> answer) {
        dialogs->answerExec([answer](QDialog& dialog) {
            auto* config = dynamic_cast<exchange::TfmConfig*>(&dialog);
            EXPECT_NE(config, nullptr) << dialog.objectName().toStdString();
            return config ? answer(*config) : int(QDialog::Rejected);
        });
    }
    // Expects the settings window to open exactly once and to use up the queued answer. The ASSERT
    // leaves just this helper, so the calling test goes on after a failure here.
    void openSettings(TfrmMain& w) {
        const int shown = dialogs->execCount();
        ASSERT_TRUE(kvrtest::trigger(w, "actExchangeSettings"));
        EXPECT_EQ(dialogs->execCount(), shown + 1);
        EXPECT_EQ(dialogs->pending(), 0u);
    }

    QString savedParams;
    QString savedCurrent;
};

TEST_F(MainWindowSettings, OpensWithTheServersValuesForEachRoleAndCancelWritesNothing) {
    setParam("TimeOutCount", "7");
    setParam("SMTPServer", "smtp.example");
    setParam("EXPORT_NEW_CLIENT", "0");
    const struct {
        bool importInstalled, exportInstalled;
        // The role is a sum: 1 for the import, 2 for the export, 3 for both.
        int role;
    } cases[] = {{true, false, 1}, {false, true, 2}, {true, true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        window.reset();
        // Set before open(), which works out the role. In the second case the import is still
        // registered for PC1 from the first, but as it is no longer installed the role is 2 and
        // not 3.
        machine->importInstalled = c.importInstalled;
        machine->exportInstalled = c.exportInstalled;
        TfrmMain& w = open();
        ASSERT_EQ(int(w.ServiceRights()), c.role);
        // Taken after open(), because opening may itself write the owners of the services. What
        // changed from here on would be the work of the cancelled window.
        const QString before = storedParams();
        answerSettings([&](exchange::TfmConfig& config) {
            EXPECT_EQ(config.ExchangeRole(), c.role);
            const exchange::TExchConfigParams shown = config.CollectSettings();
            EXPECT_EQ(shown.TimeOutCount, 7);
            EXPECT_EQ(shown.SMTPServer, "smtp.example");
            EXPECT_FALSE(shown.EXPORT_NEW_CLIENT);
            return int(QDialog::Rejected);
        });
        openSettings(w);
        EXPECT_EQ(storedParams(), before);
    }
}

TEST_F(MainWindowSettings, OkSavesWhatTheWindowGivesBackAndTheListFollows) {
    TfrmMain& w = open();
    group("rgState").setItemIndex(app::stAllStates);
    const int stateField = list().fieldIndex("KVR_STATE_ID");
    const int exportField = list().fieldIndex("EXPORT_TO_KVR");
    int unlisted = -1;
    // Stops at the first client in state 1 that is not listed for export; the saved flag changes
    // whether it takes part.
    for (int row = 0; row < list().recordCount() && unlisted < 0; ++row) {
        if (list().value(row, stateField).toInt() == 1 &&
            list().value(row, exportField).toInt() != 1) {
            unlisted = row;
        }
    }
    ASSERT_GE(unlisted, 0);
    ASSERT_TRUE(action("acExportClientList").isEnabled());
    ASSERT_FALSE(w.TakesPartInExchange(unlisted));

    answerSettings([](exchange::TfmConfig& config) {
        // Starts from what the window shows, so that the save differs in these three values and
        // the others go back as they came.
        exchange::TExchConfigParams changed = config.CollectSettings();
        changed.EXPORT_NEW_CLIENT = false;
        changed.TimeOutCount = 5;
        changed.SMTPPass = "secret";
        // Puts the values into the window's fields. After the accept they are read from there, so
        // the save covers the way through the fields as well.
        config.ShowSettings(changed);
        return int(QDialog::Accepted);
    });
    openSettings(w);
    EXPECT_EQ(param("TimeOutCount"), "5");
    EXPECT_EQ(param("EXPORT_NEW_CLIENT"), "0");
    // The list follows the save at once, before any idle update.
    EXPECT_FALSE(dm->ExportNewClient());
    EXPECT_FALSE(action("acExportClientList").isEnabled());
    // The same row that was out before: with the export of new clients off, state 1 alone is
    // enough to take part.
    EXPECT_TRUE(w.TakesPartInExchange(unlisted));

    // Opened a second time, the window shows what the server holds now, which proves that the
    // values went there and back unchanged.
    answerSettings([](exchange::TfmConfig& config) {
        const exchange::TExchConfigParams shown = config.CollectSettings();
        EXPECT_EQ(shown.TimeOutCount, 5);
        EXPECT_EQ(shown.SMTPPass, "secret");
        return int(QDialog::Rejected);
    });
    openSettings(w);
}

TEST_F(MainWindowSettings, ANonNumericNumberOnTheServerKeepsTheWindowClosed) {
    setParam("TimeOutCount", "7x");
    TfrmMain& w = open();
    const QString before = storedParams();
    QString told;
    dialogs->answerMessage([&](const comunits::MessageRequest& box) {
        told = box.text;
        return ModalResult::OK;
    });
    // Triggered directly and not through openSettings, which would demand that the window opens.
    // No settings answer is queued either.
    ASSERT_TRUE(kvrtest::trigger(w, "actExchangeSettings"));
    EXPECT_EQ(dialogs->execCount(), 1);  // the login only
    EXPECT_EQ(told, lang::Format(lang::rstrExchBadNumber, {"TimeOutCount", "7x"}));
    EXPECT_EQ(storedParams(), before);
}

TEST_F(MainWindowSettings, ANumberTheWindowCannotGiveBackSavesNothing) {
    TfrmMain& w = open();
    const QString before = storedParams();
    // Empties a number field and accepts. The text cannot be turned into a number, so the whole
    // save is given up and not just this value.
    answerSettings([](exchange::TfmConfig& config) {
        kvrtest::child<QLineEdit>(config, "dkledTimeOutCount").setText("");
        return int(QDialog::Accepted);
    });
    QString told;
    dialogs->answerMessage([&](const comunits::MessageRequest& box) {
        told = box.text;
        return ModalResult::OK;
    });
    // openSettings fits here, since the window does open once; the error box comes after it was
    // accepted.
    openSettings(w);
    // The message past the field's name: the empty text it found and what to do.
    const QString tail = lang::Format(lang::rstrExchFieldNotNumber, {"|", ""}).section('|', 1);
    EXPECT_TRUE(told.endsWith(tail)) << told.toStdString();
    EXPECT_EQ(storedParams(), before);
}

// Each enabling rule follows its cause at once, with no idle update in between: the list
// filtered, its marks changed, the language switched, the session lost and connected again,
// the services registered and the settings saved.
TEST_F(MainWindowSettings, ActionsFollowWhatTheyDependOnAtOnce) {
    folder.copyFromBin("ZADADAdido_en.ini");
    lang::Translator().LoadLanguageList("ZADADAdido");
    // Both services belong to another computer and register mode is on. So the window starts
    // without a role, with the settings hidden and the registration offered, and the later steps
    // can turn both round.
    setParam("PC_SRV_NAME_OC_IN", "OTHER");
    setParam("PC_SRV_NAME_OC_OUT", "OTHER");
    dm->SetRegisterMode(true);
    TfrmMain& w = open();
    // Returns a function and does not act itself, so the table below can be built before its steps
    // run.
    const auto checks = [this](int item) {
        return [this, item] { group("rgChecks").setItemIndex(item); };
    };
    // Opens the settings, changes just the export flag and accepts. The flag is captured by value,
    // as the function runs long after this call has returned.
    const auto saveExportFlag = [this](bool on) {
        return [this, on] {
            answerSettings([on](exchange::TfmConfig& config) {
                exchange::TExchConfigParams changed = config.CollectSettings();
                changed.EXPORT_NEW_CLIENT = on;
                config.ShowSettings(changed);
                return int(QDialog::Accepted);
            });
            EXPECT_TRUE(kvrtest::trigger(*window, "actExchangeSettings"));
        };
    };
    enum Property { Enabled, Visible };
    const struct {
        const char* cause;
        std::function<void()> act;  // none: another effect of the cause before
        const char* action;
        Property property;
        bool expected;
    } steps[] = {
        {"the list opened", nullptr, "actEditClient", Enabled, true},
        {"", nullptr, "acExportClientList", Enabled, true},
        {"", nullptr, "actExchangeSettings", Visible, false},
        {"", nullptr, "actRegisterServices", Visible, true},
        {"filtered to no row", checks(app::chMarked), "actEditClient", Enabled, false},
        {"filtered to every row", checks(app::chUnmarked), "actEditClient", Enabled, true},
        {"every row marked out of view", [this] { runMarkAction("acSelAll"); }, "actEditClient",
         Enabled, false},
        {"the marked rows shown", checks(app::chMarked), "actEditClient", Enabled, true},
        {"the language switched: read again, unmarked",
         [&w] { EXPECT_TRUE(kvrtest::trigger(w, "miLang_9")); }, "actEditClient", Enabled, false},
        {"the session lost",
         [this, &w] {
             // The edit action becomes enabled although the view has no row: without a session the
             // enabling does not depend on the rows, and a click can tell the loss. Cutting alone
             // is not enough; the trigger below makes the console notice it.
             dbtest::cutServerSession(dm->sesMain());
             dialogs->answerMessage(ModalResult::OK);  // the export list cannot open
             EXPECT_TRUE(kvrtest::trigger(w, "acExportClientList"));
             EXPECT_FALSE(dm->sesMain().connected());
         },
         "actEditClient", Enabled, true},
        {"connected again: read again, unmarked",
         [this, &w] {
             // Answers the question whether to log in again. The new login reads the list without
             // marks, still under the filter on marked rows, so the edit action is disabled again.
             dialogs->answerMessage(ModalResult::OK);
             answerLogin();
             EXPECT_TRUE(kvrtest::trigger(w, "actReconnect"));
             EXPECT_TRUE(dm->sesMain().connected());
         },
         "actEditClient", Enabled, false},
        {"the services registered",
         [this, &w] {
             // The registration moves both services from OTHER to PC1. Of its two effects, the
             // settings becoming visible is checked here and the register action disappearing in
             // the next entry.
             dialogs->answerMessage(ModalResult::OK);
             EXPECT_TRUE(kvrtest::trigger(w, "actRegisterServices"));
         },
         "actExchangeSettings", Visible, true},
        {"", nullptr, "actRegisterServices", Visible, false},
        {"the settings saved without new clients", saveExportFlag(false), "acExportClientList",
         Enabled, false},
        {"the settings saved with new clients", saveExportFlag(true), "acExportClientList", Enabled,
         true},
    };
    std::string cause;
    for (const auto& step : steps) {
        if (step.act) {
            // Kept for the entries without an act of their own, so that a failure there still
            // names the cause it belongs to.
            cause = step.cause;
            step.act();
        }
        SCOPED_TRACE(cause + ": " + step.action);
        const QAction& a = action(step.action);
        // Checked straight after the act, with no event loop run in between, so an enabling rule
        // that waited for an idle update would fail here.
        EXPECT_EQ(step.property == Enabled ? a.isEnabled() : a.isVisible(), step.expected);
    }
}

}  // namespace
