// The data side of the window framework on real queries: marks by key and click and for all
// rows, navigation and the tools on the focused grid, the preparation diagnostic, the grid
// interface choice, sort orders kept per scheme, and refreshing that keeps the position.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "DbTestSupport.h"
#include "comunits/forms/uBeep.h"
#include "comunits/forms/uMainBaseForm.h"
#include "comunits/grids/uTwwDBGridInterface_IMPL.h"
#include "comunits/uChkCount.h"
#include "comunits/uProcessObjects.h"
#include "comunits/uQueryOrders.h"
#include "comunits/uSortOrderStore.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TwwDBGrid.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Session.h"
#include "platform/system/ProgramFolder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/UserInput.h"
#include "support/WindowCase.h"
#include "support/WithLocale.h"

namespace {

using comunits::TComBaseForm;
using comunits::TDBGrid;

// The FROM clause and the order are left to macros: &shema takes the scheme name, and &ORDER with
// &FIELD become "order by CLIENT_ID" unless a test changes them. Every row starts with the mark
// '-', and the limit on id gives the five rows that the tests count on.
constexpr const char* kClients =
    "select '-'::text as rcheck, id as client_id, name as client_name "
    "from &shema.v_kvr_clients where id <= 5 &ORDER &FIELD";

// A list window as the request window is made: a grid over a query of the scheme.
class ListWindow : public comunits::TMainBaseForm {
public:
    // Builds the query, the grid and the button in the constructor, so they exist when FormCreate
    // opens oqList and names it the main query. A test can pass its own SQL, or keep the query
    // closed with openInCreate.
    ListWindow(const QString& shema, db::Session* session, const QString& sql = kClients,
               bool openInCreate = true)
        : TMainBaseForm(nullptr, shema, session), FOpenInCreate(openInCreate) {
        setObjectName("fmList");
        auto* layout = new QVBoxLayout(ClientArea);
        oqList = new db::Query(this);
        oqList->setName("oqList");
        oqList->setSql(sql);
        // The query over the temporary table is the one that comes here without the scheme macro;
        // the tag marks it so.
        if (!oqList->findMacro("shema")) {
            oqList->setTag(1);  // no scheme to put in
        }
        // Both macros are set together, because a field list without "order by" in front would not
        // be valid SQL. CLIENT_ID thereby becomes the designed order, the one the sort order tests
        // expect when nothing else is saved. SQL without these macros keeps its own text.
        if (oqList->findMacro("ORDER")) {
            oqList->setMacro("ORDER", "order by");
            oqList->setMacro("FIELD", "CLIENT_ID");
        }
        grdList = new TDBGrid(ClientArea);
        grdList->setObjectName("grdList");
        // The hint matters: with Debug.ini present, a grid without one is reported in a message
        // box, which a test would then have to answer.
        grdList->setToolTip("grdList");
        grdList->setQuery(oqList);
        layout->addWidget(grdList);
        // A control that can take the focus but is not a grid, for the cases where a grid command
        // has no grid to act on.
        other = new QPushButton("other", ClientArea);
        layout->addWidget(other);
        resize(500, 400);
    }
    db::Query* oqList;
    TDBGrid* grdList;
    QPushButton* other;

    using TBaseForm::RefreshKeepPosition;
    using TBaseForm::RefreshToLast;

protected:
    // The base class step comes first, then the query is opened and named as the main one. The
    // main query decides which grid gets the focus when the window is shown.
    void FormCreate() override {
        TMainBaseForm::FormCreate();
        // Left closed for the SQL that cannot run, so the failure comes from the window's own
        // preparation of the query and not from an open() here.
        if (FOpenInCreate) {
            oqList->open();
        }
        SetMainQuery(oqList);
    }

private:
    bool FOpenInCreate;
};

// Gives each test an operator session, scripted dialogs and a beep counter in place of the sound.
// The windows borrow the session by raw pointer, so each test keeps its windows in local variables
// that end before the fixture does.
class DataWindows : public kvrtest::WindowCase {
protected:
    DataWindows() : WindowCase(Resources::BuildBinaries) {}
    void SetUp() override {
        WindowCase::SetUp();
        session = dbtest::operatorSession();
        // The handler captures this fixture, so it must be taken out again in TearDown; otherwise
        // a later beep would write into a destroyed object.
        previousBeep = comunits::SetBeepHandler([this] { ++beeps; });
    }
    // Undoes SetUp before the base class cleans up. The default session is cleared while the
    // session object still lives, since the unique_ptr member releases it only when the fixture
    // itself is destroyed.
    void TearDown() override {
        comunits::SetBeepHandler(previousBeep);
        db::Session::setDefaultSession(nullptr);
        WindowCase::TearDown();
    }
    // Collects the RCHECK value of all rows in list order, addressing them by row number, so the
    // caller's current row can still be checked afterwards.
    static QStringList marks(db::Query& q) {
        QStringList values;
        for (int row = 0; row < q.recordCount(); ++row) {
            values << q.value(row, q.fieldIndex("RCHECK")).toString();
        }
        return values;
    }
    // Wraps the same underlying storage on every call, so a value read here is the one a window
    // has just written, or the one the next window will find.
    comunits::TSortOrderStore store() {
        return comunits::TSortOrderStore(objects->sortOrderStore());
    }

    std::unique_ptr<db::Session> session;
    std::function<void()> previousBeep;
    int beeps = 0;
};

// The second press takes the mark off the same row, which shows that Space toggles without moving
// on. The clicks use row indexes from zero: index 2 marks the third row, and index 3 in the name
// column only makes the fourth row current.
TEST_F(DataWindows, SpaceAndClicksOnTheMarkColumnToggleTheRowsMark) {
    auto window = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
    ASSERT_EQ(window->oqList->recordCount(), 5);
    ASSERT_TRUE(kvrtest::activate(*window, window->grdList));
    kvrtest::press(*window->grdList, QKeySequence(Qt::Key_Space));
    EXPECT_EQ(marks(*window->oqList), QStringList({"+", "-", "-", "-", "-"}));
    kvrtest::press(*window->grdList, QKeySequence(Qt::Key_Space));
    EXPECT_EQ(marks(*window->oqList)[0], "-");

    auto* model = window->grdList->model();
    const int markColumn = window->grdList->columnOf("RCHECK");
    kvrtest::clickCell(*window->grdList, model->index(2, markColumn));
    EXPECT_EQ(marks(*window->oqList), QStringList({"-", "-", "+", "-", "-"}));
    // A click elsewhere only moves.
    kvrtest::clickCell(*window->grdList, model->index(3, window->grdList->columnOf("CLIENT_NAME")));
    EXPECT_EQ(marks(*window->oqList), QStringList({"-", "-", "+", "-", "-"}));
    EXPECT_EQ(window->oqList->currentRow(), 3);
}

TEST_F(DataWindows, RowsCannotBeDeletedNeitherByCodeNorByCtrlDelete) {
    auto window = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
    EXPECT_FALSE(window->oqList->deleteRecord());
    ASSERT_TRUE(kvrtest::activate(*window, window->grdList));
    kvrtest::press(*window->grdList, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(window->oqList->recordCount(), 5);
    EXPECT_TRUE(window->isVisible());
}

// The condition "where false" gives a result with the mark column but no rows. The state must
// still be Browse, so the key may not leave an edit or an insert begun.
TEST_F(DataWindows, SpaceOnAnEmptyGridChangesNothing) {
    auto window = TComBaseForm::Create<ListWindow>(
        "VARDOMEX5", session.get(),
        "select '-'::text as rcheck, id from &shema.v_kvr_clients where false");
    ASSERT_TRUE(kvrtest::activate(*window, window->grdList));
    kvrtest::press(*window->grdList, QKeySequence(Qt::Key_Space));
    EXPECT_TRUE(window->oqList->isEmpty());
    EXPECT_EQ(window->oqList->state(), db::Query::State::Browse);
}

TEST_F(DataWindows, MarkingAllRowsWorksOnAGridWithMarksAndBeepsElsewhere) {
    auto window = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
    window->DoCheckAll(window->grdList);
    EXPECT_EQ(marks(*window->oqList), QStringList(5, "+"));
    // setRecNo counts from one, unlike currentRow. Toggling record 2 turns "+ + + + +" into "+ - +
    // + +", and the inversion then gives "- + - - -". A mixed start shows that each row is
    // inverted by itself and not set to one common value.
    window->oqList->setRecNo(2);
    window->SetRCheck(window->oqList);
    window->DoInvertCheck(window->grdList);
    EXPECT_EQ(marks(*window->oqList), QStringList({"-", "+", "-", "-", "-"}));
    window->DoUncheckAll(window->grdList);
    EXPECT_EQ(marks(*window->oqList), QStringList(5, "-"));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(beeps, 0);

    // Two separate refusals make the two beeps: this grid's query has no RCHECK column, and the
    // button passed to DoInvertCheck is not a grid at all.
    auto plain = TComBaseForm::Create<ListWindow>(
        "VARDOMEX5", session.get(), "select id, name from &shema.v_kvr_clients where id <= 3");
    plain->DoCheckAll(plain->grdList);
    plain->DoInvertCheck(plain->other);
    EXPECT_EQ(beeps, 2);
}

TEST_F(DataWindows, NavigationActsOnTheFocusedGridAndAsksForOneElsewhere) {
    kvrtest::WithLocale locale(9);
    auto window = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
    // Shown, the window puts the focus on the grid of its main query.
    ASSERT_TRUE(kvrtest::activate(*window, nullptr));
    // currentRow counts from zero, so with five rows the last is 4, the one before it 3 and the
    // first 0. The steps build on each other: going back is checked from the last row, because
    // from the first it could not move.
    EXPECT_EQ(window->focusWidget(), window->grdList);
    kvrtest::press(*window->grdList, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
    EXPECT_EQ(window->oqList->currentRow(), 4);
    kvrtest::press(*window->grdList, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    EXPECT_EQ(window->oqList->currentRow(), 3);
    kvrtest::press(*window->grdList, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    EXPECT_EQ(window->oqList->currentRow(), 0);
    EXPECT_TRUE(kvrtest::child<QAction>(*window, "pFind").isVisible());

    window->other->setFocus();
    // The answer has to be queued before the key press that opens the box. With the focus on the
    // button the command asks for a table, and the current row stays at 0.
    dialogs->answerMessage(comunits::ModalResult::OK);
    kvrtest::press(*window->other, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text, "Select the table");
    EXPECT_EQ(window->oqList->currentRow(), 0);
}

TEST_F(DataWindows, FindStartsOnTheColumnSelectedInTheFocusedGrid) {
    auto window = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
    ASSERT_TRUE(kvrtest::activate(*window, window->grdList));
    auto* model = window->grdList->model();
    // Two columns are tried in turn, so a dialog that always started on one fixed field would fail
    // in one of the passes.
    for (const char* column : {"CLIENT_NAME", "CLIENT_ID"}) {
        kvrtest::clickCell(*window->grdList, model->index(1, window->grdList->columnOf(column)));
        // Stays empty if the dialog has no cbField, and the comparison with the column name then
        // fails. Rejecting the dialog ends the search without running it.
        QString started;
        dialogs->answerExec([&started](QDialog& dialog) {
            if (auto* field = dialog.findChild<QComboBox*>("cbField")) {
                started = field->currentText();
            }
            return int(QDialog::Rejected);
        });
        kvrtest::press(*window->grdList, QKeySequence(Qt::CTRL | Qt::Key_F));
        EXPECT_EQ(started, column);
    }
    // The sort dialog opens on the same grid.
    dialogs->answerExec([](QDialog&) { return int(QDialog::Rejected); });
    kvrtest::press(*window->grdList, QKeySequence(Qt::CTRL | Qt::Key_S));
    // Two find dialogs from the loop and one sort dialog make three.
    EXPECT_EQ(dialogs->execCount(), 3);
}

TEST_F(DataWindows, FindAndReportAreOfferedOnlyOverRows) {
    auto window = TComBaseForm::Create<ListWindow>(
        "VARDOMEX5", session.get(),
        "select '-'::text as rcheck, id from &shema.v_kvr_clients where id <= 2");
    ASSERT_TRUE(kvrtest::activate(*window, window->grdList));
    EXPECT_TRUE(kvrtest::child<QAction>(*window, "pFind").isVisible());
    EXPECT_TRUE(kvrtest::child<QAction>(*window, "pReport").isVisible());
    // Closing the query takes the rows away while the window stays open, so both actions have to
    // follow the state of the query and not just be set once at creation.
    window->oqList->close();
    EXPECT_FALSE(kvrtest::child<QAction>(*window, "pFind").isVisible());
    EXPECT_FALSE(kvrtest::child<QAction>(*window, "pReport").isVisible());
}

TEST_F(DataWindows, AFailingPreparationIsExplainedAndTheWindowStillOpens) {
    struct Case {
        bool debug;
        int locale;
        const char* head;
    };
    const Case cases[] = {
        {false, 9,
         "\"OQLIST\"\n\nTBaseForm.SettDBGrid: Error of  executing: fmList.oqList.Prepare:"},
        {true, 25, "\"OQLIST\"\n\nTBaseForm.SettDBGrid: Ошибка исполнения: fmList.oqList.Prepare:"},
    };
    for (const Case& c : cases) {
        kvrtest::WithLocale locale(c.locale);
        // Written before the window is created, so that the setting is in place when the
        // preparation fails. The second pass replaces the file of the first.
        folder.write("Settings.ini", c.debug ? "[DBG_SETTINGS]\nCAN=1\n" : "");
        // A new script for each pass, so the message count starts from zero and index 0 is this
        // pass's box.
        kvrtest::ScriptedDialogs boxes;
        boxes->answerMessage(comunits::ModalResult::OK);
        auto window = TComBaseForm::Create<ListWindow>(
            "VARDOMEX5", session.get(), "select 1 as id from &shema.no_such_table &ORDER &FIELD",
            false);
        ASSERT_EQ(boxes->messages().size(), 1);
        EXPECT_EQ(boxes->messages()[0].kind, comunits::MsgKind::Error);
        const QString text = boxes->messages()[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.head))) << text.toStdString();
        EXPECT_TRUE(text.contains("no_such_table")) << text.toStdString();
        // The short text and the server's reason are shown in both modes. The separator, the SQL
        // and the macro values must appear in debug mode and be absent otherwise, hence the
        // comparison with c.debug. The SQL is shown with its macros not yet replaced, and their
        // values are listed apart.
        EXPECT_EQ(text.contains("---debug" + QString(100, '-')), c.debug);
        EXPECT_EQ(
            text.contains("\nSQL:\n\nselect 1 as id from &shema.no_such_table &ORDER &FIELD\n"),
            c.debug);
        EXPECT_EQ(text.contains("shema = VARDOMEX5\n"), c.debug);
        // The failed query is not counted, yet the grid keeps its interface object: a bad query
        // costs the window its data but not the grid.
        EXPECT_EQ(window->GridQueryCount(), 0);
        EXPECT_EQ(window->GridInts().Count(), 1);
    }
}

TEST_F(DataWindows, WithDebugIniGridsWithoutHintAreListed) {
    kvrtest::WithLocale locale(9);
    folder.write("Debug.ini", "");
    auto hinted = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
    EXPECT_TRUE(dialogs->messages().isEmpty());

    dialogs->answerMessage(comunits::ModalResult::OK);
    // Clears the hint in its constructor, after ListWindow has set it, so it is already gone when
    // the window looks through its grids during creation.
    struct Unhinted : ListWindow {
        explicit Unhinted(db::Session* s) : ListWindow("VARDOMEX5", s) { grdList->setToolTip({}); }
    };
    auto window = TComBaseForm::Create<Unhinted>(session.get());
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].title, "fmList:For grid is not assigned property \"Hint\"");
    EXPECT_EQ(dialogs->messages()[0].text, "grdList\n");
    EXPECT_EQ(dialogs->messages()[0].kind, comunits::MsgKind::Information);
}

TEST_F(DataWindows, EachPreparedGridGetsItsFilterBinding) {
    auto window = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
    EXPECT_EQ(window->GridInts().Count(), 1);
    EXPECT_EQ(window->GridQueryCount(), 1);
    // The query was prepared for the binding and counted, but it does not stay prepared once the
    // window is open.
    EXPECT_FALSE(window->oqList->isPrepared());
}

// The grid with row colours needs its wrapper named by the window.
class WwWindow : public ListWindow {
public:
    // Adds a second grid that has no query, so the interface choice can be watched without any
    // data. With mapped false the window leaves the new grid kind to the base class.
    WwWindow(bool mapped, db::Session* session)
        : ListWindow("VARDOMEX5", session), FMapped(mapped) {
        grdWw = new comunits::TwwDBGrid(ClientArea);
        grdWw->setObjectName("grdWw");
        grdWw->setToolTip("grdWw");
        ClientArea->layout()->addWidget(grdWw);
    }
    comunits::TwwDBGrid* grdWw;

protected:
    // Names the wrapper for the grid with row colours and passes other grids on. The base class
    // has no answer for TwwDBGrid, which is why its message asks for this method to be overridden.
    TGridIntClass DynamicAssignGridIntClass(TDBGrid& grid) override {
        if (FMapped && qobject_cast<comunits::TwwDBGrid*>(&grid)) {
            return &TBaseForm::WwDBGridIntObj;
        }
        return ListWindow::DynamicAssignGridIntClass(grid);
    }

private:
    bool FMapped;
};

TEST_F(DataWindows, AGridKindWithoutItsWrapperIsReported) {
    kvrtest::WithLocale locale(9);
    dialogs->answerMessage(comunits::ModalResult::OK);
    auto unmapped = TComBaseForm::Create<WwWindow>(false, session.get());
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text,
              "TBaseForm.AssignInterfacedClass: The class of the interface for the component "
              "\"TwwDBGrid\" is not defined.\nReassign TBaseForm.DynamicAssignGridIntClass "
              "procedure!");
    // The one interface object left belongs to grdList: the grid that was refused gets none, and
    // the window opens all the same.
    EXPECT_EQ(unmapped->GridInts().Count(), 1);

    auto mapped = TComBaseForm::Create<WwWindow>(true, session.get());
    EXPECT_EQ(mapped->GridInts().Count(), 2);
    EXPECT_NE(
        dynamic_cast<comunits::TwwDBGridIntObj*>(mapped->GridInts().FindByControl(mapped->grdWw)),
        nullptr);
}

TEST_F(DataWindows, SortOrdersAreKeptPerSchemeAndRestoredAtTheNextOpening) {
    // The lambda limits the life of the first window, so it is closed and destroyed before the
    // store is read. While it is open, the store holds the designed order as the default; closing
    // writes the changed order and removes that default.
    const QString key = [&] {
        auto window = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
        const QString k = window->GetQueryKey(*window->oqList);
        EXPECT_EQ(store().ReadDefaultOrder("VARDOMEX5", k), std::optional<QString>("CLIENT_ID"));
        // What the sort tool leaves behind.
        window->oqList->close();
        window->oqList->setMacro("FIELD", "CLIENT_NAME DESC,CLIENT_ID");
        window->oqList->open();
        window->close();
        return k;
    }();
    EXPECT_TRUE(key.startsWith("fmList.oqList."));
    EXPECT_EQ(store().ReadOrder("VARDOMEX5", key),
              std::optional<QString>("CLIENT_NAME DESC,CLIENT_ID"));
    EXPECT_FALSE(store().ReadDefaultOrder("VARDOMEX5", key));

    auto again = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
    EXPECT_EQ(again->oqList->macroByName("FIELD").value(), "CLIENT_NAME DESC,CLIENT_ID");
    QStringList names;
    for (int row = 0; row < again->oqList->recordCount(); ++row) {
        names << again->oqList->value(row, again->oqList->fieldIndex("CLIENT_NAME")).toString();
    }
    // Only the names are compared, so the order of clients with equal names, settled by CLIENT_ID,
    // does not matter here.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(names, sorted);

    // Another scheme has orders of its own.
    auto other = TComBaseForm::Create<ListWindow>("VARDOMEX6", session.get());
    EXPECT_EQ(other->oqList->macroByName("FIELD").value(), "CLIENT_ID");
    other->close();
    // The key is the one taken from the VARDOMEX5 window, so what separates the two orders is the
    // scheme. Closing with the designed order unchanged writes nothing.
    EXPECT_FALSE(store().ReadOrder("VARDOMEX6", key));

    // Closing with the designed order again forgets the saved one.
    again->oqList->setMacro("FIELD", "CLIENT_ID");
    again->close();
    EXPECT_FALSE(store().ReadOrder("VARDOMEX5", key));
    EXPECT_FALSE(store().ReadDefaultOrder("VARDOMEX5", key));
}

// Two schemes, two orders: each window keeps the order it was left in under its own scheme
// and gets that one back.
TEST_F(DataWindows, EachSchemeKeepsTheOrderItsWindowWasLeftIn) {
    const std::pair<QString, QString> left[] = {{"VARDOMEX5", "CLIENT_NAME DESC"},
                                                {"VARDOMEX6", "CLIENT_NAME"}};
    // Each pass overwrites the key, and the last one is then used to read both schemes. This works
    // because the key depends on the window and its query and not on the scheme.
    QString key;
    for (const auto& [scheme, order] : left) {
        auto window = TComBaseForm::Create<ListWindow>(scheme, session.get());
        key = window->GetQueryKey(*window->oqList);
        window->oqList->close();
        window->oqList->setMacro("FIELD", order);
        window->oqList->open();
        window->close();
    }
    // Read back only after both windows have closed: if the schemes shared one entry, the second
    // order would have replaced the first.
    for (const auto& [scheme, order] : left) {
        SCOPED_TRACE(scheme.toStdString());
        EXPECT_EQ(store().ReadOrder(scheme, key), std::optional<QString>(order));
        auto window = TComBaseForm::Create<ListWindow>(scheme, session.get());
        EXPECT_EQ(window->oqList->macroByName("FIELD").value(), order);
        window->close();
    }
}

TEST_F(DataWindows, ASavedOrderNamingAMissingFieldIsRefusedAndForgotten) {
    QString key;
    {
        // This window serves only to learn the key. It has to be gone before the order is written,
        // because closing a window with its designed order removes the saved one.
        auto probe = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
        key = probe->GetQueryKey(*probe->oqList);
    }
    store().WriteOrder("VARDOMEX5", key, "NO_SUCH DESC");
    dialogs->answerMessage(comunits::ModalResult::OK);
    auto window = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text,
              QString::fromUtf8("TBaseForm.NotFindFieldForOrder: Некорректное поле "
                                "\"oqList.NO_SUCH DESC\" для сортировки"));
    EXPECT_EQ(dialogs->messages()[0].kind, comunits::MsgKind::Error);
    // The bad entry is deleted, so the message does not return at the next opening. The window
    // falls back to the designed order and still shows its five rows.
    EXPECT_FALSE(store().ReadOrder("VARDOMEX5", key));
    EXPECT_EQ(window->oqList->macroByName("FIELD").value(), "CLIENT_ID");
    EXPECT_EQ(window->oqList->recordCount(), 5);
}

TEST_F(DataWindows, WithSavingSwitchedOffNothingIsReadOrWritten) {
    QString key;
    {
        auto probe = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
        key = probe->GetQueryKey(*probe->oqList);
    }
    store().WriteOrder("VARDOMEX5", key, "CLIENT_NAME");
    // The switch belongs to one scheme, whose name begins the section name. The order written just
    // before is the bait: it must neither be applied on opening nor be replaced on closing.
    objects->sortOrderStore().writeBool("VARDOMEX5_ORDERBY", "SAVE", false);
    auto window = TComBaseForm::Create<ListWindow>("VARDOMEX5", session.get());
    EXPECT_EQ(window->oqList->macroByName("FIELD").value(), "CLIENT_ID");
    EXPECT_FALSE(store().ReadDefaultOrder("VARDOMEX5", key));
    // A change that would be saved at closing if the switch were on; CLIENT_NAME must outlive it.
    window->oqList->setMacro("FIELD", "CLIENT_ID DESC");
    window->close();
    EXPECT_EQ(store().ReadOrder("VARDOMEX5", key), std::optional<QString>("CLIENT_NAME"));
}

TEST_F(DataWindows, RefreshKeepsTheRowByItsKeyOrGoesToTheLast) {
    db::Query setup;
    // A temporary table is visible only in the session that created it, so the setup, the window
    // and the insert all have to use this one.
    setup.setSession(session.get());
    setup.setSql("create temp table kvrt_rows as select g as id from generate_series(1, 5) g");
    setup.execute();
    auto window = TComBaseForm::Create<ListWindow>(
        "VARDOMEX5", session.get(), "select id from pg_temp.kvrt_rows order by id desc");
    window->oqList->setRecNo(3);
    ASSERT_EQ(window->oqList->value("ID").toInt(), 3);
    db::Query insert;
    insert.setSession(session.get());
    insert.setSql("insert into pg_temp.kvrt_rows values (10), (11)");
    insert.execute();
    // The order is descending, so 11 and 10 come in above: the rows become 11, 10, 5, 4, 3, 2, 1,
    // and ID 3 moves from the third place to the fifth. Keeping the row number instead of the key
    // would land on 5.
    window->RefreshKeepPosition(*window->oqList);
    EXPECT_EQ(window->oqList->value("ID").toInt(), 3);
    EXPECT_EQ(window->oqList->recordCount(), 7);
    window->RefreshToLast(*window->oqList);
    // Seven rows make the last index 6, and in descending order the smallest ID, 1, stands there.
    EXPECT_EQ(window->oqList->currentRow(), 6);
    EXPECT_EQ(window->oqList->value("ID").toInt(), 1);
}

}  // namespace
