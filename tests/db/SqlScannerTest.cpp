// Macros and parameters are found only outside literals and comments; scripts split there.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "db/SqlScanner.h"

using db::SqlScanner;

namespace {

TEST(SqlScanner, FindsAndExpandsMacros) {
    const SqlScanner scan(true);
    const QString sql =
        "select case who when 1 then &Firm else &Men end as s, '&NotAMacro' as t -- &NoMacro\n"
        "from &shema.v_kvr_clients where a && b /* &Nor */ &ORDER &FIELD";
    EXPECT_EQ(scan.macroNames(sql), QStringList({"Firm", "Men", "shema", "ORDER", "FIELD"}));
    const QString expanded = scan.expandMacros(sql, [](const QString& name) {
        return name == "shema"   ? QString("VARDOMEX5")
               : name == "FIELD" ? QString("client_id")
                                 : "<" + name + ">";
    });
    EXPECT_EQ(
        expanded,
        "select case who when 1 then <Firm> else <Men> end as s, '&NotAMacro' as t -- &NoMacro\n"
        "from VARDOMEX5.v_kvr_clients where a && b /* &Nor */ <ORDER> client_id");
}

TEST(SqlScanner, TurnsNamedParametersIntoPlaceholders) {
    const SqlScanner scan(true);
    const SqlScanner::Bound bound =
        scan.bindParameters(QString("select x::int, '10:30' as t, \":odd\" from v -- :no\n"
                                    "where d > :pBeginDate and d <= :pEndDate and k = :pBeginDate "
                                    "/* :no 'x */ and $$:no$$ = ''"));
    EXPECT_EQ(bound.names, QStringList({"pBeginDate", "pEndDate", "pBeginDate"}));
    EXPECT_EQ(bound.text,
              "select x::int, '10:30' as t, \":odd\" from v  \n"
              "where d > ? and d <= ? and k = ?   and $$:no$$ = ''");
    // PL/SQL assignment and package$member names are no parameters or quotes.
    const SqlScanner oracle(false);
    EXPECT_EQ(oracle.bindParameters(u"begin :RESULT := S.P$F(:A1); end;").names,
              QStringList({"RESULT", "A1"}));
    EXPECT_EQ(scan.bindParameters(u"select s.pack$member(:a1)").text, "select s.pack$member(?)");
}

TEST(SqlScanner, SplitsStatementsOutsideLiterals) {
    const SqlScanner scan(true);
    EXPECT_EQ(
        scan.splitStatements(QString("create table t(a text);\ninsert into t values ('a;b');\n"
                                     "do $f$ begin perform 1; end $f$;\n-- only a comment;\n;")),
        QStringList({"create table t(a text)", "insert into t values ('a;b')",
                     "do $f$ begin perform 1; end $f$"}));
}

}  // namespace
