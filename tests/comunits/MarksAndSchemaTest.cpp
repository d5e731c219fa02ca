// Selection marks on real query rows, their record on the server, the record counters, and
// putting the scheme into the data components.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "comunits/uAssert.h"
#include "comunits/uChkCount.h"
#include "comunits/uOraFunctions.h"
#include "comunits/uProcessObjects.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/StoredProc.h"
#include "platform/system/ProgramFolder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/WindowCase.h"

namespace {

using comunits::ModalResult;

class Marks : public kvrtest::WindowCase {
protected:
    void SetUp() override {
        WindowCase::SetUp();
        // Opened anew for each test, after the base class has done its own set-up.
        session = dbtest::operatorSession();
    }
    // One row with a mark column of each type, and the two things the server record needs.
    std::unique_ptr<db::Query> marksQuery(bool withServerRecord) {
        auto q = std::make_unique<db::Query>();
        // The server record is stored under this name, and recorded() searches for it.
        q->setName("oqMarks");
        q->setSession(session.get());
        // The rows are made of constants, so no table content matters. In the mark columns "-", 0
        // and false mean unmarked; the integer and the boolean start out marked.
        q->setSql(
            withServerRecord
                ? "select '-'::text as rcheck, 'row-1'::text as rowid_query &shema &GUID_SERVICE"
                : "select '-'::text as t, 0::float8 as f, 1::integer as i, true as b, "
                  "current_date as d");
        if (withServerRecord) {
            // Only their values matter here; inactive, they add nothing to the text.
            q->setMacro("shema", "vardomex5");
            q->setMacro("GUID_SERVICE", "test-guid");
            q->macroByName("shema").setActive(false);
            q->macroByName("GUID_SERVICE").setActive(false);
        }
        q->open();
        return q;
    }
    // Counts by the same guid and query name that marksQuery() sets. If one side is changed alone,
    // the count stays 0 and the checks for 0 prove nothing.
    static int recorded() {
        return dbtest::superExec(
                   "select count(*) from vardomex5.order_lines_report "
                   "where guid_service = 'test-guid' and query_name = 'oqMarks'")
            .toInt();
    }

    // As a fixture member it outlives the queries, which are local to the test bodies and hold a
    // plain pointer to it.
    std::unique_ptr<db::Session> session;
};

TEST_F(Marks, ReadAndWriteByTheColumnType) {
    auto q = marksQuery(false);
    // Columns are asked for in upper case although the SQL names them in lower case, so the lookup
    // must ignore case.
    const auto field = [&](const char* name) { return &q->fieldByName(name); };
    EXPECT_FALSE(comunits::GetCheckFldValue(field("T")));
    EXPECT_FALSE(comunits::GetCheckFldValue(field("F")));
    EXPECT_TRUE(comunits::GetCheckFldValue(field("I")));
    EXPECT_TRUE(comunits::GetCheckFldValue(field("B")));
    EXPECT_FALSE(comunits::GetCheckFldValue(field("D")));  // another type: never marked

    // A mark is written in the column's own type: "+" or "-" as text, 1 or 0 as a number, true or
    // false as a boolean.
    comunits::SetCheckFldValue(field("T"), true);
    EXPECT_EQ(field("T")->asString(), "+");
    comunits::SetCheckFldValue(field("F"), true);
    EXPECT_EQ(field("F")->asFloat(), 1.0);
    comunits::SetCheckFldValue(field("B"), false);
    EXPECT_FALSE(field("B")->value().toBool());
    comunits::SetCheckFldValue(field("I"), false);
    EXPECT_EQ(field("I")->asInteger(), 0);
    EXPECT_EQ(q->state(), db::Query::State::Browse);  // each change posted

    // A row already being edited gets the value without a post.
    q->edit();
    comunits::SetCheckFldValue(field("T"), false);
    // The caller who began the edit also has to post it; the mark change leaves the row open.
    EXPECT_EQ(q->state(), db::Query::State::Edit);
    q->post();
    EXPECT_EQ(field("T")->asString(), "-");

    // A missing field is an error and is not read as unmarked.
    EXPECT_THROW(comunits::GetCheckFldValue(nullptr), comunits::EAssertionFailed);
}

TEST_F(Marks, ChangesAreRecordedOnTheServerUnlessSwitchedOff) {
    auto q = marksQuery(true);
    db::Field* mark = &q->fieldByName("RCHECK");
    comunits::SetCheckFldValue(mark, true);
    EXPECT_EQ(recorded(), 1);
    // Already marked: nothing sent. The package now points at a scheme that does not
    // exist, so a call would fail and show a box nobody scripted.
    q->macroByName("shema").setValue("no_such_scheme");
    comunits::SetCheckFldValue(mark, true);
    EXPECT_EQ(recorded(), 1);
    EXPECT_TRUE(dialogs->messages().isEmpty());
    // The answer has to be queued beforehand, because the box opens and is answered inside the
    // next call.
    dialogs->answerMessage(ModalResult::OK);  // a change is sent, and fails there
    comunits::SetCheckFldValue(mark, false);
    EXPECT_EQ(dialogs->messages().size(), 1);
    // The failed call could not remove the server row. With the real scheme back, marking and
    // unmarking again brings the count to 0, so nothing of the earlier mark is left behind.
    q->macroByName("shema").setValue("vardomex5");
    comunits::SetCheckFldValue(mark, true);
    comunits::SetCheckFldValue(mark, false);
    EXPECT_EQ(recorded(), 0);

    // The setting takes effect on the next change, with the same query still open: the row is
    // marked and the server count stays 0.
    folder.write("Settings.ini", "[COM_SETTINGS]\r\nStoreSelect=0\r\n");
    comunits::SetCheckFldValue(mark, true);
    EXPECT_EQ(mark->asString(), "+");
    EXPECT_EQ(recorded(), 0);
}

TEST_F(Marks, AServerFailureIsShownAndTheMarkStays) {
    auto q = marksQuery(true);
    q->close();
    // The macro is inactive, so the wrong scheme does not get into the query's text and the query
    // still opens. Only the call that records the mark fails.
    q->setMacro("shema", "no_such_scheme");
    q->macroByName("shema").setActive(false);
    q->open();
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.title, "Error");
        // Only the start and the end of the text are compared, since the database's own message
        // stands between them. The end names the setting that controls the recording.
        EXPECT_TRUE(
            box.text.startsWith("uComFunctions.Set_ORDER_LINES_REPORT: Error execution "
                                "TEMP_SELECT_PACK.INS_ORDER_LINES_REPORT:\n"));
        EXPECT_TRUE(box.text.endsWith("\n\"Settings.ini\": [COM_SETTINGS] StoreSelect=1"));
        return ModalResult::OK;
    });
    comunits::SetCheckFldValue(&q->fieldByName("RCHECK"), true);
    // The failure does not undo the mark in the row.
    EXPECT_EQ(q->fieldByName("RCHECK").asString(), "+");
}

TEST_F(Marks, CountersFollowTheActiveDataSet) {
    EXPECT_THROW(comunits::TChkStateList(nullptr), comunits::EAssertionFailed);
    // The callback is required, as the line above shows, but it may return no widget. The test
    // then follows the list through its update event alone.
    comunits::TChkStateList list([](db::Query&) -> QWidget* { return nullptr; });
    EXPECT_EQ(list.OneSetFormat(), " Считано из БД %d записей");
    EXPECT_EQ(list.TwoSetFormat(), " Считано из БД %d (%d) записей");
    auto first = marksQuery(false);
    auto second = marksQuery(false);
    int previousOpens = 0;
    // Set before the query is added, so the list has to keep this handler and call it besides its
    // own.
    first->setAfterOpen([&](db::Query&) { ++previousOpens; });
    list.Add(*first);
    list.Add(*second);
    QList<db::Query*> updates;
    list.SetUpdateEvent([&](db::Query& q, int) { updates << &q; });
    first->close();
    first->open();
    second->close();              // not the active one
    EXPECT_EQ(previousOpens, 1);  // the data set's own handler still runs
    ASSERT_FALSE(updates.isEmpty());
    // Equal numbers mean that every update so far came from the first query. It is the active one
    // without a call to Activate, having been added first.
    EXPECT_EQ(updates.count(first.get()), updates.size()) << "an inactive data set updated";
    list.Activate(*second);
    second->open();
    EXPECT_EQ(updates.last(), second.get());
}

TEST_F(Marks, CountersOfListsGoneInAnyOrderLeaveTheDataSetWorking) {
    auto q = marksQuery(false);
    int opens = 0;
    q->setAfterOpen([&](db::Query&) { ++opens; });
    auto first =
        std::make_unique<comunits::TChkStateList>([](db::Query&) -> QWidget* { return nullptr; });
    auto second =
        std::make_unique<comunits::TChkStateList>([](db::Query&) -> QWidget* { return nullptr; });
    // Both lists attach to the same query, which already has a handler. Once the first list is
    // gone, opening the query must still reach the second list and must not call into the
    // destroyed one.
    first->Add(*q);
    second->Add(*q);
    int secondUpdates = 0;
    second->SetUpdateEvent([&](db::Query&, int) { ++secondUpdates; });
    first.reset();  // the list that hooked first goes first
    q->close();
    q->open();
    EXPECT_GT(secondUpdates, 0);
    second.reset();
    q->close();
    q->open();  // no list left: only the data set's own handler runs
    // The query was first opened in marksQuery(), before the handler was set, so only the two
    // later openings count.
    EXPECT_EQ(opens, 2);
}

class Schema : public Marks {};

TEST_F(Schema, SchemeGoesIntoQueriesPackagesAndProcedures) {
    QObject owner;
    // Created as a child of owner, which is how fSetShema reaches the component; owner also
    // deletes it at the end.
    auto* query = new db::Query(&owner);
    query->setName("oqA");
    query->setSql("select * from &shema.v_kvr_clients");
    auto* pinned = new db::Query(&owner);
    pinned->setName("oqPinned");
    pinned->setSql("select * from &SHEMA.v_kvr_clients");
    pinned->setMacro("SHEMA", "old");
    // A tag of 1 keeps the query out of the substitution, so its macro still reads "old"
    // afterwards.
    pinned->setTag(1);
    auto* package = new db::Package(&owner);
    package->setName("opPack");
    package->setQualifiedName("OLD.KVR_EXPORT_OUT_PACK");
    auto* proc = new db::StoredProc(&owner);
    proc->setName("ospGet");
    proc->setQualifiedName("OLD.KVR_EXPORT_OUT_PACK.GET_KVR_PARAM");
    proc->addParam("P_PARAM");
    // Set before the scheme changes, to show that a new qualified name does not cost the procedure
    // its parameter values.
    proc->setParam("P_PARAM", "KEEP");

    comunits::fSetShema(owner, "VARDOMEX6");
    EXPECT_EQ(query->macroByName("Shema").value(), "VARDOMEX6");
    EXPECT_EQ(pinned->macroByName("shema").value(), "old");
    EXPECT_EQ(package->qualifiedName(), "VARDOMEX6.KVR_EXPORT_OUT_PACK");
    // Only the part before the first dot is replaced; package and procedure names stay.
    EXPECT_EQ(proc->qualifiedName(), "VARDOMEX6.KVR_EXPORT_OUT_PACK.GET_KVR_PARAM");
    EXPECT_EQ(proc->paramValue("P_PARAM").toString(), "KEEP");

    comunits::SetComponentsSession(owner, session.get());
    EXPECT_EQ(query->session(), session.get());
    EXPECT_EQ(proc->session(), session.get());
}

TEST_F(Schema, FailuresOfTheSubstitution) {
    QObject owner;
    // The order of creation matters, since a QObject keeps its children in that order. A query
    // without the macro is reported in a box and the work goes on; the package without a dot
    // throws, so the last query is not reached.
    auto* noMacro = new db::Query(&owner);
    noMacro->setName("oqNoMacro");
    noMacro->setSql("select 1");
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_TRUE(box.text.startsWith("Component: oqNoMacro:\n"));
        EXPECT_EQ(box.title, "Ошибка");
        return ModalResult::OK;
    });
    auto* bare = new db::Package(&owner);
    bare->setName("opBare");
    bare->setPackageName("KVR_EXPORT_OUT_PACK");
    auto* after = new db::Query(&owner);
    after->setSql("select * from &shema.x");
    try {
        comunits::fSetShema(owner, "S");
        ADD_FAILURE() << "no error";
    } catch (const comunits::TAppError& e) {
        // The component's name is put in front of the message from fSetShemaName, so the text
        // tells which component stopped the work.
        EXPECT_EQ(e.message(),
                  "opBare: uOraFunctions.fSetShemaName: Symbol \".\" is not found in "
                  "\"KVR_EXPORT_OUT_PACK\"");
    }
    EXPECT_EQ(after->macroByName("shema").value(), "");  // the rest is not processed

    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.text, "uOraFunctions.fSetShema: \nSchema is not define");
        return ModalResult::OK;
    });
    // An empty scheme gives a box and no exception. The owner still holds the package that threw
    // before, so the check must come before any component is touched.
    comunits::fSetShema(owner, "");
}

}  // namespace
