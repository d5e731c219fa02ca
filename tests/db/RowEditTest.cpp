// Local rows against the real server when an edit takes a row out of the filter, rows
// re-read by key, and the end of a transaction the server rolled back.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Session.h"
#include "lang/StringTable.h"

namespace {

class RowEdit : public ::testing::Test {
protected:
    void SetUp() override { session = dbtest::operatorSession(); }
    std::unique_ptr<db::Query> query(const QString& sql) {
        auto q = std::make_unique<db::Query>();
        q->setObjectName("oqRows");
        q->setSession(session.get());
        q->setSql(sql);
        q->open();
        return q;
    }
    std::unique_ptr<db::Session> session;
};

TEST_F(RowEdit, MovingOffAnEditedRowThatLeftTheFilterSkipsNothing) {
    auto q = query("select x from generate_series(1, 5) x");
    q->setFilter("X < 100");
    q->setFiltered(true);
    const auto editTo = [&](int row, int value) {
        q->setCurrentRow(row);
        q->edit();
        q->fieldByName("X").setValue(value);
    };
    editTo(1, 200);  // x = 2 leaves the rows shown
    q->next();
    EXPECT_EQ(q->value("X").toInt(), 3);
    editTo(1, 300);  // now x = 3
    q->prior();
    EXPECT_EQ(q->value("X").toInt(), 1);
    editTo(0, 400);
    q->setRecNo(2);  // the second row as counted with x = 1 still there: the row of 4
    EXPECT_EQ(q->value("X").toInt(), 4);
    editTo(0, 500);  // x = 4
    EXPECT_TRUE(q->locate("X", 5));
    editTo(0, 600);  // the last one
    q->next();
    EXPECT_TRUE(q->isEmpty());
    EXPECT_EQ(q->currentRow(), -1);
    EXPECT_TRUE(q->eof());
    EXPECT_TRUE(q->bof());
}

TEST_F(RowEdit, ReReadRowsKeepColumnsOfOneNameAndRowsWithAnEmptyKey) {
    auto q = query("select k, k * 10 as v, k * 100 as v from (values (1), (2), (null)) t(k)");
    q->setKeyFields("K");
    q->setCurrentRow(0);
    q->edit();
    q->fieldByName("V").setValue(-1);
    q->fieldByName("V_1").setValue(-1);
    q->post();
    q->refreshRecord();
    EXPECT_EQ(q->value("V").toInt(), 10);
    EXPECT_EQ(q->value("V_1").toInt(), 100);

    ASSERT_TRUE(q->locate("V", QVariant()));  // the row whose key is empty
    q->refreshRecord();
    EXPECT_EQ(q->recordCount(), 3);
}

TEST_F(RowEdit, CommitOfATransactionTheServerRolledBackSaysSo) {
    db::Query create;
    create.setSession(session.get());
    create.setSql("create temporary table kvr_rowedit (n integer)");
    create.execute();
    session->startTransaction();
    db::Query insert;
    insert.setSession(session.get());
    insert.setSql("insert into kvr_rowedit values (1)");
    insert.execute();
    db::Query broken;
    broken.setSession(session.get());
    broken.setSql("select 1 / 0");
    EXPECT_THROW(broken.open(), db::Error);
    try {
        session->commit();
        ADD_FAILURE() << "the commit of a failed transaction reported success";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), lang::rstrSesRolledBack);
    }
    EXPECT_FALSE(session->inTransaction());
    auto count = query("select count(*) as n from kvr_rowedit");
    EXPECT_EQ(count->value("N").toInt(), 0);
}

TEST_F(RowEdit, AFailingCloseHandlerLeavesNoSessionHalfClosed) {
    auto failing = query("select 1 as n");
    auto other = query("select 2 as n");
    failing->setAfterClose([](db::Query&) { throw db::Error(0, "handler failed"); });
    EXPECT_THROW(session->disconnect(), db::Error);
    EXPECT_FALSE(session->connected());
    EXPECT_FALSE(other->isActive());
}

TEST(ServerName, SemicolonIsRefused) {
    db::Session session;
    session.setServer(dbtest::serverName() + ";x");
    session.setUserName("kvr_user");
    try {
        session.connect();
        ADD_FAILURE() << "connected to a name with a semicolon";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("\";\"")) << e.message().toStdString();
    }
}

}  // namespace
