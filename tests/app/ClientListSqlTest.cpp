// What the server makes of the client lists' SQL: the two data sources of the combined list
// give the same column types, so the list in its default order is a merge of the two
// tables' ordered index scans rather than a sort of all rows; and the columns the lists
// return.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ClientTestSupport.h"
#include "QtPrinters.h"
#include "app/UClientQueries.h"
#include "db/Query.h"

namespace {

using app::ClientQueryOptions;
using app::ClientRowSet;

const auto* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_LISTSQL"));

class ClientListSql : public clienttest::LoggedIn {
protected:
    // The text the server gets for an SQL text with the scheme macro.
    QString expanded(const QString& sql) {
        db::Query query;
        query.setSession(&dm->sesMain());
        query.setSql(sql);
        query.setMacro("shema", clienttest::schema());
        return query.expandedSql();
    }
    // "name type" of each column of a select, as the server types them.
    static QString columnTypes(const QString& select) {
        clienttest::exec("drop view if exists pg_temp.kvrt_source");
        clienttest::exec("create temp view kvrt_source as " + select);
        return clienttest::exec(
                   "select string_agg(attname || ' ' || format_type(atttypid, "
                   "atttypmod), ', ' order by attnum) from pg_attribute "
                   "where attrelid = 'pg_temp.kvrt_source'::regclass and attnum > 0")
            .toString();
    }
};

// "Node(child, child)", a scan with its table.
QString describe(const QJsonObject& node) {
    QString text = node["Node Type"].toString();
    if (node.contains("Relation Name")) {
        text += " " + node["Relation Name"].toString();
    }
    QStringList children;
    for (const QJsonValue child : node["Plans"].toArray()) {
        children << describe(child.toObject());
    }
    return children.isEmpty() ? text : text + "(" + children.join(", ") + ")";
}

TEST_F(ClientListSql, BothDataSourcesGiveTheSameColumnTypes) {
    for (const bool exportList : {false, true}) {
        const QStringList sources = app::ClientRowSources({ClientRowSet::IsLnr, exportList});
        ASSERT_EQ(sources.size(), 2);
        const QString oc = columnTypes(expanded(sources[0]));
        EXPECT_FALSE(oc.isEmpty());
        EXPECT_EQ(columnTypes(expanded(sources[1])), oc) << "export list: " << exportList;
    }
}

TEST_F(ClientListSql, CombinedListMergesTheOrderedScansOfBothTables) {
    // Enough rows, with fresh statistics, for the server to weigh a sort against the scans.
    clienttest::exec(
        "insert into &s.oc_clients (id, who, name) "
        "select g, g % 2, 'OC ' || g from generate_series(1, 2000) g");
    clienttest::exec(
        "insert into &s.lnr_clients (client_id, client_who, client_name) "
        "select g, 2 + g % 2, 'LNR ' || g from generate_series(1, 1000) g");
    clienttest::exec("analyze &s.oc_clients");
    clienttest::exec("analyze &s.lnr_clients");
    db::Query& list = dm->oqIsLNR();
    const ClientQueryOptions combined{ClientRowSet::IsLnr, false};
    app::SetClientQueryTexts(list, combined);
    ASSERT_EQ(list.macroByName("FIELD").value(), "client_id");
    const QJsonDocument plan = QJsonDocument::fromJson(
        clienttest::exec("explain (format json) " + list.expandedSql()).toString().toUtf8());
    const QString shape = describe(plan.array().at(0).toObject()["Plan"].toObject());
    EXPECT_TRUE(shape.contains("Merge Append(Index Scan oc_clients, Index Scan lnr_clients)"))
        << shape.toStdString();
    EXPECT_FALSE(shape.contains("Sort")) << shape.toStdString();
}

// A saved order is checked against the fields before the list opens: those are the declared
// ones, so every column a list returns is declared.
TEST_F(ClientListSql, EveryColumnOfAListIsKnownBeforeItOpens) {
    const std::pair<db::Query*, ClientRowSet> lists[] = {
        {&dm->oqNoLNR(), ClientRowSet::NoLnr},
        {&dm->oqIsLNR(), ClientRowSet::IsLnr},
        {&dm->oqBonusClub(), ClientRowSet::BonusClub},
    };
    for (const auto& [list, rows] : lists) {
        app::SetClientQueryTexts(*list, {rows, false});
        QStringList declared = list->fieldNames();
        list->open();
        QStringList returned = list->fieldNames();
        declared.sort();
        returned.sort();
        EXPECT_EQ(declared, returned) << list->name().toStdString();
        list->close();
    }
}

}  // namespace
