// Queries against the real server: macros and parameters, local rows, local changes that
// never reach the server, the local filter, re-reading one row, and the grid model.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSqlQuery>

#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "db/Abort.h"
#include "db/Error.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/QueryModel.h"
#include "db/Session.h"

using db::Query;

namespace {

// The client list as the main window reads it: both data sources, names from macros.
const char* kClientSql =
    "select rcheck, client_id, client_who,\n"
    "       case client_who when 1 then &Firm when 2 then &Men end as client_who_str,\n"
    "       client_lnr, case client_lnr when 0 then &OC when 1 then &LNR end as client_lnr_str,\n"
    "       client_name, e_mail,\n"
    "       case kvr_state when 0 then &NoWeb when 1 then &GoToWeb else '' end as kvr_state,\n"
    "       kvr_state as kvr_state_id, dogovor, descr, udalena, export_to_kvr\n"
    "  from (select 0 as rcheck, id as client_id, case when who = 0 then 2 else 1 end as "
    "client_who,\n"
    "               0 as client_lnr, name as client_name, e_mail, kvr_state, dogovor, note as "
    "descr,\n"
    "               case when in_work = 1 then 0 else 1 end as udalena,\n"
    "               coalesce(export_to_kvr, 0) as export_to_kvr\n"
    "          from &shema.v_kvr_clients\n"
    "        union all\n"
    "        select 0, client_id, round(client_who) - 1, 1, client_name, e_mail, kvr_state, "
    "dogovor,\n"
    "               descr, udalena, coalesce(export_to_kvr, 0)\n"
    "          from &shema.v_kvr_lnr_clients) c\n"
    "&ORDER &FIELD";

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override { session_ = dbtest::operatorSession(); }

    // A client query of a scheme, set up as the data module does it.
    std::unique_ptr<Query> clients(const QString& scheme = dbtest::scheme()) {
        auto q = std::make_unique<Query>();
        q->setObjectName("oqIsLNR");
        q->setSession(session_.get());
        q->setSql(kClientSql);
        q->setMacro("shema", scheme);
        q->setMacro("Firm", "'Фирма'");
        q->setMacro("Men", "'ЧЛ'");
        q->setMacro("OC", "'ОЦ'");
        q->setMacro("LNR", "'ЛНР'");
        q->setMacro("NoWeb", "'not in the Web'");
        q->setMacro("GoToWeb", "'sent to the Web, isn''t it'");
        q->setMacro("ORDER", "ORDER BY");
        q->setMacro("FIELD", "client_lnr, client_id");
        return q;
    }

    int serverCount(const QString& sql) {
        Query q;
        q.setSession(session_.get());
        q.setSql(sql);
        if (q.findMacro("shema")) {
            q.setMacro("shema", dbtest::scheme());
        }
        q.open();
        return q.field(0).asInteger();
    }

    int markRows(Query& q, const QList<int>& rows) {
        for (const int row : rows) {
            q.setRecNo(row + 1);
            q.edit();
            q.fieldByName("RCHECK").setValue(1);
            q.post();
        }
        return static_cast<int>(rows.size());
    }

    std::unique_ptr<db::Session> session_;
};

TEST_F(QueryTest, FetchesEveryRowWithMacrosExpanded) {
    auto q = clients();
    q->open();
    const int expected = serverCount(
        "select (select count(*) from &shema.v_kvr_clients) + "
        "(select count(*) from &shema.v_kvr_lnr_clients)");
    ASSERT_GT(expected, 0);
    EXPECT_EQ(q->recordCount(), expected);
    // Field names read as an Oracle server reports them.
    EXPECT_EQ(q->fieldNames().mid(0, 4),
              QStringList({"RCHECK", "CLIENT_ID", "CLIENT_WHO", "CLIENT_WHO_STR"}));
    EXPECT_EQ(q->fieldByName("client_name").dataType(), db::FieldType::String);
    EXPECT_EQ(q->fieldByName("CLIENT_NAME").size(), 40);

    // Order by the FIELD macro: OC (0) before LNR (1), numbers ascending.
    q->first();
    EXPECT_EQ(q->value("CLIENT_LNR").toInt(), 0);
    EXPECT_EQ(q->value("CLIENT_ID").toInt(), 1);
    q->last();
    EXPECT_EQ(q->value("CLIENT_LNR").toInt(), 1);
    // Names from the macros, apostrophes and Cyrillic intact.
    QSet<QString> types;
    QSet<QString> states;
    for (int r = 0; r < q->recordCount(); ++r) {
        types.insert(q->value(r, q->fieldIndex("CLIENT_WHO_STR")).toString());
        states.insert(q->value(r, q->fieldIndex("KVR_STATE")).toString());
    }
    EXPECT_TRUE(types.contains("Фирма") && types.contains("ЧЛ"));
    EXPECT_TRUE(states.contains("sent to the Web, isn't it"));

    // Another order, then none at all.
    q->close();
    q->setMacro("FIELD", "client_name DESC");
    q->open();
    q->first();
    const QString firstName = q->value("CLIENT_NAME").toString();
    q->last();
    EXPECT_GE(firstName, q->value("CLIENT_NAME").toString());
    q->close();
    q->macroByName("ORDER").setActive(false);
    q->macroByName("FIELD").setActive(false);
    q->open();
    EXPECT_EQ(q->recordCount(), expected);
}

TEST_F(QueryTest, RefusesIdentifierMacrosThatAreNoIdentifiers) {
    auto q = clients();
    struct Case {
        const char* macro;
        const char* value;
    };
    for (const Case& c :
         {Case{"FIELD", "client_id; drop table x"}, Case{"FIELD", "client_id desc --"},
          Case{"shema", "vardomex5.v_kvr_clients; --"}, Case{"shema", ""}}) {
        q->setMacro("shema", dbtest::scheme());
        q->setMacro("FIELD", "client_id");
        q->setMacro(c.macro, c.value);
        try {
            q->open();
            ADD_FAILURE() << c.value << ": opened";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.nativeCode().isEmpty()) << "the server never saw it";
            EXPECT_TRUE(e.message().contains(c.macro)) << e.message().toStdString();
        }
        EXPECT_FALSE(q->isActive());
    }
    EXPECT_THROW(q->setMacro("NoSuchMacro", "x"), db::Error);
    EXPECT_TRUE(session_->connected());
}

TEST_F(QueryTest, BindsParametersByNameAndNeverSplicesThem) {
    Query q;
    q.setSession(session_.get());
    q.setSql(
        "select dr_request_id, date_of, '10:30' as t, 2::int as two\n"
        "  from &shema.V_KVR_OC_DR_REQUEST -- :notAParameter\n"
        " where date_of > :pBeginDate and date_of <= :pEndDate\n"
        "   and client_name is distinct from :pName");
    EXPECT_EQ(q.params().count(), 3);
    q.setMacro("shema", dbtest::scheme());
    const QDateTime end = QDate::currentDate().addDays(1).startOfDay().addSecs(-1);
    const QDateTime begin = QDate::currentDate().addDays(-30).startOfDay();
    q.setParam("pBeginDate", begin);
    q.setParam("pEndDate", end);
    q.setParam("pName", "x'); drop table y; --");
    q.open();
    const int expected = serverCount(
        QStringLiteral("select count(*) from &shema.v_kvr_oc_dr_request where date_of > '%1' and "
                       "date_of <= '%2'")
            .arg(begin.toString("yyyy-MM-dd HH:mm:ss"), end.toString("yyyy-MM-dd HH:mm:ss")));
    EXPECT_GT(expected, 0);
    EXPECT_EQ(q.recordCount(), expected);
    q.first();
    EXPECT_EQ(q.value("T").toString(), "10:30");
    EXPECT_EQ(q.value("TWO").toInt(), 2);
    EXPECT_GT(q.value("DATE_OF").toDateTime(), begin);
}

TEST_F(QueryTest, LocalChangesNeverReachTheServer) {
    auto q = clients();
    q->open();
    EXPECT_THROW(q->fieldByName("RCHECK").setValue(1), db::Error) << "edit first";
    markRows(*q, {0, 5, 7});
    q->setRecNo(6);
    EXPECT_EQ(q->value("RCHECK").toInt(), 1);
    q->edit();
    q->fieldByName("KVR_STATE").setValue("edited locally");
    q->cancel();
    EXPECT_NE(q->value("KVR_STATE").toString(), "edited locally");

    q->setFilter("RCHECK = 1");
    q->setFiltered(true);
    EXPECT_EQ(q->recordCount(), 3);
    q->refresh();  // the server's rows again: every mark is gone
    EXPECT_EQ(q->recordCount(), 0);
    q->setFiltered(false);
    EXPECT_EQ(q->totalRecordCount(), q->recordCount());
}

TEST_F(QueryTest, FiltersLocalRows) {
    auto q = clients();
    q->open();
    const int all = q->recordCount();
    int firmsOc = 0;
    for (int r = 0; r < all; ++r) {
        firmsOc += q->value(r, q->fieldIndex("CLIENT_WHO")).toInt() == 1 &&
                   q->value(r, q->fieldIndex("CLIENT_LNR")).toInt() == 0;
    }
    q->setFilter("CLIENT_WHO = 1 AND CLIENT_LNR = 0");
    EXPECT_EQ(q->recordCount(), all) << "not filtering yet";
    q->setFiltered(true);
    EXPECT_EQ(q->recordCount(), firmsOc);
    EXPECT_EQ(q->recNo(), 1);
    q->setFilter("udalena = 1");  // the filter knows columns in any case
    for (int r = 0; r < q->recordCount(); ++r) {
        EXPECT_EQ(q->value(r, q->fieldIndex("UDALENA")).toInt(), 1);
    }
    q->setFilter("1=0");
    EXPECT_TRUE(q->isEmpty());
    EXPECT_TRUE(q->eof());

    // A bad filter leaves the previous one in force.
    EXPECT_THROW(q->setFilter("CLIENT_WHO = "), db::Error);
    EXPECT_THROW(q->setFilter("NO_SUCH_FIELD = 1"), db::Error);
    EXPECT_EQ(q->filter(), "1=0");
    EXPECT_TRUE(q->isEmpty());

    // A marked row under "RCHECK = 0" leaves the shown rows when posted.
    q->setFilter("RCHECK = 0");
    EXPECT_EQ(q->recordCount(), all);
    q->setRecNo(3);
    const int id = q->value("CLIENT_ID").toInt();
    markRows(*q, {2});
    EXPECT_EQ(q->recordCount(), all - 1);
    EXPECT_NE(q->value("CLIENT_ID").toInt(), id);

    // The server-side condition of the grid tools applies on top of the text.
    q->close();
    q->setFiltered(false);
    q->setFilterSql("client_lnr = 1 AND client_id <= 10");
    q->open();
    EXPECT_EQ(q->recordCount(), 10);
    q->setFilterSql(QString());

    // Opening with a filter naming an unknown field fails and leaves the query closed.
    q->close();
    q->setFiltered(false);
    q->setFilter("NOPE = 1");
    q->setFiltered(true);
    EXPECT_THROW(q->open(), db::Error);
    EXPECT_FALSE(q->isActive());
}

TEST_F(QueryTest, NavigatesAndLocates) {
    auto q = clients();
    q->open();
    q->first();
    EXPECT_TRUE(q->bof());
    EXPECT_EQ(q->recNo(), 1);
    int visited = 0;
    while (!q->eof()) {
        ++visited;
        q->next();
    }
    EXPECT_EQ(visited, q->recordCount());
    q->prior();
    EXPECT_EQ(q->recNo(), q->recordCount() - 1);

    // Both data sources number their clients: the pair identifies one.
    ASSERT_TRUE(q->locate(QStringList{"CLIENT_ID", "CLIENT_LNR"}, QVariantList{3, 1}));
    EXPECT_EQ(q->value("CLIENT_LNR").toInt(), 1);
    EXPECT_EQ(q->value("CLIENT_ID").toInt(), 3);
    const QString name = q->value("CLIENT_NAME").toString();
    q->first();
    ASSERT_TRUE(q->locate("CLIENT_NAME", name.left(4).toLower(),
                          Query::CaseInsensitive | Query::PartialKey));
    EXPECT_TRUE(q->value("CLIENT_NAME").toString().startsWith(name.left(4), Qt::CaseInsensitive));
    EXPECT_FALSE(q->locate("CLIENT_ID", 999999));
}

TEST_F(QueryTest, RereadsOneRowFromTheServer) {
    // Works on the second scheme, whose flags this test changes and puts back.
    const QString scheme = dbtest::scheme() == "VARDOMEX6" ? "VARDOMEX5" : "VARDOMEX6";
    auto q = clients(scheme);
    q->setKeyFields("CLIENT_ID;CLIENT_WHO;CLIENT_LNR");
    q->open();
    markRows(*q, {0, 1});
    q->setRecNo(2);
    const int id = q->value("CLIENT_ID").toInt();
    const int who = q->value("CLIENT_WHO").toInt();
    const int lnr = q->value("CLIENT_LNR").toInt();
    const int flag = q->value("EXPORT_TO_KVR").toInt();
    db::Package pack;
    pack.setSession(session_.get());
    pack.setQualifiedName(scheme + ".KVR_EXPORT_OUT_PACK");
    pack.callProcedure("SET_EXPORT_TO_WEB", {id, who, lnr, 1 - flag});

    q->refreshRecord();
    EXPECT_EQ(q->value("CLIENT_ID").toInt(), id);
    EXPECT_EQ(q->value("EXPORT_TO_KVR").toInt(), 1 - flag);
    EXPECT_EQ(q->value("RCHECK").toInt(), 0) << "the re-read row is the server's";
    q->setRecNo(1);
    EXPECT_EQ(q->value("RCHECK").toInt(), 1) << "other rows keep their local changes";

    // The same through a WHERE text applied to the query's own text.
    pack.callProcedure("SET_EXPORT_TO_WEB", {id, who, lnr, flag});
    q->setRefreshSql("WHERE client_id = :CLIENT_ID AND client_lnr = :CLIENT_LNR");
    q->setRecNo(2);
    q->refreshRecord();
    EXPECT_EQ(q->value("EXPORT_TO_KVR").toInt(), flag);

    // A row the server no longer returns leaves the local rows.
    const int before = q->recordCount();
    q->setRefreshSql("WHERE 1 = 0 AND client_id = :CLIENT_ID");
    q->refreshRecord();
    EXPECT_EQ(q->recordCount(), before - 1);
}

TEST_F(QueryTest, DeclaredAndCalculatedFields) {
    auto q = clients();
    q->declareField("CLIENT_ID").setDisplayLabel("№");
    q->declareField("RCHECK").setVisible(false);
    q->addCalculatedField("FULL_ID", db::FieldType::String, [](const db::Record& r) {
        return QVariant(r.value("CLIENT_LNR_STR").toString() + "-" +
                        r.value("CLIENT_ID").toString());
    });
    q->open();
    EXPECT_EQ(q->fieldByName("CLIENT_ID").displayLabel(), "№");
    EXPECT_FALSE(q->fieldByName("RCHECK").isVisible());
    EXPECT_TRUE(q->fieldByName("FULL_ID").isCalculated());
    q->first();
    EXPECT_EQ(q->value("FULL_ID").toString(), "ОЦ-1");
    // Calculated values follow local changes.
    q->edit();
    q->fieldByName("CLIENT_ID").setValue(77);
    q->post();
    EXPECT_EQ(q->value("FULL_ID").toString(), "ОЦ-77");
    // Settings of declared fields survive reopening; a declared field the text lacks fails.
    q->close();
    q->open();
    EXPECT_EQ(q->fieldByName("CLIENT_ID").displayLabel(), "№");
    q->close();
    q->declareField("NO_SUCH_COLUMN");
    EXPECT_THROW(q->open(), db::Error);
    EXPECT_FALSE(q->isActive());
}

TEST_F(QueryTest, EventsAndLocalDeletion) {
    auto q = clients();
    std::vector<std::string> events;
    q->setAfterOpen([&](Query&) { events.push_back("open"); });
    q->setAfterClose([&](Query&) { events.push_back("close"); });
    q->open();
    const int rows = q->recordCount();
    q->setBeforeDelete([](Query&) { throw db::Abort(); });
    EXPECT_FALSE(q->deleteRecord());
    EXPECT_EQ(q->recordCount(), rows);
    q->setBeforeDelete(nullptr);
    EXPECT_TRUE(q->deleteRecord());
    EXPECT_EQ(q->recordCount(), rows - 1);
    q->refresh();
    EXPECT_EQ(q->recordCount(), rows) << "the deletion was local";
    // Disconnecting the session closes its queries.
    session_->disconnect();
    EXPECT_FALSE(q->isActive());
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close"}));
}

TEST_F(QueryTest, ModelShowsVisibleFieldsOfFilteredRows) {
    auto q = clients();
    q->declareField("RCHECK").setVisible(false);
    q->declareField("CLIENT_NAME").setDisplayLabel("Название");
    db::QueryModel model(q.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    int resets = 0;
    int changed = 0;
    int removed = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
    EXPECT_EQ(model.rowCount(), 0);
    q->open();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), q->recordCount());
    EXPECT_EQ(model.columnCount(), q->fieldCount() - 1);
    EXPECT_EQ(model.columnOf("RCHECK"), -1);
    const int nameColumn = model.columnOf("CLIENT_NAME");
    EXPECT_EQ(model.headerData(nameColumn, Qt::Horizontal).toString(), "Название");
    EXPECT_EQ(model.data(model.index(0, nameColumn)).toString(),
              q->value(0, q->fieldIndex("CLIENT_NAME")).toString());
    EXPECT_EQ(model.data(model.index(0, model.columnOf("CLIENT_ID")), Qt::EditRole).toInt(), 1);

    q->setFilter("CLIENT_LNR = 1");
    q->setFiltered(true);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(model.rowCount(), q->recordCount());

    // One local change: one row signal.
    q->edit();
    q->fieldByName("CLIENT_NAME").setValue("changed");
    q->post();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(model.data(model.index(0, nameColumn)).toString(), "changed");

    // With the controls disabled a whole loop of changes gives one reset at the end.
    q->disableControls();
    q->disableControls();
    q->setFiltered(false);
    for (int r = 0; r < 10; ++r) {
        q->setRecNo(r + 1);
        q->edit();
        q->fieldByName("RCHECK").setValue(1);
        q->post();
    }
    q->setFilter("RCHECK = 0");
    q->setFiltered(true);
    q->enableControls();
    EXPECT_EQ(resets, 2) << "still disabled once";
    q->enableControls();
    EXPECT_EQ(resets, 3);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(model.rowCount(), q->recordCount());

    // A row leaving the filter is removed from the model, not reset.
    q->first();
    q->edit();
    q->fieldByName("RCHECK").setValue(1);
    q->post();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(model.rowCount(), q->recordCount());
    q->close();
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
