// The request list and its accept and deny against a scheme of the suite's own: what the
// union of the four views derives, the bounds of the date range, translated texts with
// apostrophes in the macros, the radio groups' filter, and the states and reasons the views
// give after accepting and denying, a server error part way included.
#include <gtest/gtest.h>

#include <QDateTime>
#include <chrono>

#include "ClientTestSupport.h"
#include "QtPrinters.h"
#include "RequestTestSupport.h"
#include "comunits/uOraFunctions.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Package.h"
#include "db/Query.h"
#include "lang/StringTable.h"
#include "platform/system/Clock.h"
#include "requests/uDRRequestDecide.h"
#include "requests/uDRRequestQuery.h"

namespace {

using clienttest::exec;
using clienttest::OcClient;
using comunits::ModalResult;
using requesttest::setParam;
using namespace requests;

// Requests are inserted straight into the four tables by addRequest, read as one list by the
// fixture's query, marked there and then decided through the package. decided() reads the outcome
// from the views, while shown() reads what the list holds, so a test can tell a change on the
// server from a list that was read again. A request is known by its kind and number together. Rows
// and query texts have to be in place before open(), and marks are set after it, since they live
// in the RCHECK field of the rows read.
const auto* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_DRREQUEST"));

// Makes an SQL literal: apostrophes are doubled first and the outer pair is added afterwards, so
// O'Neil becomes 'O''Neil'. In the other order the enclosing apostrophes would be doubled too.
QString quoted(const QString& text) {
    return QStringLiteral("'") + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QStringLiteral("'");
}

// Stands the process clock still at a local time for the life of the guard.
class ClockAt {
public:
    // The text has to fit the pattern in full, hours and minutes included, as in "2026-03-01
    // 09:15".
    explicit ClockAt(const char* text) {
        const QDateTime at =
            QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
        // The parsed time carries no zone and counts as local; toMSecsSinceEpoch turns it into the
        // absolute instant that the system clock's time_point needs.
        platform::setClock(
            std::make_shared<platform::FixedClock>(std::chrono::system_clock::time_point(
                std::chrono::milliseconds(at.toMSecsSinceEpoch()))));
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so the fixed
    // time does not reach the next test.
    ~ClockAt() { platform::setClock(nullptr); }
    // A copy would run the destructor a second time and end the fixed time while the other guard
    // is still alive.
    ClockAt(const ClockAt&) = delete;
    ClockAt& operator=(const ClockAt&) = delete;
};

// The three arrays are indexed by the request kind, so their order must stay that of rkDR, rkDD,
// rkOIL and rkILOCard, 0 to 3. Kind 2, for example, gives oil_requests, oil_request_id and
// v_kvr_oc_oil_request.
const char* const kTables[] = {"dr_requests", "dd_requests", "oil_requests", "ilo_card_requests"};
const char* const kIdColumns[] = {"dr_request_id", "dd_request_id", "oil_request_id", "request_id"};
const char* const kViews[] = {"v_kvr_oc_dr_request", "v_kvr_oc_dd_request", "v_kvr_oc_oil_request",
                              "v_kvr_oc_ilo_card_request"};

// An aggregate filled by position: {rkILOCard, 6, date, 2, 0, {}, nullptr, {}, 5} reaches
// limitType only by passing over the fields before it. Moving a field would change the meaning of
// the calls below, often without a compile error.
struct Request {
    int kind;
    int id;
    // Lies inside the range that open() uses by default, so a request given only by kind and
    // number is in the list.
    const char* dateOf = "2026-05-10 12:00:00";
    int client = 1;
    int state = 0;
    // A null variant becomes SQL null, which keeps "no cause" apart from a cause numbered 0.
    QVariant cause = {};
    const char* dateBegin = nullptr;  // DR, DD, OIL
    QString causeName = {};           // OIL
    int limitType = 0;                // ILO card
};

// Builds one insert for the kind from a shared part and the columns that only its table has. The
// card number follows from the id (request 3 gets 7800003), and the service is 1 throughout.
void addRequest(const Request& r) {
    const QString dateBegin =
        r.dateBegin ? quoted(QString::fromLatin1(r.dateBegin)) : QStringLiteral("null");
    const QString cause = r.cause.isNull() ? QStringLiteral("null") : r.cause.toString();
    // The values stand in the order of the names in columns below: id, client, card, service,
    // date, state, cause. Change both together.
    const QString common = QStringLiteral("%1, %2, %3, 1, %4, %5, %6")
                               .arg(r.id)
                               .arg(r.client)
                               .arg(7800000 + r.id)
                               .arg(quoted(QString::fromLatin1(r.dateOf)))
                               .arg(r.state)
                               .arg(cause);
    const QString columns =
        QStringLiteral(
            "%1, client_id, card_number, service_id, date_of, request_state_id, "
            "cancel_cause_id")
            .arg(QLatin1String(kIdColumns[r.kind]));
    QString sql;
    switch (r.kind) {
        // DR and DD tables take the same columns, so only the table name differs. The four texts
        // go in with a single arg call, which does not look for place markers inside text it has
        // just inserted.
        case rkDR:
        case rkDD:
            sql = QStringLiteral(
                      "insert into &s.%1 (%2, amount, date_begin, send_state) values "
                      "(%3, 250.50, %4, 1)")
                      .arg(QLatin1String(kTables[r.kind]), columns, common, dateBegin);
            break;
        case rkOIL:
            // A request without a cause name stores null rather than an empty text, so the list
            // has to find a text for the cause code itself.
            sql = QStringLiteral(
                      "insert into &s.oil_requests (%1, amount, date_begin, "
                      "cancel_cause_name, send_state) values (%2, 40, %3, %4, 1)")
                      .arg(columns, common, dateBegin,
                           r.causeName.isNull() ? QStringLiteral("null") : quoted(r.causeName));
            break;
        default:
            // The weekly limit is left null on purpose: the list then shows the three limits as
            // "100.00//2500.00", with nothing between the slashes. The limit type is a number and
            // goes in by a second arg call, once %1 and %2 are filled.
            sql = QStringLiteral(
                      "insert into &s.ilo_card_requests (%1, limit_type, daily_limit, "
                      "weekly_limit, monthly_limit, send_state) values "
                      "(%2, %3, 100, null, 2500, 1)")
                      .arg(columns, common)
                      .arg(r.limitType);
            break;
    }
    exec(sql);
}

// "state/cause/begin/end" of a request as its view returns it.
QString decided(int kind, int id) {
    // ILO card requests have no period.
    const QString period = kind == rkILOCard ? QStringLiteral("'-/-'")
                                             : QStringLiteral(
                                                   "coalesce(date_begin::date::text, '-') "
                                                   "|| '/' || coalesce(date_end::date::text, '-')");
    // Missing values come out as "-", because joining a null with || would make the whole text
    // null. The casts to date drop the time of day, so a start at 14:30 on 10 May reads
    // 2026-05-10. An accepted request looks like "1/-/2026-03-01/2026-03-31".
    return exec(QStringLiteral("select request_state_id || '/' || coalesce(cancel_cause_id::text, "
                               "'-') || '/' || %1 from &s.%2 where %3 = %4")
                    .arg(period, QLatin1String(kViews[kind]), QLatin1String(kIdColumns[kind]))
                    .arg(id))
        .toString();
}

// Gives each test a logged-in data module, no requests and two clients, with the list and the
// package on the same main session. Tests add their rows first and then call open().
class DRRequestList : public clienttest::LoggedIn {
protected:
    void SetUp() override {
        // Has to come first: the list and the package below take their session from the data
        // module, which the base class provides.
        LoggedIn::SetUp();
        // The scheme is shared by the tests of this program, and they reuse the same small request
        // numbers, so rows of an earlier test must go.
        requesttest::clearRequests();
        // The second value decides the client type the list derives: 1 is shown as CLIENT_TYPE 1,
        // a firm, and 0 for the next client as CLIENT_TYPE 2, a person.
        clienttest::addClient(OcClient{1, 1, QStringLiteral("ООО «Ромашка»")});
        clienttest::addClient(OcClient{2, 0, QStringLiteral("Иванов И. И.")});
        list.setSession(&dm->sesMain());
        SetupDRRequestQuery(list);
        comunits::SetComponentShema(list, clienttest::schemeName());
        // Takes the language strings as they are at this moment. A test that changes them
        // afterwards has to call this again before open().
        SetDRRequestQueryTexts(list);
        package.setSession(&dm->sesMain());
        package.setQualifiedName(clienttest::schemeName() + QStringLiteral(".KVR_EXPORT_OUT_PACK"));
    }

    void open(const char* begin = "2026-05-01", const char* end = "2026-05-31") {
        // Closing first lets a test call open() again with other dates; the range is set while the
        // list is closed.
        list.close();
        SetDRRequestRange(list, QDate::fromString(QString::fromLatin1(begin), Qt::ISODate),
                          QDate::fromString(QString::fromLatin1(end), Qt::ISODate));
        list.open();
    }

    bool locate(int kind, int id) {
        // Both columns are needed, since the four kinds number their requests separately. A hit
        // also makes the row current, which mark() and shown() rely on.
        return list.locate(QStringList{QStringLiteral("TYPE_CHANGE"), QStringLiteral("REQUEST_ID")},
                           {kind, id});
    }

    void mark(int kind, int id, const char* mark = "+") {
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // the mark; the message names the row to look for.
        ASSERT_TRUE(locate(kind, id)) << kind << "/" << id;
        list.edit();
        list.fieldByName(QStringLiteral("RCHECK")).setValue(QString::fromLatin1(mark));
        list.post();
    }

    QString shown(int kind, int id, const char* field) {
        // An ASSERT cannot be used in a function that returns a value, so after a miss the field
        // is read from whatever row is current. On a hit the current row moves; a test that cares
        // about the current row must look at it before calling this.
        EXPECT_TRUE(locate(kind, id)) << kind << "/" << id;
        return list.fieldByName(QString::fromLatin1(field)).asString();
    }

    // The host of an accept run: parameters straight from the view, the period dialog
    // answered by the test.
    TDRDecisionHost host() {
        TDRDecisionHost h;
        // The subquery gives null when the parameter has no row, and coalesce turns that into 0,
        // so a test sets only the parameters it needs.
        h.param = [](const QString& name) {
            return exec(QStringLiteral("select coalesce((select dr_param_value from "
                                       "&s.v_kvr_oc_dr_params where dr_param_name = '%1'), 0)")
                            .arg(name))
                .toDouble();
        };
        // Captures the fixture, so the host must not outlive the test. The call is counted before
        // the answer is looked at, so a cancelled dialog counts as shown too.
        h.selectSettings = [this](QDate& begin, double& price, QDate& end) {
            ++dialogsShown;
            if (!dialogAnswer) {
                return false;
            }
            // These dates differ from the fixed clock's 1 March and from the rows' days in May, so
            // the stored period tells which source it was taken from.
            begin = QDate(2026, 6, 1);
            end = QDate(2026, 6, 15);
            price = 99.5;
            return true;
        };
        return h;
    }

    db::Query list;
    db::Package package;
    int dialogsShown = 0;
    // Set to false, it makes the period dialog return as cancelled, with the period and price left
    // untouched.
    bool dialogAnswer = true;
};

TEST_F(DRRequestList, DerivesEveryColumnOfTheFourKinds) {
    // Cause 6 has no text for a DR request, so the list is expected to show an empty reason and
    // still keep the row.
    addRequest({rkDR, 1, "2026-05-10 12:00:00", 1, 2, 6, "2026-05-11 00:00:00"});
    addRequest({rkDR, 2, "2026-05-10 12:00:00", 1, 2, 4});
    addRequest({rkDD, 3, "2026-05-10 12:00:00", 2, 2, 11});
    // Request 4 brings its own cause name and is shown with it; request 5 below has only code 7
    // and gets the text for that code.
    addRequest({rkOIL, 4, "2026-05-10 12:00:00", 1, 2, 1, "2026-05-12 14:30:00",
                QStringLiteral("Заявка отозвана клиентом")});
    addRequest({rkOIL, 5, "2026-05-10 12:00:00", 1, 2, 7, "2026-05-12 14:30:00"});
    // The last value is the limit type, which decides SERVICE_NAME: 0 and 1 have texts of their
    // own, 2 finds the service "АИ-95", and 5 finds nothing and reads "Не определено".
    addRequest({rkILOCard, 6, "2026-05-10 12:00:00", 2, 0, {}, nullptr, {}, 5});
    addRequest({rkILOCard, 7, "2026-05-10 12:00:00", 2, 1, {}, nullptr, {}, 0});
    addRequest({rkILOCard, 8, "2026-05-10 12:00:00", 2, 2, 12, nullptr, {}, 2});
    addRequest({rkILOCard, 9, "2026-05-10 12:00:00", 2, 0, {}, nullptr, {}, 1});
    open();
    ASSERT_EQ(list.recordCount(), 9);
    // addRequest stores send_state 1 for every kind, yet the list gives 1 for the DR row and 0 for
    // the OIL and ILO card rows checked here: the value is derived per kind, not simply passed on.
    const struct {
        int kind;
        int id;
        const char* field;
        QString text;
    } cases[] = {
        {rkDR, 1, "TYPE_CHANGE_STR", "ОП"},
        {rkDR, 1, "CANCEL_CAUSE_NAME", ""},  // a code DR does not know
        {rkDR, 1, "REQUEST_STATE_NAME", "Отклонена"},
        {rkDR, 1, "AMOUNT", "250.50"},
        {rkDR, 1, "SERVICE_NAME", "АИ-95"},
        {rkDR, 1, "CLIENT_NAME", "ООО «Ромашка»"},
        {rkDR, 1, "CLIENT_TYPE", "1"},
        {rkDR, 1, "SEND_STATE", "1"},
        {rkDR, 1, "RCHECK", "-"},
        {rkDR, 2, "CANCEL_CAUSE_NAME", "Недостаточно средств на счете"},
        {rkDD, 3, "TYPE_CHANGE_STR", "ОС"},
        {rkDD, 3, "CANCEL_CAUSE_NAME", "Недостаточно средств на кошельке"},
        {rkDD, 3, "CLIENT_TYPE", "2"},
        {rkOIL, 4, "TYPE_CHANGE_STR", "ОИЛ"},
        {rkOIL, 4, "CANCEL_CAUSE_NAME", "Заявка отозвана клиентом"},
        {rkOIL, 4, "SEND_STATE", "0"},
        {rkOIL, 5, "CANCEL_CAUSE_NAME", "Неверный период ОИЛ"},
        {rkILOCard, 6, "TYPE_CHANGE_STR", "ИЛО карты"},
        {rkILOCard, 6, "SERVICE_NAME", "Не определено"},
        {rkILOCard, 6, "AMOUNT", "100.00//2500.00"},
        {rkILOCard, 6, "DATE_BEGIN", ""},
        {rkILOCard, 6, "DATE_END", ""},
        {rkILOCard, 6, "REQUEST_STATE_NAME", "Получена"},
        {rkILOCard, 6, "SEND_STATE", "0"},
        {rkILOCard, 7, "SERVICE_NAME", "Количество обслуживаний"},
        {rkILOCard, 7, "REQUEST_STATE_NAME", "Принята"},
        {rkILOCard, 9, "SERVICE_NAME", "Сумма обслуживаний"},
        {rkILOCard, 8, "SERVICE_NAME", "АИ-95"},
        {rkILOCard, 8, "CANCEL_CAUSE_NAME", "Online лимит по услуге неактивен"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(c.kind, c.id, c.field), c.text) << c.kind << "/" << c.id << " " << c.field;
    }
    // The field's display format leaves out the time: 14:30 on 12 May is shown as the date alone.
    EXPECT_EQ(
        list.fieldByName("DATE_BEGIN").displayText(QDateTime(QDate(2026, 5, 12), QTime(14, 30))),
        "12.05.2026");
}

TEST_F(DRRequestList, ReadsFromAfterMidnightOfTheBeginToTheLastSecondOfTheEnd) {
    // Exactly midnight of the first day is outside the range and one second later is inside; at
    // the other end 23:59:59 still counts and the next midnight does not. Two of the four rows
    // remain.
    addRequest({rkDR, 1, "2026-05-01 00:00:00"});
    addRequest({rkDR, 2, "2026-05-01 00:00:01"});
    addRequest({rkOIL, 3, "2026-05-31 23:59:59"});
    addRequest({rkILOCard, 4, "2026-06-01 00:00:00"});
    open("2026-05-01", "2026-05-31");
    EXPECT_FALSE(locate(rkDR, 1));
    EXPECT_TRUE(locate(rkDR, 2));
    EXPECT_TRUE(locate(rkOIL, 3));
    EXPECT_FALSE(locate(rkILOCard, 4));
    EXPECT_EQ(list.recordCount(), 2);

    // The default range goes back 30 days and keeps the time of day: from 15 March, 15 days lead
    // to 28 February and 15 more to 13 February.
    const TDRRequestRange range =
        DefaultDRRequestRange(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
    EXPECT_EQ(range.begin, QDateTime(QDate(2026, 2, 13), QTime(10, 30)));
    EXPECT_EQ(range.end, QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
}

TEST_F(DRRequestList, TranslatedTextsWithApostrophesStayLiterals) {
    // Pointers, because the loop rewrites the language strings themselves; the expectations below
    // then compare with the changed strings.
    QString* texts[] = {&lang::rstrDRreqSt0,       &lang::rstrDRDeny5,
                        &lang::rstrDRDeny7,        &lang::rstrrgRequestType0,
                        &lang::rstrrgRequestType2, &lang::rstrrgRequestType5,
                        &lang::rstrOnlLimitType0,  &lang::rstrNotFound};
    // The added text has apostrophes inside and one that would end a literal early, followed by a
    // statement and a comment mark. Unless every apostrophe is doubled, the query breaks or shows
    // a different text.
    for (QString* text : texts) {
        *text = QStringLiteral("O'Neil's ") + *text + QStringLiteral("'); drop table x; --");
    }
    // SetUp has already filled the macros with the former texts, so they have to be filled again
    // before the list opens.
    SetDRRequestQueryTexts(list);
    addRequest({rkDR, 1, "2026-05-10 12:00:00", 1, 0});
    addRequest({rkOIL, 2, "2026-05-10 12:00:00", 1, 2, 7});
    // Limit type 0 leads to a text of its own and type 9, in the next row, to the "not found"
    // text, so both ways of naming the service go through a changed string.
    addRequest({rkILOCard, 3, "2026-05-10 12:00:00", 1, 2, 5, nullptr, {}, 0});
    addRequest({rkILOCard, 4, "2026-05-10 12:00:00", 1, 2, 5, nullptr, {}, 9});
    open();
    EXPECT_EQ(shown(rkDR, 1, "REQUEST_STATE_NAME"), lang::rstrDRreqSt0);
    EXPECT_EQ(shown(rkDR, 1, "TYPE_CHANGE_STR"), lang::rstrrgRequestType0);
    EXPECT_EQ(shown(rkOIL, 2, "CANCEL_CAUSE_NAME"), lang::rstrDRDeny7);
    EXPECT_EQ(shown(rkOIL, 2, "TYPE_CHANGE_STR"), lang::rstrrgRequestType2);
    EXPECT_EQ(shown(rkILOCard, 3, "CANCEL_CAUSE_NAME"), lang::rstrDRDeny5);
    EXPECT_EQ(shown(rkILOCard, 3, "SERVICE_NAME"), lang::rstrOnlLimitType0);
    EXPECT_EQ(shown(rkILOCard, 4, "SERVICE_NAME"), lang::rstrNotFound);
    EXPECT_EQ(shown(rkILOCard, 4, "TYPE_CHANGE_STR"), lang::rstrrgRequestType5);
}

TEST_F(DRRequestList, RadioGroupsBuildTheFilterInTheirOrder) {
    // Conditions appear in the order type, client, state, mark, and a group standing on "all" adds
    // none. The choice that covers two kinds is put in parentheses, because AND binds tighter than
    // OR and the client condition would otherwise apply to TYPE_CHANGE = 1 alone.
    const struct {
        int type, clients, state, checks;
        const char* filter;
    } cases[] = {
        {rtAllRequests, ctAllClients, stAllStates, chAllChecks, ""},
        {rtOIL, ctFirms, stAccepted, chMarked,
         "TYPE_CHANGE = 2 AND CLIENT_TYPE = 1 AND REQUEST_STATE_ID = 1 AND RCHECK = '+'"},
        {rtAllRequests, ctAllClients, stAllStates, chUnmarked, "RCHECK = '-'"},
        {rtDRAndDD, ctPersons, stReceived, chAllChecks,
         "(TYPE_CHANGE = 0 OR TYPE_CHANGE = 1) AND CLIENT_TYPE = 2 AND REQUEST_STATE_ID = 0"},
        {rtILOCard, ctAllClients, stDenied, chAllChecks,
         "TYPE_CHANGE = 3 AND REQUEST_STATE_ID = 2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DRRequestFilter(c.type, c.clients, c.state, c.checks), c.filter) << c.filter;
    }
    // Over the list: "ОИ" shows DR and DD together, and the mark condition follows the marks.
    addRequest({rkDR, 1});
    // The one request of client 2, a person, so adding the client condition below takes the DR and
    // DD pair from two rows to one.
    addRequest({rkDD, 2, "2026-05-10 12:00:00", 2});
    addRequest({rkOIL, 3});
    addRequest({rkILOCard, 4});
    open();
    list.setFilter(DRRequestFilter(rtDRAndDD, ctAllClients, stAllStates, chAllChecks));
    // The filter text and its use are separate settings; once switched on, the later setFilter
    // calls take effect by themselves.
    list.setFiltered(true);
    EXPECT_EQ(list.recordCount(), 2);
    list.setFilter(DRRequestFilter(rtDRAndDD, ctPersons, stAllStates, chAllChecks));
    EXPECT_EQ(list.recordCount(), 1);
    list.setFilter(DRRequestFilter(rtAllRequests, ctAllClients, stAllStates, chMarked));
    EXPECT_EQ(list.recordCount(), 0);
    // Under the mark condition the list is empty, so the row has to be shown again before mark()
    // can look for it.
    list.setFilter({});
    mark(rkOIL, 3);
    list.setFilter(DRRequestFilter(rtAllRequests, ctAllClients, stAllStates, chMarked));
    EXPECT_EQ(list.recordCount(), 1);
}

TEST_F(DRRequestList, RowColourFollowsTheKind) {
    EXPECT_EQ(DRRequestColor(rkDR), QColor(206, 206, 255));
    EXPECT_EQ(DRRequestColor(rkDD), QColor(255, 255, 128));
    EXPECT_EQ(DRRequestColor(rkOIL), QColor(221, 255, 221));
    EXPECT_EQ(DRRequestColor(rkILOCard), QColor(245, 215, 203));
    // Kinds outside 0 to 3 get an invalid colour instead of one borrowed from a neighbouring kind.
    EXPECT_FALSE(DRRequestColor(4).isValid());
    EXPECT_FALSE(DRRequestColor(-1).isValid());
}

TEST_F(DRRequestList, AcceptingSendsTheMarkedRowsShownWithTheirPeriods) {
    ClockAt clock("2026-03-01 09:15");
    // The fraction is dropped: 30 days from the fixed 1 March end on 31 March. The OIL request
    // counts from its own start instead, 10 May plus 7 days giving 17 May.
    setParam("DR_PERIOD_DAYS", 30.9);
    setParam("DR_PRICE", 150);
    setParam("OIL_PERIOD_DAYS", 7);
    addRequest({rkDR, 1});
    addRequest({rkDD, 2});
    addRequest({rkOIL, 3, "2026-05-10 12:00:00", 1, 0, {}, "2026-05-10 14:30:00"});
    addRequest({rkILOCard, 4});
    addRequest({rkDR, 5});  // marked, but hidden by the filter
    addRequest({rkDD, 6});  // shown, not marked
    addRequest({rkDR, 7});  // a mark other than "+"
    open();
    mark(rkDR, 1);
    mark(rkDD, 2);
    mark(rkOIL, 3);
    mark(rkILOCard, 4);
    mark(rkDR, 5);
    mark(rkDR, 7, "x");
    // Set after the marks, so request 5 is marked and hidden at once; being hidden must keep it
    // from being sent.
    list.setFilter(QStringLiteral("REQUEST_ID <> 5"));
    list.setFiltered(true);

    dialogs->answerMessage(ModalResult::OK);
    ASSERT_TRUE(ConfirmMarkedRequests(list, package, host()));
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text, "Принять выделенные заявки?");
    EXPECT_EQ(dialogs->messages()[0].title, "Подтверждение");
    EXPECT_EQ(dialogsShown, 0);

    EXPECT_EQ(decided(rkDR, 1), "1/-/2026-03-01/2026-03-31");
    EXPECT_EQ(decided(rkDD, 2), "1/-/2026-03-01/2026-03-31");
    EXPECT_EQ(decided(rkOIL, 3), "1/-/2026-05-10/2026-05-17");
    // An ILO card request stays received even when marked and shown, and the run still succeeds
    // for the others.
    EXPECT_EQ(decided(rkILOCard, 4), "0/-/-/-");
    EXPECT_EQ(decided(rkDR, 5), "0/-/-/-");
    EXPECT_EQ(decided(rkDD, 6), "0/-/-/-");
    EXPECT_EQ(decided(rkDR, 7), "0/-/-/-");
    EXPECT_EQ(exec("select price from &s.dr_requests where dr_request_id = 1").toDouble(), 150);
    // The list was read again: the new states, no marks, the filter still in force.
    EXPECT_EQ(list.recordCount(), 6);
    EXPECT_EQ(shown(rkDR, 1, "REQUEST_STATE_NAME"), "Принята");
    EXPECT_EQ(shown(rkILOCard, 4, "RCHECK"), "-");
}

TEST_F(DRRequestList, AcceptingAsksForThePeriodOnlyWhenDRorDDRowsAreMarked) {
    ClockAt clock("2026-03-01 09:15");
    setParam("DR_SHOW_SETTINGS", 1);
    setParam("OIL_PERIOD_DAYS", 3);
    addRequest({rkDR, 1});
    addRequest({rkOIL, 2, "2026-05-10 12:00:00", 1, 0, {}, "2026-05-10 14:30:00"});
    addRequest({rkDD, 3});
    open();
    // Only OIL marked: no dialog, the row's own start.
    mark(rkOIL, 2);
    dialogs->answerMessage(ModalResult::OK);
    // With only an OIL row marked the dialog is skipped although DR_SHOW_SETTINGS is 1; 3 days
    // from 10 May end on 13 May.
    ASSERT_TRUE(ConfirmMarkedRequests(list, package, host()));
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(decided(rkOIL, 2), "1/-/2026-05-10/2026-05-13");

    // A DD row alone asks as a DR row does.
    mark(rkDD, 3);
    dialogAnswer = true;
    dialogs->answerMessage(ModalResult::OK);
    // The accept before this read the list again and so cleared the OIL mark; the DD row is the
    // only one marked here.
    ASSERT_TRUE(ConfirmMarkedRequests(list, package, host()));
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(decided(rkDD, 3), "1/-/2026-06-01/2026-06-15");

    // A DR row marked and the dialog cancelled: nothing sent, the mark stays.
    mark(rkDR, 1);
    dialogAnswer = false;
    dialogs->answerMessage(ModalResult::OK);
    // A cancelled period dialog ends the run with false before anything reaches the server, though
    // the question was answered with OK.
    EXPECT_FALSE(ConfirmMarkedRequests(list, package, host()));
    EXPECT_EQ(dialogsShown, 2);
    EXPECT_EQ(decided(rkDR, 1), "0/-/-/-");
    EXPECT_EQ(shown(rkDR, 1, "RCHECK"), "+");

    // Answered: the dialog's period and price.
    dialogAnswer = true;
    dialogs->answerMessage(ModalResult::OK);
    // Works without a new mark, because the cancelled run left the old one in place.
    ASSERT_TRUE(ConfirmMarkedRequests(list, package, host()));
    EXPECT_EQ(decided(rkDR, 1), "1/-/2026-06-01/2026-06-15");
    EXPECT_EQ(exec("select price from &s.dr_requests where dr_request_id = 1").toDouble(), 99.5);
}

TEST_F(DRRequestList, MissingParametersReadAsZero) {
    ClockAt clock("2026-03-01 09:15");
    addRequest({rkDR, 1});
    // Starts late in the evening: with zero days the end must stay on 10 May and not slip into the
    // next day.
    addRequest({rkOIL, 2, "2026-05-10 12:00:00", 1, 0, {}, "2026-05-10 23:30:00"});
    open();
    mark(rkDR, 1);
    mark(rkOIL, 2);
    dialogs->answerMessage(ModalResult::OK);
    ASSERT_TRUE(ConfirmMarkedRequests(list, package, host()));
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(decided(rkDR, 1), "1/-/2026-03-01/2026-03-01");
    EXPECT_EQ(decided(rkOIL, 2), "1/-/2026-05-10/2026-05-10");
    EXPECT_EQ(exec("select price from &s.dr_requests where dr_request_id = 1").toDouble(), 0);
}

TEST_F(DRRequestList, DenyingSendsOnlyTheNumberAndTheServerGivesTheReason) {
    addRequest({rkDR, 1});
    addRequest({rkDD, 2});
    addRequest({rkOIL, 3, "2026-05-10 12:00:00", 1, 0, {}, "2026-05-10 14:30:00"});
    addRequest({rkILOCard, 4});
    open();
    for (int kind : {rkDR, rkDD, rkOIL, rkILOCard}) {
        // The requests were numbered 1 to 4 in the order of the kinds 0 to 3, so the number is the
        // kind plus one.
        mark(kind, kind + 1);
    }
    dialogs->answerMessage(ModalResult::OK);
    ASSERT_TRUE(DenyMarkedRequests(list, package, nullptr));
    EXPECT_EQ(dialogs->messages()[0].text, "Отклонить выделенные заявки?");
    // The first four characters cover state 2 and cause 5; the period after them is not part of
    // this check.
    EXPECT_EQ(decided(rkDR, 1).left(4), "2/5/");
    EXPECT_EQ(decided(rkDD, 2).left(4), "2/5/");
    EXPECT_EQ(decided(rkOIL, 3).left(4), "2/5/");
    EXPECT_EQ(decided(rkILOCard, 4), "0/-/-/-");
    EXPECT_EQ(shown(rkOIL, 3, "CANCEL_CAUSE_NAME"), "Отклонена администратором");
    EXPECT_EQ(shown(rkOIL, 3, "REQUEST_STATE_NAME"), "Отклонена");
}

TEST_F(DRRequestList, NothingIsSentWithoutMarksOrConsent) {
    addRequest({rkDR, 1});
    open();
    // No marked row: the error box, no question.
    dialogs->answerMessage(ModalResult::OK);
    // Returns false after a single box. The count of two messages for the two calls below shows
    // that no question followed either error.
    EXPECT_FALSE(ConfirmMarkedRequests(list, package, host()));
    dialogs->answerMessage(ModalResult::OK);
    EXPECT_FALSE(DenyMarkedRequests(list, package, nullptr));
    ASSERT_EQ(dialogs->messages().size(), 2);
    for (const auto& box : dialogs->messages()) {
        EXPECT_EQ(box.text, "Нет выделенных записей!");
        EXPECT_EQ(box.title, "Ошибка");
        EXPECT_EQ(box.kind, comunits::MsgKind::Error);
    }
    // Marked, and the question answered with Cancel.
    mark(rkDR, 1);
    dialogs->answerMessage(ModalResult::Cancel);
    EXPECT_FALSE(ConfirmMarkedRequests(list, package, host()));
    dialogs->answerMessage(ModalResult::Cancel);
    EXPECT_FALSE(DenyMarkedRequests(list, package, nullptr));
    EXPECT_EQ(decided(rkDR, 1), "0/-/-/-");
    EXPECT_EQ(shown(rkDR, 1, "RCHECK"), "+");
}

TEST_F(DRRequestList, AServerErrorStopsAtItsRowWithoutRefreshing) {
    ClockAt clock("2026-03-01 09:15");
    addRequest({rkDR, 1});
    addRequest({rkDR, 2});
    addRequest({rkDR, 3});
    open();
    for (int id : {1, 2, 3}) {
        mark(rkDR, id);
    }
    // The second request leaves the server after the list was read: its call fails.
    exec("delete from &s.dr_requests where dr_request_id = 2");
    dialogs->answerMessage(ModalResult::OK);
    // The error is passed on to the caller. Request 1 keeps its acceptance, and request 3 is not
    // tried after the failure at 2.
    EXPECT_THROW(ConfirmMarkedRequests(list, package, host()), db::Error);
    EXPECT_EQ(decided(rkDR, 1), "1/-/2026-03-01/2026-03-01");
    EXPECT_EQ(decided(rkDR, 3), "0/-/-/-");
    // Not refreshed: the marks and the states read before are still shown, and the failing
    // row is the current one.
    EXPECT_EQ(list.fieldByName("REQUEST_ID").asInteger(), 2);
    // The display of the list has to be released on the way out of an error as well, or a grid on
    // it would stay frozen.
    EXPECT_FALSE(list.controlsDisabled());
    EXPECT_EQ(shown(rkDR, 1, "RCHECK"), "+");
    EXPECT_EQ(shown(rkDR, 1, "REQUEST_STATE_NAME"), "Получена");
    EXPECT_EQ(shown(rkDR, 3, "RCHECK"), "+");
}

TEST(DRRequestPeriods, OilEndIsTheWholeDaysAfterTheStart) {
    const QDate start(2026, 5, 10);
    EXPECT_EQ(OilPeriodEnd(start, 7), QDate(2026, 5, 17));
    // Days are rounded down, not to the nearest: 7.9 counts as 7, and -0.5 as -1, which gives 9
    // May.
    EXPECT_EQ(OilPeriodEnd(start, 7.9), QDate(2026, 5, 17));
    EXPECT_EQ(OilPeriodEnd(start, 0), start);
    EXPECT_EQ(OilPeriodEnd(start, -0.5), QDate(2026, 5, 9));
    // An invalid start gives an invalid end rather than a made-up date.
    EXPECT_FALSE(OilPeriodEnd(QDate(), 7).isValid());
}

}  // namespace
