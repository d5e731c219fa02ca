/*
 * Builds the SQL of the request list and everything that depends on its columns. One template is
 * filled four times, once per kind, and joined into a union, with translated texts left as macros.
 * SetupDRRequestQuery installs the text, the order and the fields; SetDRRequestQueryTexts then
 * fills the text macros and the titles, and can run again with other texts. The scheme macro is
 * left to the caller, and the range is bound separately. The filter and the colours work on rows
 * already read, through the hidden columns TYPE_CHANGE, CLIENT_TYPE and REQUEST_STATE_ID.
 */
#include "requests/uDRRequestQuery.h"

#include <QStringList>
#include <array>
#include <initializer_list>

#include "comunits/uMarkColumn.h"
#include "comunits/uOraFunctions.h"
#include "db/Field.h"
#include "db/Query.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

namespace requests {
namespace {

// Which reason codes each kind decodes; every other code gives an empty reason.
const std::initializer_list<int> kDRCauses = {1, 2, 3, 4, 5};
// A code serves both as the value compared in the SQL and as the number of its DRDeny macro, so a
// new code also needs a text in SetDRRequestQueryTexts.
const std::initializer_list<int> kDDCauses = {1, 2, 3, 4, 5, 11};
const std::initializer_list<int> kOILCauses = {1, 2, 5, 6, 7, 8, 9, 10};
const std::initializer_list<int> kILOCardCauses = {1, 5, 10, 12, 13, 14, 15};

// Codes {1, 2} give "case r.cancel_cause_id when 1 then &DRDeny1 when 2 then &DRDeny2 else ''
// end": one arg() call replaces both places of %1.
QString causeName(std::initializer_list<int> codes) {
    QString text = QStringLiteral("case r.cancel_cause_id");
    for (int code : codes) {
        text += QStringLiteral(" when %1 then &DRDeny%1").arg(code);
    }
    return text + QStringLiteral(" else '' end");
}

// The columns every kind gives, in the order of the grid, then the hidden ones.
struct KindSelect {
    int kind;
    const char* view;
    // A bare column name, which the template prefixes with "r."; the QString members below are
    // complete SQL expressions.
    const char* requestId;
    QString serviceName;
    QString amount;
    QString dateBegin;
    QString dateEnd;
    QString cancelCauseName;
    const char* sendState;
};

QString select(const KindSelect& k) {
    // The nine values go in with a single arg() call, which does not look for place markers inside
    // the inserted text. The kind is used twice, as the number of the TypeChange macro and as the
    // value of type_change. Rows arrive with '-' in rcheck, so a fresh read starts unmarked.
    return QStringLiteral(
               "select '-' as rcheck, &TypeChange%1 as type_change_str, r.%2 as request_id,\n"
               "       r.client_name, r.card_number, %3 as service_name, %4 as amount,\n"
               "       %5 as date_begin, %6 as date_end,\n"
               "       case r.request_state_id when 0 then &DRSt0 when 1 then &DRSt1"
               " when 2 then &DRSt2 else '' end as request_state_name,\n"
               "       %7 as cancel_cause_name,\n"
               "       r.date_of, r.client_id, r.client_type, r.service_id, r.request_state_id,\n"
               "       r.cancel_cause_id, %8 as send_state, %1 as type_change\n"
               "  from &shema.%9 r\n"
               " where r.date_of > :pBeginDate and r.date_of <= :pEndDate")
        .arg(QString::number(k.kind), QString::fromLatin1(k.requestId), k.serviceName, k.amount,
             k.dateBegin, k.dateEnd, k.cancelCauseName, QString::fromLatin1(k.sendState),
             QString::fromLatin1(k.view));
}

// In standard SQL a null operand makes a whole || concatenation null. With coalesce, limits of
// 100, null and 500 still read "100//500".
QString amountText(const char* column) {
    return QStringLiteral("coalesce(cast(r.%1 as varchar(40)), '')").arg(QLatin1String(column));
}

struct Column {
    const char* name;
    int width;  // characters; 0: hidden
    // Null leaves the field's display format unset.
    const char* format = nullptr;
};

constexpr const char* kDateFormat = "dd.MM.yyyy";

// Names and order follow the select list of the template; a column added there belongs here at the
// same place.
const Column kColumns[] = {
    {comunits::kMarkField.data(), 1},
    // Wide enough for the longest label ("ИЛО карты") rather than three characters.
    {"TYPE_CHANGE_STR", 11},
    {"REQUEST_ID", 5},
    {"CLIENT_NAME", 40},
    // A card number has 16 digits, and digits are wider than the average character.
    {"CARD_NUMBER", 18},
    {"SERVICE_NAME", 15},
    {"AMOUNT", 5},
    {"DATE_BEGIN", 10, kDateFormat},
    {"DATE_END", 10, kDateFormat},
    {"REQUEST_STATE_NAME", 9},
    {"CANCEL_CAUSE_NAME", 29},
    {"DATE_OF", 10, kDateFormat},
    {"CLIENT_ID", 0},
    {"CLIENT_TYPE", 0},
    {"SERVICE_ID", 0},
    {"REQUEST_STATE_ID", 0},
    {"CANCEL_CAUSE_ID", 0},
    {"SEND_STATE", 0},
    {"TYPE_CHANGE", 0},
};

}  // namespace

QString DRRequestSql() {
    // The width fits the longest ILO card amount: three parts of up to 40 characters and two
    // slashes make 122, so the branches of the union agree in type.
    const QString viewAmount = QStringLiteral("cast(r.amount as varchar(122))");
    // The cast gives the empty dates of the ILO card branch a type that matches the date columns
    // of the other branches.
    const QString nullDate = QStringLiteral("cast(null as timestamp)");
    const QString begin = QStringLiteral("r.date_begin");
    const QString end = QStringLiteral("r.date_end");
    const QString service = QStringLiteral("r.service_name");
    // For OIL the name stored in the view wins, and the code is decoded just when that name is
    // null. The views are read in this order, but the kind number in the entry, not its position,
    // identifies the rows.
    const std::array<KindSelect, 4> kinds = {{
        {rkDR, "v_kvr_oc_dr_request", "dr_request_id", service, viewAmount, begin, end,
         causeName(kDRCauses), "r.send_state"},
        {rkDD, "v_kvr_oc_dd_request", "dd_request_id", service, viewAmount, begin, end,
         causeName(kDDCauses), "r.send_state"},
        {rkOIL, "v_kvr_oc_oil_request", "oil_request_id", service, viewAmount, begin, end,
         QStringLiteral("coalesce(r.cancel_cause_name, %1)").arg(causeName(kOILCauses)), "0"},
        {rkILOCard, "v_kvr_oc_ilo_card_request", "request_id",
         QStringLiteral("case r.limit_type when 2 then r.service_name when 0 then &OnlLimitType0"
                        " when 1 then &OnlLimitType1 else &NotFound end"),
         amountText("daily_limit") + QStringLiteral(" || '/' || ") + amountText("weekly_limit") +
             QStringLiteral(" || '/' || ") + amountText("monthly_limit"),
         nullDate, nullDate, causeName(kILOCardCauses), "0"},
    }};
    QStringList selects;
    for (const KindSelect& kind : kinds) {
        selects << select(kind);
    }
    // The ordering macros follow the last select and so sort the whole union. "union all" keeps
    // equal rows and spares the server a comparison of them.
    return selects.join(QStringLiteral("\nunion all\n")) + QStringLiteral("\n&ORDER &FIELD");
}

void SetupDRRequestQuery(db::Query& query) {
    query.setSql(DRRequestSql());
    // With these two values the text ends in "ORDER BY REQUEST_ID"; another sort needs just other
    // macro values, not another text.
    query.setMacro(QStringLiteral("ORDER"), QStringLiteral("ORDER BY"));
    query.setMacro(QStringLiteral("FIELD"), QStringLiteral("REQUEST_ID"));
    for (const Column& column : kColumns) {
        db::Field& field = query.declareField(QString::fromLatin1(column.name));
        field.setVisible(column.width > 0);
        // Hidden fields still get a width of 5 in place of their 0.
        field.setDisplayWidth(column.width > 0 ? column.width : 5);
        if (column.format) {
            field.setDisplayFormat(QString::fromLatin1(column.format));
        }
    }
}

void SetDRRequestQueryTexts(db::Query& query) {
    const auto literal = [&](const QString& macro, const QString& text) {
        // The macros stand in the SQL as bare expressions, so a text has to bring its own quotes.
        query.setMacro(macro, comunits::SqlQuoted(text));
    };
    // The position is the REQUEST_STATE_ID that the template compares.
    const QString* states[] = {&lang::rstrDRreqSt0, &lang::rstrDRreqSt1, &lang::rstrDRreqSt2};
    for (int i = 0; i < 3; ++i) {
        literal(QStringLiteral("DRSt%1").arg(i), *states[i]);
    }
    const QString* causes[] = {&lang::rstrDRDeny1,  &lang::rstrDRDeny2,  &lang::rstrDRDeny3,
                               &lang::rstrDRDeny4,  &lang::rstrDRDeny5,  &lang::rstrDRDeny6,
                               &lang::rstrDRDeny7,  &lang::rstrDRDeny8,  &lang::rstrDRDeny9,
                               &lang::rstrDRDeny10, &lang::rstrDRDeny11, &lang::rstrDRDeny12,
                               &lang::rstrDRDeny13, &lang::rstrDRDeny14, &lang::rstrDRDeny15};
    for (int i = 0; i < 15; ++i) {
        // Macro numbers start at 1 and the array at 0: causes[0] fills DRDeny1 and causes[14]
        // fills DRDeny15.
        literal(QStringLiteral("DRDeny%1").arg(i + 1), *causes[i]);
    }
    // Ordered by kind, not by the number in the string's name: rkILOCard, which is 3, takes
    // rstrrgRequestType5.
    const QString* kinds[] = {&lang::rstrrgRequestType0, &lang::rstrrgRequestType1,
                              &lang::rstrrgRequestType2, &lang::rstrrgRequestType5};
    for (int i = 0; i < 4; ++i) {
        literal(QStringLiteral("TypeChange%1").arg(i), *kinds[i]);
    }
    literal(QStringLiteral("OnlLimitType0"), lang::rstrOnlLimitType0);
    literal(QStringLiteral("OnlLimitType1"), lang::rstrOnlLimitType1);
    literal(QStringLiteral("NotFound"), lang::rstrNotFound);

    const QString number = lang::rstrdmMainoqIsLNRCLIENT_ID;
    const auto numbered = [&](const QString& what) {
        return lang::Format(QStringLiteral("[%s] %s"), {number, what});
    };
    // Covers the visible columns; the hidden ones get no title. The state title is trimmed here,
    // while the radio group shows the same string as it is.
    const std::pair<const char*, QString> labels[] = {
        {comunits::kMarkField.data(), lang::rstrdmMainoqIsLNRRCHECK},
        {"TYPE_CHANGE_STR", lang::rstrRequest},
        {"REQUEST_ID", number},
        {"CLIENT_NAME", numbered(lang::rstrClient)},
        {"CARD_NUMBER", numbered(lang::rstrcard)},
        {"SERVICE_NAME", numbered(lang::rstrService)},
        {"AMOUNT", lang::rstrDRAmount},
        {"DATE_BEGIN", lang::rstrFrom},
        {"DATE_END", lang::rstrTill},
        {"REQUEST_STATE_NAME", lang::rstrDRreqStatus.trimmed()},
        {"CANCEL_CAUSE_NAME", lang::rstrCancelCause},
        {"DATE_OF", lang::rstrDRDateOf},
    };
    for (const auto& [name, label] : labels) {
        // Looks the fields up by name, so SetupDRRequestQuery has to declare them first.
        query.fieldByName(QString::fromLatin1(name)).setDisplayLabel(label);
    }
}

TDRRequestRange DefaultDRRequestRange(const QDateTime& now) {
    // Keeps the time of day: 31 March 10:00 gives a begin of 1 March 10:00.
    return {now.addDays(-30), now};
}

void SetDRRequestRange(db::Query& query, const QDate& begin, const QDate& end) {
    query.setParam(QStringLiteral("pBeginDate"), begin);
    // Extends the end to the last second of its day, so with an end of 5 May a request of 5 May
    // 18:00 is still read.
    query.setParam(QStringLiteral("pEndDate"), QDateTime(end, QTime(23, 59, 59)));
}

// A group adds one condition or, on its last item or an unknown position, none. OIL, firms, all
// states and marked (1, 0, 3, 0) give "TYPE_CHANGE = 2 AND CLIENT_TYPE = 1 AND RCHECK = '+'".
QString DRRequestFilter(int requestType, int clientsType, int state, int checks) {
    QStringList conditions;
    switch (requestType) {
        case rtDRAndDD:
            // The parentheses are needed because AND binds tighter than OR once the conditions are
            // joined.
            conditions << QStringLiteral("(TYPE_CHANGE = 0 OR TYPE_CHANGE = 1)");
            break;
        case rtOIL:
            conditions << QStringLiteral("TYPE_CHANGE = 2");
            break;
        case rtILOCard:
            conditions << QStringLiteral("TYPE_CHANGE = 3");
            break;
        default:
            break;
    }
    if (clientsType == ctFirms || clientsType == ctPersons) {
        // CLIENT_TYPE counts from 1 and the items from 0, so firms are 1 and persons 2.
        conditions << QStringLiteral("CLIENT_TYPE = %1").arg(clientsType + 1);
    }
    if (state == stReceived || state == stAccepted || state == stDenied) {
        // Here the item position equals the REQUEST_STATE_ID, so no shift is needed.
        conditions << QStringLiteral("REQUEST_STATE_ID = %1").arg(state);
    }
    if (checks == chMarked || checks == chUnmarked) {
        // The '-' has to stay the same character that the template selects as rcheck.
        conditions
            << QStringLiteral("RCHECK = '%1'").arg(QLatin1Char(checks == chMarked ? '+' : '-'));
    }
    return conditions.join(QStringLiteral(" AND "));
}

// The grid rows and the legend both take their colours from here, which keeps them in step.
QColor DRRequestColor(int typeChange) {
    switch (typeChange) {
        case rkDR:
            return QColor(206, 206, 255);
        case rkDD:
            return QColor(255, 255, 128);
        case rkOIL:
            return QColor(221, 255, 221);
        case rkILOCard:
            return QColor(245, 215, 203);
        default:
            return {};
    }
}

}  // namespace requests
