// The grid interface objects over both grid kinds on real request rows, their list, and the
// filter button a grid shows while its query carries a server filter condition.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "comunits/grids/uDBGridOfQuery.h"
#include "comunits/grids/uDBIntList.h"
#include "comunits/grids/uTwwDBGridInterface_IMPL.h"
#include "comunits/uAppError.h"
#include "comunits/uAssert.h"
#include "comunits/uDudEravLibInt.h"
#include "comunits/uProcessObjects.h"
#include "comunits/widgets/TwwDBGrid.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/QueryModel.h"
#include "platform/system/ProgramFolder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/UserInput.h"
#include "support/WindowCase.h"

namespace {

using comunits::IDBGrid;
using comunits::TDBGrid;
using comunits::TDBGridIntObj;
using comunits::TDBGridOfQuery;
using comunits::TGridOption;
using comunits::TwwDBGrid;
using comunits::TwwDBGridIntObj;

// A window with one grid, as a data window holds it; the filter action, when it has one,
// runs the grid tools' filter on the grid's query.
class GridWindow : public QWidget {
public:
    // The object name and hint given to the grid come back in later checks: the name in the
    // assertion text and in the filter button's name, the hint inside quotes in the button's
    // tooltip. Changing either one breaks those comparisons.
    GridWindow(bool infoGrid, bool withFilter) {
        resize(640, 360);
        auto* layout = new QVBoxLayout(this);
        grid = infoGrid ? new TwwDBGrid(this) : new TDBGrid(this);
        grid->setObjectName(QStringLiteral("grdRequests"));
        grid->setToolTip(QStringLiteral("Заявки"));
        layout->addWidget(grid);
        if (withFilter) {
            // The binding is handed just the window and the grid object, so it can reach this
            // action through the window alone. The action's hint becomes the second half of the
            // button's tooltip.
            filter = new QAction(QStringLiteral("Фильтр"), this);
            filter->setObjectName(QStringLiteral("pFilter"));
            filter->setToolTip(QStringLiteral("Фильтр по полям"));
            // The run is counted before the query is looked at, so a trigger on a grid without a
            // query still counts. The query is asked for at trigger time, which makes the filter
            // follow a later switch of data set.
            connect(filter, &QAction::triggered, this, [this] {
                ++filterRuns;
                if (db::Query* q = grid->query()) {
                    // The data set wrapper lives on the stack and refers to the grid's query, so
                    // it lasts just as long as the FilterByDBGrid call.
                    comunits::TQueryDataSet dataSet(*q, {});
                    comunits::TDudEravLib::Instance().FilterByDBGrid(dataSet, grid->toolTip(), 25);
                }
            });
            addAction(filter);
        }
    }
    // Owned by the window through Qt's parent link and held as the base type for both kinds. Code
    // that needs the other kind casts it back with qobject_cast.
    TDBGrid* grid = nullptr;
    QAction* filter = nullptr;
    int filterRuns = 0;
};

// The grid's dynamic type picks the interface class. The TwwDBGrid test has to come first, because
// such a grid is a TDBGrid as well and would otherwise get the standard object. The caller owns
// the result, which refers to the grid without owning it.
std::unique_ptr<TDBGridIntObj> wrap(TDBGrid* grid) {
    if (auto* ww = qobject_cast<TwwDBGrid*>(grid)) {
        return std::make_unique<TwwDBGridIntObj>(ww);
    }
    return std::make_unique<TDBGridIntObj>(grid);
}

// A grid over a query with its interface object, in a window with a button beside the grid.
struct Wrapped {
    // The query is set before the interface object is made, so the object starts on a grid that
    // already has its data. The query is passed by reference and must outlive this struct, which
    // is why the tests create it first.
    Wrapped(bool infoGrid, bool withFilter, db::Query& q)
        : window(infoGrid, withFilter), other(&window) {
        window.layout()->addWidget(&other);
        window.grid->setQuery(&q);
        obj = wrap(window.grid);
    }
    // Member order matters. Destruction runs backwards: the interface object goes first while its
    // grid still exists, then the button, then the window with the grid.
    GridWindow window;
    // A child widget held by value. It is destroyed before the window and so leaves the parent's
    // child list in time; declared above the window, it would be deleted by the window although it
    // is not on the heap.
    QPushButton other;
    std::unique_ptr<TDBGridIntObj> obj;
};

// Pending events run first so that layout, scrolling and resizing have settled. The grab then
// renders the widget afresh, which also runs any cell drawer set on the grid.
QImage shot(QWidget& widget) {
    QApplication::processEvents();
    return widget.grab().toImage();
}

class GridObjects : public kvrtest::WindowCase {
protected:
    // The base set-up runs first, then the session is opened that every query made by requests()
    // uses.
    void SetUp() override {
        WindowCase::SetUp();
        session = dbtest::operatorSession();
    }
    // Ten requests with the mark column as the request list makes it, one field hidden.
    std::unique_ptr<db::Query> requests(const char* name, const QString& condition = {}) {
        // An empty condition leaves the query unfiltered. The query keeps a plain pointer to the
        // fixture's session, so it has to be destroyed before the fixture, as a local of a test
        // body is.
        auto q = std::make_unique<db::Query>();
        q->setName(name);
        q->setSession(session.get());
        // The select order fixes the column numbers used throughout the tests: 0 mark, 1 request
        // id, 2 client, 3 amount, 4 and 5 the two dates, 6 the service id that is hidden below.
        // The fixed sorting keeps row numbers repeatable, and each row starts with the mark "-".
        q->setSql(
            "select '-'::text as rcheck, dr_request_id as request_id, client_name, amount, "
            "date_begin, date_end, service_id from vardomex5.v_kvr_oc_dr_request "
            "order by dr_request_id limit 10");
        q->declareField("SERVICE_ID").setVisible(false);
        q->declareField("CLIENT_NAME").setDisplayLabel(QString::fromUtf8("Клиент"));
        q->declareField("CLIENT_NAME").setDisplayWidth(30);
        q->setFilterSql(condition);
        q->open();
        // Runs after the open so that it reaches all fields of the result, the hidden one and
        // those not declared above included.
        for (int i = 0; i < q->fieldCount(); ++i) {
            q->field(i).setTag(gridtools::kTagDataField);
        }
        return q;
    }
    // Reads the mark text of all rows by row number. It does not call setCurrentRow, so a check
    // leaves the test on the row it was working with.
    QStringList marks(db::Query& q) {
        QStringList all;
        for (int row = 0; row < q.recordCount(); ++row) {
            all << q.value(row, q.fieldIndex("RCHECK")).toString();
        }
        return all;
    }

    // Outlives the queries that point to it: gtest destroys the fixture after the test body's
    // locals are gone.
    std::unique_ptr<db::Session> session;
};

// The parameter is true for TwwDBGrid and false for the standard TDBGrid; GridWindow takes it
// directly as its first argument.
class BothGridKinds : public GridObjects, public ::testing::WithParamInterface<bool> {};

TEST_P(BothGridKinds, ColumnsTitlesFieldsAndDataSet) {
    auto q = requests("oqColumns");
    Wrapped wrapped(GetParam(), false, *q);
    GridWindow& window = wrapped.window;
    auto& obj = wrapped.obj;
    IDBGrid& grid = *obj;
    window.show();

    // Seven fields are selected and one is hidden, which leaves columns 0 to 5.
    ASSERT_EQ(grid.GetColCount(), 6);  // the hidden field has no column
    EXPECT_EQ(grid.GetColTitle(2), QString::fromUtf8("Клиент"));
    EXPECT_EQ(grid.GetColField(2), &q->fieldByName("CLIENT_NAME"));
    // Index 6 is one past the last column. It must give a null field, and below an invisible
    // column, instead of an error.
    EXPECT_EQ(grid.GetColField(6), nullptr);
    EXPECT_TRUE(grid.GetColVisible(5));
    EXPECT_FALSE(grid.GetColVisible(6));
    // The standard grid counts pixels, the other one characters.
    EXPECT_EQ(grid.GetColWidth(2), GetParam() ? 30 : window.grid->columnWidth(2));
    EXPECT_EQ(grid.GetDataSet(), q.get());
    EXPECT_EQ(grid.GetGrid(), window.grid);
    EXPECT_EQ(grid.GetToolDataSet()->rowCount(), q->recordCount());

    // Another data set: the grid shows it and the change event hears of it once.
    auto other = requests("oqOther");
    QList<db::Query*> changes;
    // The handler checks that it is given the interface object itself, and collects the queries so
    // that both the number and the order of the calls can be compared.
    grid.SetOnDataSetChange([&](IDBGrid& g, db::Query* ds) {
        EXPECT_EQ(&g, &grid);
        changes << ds;
    });
    grid.SetDataSet(other.get());
    // Setting the query that is already shown must not raise the event; a second entry for it
    // would fail the comparison below.
    grid.SetDataSet(other.get());
    window.grid->setQuery(q.get());  // the grid itself switched back
    EXPECT_EQ(changes, (QList<db::Query*>{other.get(), q.get()}));
    EXPECT_EQ(window.grid->query(), q.get());
    // The tool data set has to follow the switch made on the grid itself, not stay with the query
    // last set through the interface.
    EXPECT_EQ(grid.GetToolDataSet()->name(), "oqColumns");
}

TEST_P(BothGridKinds, DrawClickKeyAndResizeHooksAndTheirRemoval) {
    auto q = requests("oqHooks");
    Wrapped wrapped(GetParam(), false, *q);
    GridWindow& window = wrapped.window;
    auto& obj = wrapped.obj;
    // The key presses further down need an active window with the focus in the grid, so the test
    // stops here if that cannot be had.
    ASSERT_TRUE(kvrtest::activate(window, window.grid));

    // The mark column is drawn by the hook alone (solid red); other cells the grid's way.
    QStringList drawnFields;
    obj->SetOnDrawCell([&](IDBGrid&, QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex&, db::Field* field) {
        // The name is noted before the hook decides, so the list also holds the fields whose cells
        // are handed back to the grid.
        drawnFields << field->name();
        if (field->name() != "RCHECK") {
            return false;
        }
        painter->fillRect(option.rect, Qt::red);
        return true;
    });
    EXPECT_TRUE(obj->GetOnDrawCell());
    const QModelIndex mark = window.grid->model()->index(0, 0);
    const QModelIndex name = window.grid->model()->index(0, 2);
    const QPoint markAt = window.grid->visualRect(mark).center();
    const QRect nameRect = window.grid->visualRect(name);
    // Counts the pixels along the middle line of a cell that differ from the background, which is
    // sampled near the right edge where the text is expected not to reach. Two pixels are left out
    // at each side to keep grid lines from counting. A blank cell gives 0.
    const auto inkIn = [](const QImage& image, const QRect& rect) {
        const QRgb base = image.pixel(rect.right() - 1, rect.center().y());
        int ink = 0;
        for (int x = rect.left() + 2; x < rect.right() - 2; ++x) {
            ink += image.pixel(x, rect.center().y()) != base;
        }
        return ink;
    };
    // The viewport is grabbed, not the whole grid, because visualRect gives viewport coordinates;
    // with the headers in the picture the sampled points would be shifted.
    QImage image = shot(*window.grid->viewport());
    EXPECT_EQ(QColor(image.pixel(markAt)), QColor(Qt::red));
    EXPECT_GT(inkIn(image, nameRect), 0) << "a cell the hook left to the grid was not drawn";
    EXPECT_TRUE(drawnFields.contains("CLIENT_NAME"));
    EXPECT_FALSE(drawnFields.contains("SERVICE_ID"));

    QList<db::Field*> clicked;
    obj->SetOnCellClick([&](IDBGrid&, db::Field* field) { clicked << field; });
    // Row 3, column 2. One click has to do two things: report the client field to the hook and
    // make row 3 current in the query.
    kvrtest::clickCell(*window.grid, window.grid->model()->index(3, 2));
    EXPECT_EQ(clicked, (QList<db::Field*>{&q->fieldByName("CLIENT_NAME")}));
    EXPECT_EQ(q->currentRow(), 3);

    QList<int> keys;
    obj->SetOnKeyDown([&](IDBGrid&, QKeyEvent* e) { keys << e->key(); });
    kvrtest::press(*window.grid, QKeySequence(Qt::Key_Space));
    // Space does not move the row but Down does, so the current row going from 3 to 4 shows that
    // the hook listens without swallowing the key.
    kvrtest::press(*window.grid, QKeySequence(Qt::Key_Down));
    EXPECT_EQ(keys, (QList<int>{Qt::Key_Space, Qt::Key_Down}));
    EXPECT_EQ(q->currentRow(), 4) << "the key did not go on to the grid";

    int resized = 0;
    obj->SetOnResize([&](IDBGrid&) { ++resized; });
    window.resize(700, 400);
    QApplication::processEvents();
    // At least one, since a single change of the window size may reach the grid as several resize
    // events.
    EXPECT_GE(resized, 1);

    // Without the object the grid draws, clicks and takes keys on its own again.
    obj.reset();
    image = shot(*window.grid->viewport());
    EXPECT_NE(QColor(image.pixel(markAt)), QColor(Qt::red));
    kvrtest::clickCell(*window.grid, window.grid->model()->index(1, 2));
    kvrtest::press(*window.grid, QKeySequence(Qt::Key_Space));
    // No resize count is compared after this; the grid just has to get through the event with its
    // interface object gone.
    window.resize(600, 300);
    QApplication::processEvents();
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_EQ(keys.size(), 2);
    // The click moved the query to row 1 while the two lists kept their old sizes, so the grid
    // still works and the hooks are detached.
    EXPECT_EQ(q->currentRow(), 1);
}

// A draw event set on a grid that draws on its own stays unused: the grid's drawing wins.
TEST_P(BothGridKinds, AGridsOwnDrawingIsKept) {
    auto q = requests("oqOwnDrawing");
    GridWindow window(GetParam(), false);
    window.grid->setQuery(q.get());
    int own = 0;
    // The grid's drawer is in place before the interface object is made. Returning false leaves
    // the painting to the grid; the drawer is there to be counted.
    window.grid->setCellDrawer(
        [&](QPainter*, const QStyleOptionViewItem&, const QModelIndex&, db::Field*) {
            ++own;
            return false;
        });
    auto obj = wrap(window.grid);
    int hooked = 0;
    obj->SetOnDrawCell(
        [&](IDBGrid&, QPainter*, const QStyleOptionViewItem&, const QModelIndex&, db::Field*) {
            ++hooked;
            return false;
        });
    window.show();
    shot(*window.grid->viewport());
    EXPECT_GT(own, 0);
    EXPECT_EQ(hooked, 0);
    obj.reset();
    // Destroying the object may remove a drawer of its own, but not one it found on the grid.
    EXPECT_TRUE(window.grid->cellDrawer()) << "the object took away the grid's own drawing";
}

// The steps build on each other: each block starts from the marks the previous one left, so moving
// one changes the texts expected after it.
TEST_P(BothGridKinds, MarksThroughTheInterfaceAndTheToolsLibrary) {
    auto q = requests("oqMarks");
    Wrapped wrapped(GetParam(), false, *q);
    IDBGrid& grid = *wrapped.obj;
    grid.SetCheckFieldName("RCHECK");
    EXPECT_TRUE(grid.GetIsNeedCheck());
    q->fieldByName("RCHECK").setVisible(false);
    // The standard grid asks for a shown mark column; the other grid for the field alone.
    EXPECT_EQ(grid.GetIsNeedCheck(), GetParam());
    q->fieldByName("RCHECK").setVisible(true);
    // An unknown field name means that no marks are wanted; it is answered with false, not with an
    // error.
    grid.SetCheckFieldName("NO_SUCH_FIELD");
    EXPECT_FALSE(grid.GetIsNeedCheck());
    grid.SetCheckFieldName("RCHECK");

    // GetChecked and SetChecked work on the query's current row, so the checks below look at index
    // 2 of the mark list.
    q->setCurrentRow(2);
    EXPECT_FALSE(grid.GetChecked());
    grid.SetChecked(true);
    EXPECT_TRUE(grid.GetChecked());
    // On a query that is merely browsing, SetChecked opens the edit and posts it by itself, so the
    // state is back to Browse.
    EXPECT_EQ(q->state(), db::Query::State::Browse);
    EXPECT_EQ(marks(*q)[2], "+");
    grid.SetChecked(false);
    EXPECT_EQ(marks(*q)[2], "-");
    // A row already being edited stays in editing.
    q->edit();
    grid.SetChecked(true);
    EXPECT_EQ(q->state(), db::Query::State::Edit);
    // The edit was begun by the test, so the test has to post it; SetChecked left it open.
    q->post();
    EXPECT_EQ(marks(*q)[2], "+");

    grid.InvertCheck();
    // Before the inversion row 2 alone was "+", so afterwards every row is "+" except that one.
    QStringList expected(q->recordCount(), "+");
    expected[2] = "-";
    EXPECT_EQ(marks(*q), expected);
    grid.CheckAll();
    EXPECT_EQ(marks(*q), QStringList(q->recordCount(), "+"));
    grid.UncheckAll();
    EXPECT_EQ(marks(*q), QStringList(q->recordCount(), "-"));

    int before = 0;
    int after = 0;
    // The comparison adds 1 when the handler is given the expected query and 0 otherwise. Ten rows
    // must bring each counter to 10, which means one call before and one after for each row.
    grid.CheckAllEx([&](db::Query& ds) { before += &ds == q.get(); },
                    [&](db::Query& ds) { after += &ds == q.get(); });
    EXPECT_EQ(marks(*q), QStringList(q->recordCount(), "+"));
    EXPECT_EQ(before, q->recordCount());
    EXPECT_EQ(after, q->recordCount());
    // Empty handlers are allowed. All rows were "+" and so turn to "-".
    grid.InvertCheckEx({}, {});
    EXPECT_EQ(marks(*q), QStringList(q->recordCount(), "-"));
    // None of the mark calls may have shown the operator a message.
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

// The standard grid's marks go through the mark rules with their record on the server; the
// other grid writes the text and tells nobody.
TEST_P(BothGridKinds, OnlyTheStandardGridRecordsAMarkOnTheServer) {
    auto q = std::make_unique<db::Query>();
    q->setName("oqGridMarks");
    q->setSession(session.get());
    // One row, with the mark and the row identifier. The query name and the GUID_SERVICE value are
    // what the recorded line is searched by further down.
    q->setSql("select '-'::text as rcheck, 'row-1'::text as rowid_query &shema &GUID_SERVICE");
    q->setMacro("shema", "vardomex5");
    q->setMacro("GUID_SERVICE", "grid-guid");
    // Both macros are switched off before the open, because their values placed after the select
    // list would not be valid SQL. They still carry the values for the mark record.
    q->macroByName("shema").setActive(false);
    q->macroByName("GUID_SERVICE").setActive(false);
    q->open();
    Wrapped wrapped(GetParam(), false, *q);
    // Reads the table afresh at each call and counts just the lines with this test's guid and
    // query name, so other records there do not disturb the numbers.
    const auto recorded = [] {
        return dbtest::superExec(
                   "select count(*) from vardomex5.order_lines_report "
                   "where guid_service = 'grid-guid' and query_name = 'oqGridMarks'")
            .toInt();
    };
    wrapped.obj->SetChecked(true);
    EXPECT_EQ(q->fieldByName("RCHECK").asString(), "+");
    EXPECT_EQ(recorded(), GetParam() ? 0 : 1);
    // Removing the mark deletes the record again: the count goes from 1 to 0 for the standard grid
    // and stays 0 for the other.
    wrapped.obj->SetChecked(false);
    EXPECT_EQ(q->fieldByName("RCHECK").asString(), "-");
    EXPECT_EQ(recorded(), 0);
}

// The parameter becomes part of the test name, so a failure tells which grid it came from.
INSTANTIATE_TEST_SUITE_P(Grids, BothGridKinds, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "TwwDBGrid" : "TDBGrid"; });

TEST_F(GridObjects, OptionsOfTheStandardGridAreSetTheOtherGridKeepsItsOwn) {
    auto q = requests("oqOptions");
    GridWindow standard(false, false);
    standard.grid->setQuery(q.get());
    TDBGridIntObj obj(standard.grid);
    // Kept as the base for the changed set and for the way back at the end; the three checks pin
    // the defaults that matter to the change.
    const comunits::TGridOptions initial = obj.GetOptions();
    EXPECT_TRUE(initial.testFlag(TGridOption::Titles));
    EXPECT_TRUE(initial.testFlag(TGridOption::RowSelect));
    EXPECT_FALSE(initial.testFlag(TGridOption::Editing));

    comunits::TGridOptions wanted =
        initial | TGridOption::AlwaysShowSelection | TGridOption::Editing;
    // The wanted set differs from the initial one in three flags: two are switched on and Tabs is
    // switched off, so setting and clearing are both covered.
    wanted.setFlag(TGridOption::Tabs, false);
    obj.SetOptions(wanted);
    EXPECT_EQ(obj.GetOptions(), wanted);
    EXPECT_FALSE(standard.grid->tabKeyNavigation());
    EXPECT_NE(standard.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Always showing the selection means that a grid without focus paints it in the same colour as
    // an active one, so the two highlight colours must be equal.
    const QPalette& p = standard.grid->palette();
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight),
              p.color(QPalette::Active, QPalette::Highlight));
    obj.SetOptions(initial);
    EXPECT_EQ(obj.GetOptions(), initial);

    GridWindow info(true, false);
    TwwDBGridIntObj ww(qobject_cast<TwwDBGrid*>(info.grid));
    const comunits::TGridOptions own = ww.GetOptions();
    // The call asks for Editing alone, and the options read back must still be the ones from
    // before it.
    ww.SetOptions(comunits::TGridOptions(TGridOption::Editing));
    EXPECT_EQ(ww.GetOptions(), own);
}

TEST_F(GridObjects, MarkErrorsWithoutMarkFieldOrDataSet) {
    auto q = std::make_unique<db::Query>();
    q->setSession(session.get());
    q->setSql("select dr_request_id from vardomex5.v_kvr_oc_dr_request limit 3");
    q->open();
    GridWindow standard(false, false);
    standard.grid->setQuery(q.get());
    TDBGridIntObj obj(standard.grid);
    // The result has no mark column and no field name was set, so asking for the mark fails in the
    // database layer.
    EXPECT_THROW(obj.GetChecked(), db::Error);

    GridWindow info(true, false);
    // This grid has no query at all, unlike the standard one above. The mark field name is set
    // nevertheless, so that the missing data set is the one reason for the assertion.
    TwwDBGridIntObj ww(qobject_cast<TwwDBGrid*>(info.grid));
    ww.SetCheckFieldName("RCHECK");
    try {
        ww.GetIsNeedCheck();
        ADD_FAILURE() << "no assertion";
    } catch (const comunits::EAssertionFailed& e) {
        EXPECT_EQ(e.message(),
                  "TwwDBGridIntObj.GetIsNeedCheck: Not set DataSet for main Grid=\"grdRequests\"");
    }
    // Without a data set nothing is marked and nothing fails.
    EXPECT_FALSE(ww.GetChecked());
    ww.SetChecked(true);
    ww.CheckAll();
    // Without a query there is nothing to wrap, and the answer is null; callers have to test it
    // before use.
    EXPECT_EQ(ww.GetToolDataSet(), nullptr);
}

TEST_F(GridObjects, ListGivesTheInterfacesAndFindsThemByControl) {
    auto q = requests("oqList");
    GridWindow first(false, false);
    GridWindow second(true, false);
    first.grid->setQuery(q.get());
    QWidget plain;
    // Declared after the windows and the plain widget, so the list and the objects it owns are
    // gone before the controls they refer to.
    comunits::TDBIntList list;
    list.Add(std::make_unique<TDBGridIntObj>(first.grid));
    list.Add(std::make_unique<comunits::TGridInterfaced>(&plain));
    list.Add(wrap(second.grid));

    EXPECT_EQ(list.GetItem(0).GetGrid(), first.grid);
    EXPECT_EQ(list.GetItem(2).GetGrid(), second.grid);
    // Index 1 holds an object without the grid interface, 3 is past the end and -1 lies before the
    // start. All three give the same error text, with the index in it.
    for (const int index : {1, 3, -1}) {
        try {
            list.GetItem(index);
            ADD_FAILURE() << "no error for " << index;
        } catch (const comunits::TAppError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("TDBIntList.GetItem(%1): не смог взять "
                                                     "интерфейс IDBGrid.")
                                       .arg(index));
        }
    }
    // Compares addresses: the search has to return the very interface object that the list holds,
    // not an equal one.
    EXPECT_EQ(list.FindByControl(second.grid), &list.GetItem(2));
    EXPECT_EQ(list.FindByControl(first.grid), &list.GetItem(0));
    EXPECT_EQ(list.FindByControl(&plain), nullptr);  // wrapped, but offers no interface
    // The window that contains the grid is not the grid's control, so it finds nothing.
    EXPECT_EQ(list.FindByControl(&first), nullptr);
    EXPECT_EQ(list.FindByControl(nullptr), nullptr);
}

TEST_F(GridObjects, FitColumnTakesTheRoomTheOthersLeave) {
    auto q = requests("oqFit");
    GridWindow window(false, false);
    window.grid->setQuery(q.get());
    TDBGridIntObj obj(window.grid);
    window.resize(1000, 360);
    window.show();
    QApplication::processEvents();
    // Reads the widths from the grid itself each time, in pixels, so lists taken before and after
    // a call can be compared.
    const auto widths = [&] {
        QList<int> all;
        for (int c = 0; c < obj.GetColCount(); ++c) {
            all << window.grid->columnWidth(c);
        }
        return all;
    };
    const int last = obj.GetColCount() - 1;
    // The last column gets what the others leave of the viewport's width, so all widths together
    // must add up to exactly that width.
    obj.FitLastColumn(30);
    int sum = 0;
    for (const int w : widths()) {
        sum += w;
    }
    EXPECT_EQ(sum, window.grid->viewport()->width()) << "the last column does not end the rows";

    // Too little room: the first column takes all but that much of the rows' width.
    struct Case {
        const char* what;
        int index;
        int minWidth;
        int room;
    };
    // In the first case there is plenty of room and the index alone is at fault. In the second 120
    // pixels are free but 150 are asked for. In the third no minimum is given, yet 19 is still
    // below the floor of 20.
    for (const Case& c :
         {Case{"index past the last column", last + 1, 0, 200},
          Case{"less room than asked", 2, 150, 120}, Case{"less room than 20", 2, 0, 19}}) {
        int others = 0;
        // Adds up the columns except the first one and the one to be fitted. With the index past
        // the end no column is skipped.
        for (int col = 1; col <= last; ++col) {
            others += col == c.index ? 0 : window.grid->columnWidth(col);
        }
        // The first column is sized so that exactly the case's room remains. With a viewport of
        // 980, others at 500 and a room of 120 it becomes 360 wide.
        window.grid->setColumnWidth(0, window.grid->viewport()->width() - others - c.room);
        QApplication::processEvents();
        // Taken after the first column was resized, so any difference afterwards comes from
        // FitColumn. A refused fit must leave all widths as they were.
        const QList<int> before = widths();
        obj.FitColumn(c.index, c.minWidth);
        EXPECT_EQ(widths(), before) << c.what;
    }
    // Enough room again: the column takes exactly what is left.
    window.grid->setColumnWidth(0, 40);
    obj.FitColumn(2, 150);
    sum = 0;
    for (const int w : widths()) {
        sum += w;
    }
    EXPECT_EQ(sum, window.grid->viewport()->width());
}

TEST_F(GridObjects, FilterButtonFollowsTheQuerysCondition) {
    auto q = requests("oqFiltered");
    Wrapped wrapped(false, true, *q);
    GridWindow& window = wrapped.window;
    auto& obj = wrapped.obj;
    window.show();
    // Made on an open query without a condition, so the button exists from the start but is not
    // shown. As the last of these locals to be declared, the binding is destroyed before the grid
    // and the query.
    TDBGridOfQuery binding(&window, obj.get());
    QToolButton* button = binding.Button();
    EXPECT_EQ(button->objectName(), "grdRequests_SQLFilterButton");
    // Shown means both that the button sits in the grid and that it can be seen; isVisible also
    // needs the window itself to be shown, as it is above.
    const auto shown = [&] { return button->parentWidget() == window.grid && button->isVisible(); };
    EXPECT_FALSE(shown());

    struct Case {
        const char* condition;
        bool shown;
    };
    // The neutral condition written without spaces counts as none, even with mixed letter case.
    // The same condition with spaces around the "and" counts as a real one and brings the button
    // up.
    for (const Case& c : {Case{"REQUEST_ID > 2", true}, Case{"((1=1)aNd(1=1))", false},
                          Case{"", false}, Case{"((1=1) and (1=1))", true}}) {
        // The condition is changed on a closed query, and the button is looked at after the open
        // that puts it into effect.
        q->close();
        q->setFilterSql(c.condition);
        q->open();
        EXPECT_EQ(shown(), c.shown) << c.condition;
    }
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(" \"Заявки\" Фильтр по полям"));
    EXPECT_EQ(button->text(), "F");  // the action has no image
    EXPECT_EQ(button->size(), QSize(24, 24));
    // The viewport's geometry is in the grid's coordinates, and so is the button's, as a child of
    // the grid; the two corners can be compared directly.
    const QRect rows = window.grid->viewport()->geometry();
    EXPECT_EQ(button->geometry().bottomRight(), rows.bottomRight());

    // In the corner still after the grid changes size.
    window.resize(900, 500);
    QApplication::processEvents();
    EXPECT_EQ(button->geometry().bottomRight(), window.grid->viewport()->geometry().bottomRight());
    EXPECT_EQ(window.grid->childAt(button->geometry().center()), button) << "the rows cover it";

    // Closing hides it while the condition is still set.
    q->close();
    EXPECT_FALSE(shown());
    q->open();
    EXPECT_TRUE(shown());
    // Opening and closing the query moved the button in and out of sight, but must not have run
    // the filter action.
    EXPECT_EQ(window.filterRuns, 0);
}

TEST_F(GridObjects, ClickOnTheFilterButtonOpensTheFilter) {
    // No request has a negative id, so the query opens empty. The button must be shown for the
    // condition, not for the rows.
    auto q = requests("oqClick", "REQUEST_ID < 0");
    Wrapped bound(true, true, *q);
    // Set before the binding is made. With an icon the button has to show that and leave out the
    // letter "F" it uses for an action without one.
    bound.window.filter->setIcon(
        QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
    GridWindow& window = bound.window;
    // The focus starts on the other button, so finding it in the grid later proves that the click
    // moved it.
    ASSERT_TRUE(kvrtest::activate(window, &bound.other));
    TDBGridOfQuery binding(&window, bound.obj.get());
    QToolButton* button = binding.Button();
    ASSERT_TRUE(button->isVisible()) << "an open filtered query shows the button at once";
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_EQ(q->recordCount(), 0);

    // The operator clears the condition in the filter dialog.
    dialogs->answerExec([&](QDialog& dialog) {
        dialog.findChild<QPushButton*>("btnClear")->click();
        return int(dialog.result());
    });
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_EQ(window.filterRuns, 1);
    EXPECT_EQ(dialogs->execCount(), 1);
    EXPECT_TRUE(window.grid->hasFocus());
    EXPECT_TRUE(q->filterSql().isEmpty());
    // Clearing the condition also reopens the query: the rows go from 0 to 10 and the button
    // disappears with no further call from the test.
    EXPECT_EQ(q->recordCount(), 10);
    EXPECT_FALSE(button->isVisible());
}

TEST_F(GridObjects, WithoutFilterActionTheButtonOnlyTellsAndFocuses) {
    auto q = requests("oqNoAction", "REQUEST_ID > 2");
    Wrapped bound(false, false, *q);
    GridWindow& window = bound.window;
    ASSERT_TRUE(kvrtest::activate(window, &bound.other));
    TDBGridOfQuery binding(&window, bound.obj.get());
    QToolButton* button = binding.Button();
    ASSERT_TRUE(button->isVisible());
    // With no action the hint is the quoted grid hint alone, and the button has neither letter nor
    // icon.
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(" \"Заявки\""));
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_TRUE(button->icon().isNull());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    // The click still moves the focus from the other button to the grid, although there is nothing
    // to run.
    EXPECT_TRUE(window.grid->hasFocus());
    EXPECT_EQ(dialogs->execCount(), 0);
}

TEST_F(GridObjects, BindingMovesWithTheGridsDataSetAndGivesEverythingBack) {
    auto first = requests("oqFirst");
    auto second = requests("oqSecond");
    int firstOpens = 0;
    int firstCloses = 0;
    // These handlers are on the query before the binding comes, so the binding has to call them in
    // addition to its own work.
    first->setAfterOpen([&](db::Query&) { ++firstOpens; });
    first->setAfterClose([&](db::Query&) { ++firstCloses; });
    GridWindow window(false, true);
    window.grid->setQuery(first.get());
    auto obj = wrap(window.grid);
    window.show();
    QList<db::Query*> earlier;
    // Set before the binding takes over the grid's data-set event. It has to stay silent while the
    // binding lives and work again afterwards.
    obj->SetOnDataSetChange([&](IDBGrid&, db::Query* ds) { earlier << ds; });

    // Another party chains its handler after the binding's, as the record counters do.
    auto binding = std::make_unique<TDBGridOfQuery>(&window, obj.get());
    int counted = 0;
    // The handler found on the query, by now the binding's, is captured and called first. An open
    // thus passes through the counter to the binding and on to the counting handler set at the
    // start.
    first->setAfterOpen([&, previous = first->afterOpen()](db::Query& ds) {
        previous(ds);
        ++counted;
    });
    QToolButton* button = binding->Button();

    first->close();
    first->setFilterSql("REQUEST_ID > 1");
    first->open();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(firstOpens, 1);
    EXPECT_EQ(firstCloses, 1);

    // The grid shows the second query: the first one's events no longer touch the button,
    // and the grid's earlier data-set event is not called while the binding holds it.
    obj->SetDataSet(second.get());
    EXPECT_EQ(binding->DataSet(), second.get());
    EXPECT_FALSE(button->isVisible()) << "the button still told of the first query";
    // The first query still has a condition and is opened again, but it is no longer the grid's
    // query, so the button must stay hidden while its original handlers go on counting.
    first->close();
    first->open();
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(firstOpens, 2);
    EXPECT_EQ(firstCloses, 2);
    EXPECT_TRUE(earlier.isEmpty());
    second->close();
    second->setFilterSql("REQUEST_ID > 1");
    second->open();
    EXPECT_TRUE(button->isVisible());

    // Back to the first query before the binding goes, so that it is removed from the very query
    // that has a foreign handler chained over it.
    obj->SetDataSet(first.get());
    binding.reset();
    // The grid's data-set event is its own again, the queries' handlers still run, and the
    // counter chained over the binding still counts.
    obj->SetDataSet(second.get());
    // One entry alone: the two switches made while the binding was alive were not reported, the
    // one after its removal was.
    EXPECT_EQ(earlier, (QList<db::Query*>{second.get()}));
    // Earlier opens of the first query have already raised the counter, so it is cleared to count
    // the next open by itself. The chained handler still holds the binding's old handler, which
    // must therefore work without the binding and pass the call on.
    counted = 0;
    first->close();
    first->open();
    EXPECT_EQ(firstOpens, 3);
    EXPECT_EQ(firstCloses, 3);
    EXPECT_EQ(counted, 1) << "the handler chained over the binding was dropped";
    // The button goes with the binding, though it was a child of the grid.
    EXPECT_EQ(window.grid->findChild<QToolButton*>("grdRequests_SQLFilterButton"), nullptr);
}

TEST_F(GridObjects, RowColoursCheckColumnAndTitleGroupsOfTheGrid) {
    auto q = requests("oqLook");
    GridWindow window(true, false);
    auto* grid = qobject_cast<TwwDBGrid*>(window.grid);
    grid->setQuery(q.get());
    // Names the mark field and its two texts, the marked one first.
    grid->setCheckField("RCHECK", "+", "-");
    // Colours row 1 for any field unless the cell is highlighted, because a highlighted row has to
    // keep the selection colour.
    grid->setCalcCellColors([](int row, db::Field*, bool highlight, QColor& background, QColor&) {
        if (row == 1 && !highlight) {
            background = QColor(0, 160, 0);
        }
    });
    // The current row is put away from rows 1 to 3, which are compared below, so that the
    // highlight does not change their colours.
    q->setCurrentRow(5);
    window.resize(1000, 360);
    window.show();
    const auto cell = [&](int row, int column) {
        return grid->visualRect(grid->model()->index(row, column));
    };
    // One cell cut out of a fresh picture, a pixel smaller on each side so that the grid lines do
    // not take part in the comparison.
    const auto image = [&](int row, int column) {
        return shot(*grid->viewport()).copy(cell(row, column).adjusted(1, 1, -1, -1));
    };
    // The colour belongs to its row, over every column.
    for (const int column : {0, 2, 5}) {
        const QRect r = cell(1, column);
        const QImage viewport = shot(*grid->viewport());
        // Samples a pixel by the upper right corner, away from the text. The same spot in row 2
        // must not have the colour, which shows that it ends with its row.
        EXPECT_EQ(QColor(viewport.pixel(r.right() - 2, r.top() + 2)), QColor(0, 160, 0)) << column;
        EXPECT_NE(QColor(viewport.pixel(cell(2, column).right() - 2, cell(2, column).top() + 2)),
                  QColor(0, 160, 0))
            << column;
    }
    // The check column shows the mark, not the text.
    EXPECT_EQ(image(2, 0), image(3, 0));
    q->setCurrentRow(2);
    q->edit();
    q->fieldByName("RCHECK").setValue("+");
    q->post();
    // Row 2 had to be current for the edit. Moving back to row 5 makes the mark the one difference
    // left between rows 2 and 3; otherwise the highlight alone could make them differ.
    q->setCurrentRow(5);
    EXPECT_NE(image(2, 0), image(3, 0)) << "a marked row looks like an unmarked one";

    // A title group doubles the title row and spans its adjacent columns.
    const int plain = grid->horizontalHeader()->height();
    grid->setTitleGroup("DATE_BEGIN", QString::fromUtf8("Период действия"));
    grid->setTitleGroup("DATE_END", QString::fromUtf8("Период действия"));
    QApplication::processEvents();
    EXPECT_EQ(grid->horizontalHeader()->height(), 2 * plain);
    // A span is given as its first and last column. The dates are columns 4 and 5, and either of
    // them gives the same pair, while a column without a group gives -1 twice.
    EXPECT_EQ(grid->groupSpan(4), std::make_pair(4, 5));
    EXPECT_EQ(grid->groupSpan(5), std::make_pair(4, 5));
    EXPECT_EQ(grid->groupSpan(3), std::make_pair(-1, -1));
    grid->setTitleGroup("AMOUNT", QString::fromUtf8("Период действия"));
    grid->setTitleGroup("CLIENT_NAME", QString::fromUtf8("Период действия"));
    // With the amount in column 3 hidden, columns 2, 4 and 5 still form one run, reported as 2 to
    // 5.
    grid->setColumnHidden(3, true);  // a hidden column neither joins nor splits a run
    EXPECT_EQ(grid->groupSpan(5), std::make_pair(2, 5));
    for (const char* field : {"DATE_BEGIN", "DATE_END", "AMOUNT", "CLIENT_NAME"}) {
        // An empty title takes the field out of its group. Once no field has a group, the title
        // row returns to its single height.
        grid->setTitleGroup(field, {});
    }
    QApplication::processEvents();
    EXPECT_EQ(grid->horizontalHeader()->height(), plain);
}

// The grid and its interface object may go before the binding: the shown button goes with
// the grid, and the binding touches neither afterwards.
TEST_F(GridObjects, TheGridMayGoBeforeItsBinding) {
    auto q = requests("oqGridGoes", "REQUEST_ID > 2");
    Wrapped wrapped(false, true, *q);
    wrapped.window.show();
    auto binding = std::make_unique<TDBGridOfQuery>(&wrapped.window, wrapped.obj.get());
    ASSERT_TRUE(binding->Button()->isVisible());
    // The interface object goes before its grid, while the binding was given pointers to both and
    // is still alive.
    wrapped.obj.reset();
    // Deleting the grid takes it out of the window's child list, so the window does not delete it
    // a second time. The button, as the grid's child, goes with it.
    delete wrapped.window.grid;
    EXPECT_EQ(binding->Button(), nullptr);
    // The query is still alive and raises its events, which now have to pass without a grid or a
    // button to update.
    q->close();
    q->open();
    binding.reset();
}

// Needs no database, so it does without the fixture. The grid has no query and is not placed in
// the window, since the constructor is expected to stop at its arguments.
TEST(GridBindingAsserts, OwnerAndGridAreRequired) {
    TDBGrid grid;
    TDBGridIntObj obj(&grid);
    QWidget window;
    // Each case leaves out one of the two arguments and gives a valid other one, so the text has
    // to name the one that is missing.
    for (const auto& [owner, g, text] :
         {std::tuple<QWidget*, IDBGrid*, QString>{
              nullptr, &obj, "constructor TDBGridOfQuery.Create: AOwner = nil"},
          {&window, nullptr, "constructor TDBGridOfQuery.Create: Grig = nil"}}) {
        try {
            TDBGridOfQuery binding(owner, g);
            ADD_FAILURE() << "no assertion";
        } catch (const comunits::EAssertionFailed& e) {
            EXPECT_EQ(e.message(), text);
        }
    }
}

}  // namespace
