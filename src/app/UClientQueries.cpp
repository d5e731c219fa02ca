#include "app/UClientQueries.h"

#include <QStringList>

namespace app {
namespace {

QString ocRows(bool exportList) {
    return QStringLiteral(
               "select %1 as rcheck, c.id as client_id,\n"
               "       case when c.who = 0 then 2 else 1 end as client_who,\n"
               "       0 as client_lnr, c.name as client_name, c.e_mail, c.kvr_state,\n"
               "       c.dogovor, c.note as descr,\n"
               "       case when c.in_work = 1 then 0 else 1 end as udalena,\n"
               "       coalesce(c.export_to_kvr, 0) as export_to_kvr\n"
               "  from &shema.v_kvr_clients c%2")
        .arg(exportList ? QStringLiteral("coalesce(c.export_to_kvr, 0)") : QStringLiteral("0"),
             exportList ? QStringLiteral("\n where c.kvr_state = 1") : QString());
}

QString lnrRows(bool exportList) {
    return QStringLiteral(
               "select %1 as rcheck, l.client_id,\n"
               "       round(l.client_who) - 1 as client_who,\n"
               "       1 as client_lnr, l.client_name, l.e_mail, l.kvr_state,\n"
               "       l.dogovor, l.descr, l.udalena,\n"
               "       coalesce(l.export_to_kvr, 0) as export_to_kvr\n"
               "  from &shema.v_kvr_lnr_clients l%2")
        .arg(exportList ? QStringLiteral("coalesce(l.export_to_kvr, 0)") : QStringLiteral("0"),
             exportList ? QStringLiteral("\n where l.kvr_state = 1") : QString());
}

}  // namespace

QString ClientQuerySql(const ClientQueryOptions& options) {
    const bool bonus = options.rows == ClientRowSet::BonusClub;
    QString rows = ocRows(options.exportList);
    if (options.rows == ClientRowSet::IsLnr) {
        rows += QStringLiteral("\nunion all\n") + lnrRows(options.exportList);
    }
    const QString source =
        bonus ? QStringLiteral("&BK")
              : QStringLiteral("case t.client_lnr when 0 then &OC when 1 then &LNR else '' end");
    QStringList columns = {
        QStringLiteral("t.rcheck"),
        QStringLiteral("t.client_id"),
        QStringLiteral("case t.client_who when 1 then &Firm when 2 then &Men else '' end as client_who_str"),
        QStringLiteral("t.client_name"),
        QStringLiteral("t.e_mail"),
        QStringLiteral("case t.kvr_state when 0 then &NoWeb when 1 then &GoToWeb when 2 then &SendInvite "
                       "when 3 then &NoSubscribe when 4 then &WithSubscribe when 5 then &Blocked "
                       "else '' end as kvr_state"),
    };
    if (!options.exportList) {
        columns << QStringLiteral("t.dogovor");
    }
    columns << source + QStringLiteral(" as client_lnr_str");
    if (!options.exportList) {
        columns << QStringLiteral("t.descr");
    }
    columns << QStringLiteral("t.client_lnr") << QStringLiteral("t.client_who");
    if (!options.exportList) {
        columns << QStringLiteral("t.export_to_kvr") << QStringLiteral("t.kvr_state as kvr_state_id");
    }
    columns << QStringLiteral("t.udalena");
    return QStringLiteral("select ") + columns.join(QStringLiteral(",\n       ")) +
           QStringLiteral("\n  from (\n") + rows + QStringLiteral("\n       ) t\n&ORDER &FIELD");
}

}  // namespace app
