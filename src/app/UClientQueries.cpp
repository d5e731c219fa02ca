/*
 * Builds the SELECT text of the client lists and gives a db::Query what goes with it: macros,
 * fields, widths and labels. The row selects are joined by UNION ALL into an inner table, and the
 * outer select turns their numeric codes into names through macros. SetupClientQuery sets the text
 * and declares the fields; SetClientQueryTexts has to follow it, because it labels declared fields
 * and fills the name macros. The filter builder and the reader of state names rely on the same
 * codes and macros.
 */
#include "app/UClientQueries.h"

#include <QStringList>
#include <iterator>

#include "comunits/uMarkColumn.h"
#include "comunits/uOraFunctions.h"
#include "db/Field.h"
#include "db/Query.h"
#include "lang/StringTable.h"

namespace app {
namespace {

// One arg call fills both placeholders, so the text put in for %1 is not searched again for %2.
// The list's own codes are made here: who = 0 becomes client_who 2 and any other value, null
// included, becomes 1; in_work = 1 becomes udalena 0 and anything else 1.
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

// The columns must keep the order of ocRows, since UNION ALL pairs them by position. This view
// numbers the client kinds one higher than the list does, hence the minus 1: a stored 2 becomes 1,
// a firm, and a stored 3 becomes 2, a private person.
QString lnrRows(bool exportList) {
    return QStringLiteral(
               "select %1 as rcheck, l.client_id,\n"
               "       cast(round(l.client_who) as integer) - 1 as client_who,\n"
               "       1 as client_lnr, l.client_name, l.e_mail, l.kvr_state,\n"
               "       l.dogovor, l.descr, l.udalena,\n"
               "       coalesce(l.export_to_kvr, 0) as export_to_kvr\n"
               "  from &shema.v_kvr_lnr_clients l%2")
        .arg(exportList ? QStringLiteral("coalesce(l.export_to_kvr, 0)") : QStringLiteral("0"),
             exportList ? QStringLiteral("\n where l.kvr_state = 1") : QString());
}

// Edits of the texts since sort orders were first saved under their keys, oldest first. A
// change of a text adds its edit here, or the orders saved for the former text are lost.
struct TextEdit {
    const char* before;
    const char* after;
};
// Each pair must match the composed text character for character, spaces included, because
// FormerClientQuerySql finds it by plain search.
constexpr TextEdit kTextEdits[] = {
    // The LNR client type is an integer as on the OC side, so the server merges the two
    // ordered scans instead of sorting the whole list.
    {"round(l.client_who) - 1 as client_who",
     "cast(round(l.client_who) as integer) - 1 as client_who"},
};

}  // namespace

// Walks the edits from the newest back and undoes them one on top of the other, so each after-text
// is sought in the text as it stood just after that edit. An edit to a part the list lacks is
// skipped: the LNR cast occurs with IsLnr alone, so the other two row sets give an empty result.
QStringList FormerClientQuerySql(const ClientQueryOptions& options) {
    QStringList former;
    QString text = ClientQuerySql(options);
    for (auto edit = std::rbegin(kTextEdits); edit != std::rend(kTextEdits); ++edit) {
        const QString after = QString::fromLatin1(edit->after);
        if (text.contains(after)) {
            text.replace(after, QString::fromLatin1(edit->before));
            former << text;
        }
    }
    return former;
}

QStringList ClientRowSources(const ClientQueryOptions& options) {
    QStringList sources = {ocRows(options.exportList)};
    if (options.rows == ClientRowSet::IsLnr) {
        sources << lnrRows(options.exportList);
    }
    return sources;
}

// Keep the columns in step with SetupClientQuery: 14 for the main list, 10 for the export list,
// which goes without dogovor, descr, export_to_kvr and kvr_state_id.
QString ClientQuerySql(const ClientQueryOptions& options) {
    const bool bonus = options.rows == ClientRowSet::BonusClub;
    const QString rows = ClientRowSources(options).join(QStringLiteral("\nunion all\n"));
    // The bonus club list reads the same OC rows as NoLnr, all with client_lnr 0, so one name
    // macro serves every row.
    const QString source =
        bonus ? QStringLiteral("&BK")
              : QStringLiteral("case t.client_lnr when 0 then &OC when 1 then &LNR else '' end");
    QStringList columns = {
        QStringLiteral("t.rcheck"),
        QStringLiteral("t.client_id"),
        QStringLiteral(
            "case t.client_who when 1 then &Firm when 2 then &Men else '' end as client_who_str"),
        QStringLiteral("t.client_name"),
        QStringLiteral("t.e_mail"),
        QStringLiteral(
            "case t.kvr_state when 0 then &NoWeb when 1 then &GoToWeb when 2 then &SendInvite "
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
        // The outer kvr_state already holds the state's name, so the number travels on under a
        // second name.
        columns << QStringLiteral("t.export_to_kvr")
                << QStringLiteral("t.kvr_state as kvr_state_id");
    }
    columns << QStringLiteral("t.udalena");
    return QStringLiteral("select ") + columns.join(QStringLiteral(",\n       ")) +
           QStringLiteral("\n  from (\n") + rows + QStringLiteral("\n       ) t\n&ORDER &FIELD");
}

namespace {

// The index is the kvr_state code: entry 2, SendInvite, belongs to "when 2" in ClientQuerySql.
// SetClientQueryTexts and ClientStateNames both count on this order.
constexpr const char* kStateMacros[] = {"NoWeb",       "GoToWeb",       "SendInvite",
                                        "NoSubscribe", "WithSubscribe", "Blocked"};

struct Column {
    const char* name;
    int width;  // characters; 0: hidden
};

}  // namespace

void SetupClientQuery(db::Query& query, const ClientQueryOptions& options) {
    query.setSql(ClientQuerySql(options));
    // These two macros end the SQL text and together read ORDER BY client_id until another order
    // is set.
    query.setMacro(QStringLiteral("ORDER"), QStringLiteral("ORDER BY"));
    query.setMacro(QStringLiteral("FIELD"), QStringLiteral("client_id"));
    const bool combined = options.rows == ClientRowSet::IsLnr;
    std::vector<Column> columns = {{comunits::kMarkField.data(), 3},
                                   {"CLIENT_ID", 5},
                                   {"CLIENT_WHO_STR", combined ? 7 : 5},
                                   {"CLIENT_NAME", 35},
                                   {"E_MAIL", 20},
                                   {"KVR_STATE", 22}};
    if (!options.exportList) {
        columns.push_back({"DOGOVOR", 20});
    }
    columns.push_back({"CLIENT_LNR_STR", 3});
    if (!options.exportList) {
        columns.push_back({"DESCR", 0});
    }
    columns.push_back({"CLIENT_LNR", 0});
    columns.push_back({"CLIENT_WHO", 0});
    if (!options.exportList) {
        columns.push_back({"EXPORT_TO_KVR", 0});
        columns.push_back({"KVR_STATE_ID", 0});
    }
    columns.push_back({"UDALENA", 0});
    for (const Column& column : columns) {
        db::Field& field = query.declareField(QString::fromLatin1(column.name));
        field.setVisible(column.width > 0);
        // Hidden fields get a width as well, 100 for DESCR and 5 for the others, because their
        // table entry of 0 only says that they are hidden.
        field.setDisplayWidth(
            column.width > 0 ? column.width
                             : (QLatin1String(column.name) == QLatin1String("DESCR") ? 100 : 5));
    }
}

// The string table is read at the moment of the call, so labels and name macros follow a change of
// language only when this runs again.
void SetClientQueryTexts(db::Query& query, const ClientQueryOptions& options) {
    const std::pair<const char*, const QString*> labels[] = {
        {comunits::kMarkField.data(), &lang::rstrdmMainoqIsLNRRCHECK},
        {"CLIENT_ID", &lang::rstrdmMainoqIsLNRCLIENT_ID},
        {"CLIENT_WHO_STR", &lang::rstrdmMainoqIsLNRCLIENT_WHO_STR},
        {"CLIENT_NAME", &lang::rstrdmMainoqIsLNRCLIENT_NAME},
        {"E_MAIL", &lang::rstrdmMainoqIsLNRE_MAIL},
        {"KVR_STATE", &lang::rstrdmMainoqIsLNRKVR_STATE},
        {"DOGOVOR", &lang::rstrdmMainoqIsLNRDOGOVOR},
        {"CLIENT_LNR_STR", &lang::rstrdmMainoqIsLNRCLIENT_LNR_STR},
        {"DESCR", &lang::rstrdmMainoqIsLNRDESCR},
    };
    for (const auto& [name, label] : labels) {
        // The export list declares neither DOGOVOR nor DESCR; their lookup finds nothing and the
        // label is passed over.
        if (db::Field* field = query.findField(QString::fromLatin1(name))) {
            field->setDisplayLabel(*label);
        }
    }
    // A macro's value becomes part of the statement, so a name has to go in as a quoted literal;
    // bare, the server would read it as an identifier.
    const auto literal = [&](const char* macro, const QString& text) {
        query.setMacro(QString::fromLatin1(macro), comunits::SqlQuoted(text));
    };
    literal("Firm", lang::rstrQFirm);
    literal("Men", lang::rstrQMen);
    if (options.rows == ClientRowSet::BonusClub) {
        literal("BK", lang::rstrBK);
    } else {
        literal("OC", lang::rstrQOC);
        literal("LNR", lang::rstrQLNR);
    }
    const QString* states[] = {&lang::rstrQNoWeb,         &lang::rstrQGoToWeb,
                               &lang::rstrQSendInvite,    &lang::rstrQNoSubscribe,
                               &lang::rstrQWithSubscribe, &lang::rstrQBlocked};
    // The bound is the length of both arrays. A further state needs an entry in each, a higher
    // bound here and a branch in the case expression.
    for (int i = 0; i < 6; ++i) {
        literal(kStateMacros[i], *states[i]);
    }
}

// An index outside the tested pairs, such as the "all" items, adds no condition. For example
// ctFirms, no source condition, stInWork and chAllChecks give "CLIENT_WHO = 1 AND udalena = 0";
// with nothing chosen the filter is empty.
QString ClientListFilter(int type, const QString& sourceCondition, int state, int checks) {
    QStringList conditions;
    if (type == ctFirms || type == ctPersons) {
        // The server's client kinds: 1 a firm, 2 a private person.
        conditions << QStringLiteral("CLIENT_WHO = %1").arg(type == ctFirms ? 1 : 2);
    }
    if (!sourceCondition.isEmpty()) {
        conditions << sourceCondition;
    }
    if (state == stInWork || state == stNotInWork) {
        conditions << QStringLiteral("udalena = %1").arg(state == stInWork ? 0 : 1);
    }
    if (checks == chMarked || checks == chUnmarked) {
        conditions << QStringLiteral("RCHECK = %1").arg(checks == chMarked ? 1 : 0);
    }
    return conditions.join(QStringLiteral(" AND "));
}

// A missing macro yields an empty name instead of being left out, so the position in the list
// stays equal to the state code.
QStringList ClientStateNames(const db::Query& query) {
    QStringList names;
    for (const char* macro : kStateMacros) {
        const db::Macro* m = query.macros().find(QString::fromLatin1(macro));
        QString value = m ? m->value() : QString();
        // Without the enclosing quotes, and with doubled quotes single again.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) &&
            value.endsWith(QLatin1Char('\''))) {
            // Undoes the quoting done for SQL: 'Can''t' with its outer quotes becomes Can't.
            value =
                value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        }
        names << value;
    }
    return names;
}

}  // namespace app
