// The OC client list through the data-access layer. Without a mode: opening it in the
// process and filtering it locally, medians of the runs. --fetch is one whole process for the
// paired runner against psql (start-up, login, all rows, the end); --print-sql prints the
// list's SQL with its macros expanded, which psql is given. The connection comes from the
// KVR_TEST_* variables or the options below.
//
//   db_bench [--fetch | --print-sql] [--host H] [--port P] [--db D] [--user U] [--password W]
//            [--scheme S] [--runs N]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Spread.h"
#include "Timing.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Session.h"

namespace {

// The OC client list as the data module reads it.
const char* kClientSql =
    "select rcheck, client_id, client_who,\n"
    "       case client_who when 1 then &Firm when 2 then &Men end as client_who_str,\n"
    "       client_lnr, &OC as client_lnr_str, client_name, e_mail,\n"
    "       case kvr_state when 0 then &NoWeb when 1 then &GoToWeb when 2 then &SendInvite\n"
    "                      when 3 then &NoSubscribe when 4 then &WithSubscribe\n"
    "                      when 5 then &Blocked else '' end as kvr_state,\n"
    "       kvr_state as kvr_state_id, dogovor, descr, udalena, export_to_kvr\n"
    "  from (select 0 as rcheck, id as client_id, case when who = 0 then 2 else 1 end as "
    "client_who,\n"
    "               0 as client_lnr, name as client_name, e_mail, kvr_state, dogovor,\n"
    "               note as descr, case when in_work = 1 then 0 else 1 end as udalena,\n"
    "               coalesce(export_to_kvr, 0) as export_to_kvr\n"
    "          from &shema.v_kvr_clients) c\n"
    "&ORDER &FIELD";

struct Options {
    QString host, port, db, user, password, scheme;
    int runs = 7;
    bool fetch = false;     // --fetch
    bool printSql = false;  // --print-sql
};

// Fills the options from the environment first, so that an argument parsed afterwards overrides
// its variable. A default given here applies only when the variable is unset; one that is set but
// empty stays empty.
Options readOptions(const QStringList& args) {
    const auto env = QProcessEnvironment::systemEnvironment();
    Options o;
    o.host = env.value("KVR_TEST_PGHOST", "127.0.0.1");
    o.port = env.value("KVR_TEST_PGPORT", "5432");
    o.db = env.value("KVR_TEST_PGDATABASE", "kvr");
    o.user = env.value("KVR_TEST_OPERATOR", "kvr_user");
    o.password = env.value("KVR_TEST_OPERATOR_PASSWORD");
    // Only the first of the space-separated schemes is used: "A B" gives "A".
    o.scheme = env.value("KVR_TEST_SCHEMES", "VARDOMEX5").section(' ', 0, 0);
    // Starts at 1 because args[0] is the program's own name.
    for (int i = 1; i < args.size(); ++i) {
        const QString& key = args[i];
        if (key == "--fetch") {
            o.fetch = true;
            continue;
        }
        if (key == "--print-sql") {
            o.printSql = true;
            continue;
        }
        // The keys from here on need a value. One left without it at the end of the line is
        // ignored, and stopping here keeps args[++i] within the list.
        if (i + 1 == args.size()) {
            break;
        }
        // Steps past the value so that it is not read as a key in the next round. For --runs, text
        // that is no number converts to 0 and is raised to 1, so the timing loops run at least
        // once.
        const QString& value = args[++i];
        if (key == "--host")
            o.host = value;
        else if (key == "--port")
            o.port = value;
        else if (key == "--db")
            o.db = value;
        else if (key == "--user")
            o.user = value;
        else if (key == "--password")
            o.password = value;
        else if (key == "--scheme")
            o.scheme = value;
        else if (key == "--runs")
            o.runs = std::max(1, value.toInt());
    }
    return o;
}

// Gives the query its text and a value for each macro in it. The scheme, ORDER and FIELD go in
// bare because they stand for SQL words; the last two end the statement as "ORDER BY client_id".
void setTexts(db::Query& q, const QString& scheme) {
    q.setSql(kClientSql);
    q.setMacro("shema", scheme);
    const char* names[][2] = {{"Firm", "Фирма"},
                              {"Men", "ЧЛ"},
                              {"OC", "ОЦ"},
                              {"NoWeb", "нет в Web"},
                              {"GoToWeb", "отправлен в Web"},
                              {"SendInvite", "Выслано пришлашение"},
                              {"NoSubscribe", "нет подписки"},
                              {"WithSubscribe", "с подпиской"},
                              {"Blocked", "заблокирован"}};
    // These macros stand where the SQL needs string literals, so the quotes are part of the value:
    // &Firm becomes 'Фирма'. A label containing an apostrophe would end its literal early.
    for (const auto& n : names) {
        q.setMacro(n[0], "'" + QString::fromUtf8(n[1]) + "'");
    }
    q.setMacro("ORDER", "ORDER BY");
    q.setMacro("FIELD", "client_id");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options o = readOptions(app.arguments());
    try {
        db::Session session;
        session.setServer(QStringLiteral("%1:%2/%3").arg(o.host, o.port, o.db));
        session.setUserName(o.user);
        session.setPassword(o.password);
        session.connect();

        // Declared after the session it points to, so it is destroyed before it on every way out
        // of the block, an exception included.
        db::Query q;
        q.setObjectName("oqNoLNR");
        q.setSession(&session);
        setTexts(q, o.scheme);
        // Reached only after the login, so printing the SQL needs a reachable server too, although
        // the list is not opened.
        if (o.printSql) {
            std::printf("%s\n", q.expandedSql().toUtf8().constData());
            return 0;
        }
        if (o.fetch) {
            // One whole process for the paired runner: start-up, login, the rows, the end.
            q.open();
            std::printf("rows: %d\n", q.recordCount());
            return 0;
        }

        std::vector<double> opens;
        for (int i = 0; i < o.runs; ++i) {
            // Closed before the clock starts, so each sample covers an open from the closed state
            // and not the release of the previous rows.
            q.close();
            QElapsedTimer t;
            t.start();
            q.open();
            opens.push_back(bench::elapsedMs(t));
        }
        // Taken before a filter is set, so this is the size of the whole list; the counts taken
        // below are those left by each filter.
        const int rows = q.recordCount();

        // One line of the filter report. The text is a bare pointer, which holds because the
        // filters are string literals that live as long as the program.
        struct FilterTime {
            const char* text;
            int rows;
            bench::Spread ms;
        };
        std::vector<FilterTime> filters;
        // The filters range from plain number comparisons through OR with brackets to a text
        // comparison with a null test; "1=0" lets no row through, so its time is that of a pass
        // that shows nothing.
        for (const char* text : {"CLIENT_WHO = 1 AND CLIENT_LNR = 0", "RCHECK = 1",
                                 "(KVR_STATE_ID = 1 OR KVR_STATE_ID = 4) AND udalena = 0",
                                 "CLIENT_NAME >= 'П' AND E_MAIL IS NOT NULL", "1=0"}) {
            std::vector<double> times;
            int shown = 0;
            for (int i = 0; i < o.runs; ++i) {
                // Filtering is switched off before the text is set, and both happen outside the
                // clock. Every run therefore measures the same step from unfiltered to filtered,
                // even though the text repeats from run to run.
                q.setFiltered(false);
                q.setFilter(QString::fromUtf8(text));
                QElapsedTimer t;
                t.start();
                q.setFiltered(true);  // binds the expression and passes every row once
                times.push_back(bench::elapsedMs(t));
                // Every run of one filter works on the same open rows, so keeping the count of the
                // last run is enough.
                shown = q.recordCount();
            }
            filters.push_back({text, shown, bench::spreadOf(times)});
        }

        std::printf("rows: %d, runs: %d, ms: median (min\u2013max)\n", rows, o.runs);
        std::printf("%-58s %s\n", "db::Query::open in the process (login excluded)",
                    bench::formatSpread(bench::spreadOf(opens)).c_str());
        // The literal "filter " takes 7 columns and the padded text 51, together the 58 of the
        // line above, so the times line up.
        for (const FilterTime& f : filters) {
            std::printf("filter %-51s %s  (%d rows)\n",
                        (QStringLiteral("\"") + f.text + "\"").toUtf8().constData(),
                        bench::formatSpread(f.ms, 2).c_str(), f.rows);
        }
    } catch (const db::Error& e) {
        // A db::Error from the login, an open or a filter ends up here. Results are printed only
        // after all the timing is done, so a failure during the measurements leaves no partial
        // table on stdout.
        std::fprintf(stderr, "db_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
