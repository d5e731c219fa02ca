// Opening a client list of 100,000 rows and filtering it locally, against psql fetching the
// same rows. The connection comes from the KVR_TEST_* variables or the options below.
//
//   db_bench [--host H] [--port P] [--db D] [--user U] [--password W] [--scheme S] [--runs N]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "db/ClientCatalog.h"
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
    int runs = 5;
};

Options readOptions(const QStringList& args) {
    const auto env = QProcessEnvironment::systemEnvironment();
    Options o;
    o.host = env.value("KVR_TEST_PGHOST", "127.0.0.1");
    o.port = env.value("KVR_TEST_PGPORT", "5432");
    o.db = env.value("KVR_TEST_PGDATABASE", "kvr");
    o.user = env.value("KVR_TEST_OPERATOR", "kvr_user");
    o.password = env.value("KVR_TEST_OPERATOR_PASSWORD");
    o.scheme = env.value("KVR_TEST_SCHEMES", "VARDOMEX5").section(' ', 0, 0);
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
    for (const auto& n : names) {
        q.setMacro(n[0], "'" + QString::fromUtf8(n[1]) + "'");
    }
    q.setMacro("ORDER", "ORDER BY");
    q.setMacro("FIELD", "client_id");
}

// psql's time to fetch and print the same rows, process start and login included.
double psqlMs(const Options& o, const QString& sql, const QStringList& extra = {}) {
    QString psql = QStandardPaths::findExecutable("psql");
    const auto homes = db::ClientHomes();
    if (!homes.isEmpty()) {
        psql = homes.first().path + "/psql";
    }
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", o.password);
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(psql, QStringList{"-X", "-h", o.host, "-p", o.port, "-U", o.user, "-d", o.db} + extra +
                      QStringList{"-c", sql});
    p.waitForFinished(120000);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "psql failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return ms;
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

        db::Query q;
        q.setObjectName("oqNoLNR");
        q.setSession(&session);
        setTexts(q, o.scheme);
        const QString expanded = q.expandedSql();

        std::vector<double> opens;
        for (int i = 0; i < o.runs; ++i) {
            q.close();
            QElapsedTimer t;
            t.start();
            q.open();
            opens.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        const int rows = q.recordCount();

        std::vector<double> psql;
        std::vector<double> psqlUnaligned;
        std::vector<double> psqlStart;
        for (int i = 0; i < o.runs; ++i) {
            psql.push_back(psqlMs(o, expanded));
            psqlUnaligned.push_back(psqlMs(o, expanded, {"-A", "-t"}));
            psqlStart.push_back(psqlMs(o, "select 1"));
        }

        struct FilterTime {
            const char* text;
            int rows;
            double ms;
        };
        std::vector<FilterTime> filters;
        for (const char* text : {"CLIENT_WHO = 1 AND CLIENT_LNR = 0", "RCHECK = 1",
                                 "(KVR_STATE_ID = 1 OR KVR_STATE_ID = 4) AND udalena = 0",
                                 "CLIENT_NAME >= 'П' AND E_MAIL IS NOT NULL", "1=0"}) {
            std::vector<double> times;
            int shown = 0;
            for (int i = 0; i < o.runs; ++i) {
                q.setFiltered(false);
                q.setFilter(QString::fromUtf8(text));
                QElapsedTimer t;
                t.start();
                q.setFiltered(true);  // binds the expression and passes every row once
                times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
                shown = q.recordCount();
            }
            filters.push_back({text, shown, median(times)});
        }

        std::printf("rows: %d, runs: %d (medians)\n", rows, o.runs);
        std::printf("%-58s %10s\n", "what", "ms");
        std::printf("%-58s %10.1f\n", "db::Query::open (all rows into local rows)", median(opens));
        std::printf("%-58s %10.1f\n", "psql -c \"<same select>\" > /dev/null", median(psql));
        std::printf("%-58s %10.1f\n", "psql -A -t -c \"<same select>\" > /dev/null",
                    median(psqlUnaligned));
        std::printf("%-58s %10.1f\n", "psql -c \"select 1\" (start-up and login only)",
                    median(psqlStart));
        std::printf("%-58s %10.2f\n", "ratio open / psql", median(opens) / median(psql));
        std::printf("%-58s %10.2f\n", "ratio open / psql -A -t",
                    median(opens) / median(psqlUnaligned));
        for (const FilterTime& f : filters) {
            std::printf("filter %-51s %10.2f  (%d rows)\n",
                        (QStringLiteral("\"") + f.text + "\"").toUtf8().constData(), f.ms, f.rows);
        }
    } catch (const db::Error& e) {
        std::fprintf(stderr, "db_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
