// The list window base: field tags for the grid tools, the tools on the focused grid with
// the remembered find field, and the errors of a missing or incomplete tools library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "app/UClientQueries.h"
#include "app/UDataModule.h"
#include "clients/uMainKVR.h"
#include "comunits/uAppError.h"
#include "comunits/uAssert.h"
#include "comunits/uDudEravLibInt.h"
#include "comunits/uProcessObjects.h"
#include "comunits/widgets/TDBGrid.h"
#include "db/Field.h"
#include "db/Query.h"
#include "lang/StringTable.h"
#include "platform/system/ProgramFolder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/UserInput.h"
#include "support/WindowCase.h"

namespace {

// Shows each given query in its own TDBGrid, in the same order, so grids[i] belongs to queries[i].
// The window keeps plain pointers and does not own the queries; the tests declare them before the
// window, so that the window is destroyed first.
class ListWindow final : public clients::TfmMainKVR {
public:
    explicit ListWindow(QList<db::Query*> queries) {
        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        setCentralWidget(central);
        for (db::Query* q : queries) {
            auto* grid = new comunits::TDBGrid(central);
            grid->setQuery(q);
            grid->setToolTip(q->name());
            layout->addWidget(grid);
            grids << grid;
        }
        FormCreate();
    }
    // The test sets this to say which grid the tools work on, since CurrentGrid() returns it
    // without asking Qt for the keyboard focus. Null stands for no grid in focus.
    comunits::TDBGrid* focused = nullptr;
    QList<comunits::TDBGrid*> grids;

protected:
    comunits::TDBGrid* CurrentGrid() const override { return focused; }
    int LanguageId() const override { return 25; }
};

class ListBase : public kvrtest::WindowCase {
protected:
    void SetUp() override {
        WindowCase::SetUp();
        session = dbtest::operatorSession();
    }
    // Opens a small client query whose fields cover the cases of PrepareFieldTags: RCHECK and
    // CLIENT_NAME are visible, DESCR is hidden with a Russian label, KVR_STATE is hidden with a
    // Latin one, and CLIENT_ID has a blank label. The name tells the data sets apart, which the
    // find test relies on.
    std::unique_ptr<db::Query> clients(const char* name) {
        auto q = std::make_unique<db::Query>();
        q->setName(name);
        q->setSession(session.get());
        q->setSql(
            "select 0 as rcheck, id as client_id, name as client_name, note as descr, "
            "kvr_state from vardomex5.v_kvr_clients order by id limit 20");
        q->declareField("DESCR").setVisible(false);
        q->declareField("KVR_STATE").setVisible(false);
        q->open();
        q->fieldByName("DESCR").setDisplayLabel("Описание");
        q->fieldByName("KVR_STATE").setDisplayLabel("KVR_STATE");
        q->fieldByName("CLIENT_ID").setDisplayLabel(" ");
        return q;
    }

    std::unique_ptr<db::Session> session;
};

TEST_F(ListBase, FieldTagsAdmitWhatTheToolsMayUse) {
    auto q = clients("oqTags");
    q->fieldByName("CLIENT_NAME").setTag(7);
    clients::TfmMainKVR::PrepareFieldTags(*q);
    EXPECT_EQ(q->fieldByName("RCHECK").tag(), 252);
    EXPECT_EQ(q->fieldByName("CLIENT_NAME").tag(), 7);  // a tag once given stays
    EXPECT_EQ(q->fieldByName("DESCR").tag(), 255);      // hidden, but its label is Russian
    EXPECT_EQ(q->fieldByName("KVR_STATE").tag(), 0);    // hidden with a Latin label
    EXPECT_EQ(q->fieldByName("CLIENT_ID").tag(), 0);    // blank label
    // With a Latin label the hidden field now looks like KVR_STATE, which got 0. The second pass
    // still leaves 255, because the first pass already gave the field a tag.
    q->fieldByName("DESCR").setDisplayLabel("DESCR");
    clients::TfmMainKVR::PrepareFieldTags(*q);
    EXPECT_EQ(q->fieldByName("DESCR").tag(), 255);
}

TEST_F(ListBase, FindStartsOnTheFieldSearchedLastTimeOfItsOwnDataSet) {
    auto first = clients("oqFirst");
    auto second = clients("oqSecond");
    ListWindow window({first.get(), second.get()});
    // Queues the answers for one search: check sees the field the dialog starts on, then the given
    // field is chosen and a text is searched that no row holds. Call it before acFind is
    // triggered, as the dialog is answered from inside that call. The lambda copies its captures
    // because it runs after findIn has returned.
    const auto findIn = [this](const char* fieldLabel, std::function<void(int start)> check) {
        dialogs->answerExec([=](QDialog& dialog) {
            auto* field = dialog.findChild<QComboBox*>("cbField");
            // EXPECT with an if, because the ASSERT macros return without a value and cannot stand
            // in a lambda that returns int.
            EXPECT_NE(field, nullptr);
            if (field) {
                check(field->currentIndex());
                field->setCurrentIndex(field->findText(fieldLabel));
                dialog.findChild<QLineEdit*>("edText")->setText("no such text anywhere");
                dialog.findChild<QPushButton*>("btnNext")->click();
            }
            return int(QDialog::Rejected);
        });
        dialogs->answerMessage(comunits::ModalResult::OK);  // nothing found
    };
    window.focused = window.grids[0];
    // The first search just leaves its field behind to be remembered; where it started is not
    // checked.
    findIn("Описание", [](int) {});
    ASSERT_TRUE(kvrtest::trigger(window, "acFind"));
    int remembered = -1;
    findIn("Описание", [&](int start) { remembered = start; });
    ASSERT_TRUE(kvrtest::trigger(window, "acFind"));
    window.focused = window.grids[1];
    int other = -1;
    findIn("Описание", [&](int start) { other = start; });
    ASSERT_TRUE(kvrtest::trigger(window, "acFind"));
    // Both queries have the same fields in the same order, so equal indexes would mean the same
    // field. The second grid has had no search yet and must start on its own default.
    EXPECT_NE(remembered, other) << "the second data set started on the first one's field";

    // Not a grid in focus: nothing happens.
    window.focused = nullptr;
    // No answer is queued for these two triggers, since neither tool may open a dialog without a
    // grid.
    ASSERT_TRUE(kvrtest::trigger(window, "acFind"));
    ASSERT_TRUE(kvrtest::trigger(window, "acSort"));
}

TEST_F(ListBase, WheelMovesOneRecord) {
    auto q = clients("oqWheel");
    ListWindow window({q.get()});
    comunits::TDBGrid* grid = window.grids[0];
    // Sends one wheel notch: Qt counts in eighths of a degree, and 120 is a usual step. The event
    // goes to the viewport, where a scroll area gets its mouse input, and sendEvent returns after
    // it was handled, so the row can be checked at once.
    const auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(5, 5), grid->mapToGlobal(QPoint(5, 5)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
    };
    q->first();
    turn(-120);  // towards the user: next
    EXPECT_EQ(q->currentRow(), 1);
    turn(120);
    EXPECT_EQ(q->currentRow(), 0);
    q->last();
    turn(-120);
    EXPECT_EQ(q->currentRow(), q->recordCount() - 1);  // stays on the last record
}

TEST_F(ListBase, SortAndFilterReachTheQueryThroughTheirChecks) {
    auto q = std::make_unique<db::Query>();
    q->setName("oqSorted");
    q->setSession(session.get());
    q->setSql(
        "select id as client_id, name as client_name from vardomex5.v_kvr_clients &ORDER &FIELD");
    // With both macros filled in, the text ends in "ORDER BY client_id". setOrder later replaces
    // the value of FIELD and leaves ORDER as it is.
    q->setMacro("ORDER", "ORDER BY");
    q->setMacro("FIELD", "client_id");
    q->open();
    comunits::TQueryDataSet data(*q, "client_id");
    EXPECT_EQ(data.setOrder("CLIENT_NAME DESC"), "");
    EXPECT_EQ(q->macroByName("FIELD").value(), "CLIENT_NAME DESC");
    // Column 1 is CLIENT_NAME, so in descending order the first row's name is not below the
    // second's.
    EXPECT_GE(q->value(0, 1).toString(), q->value(1, 1).toString());
    // A refused order comes back as a non-empty error text. The query must then be open again with
    // the order it had before.
    EXPECT_FALSE(data.setOrder("client_name; drop table x").isEmpty());
    EXPECT_EQ(q->macroByName("FIELD").value(), "CLIENT_NAME DESC");  // the old order is back
    EXPECT_TRUE(q->isActive());

    EXPECT_EQ(data.setFilter("CLIENT_ID <= 3 AND CLIENT_NAME IS NOT NULL"), "");
    EXPECT_EQ(q->recordCount(), 3);
    // Refused in turn: a second statement, a comment, an unknown field, a subselect and a
    // bracketed name. The count stays 3 because the last accepted filter is still in force.
    for (const char* bad : {"CLIENT_ID = 1; drop table x", "CLIENT_ID = 1 -- x",
                            "NO_SUCH_FIELD = 1", "CLIENT_ID = (select 1)", "[CLIENT_ID] = 1"}) {
        EXPECT_FALSE(data.setFilter(bad).isEmpty()) << bad;
        EXPECT_EQ(q->recordCount(), 3) << bad;
    }
    // The doubled quote stands for one quote inside the text and does not end it, so the filter is
    // accepted.
    EXPECT_EQ(data.setFilter("CLIENT_NAME = 'O''Brien'"), "");
    EXPECT_EQ(data.setFilter(""), "");
    EXPECT_GT(q->recordCount(), 3);
}

// On a server whose default lets a backslash escape a quote, quoted texts still end where
// the console's checks and quoting say they end.
TEST_F(ListBase, QuotedTextsHoldWhenTheServerLetsABackslashEscapeAQuote) {
    // Takes the place of the session from SetUp, so the query made next already runs under the
    // other quoting rule.
    session = dbtest::backslashEscapingSession("kvr_t_escapes_gui");
    auto q = clients("oqEscapes");
    comunits::TQueryDataSet data(*q, "client_id");
    // Read with escapes, the first text would run on to the third quote, and "OR (1=1)"
    // would select every row.
    EXPECT_EQ(data.setFilter("CLIENT_NAME = 'x\\' AND CLIENT_NAME = ') OR (1=1) --'"), "");
    EXPECT_TRUE(q->isActive());
    // Read as intended there are two texts, one ending in the backslash and one holding ") OR
    // (1=1) --". No name can equal both, so no row is left.
    EXPECT_EQ(q->recordCount(), 0);

    // A translated name ending in a backslash.
    const QString firm = lang::rstrQFirm;
    lang::rstrQFirm = QString::fromUtf8("Фирма\\");
    db::Query list;
    list.setName("oqBackslashNames");
    list.setSession(session.get());
    app::SetupClientQuery(list, {app::ClientRowSet::NoLnr, false});
    app::SetClientQueryTexts(list, {app::ClientRowSet::NoLnr, false});
    // The translated name is already in the query's texts, so the shared string is put back here,
    // before an ASSERT below could leave the test early.
    lang::rstrQFirm = firm;
    list.setMacro("shema", "vardomex5");
    list.open();
    ASSERT_TRUE(list.locate(QStringList{"CLIENT_WHO"}, QVariantList{1}));
    EXPECT_EQ(list.value("CLIENT_WHO_STR").toString(), QString::fromUtf8("Фирма\\"));
    list.close();
    // Both queries are closed before the session they use is dropped, and the role made for this
    // test goes last.
    q->close();
    session.reset();
    dbtest::superExec("DROP ROLE kvr_t_escapes_gui");
}

TEST(GridToolsLibrary, MissingFileOrEntryPointIsReported) {
    kvrtest::TestFolder folder;
    comunits::TDudEravLib& library = comunits::TDudEravLib::Instance();
    library.SetFolder(folder.qpath());
    db::Query query;
    // The query has no session and is not open: both errors come up while the library is being
    // loaded, before the data set matters.
    comunits::TQueryDataSet data(query, {});
    try {
        // The library is loaded by this call, so the error is thrown here and not by SetFolder.
        // Without an exception ADD_FAILURE fails the test.
        library.SortDBGrid(data, "x", 25);
        ADD_FAILURE() << "no error";
    } catch (const comunits::TAppError& e) {
        EXPECT_EQ(e.message(),
                  QString("uDudEravLibInt.LoadLib: \"%1/libDudEravLibs.so\" library is not found")
                      .arg(folder.qpath()));
    }
    // A real shared library under the expected file name: it loads, but the sort entry point is
    // not in it, which leads to the second error.
    folder.copyFromBin("libDKLRes.so");
    std::filesystem::rename(folder.file("libDKLRes.so"), folder.file("libDudEravLibs.so"));
    library.SetFolder(folder.qpath());
    try {
        library.SortDBGrid(data, "x", 25);
        ADD_FAILURE() << "no error";
    } catch (const comunits::EAssertionFailed& e) {
        EXPECT_EQ(e.message(),
                  "uDudEravLibInt: \"_SortDBGridBIni\" procedure not found in DudEravLibs.dll");
    }
    // The library object is shared by the whole test program, so this test's folder must not stay
    // set for the tests after it.
    library.SetFolder({});
}

}  // namespace
