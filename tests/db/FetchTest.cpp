// Fetching rows from the real server: libpq's fetch gives what the driver gives, and a
// fetch that fails part way leaves the rows shown as they were.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>

#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "db/Error.h"
#include "db/PgRowFetch.h"
#include "db/Query.h"
#include "db/QueryModel.h"
#include "db/RowFetch.h"
#include "db/Session.h"
#include "support/TestCluster.h"

namespace {

// Runs one statement through the given fetch, so that a test can put the same SQL through two of
// them. Parameters are matched by position, not by name: the value at index i goes to the i-th
// name the fetch hands to the callback. A list shorter than the names is allowed, because
// QVariantList::value gives an invalid QVariant past the end.
db::FetchedRows fetchWith(const db::RowFetch& fetch, db::Session& session, const QString& sql,
                          const QVariantList& params = {}) {
    // The callback holds params by reference, so the request must not be kept beyond this call.
    const db::FetchRequest request{sql,
                                   [&](const QStringList& names) {
                                       std::vector<db::Bind> binds;
                                       for (qsizetype i = 0; i < names.size(); ++i) {
                                           binds.push_back(db::Bind{params.value(i)});
                                       }
                                       return binds;
                                   },
                                   QStringLiteral("the test's query")};
    return fetch.fetch(session, request);
}

// Compares two cells more strictly than QVariant's own equality where nulls and dates are
// concerned, and more loosely for NaN. The checks run in this order because a null must be settled
// before its content is read.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) {
        // Two nulls agree only if they also have the same type: a null int against a null string
        // is a difference, which is how the row of nulls checks the type of each column.
        return a.isNull() == b.isNull() && a.metaType() == b.metaType();
    }
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double &&
        std::isnan(a.toDouble())) {
        // NaN is unequal to itself, so plain equality would report a difference where both fetches
        // gave NaN.
        return std::isnan(b.toDouble());
    }
    // QDateTime's equality compares instants, so 10:00 UTC would equal 12:00 at +02:00. Comparing
    // the ISO text to the millisecond catches that, and validity is compared as well because an
    // invalid date gives an empty text.
    if (a.typeId() == QMetaType::QDateTime) {
        // Equal instants may differ in how they are held: the wall-clock time must agree.
        return b.typeId() == QMetaType::QDateTime &&
               a.toDateTime().isValid() == b.toDateTime().isValid() &&
               a.toDateTime().toString(Qt::ISODateWithMs) ==
                   b.toDateTime().toString(Qt::ISODateWithMs);
    }
    return a == b;
}

// Every column, type and cell of the two fetches agree.
void expectSameRows(const db::FetchedRows& expected, const db::FetchedRows& actual) {
    // The two size checks must come before the loops, which index the actual result by the
    // expected result's counts. ASSERT leaves only this helper, not the test that called it, so
    // the caller's later lines still run after a mismatch here.
    ASSERT_EQ(actual.columns.size(), expected.columns.size());
    ASSERT_EQ(actual.rows.rowCount(), expected.rows.rowCount());
    for (size_t c = 0; c < expected.columns.size(); ++c) {
        const auto& e = expected.columns[c];
        const auto& a = actual.columns[c];
        EXPECT_EQ(a.name, e.name);
        EXPECT_EQ(a.sourceName, e.sourceName);
        // Types are compared by name so that a failure prints readable text instead of an enum
        // number.
        EXPECT_EQ(db::fieldTypeName(a.type), db::fieldTypeName(e.type)) << e.name.toStdString();
        EXPECT_EQ(a.size, e.size) << e.name.toStdString();
        for (int r = 0; r < expected.rows.rowCount(); ++r) {
            const QVariant want = expected.rows.cell(r, static_cast<int>(c));
            const QVariant got = actual.rows.cell(r, static_cast<int>(c));
            // EXPECT rather than ASSERT, so one run lists each differing cell with the type and
            // text from both sides.
            EXPECT_TRUE(sameValue(want, got))
                << e.name.toStdString() << " row " << r << ": driver " << want.typeName() << " "
                << want.toString().toStdString() << ", libpq " << got.typeName() << " "
                << got.toString().toStdString();
        }
    }
}

TEST(Fetch, LibpqGivesTheValuesOfTheDriver) {
    auto session = dbtest::operatorSession();
    // Stops early when the session is not one for which the libpq fetch is used, since the
    // comparison below is about such sessions.
    ASSERT_TRUE(db::fetchesThroughLibpq(*session));
    // One row of values and one of nulls of every type; the texts the server prints for
    // each type, and its edge values.
    const char* expressions[] = {
        "5::int2",
        "(-2147483648)::int4",
        "9223372036854775807::int8",
        "-42::int8",
        "1.5::float4",
        "'NaN'::float8",
        "'-Infinity'::float8",
        "12345678901.25::numeric(20,2)",
        "'Infinity'::numeric",
        "true",
        "'Жёлтый ☃ 𝄞'::text",
        "E'tab\\there, line\\nend\\r, back\\\\slash \\\\N, \\b\\f\\v'",
        "''::text",
        "'ab'::char(3)",
        "'x'::varchar(7)",
        "'name'::name",
        "42::oid",
        "interval '1 day 02:00'",
        "'{1,2}'::int[]",
        "date '2024-02-29'",
        "date '0044-03-15 BC'",
        "date 'infinity'",
        "timestamp '2024-03-05 10:11:12'",
        "timestamp '2024-03-05 10:11:12.5'",
        "timestamp '2024-03-05 10:11:12.0005'",
        "timestamp '2024-03-05 10:11:12.0015'",
        "timestamp '2024-03-05 10:11:12.345678'",
        "timestamp '2024-03-05 23:59:59.9996'",
        "timestamp 'infinity'",
        "timestamptz '2024-03-05 10:11:12.25+05:30'",
        "timestamptz '2024-07-01 00:00:00+00'",
        "time '10:11:12.5'",
        "timetz '10:11:12+03'",
        "'\\x00ff10'::bytea",
    };
    QStringList columns;
    int n = 0;
    for (const char* e : expressions) {
        // Each expression becomes a column that holds its value where n is 1 and, as the case has
        // no else, null where n is 2. The first one turns into "case when n = 1 then 5::int2 end
        // as c1". The two arg calls run one after the other, so an expression containing a marker
        // such as %2 would be changed by the second call.
        columns << QStringLiteral("case when n = 1 then %1 end as c%2")
                       .arg(QString::fromUtf8(e))
                       .arg(++n);
    }
    // The order by fixes the values as row 0 and the nulls as row 1, so the cells of the two
    // fetches can be compared by index.
    const QString sql = QStringLiteral("select %1 from (values (1), (2)) v(n) order by n")
                            .arg(columns.join(QStringLiteral(", ")));
    // Both fetches use the same session, so settings such as the time zone and date style cannot
    // make the results differ.
    const db::FetchedRows driver = fetchWith(db::RowFetch::generic(), *session, sql);
    const db::FetchedRows libpq = fetchWith(db::pgRowFetch(), *session, sql);
    // Without this, two fetches that both gave no rows would compare as equal and the values would
    // go untested.
    ASSERT_EQ(driver.rows.rowCount(), 2);
    expectSameRows(driver, libpq);

    // No rows: the columns are still named and typed.
    const QString none = sql + QStringLiteral(" limit 0");
    // With limit 0 the row loop in expectSameRows does not run, which leaves the column names,
    // types and sizes as what is compared.
    expectSameRows(fetchWith(db::RowFetch::generic(), *session, none),
                   fetchWith(db::pgRowFetch(), *session, none));

    // Parameters of each kind the fetch sends itself.
    const QString bound = QStringLiteral(
        "select :i::int4 + 1 as i, :t || '!' as t, :d::date as d, :ts::timestamp as ts, "
        ":b::bool as b, :x::float8 as x, :y::bytea as y, :z::int4 as z");
    // The order follows the placeholders in the SQL, from :i to :z, because fetchWith binds by
    // position. The apostrophe checks that text is not broken by quoting, the explicit length 2
    // keeps the zero byte in the array, and the invalid QVariant at the end arrives as null.
    const QVariantList params = {41,
                                 QStringLiteral("Мир's"),
                                 QDate(2024, 2, 29),
                                 QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12, 345)),
                                 true,
                                 0.1,
                                 QByteArray("\0\x01", 2),
                                 QVariant()};
    const db::FetchedRows withParams = fetchWith(db::pgRowFetch(), *session, bound, params);
    expectSameRows(fetchWith(db::RowFetch::generic(), *session, bound, params), withParams);
    // Agreement alone would also pass if both fetches were wrong in the same way, so two results
    // are checked against known values: 41 + 1 is 42, and the text gains its "!".
    EXPECT_EQ(withParams.rows.cell(0, 0).toInt(), 42);
    EXPECT_EQ(withParams.rows.cell(0, 1).toString(), QStringLiteral("Мир's!"));
}

// Bytes that are not UTF-8: a session in another client encoding gets them, and the
// fetch reads them as the driver does; a server that cannot send a stored text in the
// session's encoding refuses it, and the rows shown stay.
TEST(Fetch, TextNotValidInTheClientEncoding) {
    auto session = dbtest::operatorSession();
    // In LATIN1 the server sends é, which is chr(233), as the single byte 0xE9. Followed by a
    // space, that byte is not valid UTF-8.
    session->execute(QStringLiteral("set client_encoding = 'LATIN1'"), {},
                     db::ErrorContext::Script);
    const QString sql = QStringLiteral("select 'caf' || chr(233) || ' ok' as t");
    const db::FetchedRows driver = fetchWith(db::RowFetch::generic(), *session, sql);
    const db::FetchedRows libpq = fetchWith(db::pgRowFetch(), *session, sql);
    expectSameRows(driver, libpq);
    // Pins down the shared result: the bad byte becomes one replacement character, U+FFFD, and the
    // text after it survives.
    EXPECT_EQ(libpq.rows.cell(0, 0).toString(), QStringLiteral("caf") + QChar(0xFFFD) + " ok");
    session->execute(QStringLiteral("set client_encoding = 'UTF8'"), {}, db::ErrorContext::Script);

    const QString database = QStringLiteral("kvr_fetch_sql_ascii");
    const QString exists =
        QStringLiteral("select 1 from pg_database where datname = '%1'").arg(database);
    // PostgreSQL has no "create database if not exists", so the catalogue is asked first and a
    // database left by an earlier run is used again. A different encoding or locale can only be
    // given when copying from template0.
    if (!dbtest::superExec(exists).isValid()) {
        dbtest::superExec(QStringLiteral("create database %1 encoding 'SQL_ASCII' "
                                         "template template0 lc_collate 'C' lc_ctype 'C'")
                              .arg(database));
    }
    const auto& cluster = kvrtest::TestCluster::get();
    auto owner = dbtest::connect(cluster.superUser, cluster.superPassword, database);
    // The encoding is set first so that this connection's bytes are stored without conversion. The
    // table is dropped because the database may remain from an earlier run, and the grant is
    // needed because the reader logs in as another role.
    for (const char* statement : {"set client_encoding = 'SQL_ASCII'", "drop table if exists texts",
                                  "create table texts (t text)", "grant select on texts to public",
                                  "insert into texts values ('ok')"}) {
        owner->execute(QString::fromLatin1(statement), {}, db::ErrorContext::Script);
    }
    auto reader = dbtest::connect(cluster.operatorUser, cluster.operatorPassword, database);
    db::Query query;
    query.setSession(reader.get());
    query.setSql(QStringLiteral("select t from texts"));
    // Opened while the table holds only 'ok', so that there is a shown row for the failed refresh
    // to keep.
    query.open();
    ASSERT_EQ(query.totalRecordCount(), 1);
    // The escape keeps the statement itself in plain ASCII, while the stored text ends in a lone
    // byte 0xE9.
    owner->execute(QStringLiteral("insert into texts values (E'caf\\xe9')"), {},
                   db::ErrorContext::Script);
    EXPECT_THROW(query.refresh(), db::Error);
    // The refusal is an error of the statement, so the connection has to outlast it.
    EXPECT_TRUE(reader->connected());
    EXPECT_EQ(query.totalRecordCount(), 1);
    EXPECT_EQ(query.value(0, 0).toString(), QStringLiteral("ok"));
}

// A query behind a model, with the row counts each model reset showed.
class FailedFetch : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = dbtest::operatorSession();
        query_.setObjectName(QStringLiteral("oqNumbers"));
        query_.setSession(session_.get());
        // The count is taken inside the signal, at the moment of the reset, so a brief half-filled
        // state would be recorded even if later resets replaced it.
        QObject::connect(&model_, &QAbstractItemModel::modelReset,
                         [this] { resets_.push_back(model_.rowCount()); });
    }

    // Rows 1..count; at row `at` the server runs `what`.
    void setQuery(const QString& what) {
        // The case runs its inner query only for the row where n equals :at, and the cast to text
        // lets any single-valued query stand there.
        query_.setSql(QStringLiteral("select n, case when n = :at then (%1)::text end as x "
                                     "from generate_series(1, :count) n order by n")
                          .arg(what));
        // Far above the three rows opened first, so opening succeeds, and below the 50000 asked
        // for next, so the refresh meets it.
        query_.setParam(QStringLiteral("at"), 20000);
    }

    // Call setQuery first. This shows three good rows, then raises the count without fetching, so
    // that the test's own refresh is the one that fails.
    void openThreeRows() {
        query_.setParam(QStringLiteral("count"), 3);
        query_.open();
        ASSERT_EQ(query_.totalRecordCount(), 3);
        // Row indexes start at 0, so this is the last row, where n is 3. A position other than the
        // first shows whether the failure moved the cursor.
        query_.setCurrentRow(2);
        // Forgets the resets caused by opening, so what remains comes from the refresh under test.
        resets_.clear();
        query_.setParam(QStringLiteral("count"), 50000);
    }

    // The order of declaration matters: members are destroyed in reverse, so the model goes before
    // the query it points to, and the query before its session.
    std::unique_ptr<db::Session> session_;
    db::Query query_;
    db::QueryModel model_{&query_};
    std::vector<int> resets_;
};

TEST_F(FailedFetch, ACancelledFetchKeepsTheRowsShown) {
    // The sleep is far longer than the 500 ms timeout set below, so the server cancels the
    // statement.
    setQuery(QStringLiteral("select pg_sleep(30)"));
    openThreeRows();
    // Set after the opening, so that the first fetch is not under the timeout, and on the same
    // session, because the setting belongs to the connection.
    session_->execute(QStringLiteral("set statement_timeout = '500ms'"), {},
                      db::ErrorContext::Script);
    try {
        query_.refresh();
        FAIL() << "the fetch was not cancelled";
    } catch (const db::Error& e) {
        // PostgreSQL reports a statement timeout with the same state as a cancel request, so it
        // arrives under the code for a cancel.
        EXPECT_EQ(e.code(), db::ora::kUserRequestedCancel) << e.message().toStdString();
    }
    // Lifted before the last refresh, which should not depend on finishing within 500 ms.
    session_->execute(QStringLiteral("set statement_timeout = 0"), {}, db::ErrorContext::Script);
    EXPECT_TRUE(resets_.empty()) << "the grid heard of the failed fetch";
    EXPECT_TRUE(query_.isActive());
    EXPECT_EQ(query_.totalRecordCount(), 3);
    EXPECT_EQ(query_.currentRow(), 2);
    EXPECT_EQ(query_.value(2, 0).toInt(), 3);
    // The connection serves the next statement.
    query_.setParam(QStringLiteral("count"), 5);
    // Five rows stay below :at, so the sleep is not reached and the fetch completes.
    query_.refresh();
    EXPECT_EQ(query_.totalRecordCount(), 5);
}

TEST_F(FailedFetch, AConnectionLostPartWayIsReportedAndNothingHalfFilledIsShown) {
    // The server process ends itself while running the statement, so the client loses its
    // connection in the middle of the fetch.
    setQuery(QStringLiteral("select pg_terminate_backend(pg_backend_pid())"));
    openThreeRows();
    try {
        query_.refresh();
        FAIL() << "the lost connection went unnoticed";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ora::kEndOfFileOnChannel) << e.message().toStdString();
    }
    EXPECT_FALSE(session_->connected());
    // The session closes its queries with the connection; no fetched row was ever shown.
    for (const int rows : resets_) {
        EXPECT_LE(rows, 3);
    }
    EXPECT_EQ(model_.rowCount(), 0);
}

}  // namespace
