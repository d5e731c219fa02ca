// The request window as the operator uses it: the demo requests shown with their titles and
// colours, the radio groups, marks by click and space, accepting and denying with the new
// states read back from the views, a server error at the second of three marked rows, the
// action enabling by the automatic-acceptance parameters, and the commit on closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include "ClientTestSupport.h"
#include "DbTestSupport.h"
#include "QtPrinters.h"
#include "RequestTestSupport.h"
#include "comunits/widgets/TDBNavigator.h"
#include "comunits/widgets/TRadioGroup.h"
#include "comunits/widgets/TScrollDateTime.h"
#include "comunits/widgets/TwwDBGrid.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Session.h"
#include "requests/uDRRequest.h"
#include "requests/uDRRequestQuery.h"
#include "requests/uDRSettings.h"
#include "support/UserInput.h"

namespace {

using clienttest::exec;
using comunits::ModalResult;
using kvrtest::child;
using requests::TfmDRRequest;
using requesttest::setParam;

// A test puts requests and parameters into the scheme and then calls withWindow, which queues its
// body as the answer to the window's modal run and opens the window through ShowDRRequest. The
// body therefore runs inside that call, works the real grid, actions and radio groups, and leaves
// by the window's own button. Answers to further dialogs and message boxes have to be queued
// before the action that raises them, because the action does not return until they are answered.
// rows() tells what the list shows, state() what the views hold on the server.
const auto* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_DRWINDOW"));

// A received request of the kind, placed a day ago (inside the default range).
void addRequest(int kind, int id, int client = 1) {
    // Both arrays are indexed by the kind, 0 to 3, and must keep the same order.
    const char* tables[] = {"dr_requests", "dd_requests", "oil_requests", "ilo_card_requests"};
    const char* ids[] = {"dr_request_id", "dd_request_id", "oil_request_id", "request_id"};
    // ILO card requests have a limit type where the other three have a start date. The comma
    // belongs to the piece, so it can be added to the end of the column list as it is.
    const QString extra = kind == requests::rkILOCard ? QStringLiteral(", limit_type")
                                                      : QStringLiteral(", date_begin");
    // For the kinds with a period the start is midnight of tomorrow by the server's calendar.
    const QString extraValue = kind == requests::rkILOCard
                                   ? QStringLiteral(", 0")
                                   : QStringLiteral(", localtimestamp::date + 1");
    // The state is not given and comes from the table, which makes the request a received one. The
    // time comes from the server, one day back, so the row falls into the window's default range
    // whenever the test runs.
    exec(QStringLiteral("insert into &s.%1 (%2, client_id, card_number, service_id, date_of%3) "
                        "values (%4, %5, %6, 1, localtimestamp - interval '1 day'%7)")
             .arg(QLatin1String(tables[kind]), QLatin1String(ids[kind]), extra)
             .arg(id)
             .arg(client)
             .arg(7800000 + id)
             .arg(extraValue));
}

QString state(const char* view, const char* idColumn, int id) {
    // Gives state and cause, with "-" for no cause: "1/-" for an accepted request, "2/5" for one
    // denied here.
    return exec(QStringLiteral("select request_state_id || '/' || coalesce(cancel_cause_id::text, "
                               "'-') from &s.%1 where %2 = %3")
                    .arg(QLatin1String(view), QLatin1String(idColumn))
                    .arg(id))
        .toString();
}

// Each test starts logged in, with no requests, and with a firm as client 1 and a person as client
// 2.
class DRRequestWindow : public clienttest::LoggedIn {
protected:
    void SetUp() override {
        LoggedIn::SetUp();
        requesttest::clearRequests();
        clienttest::addClient(clienttest::OcClient{1, 1, QStringLiteral("ООО «Ромашка»")});
        clienttest::addClient(clienttest::OcClient{2, 0, QStringLiteral("Иванов И. И.")});
    }

    // Runs the body in the shown window, then closes it with its button.
    void withWindow(const std::function<void(TfmDRRequest&)>& body,
                    const QString& scheme = clienttest::schemeName()) {
        // The answer holds the body by reference, which is sound because it runs while
        // ShowDRRequest below is still on the stack.
        dialogs->answerExec([&](QDialog& dialog) {
            // The cast to a reference throws if some other dialog comes up first, so the body
            // cannot run against the wrong window.
            auto& window = dynamic_cast<TfmDRRequest&>(dialog);
            window.show();
            // Lets the pending show and layout events take effect, so that the grid has its cells
            // in place before the body clicks them.
            QApplication::processEvents();
            body(window);
            child<QPushButton>(window, "OkBtn").click();
            return window.result();
        });
        // Accepted is the result left by the click on the button above, which shows that the
        // button closes the window.
        EXPECT_EQ(requests::ShowDRRequest(&dm->sesMain(), scheme), QDialog::Accepted);
    }

    // "kind/id:state" of the rows shown, in order.
    static QString rows(const TfmDRRequest& window) {
        // Reads by row index and leaves the current row where it is, so a test can call this
        // between moving to a row and acting on it.
        const db::Query& q = *window.OraQuery1;
        QStringList shown;
        for (int row = 0; row < q.recordCount(); ++row) {
            const auto value = [&](const char* name) {
                return q.value(row, q.fieldIndex(QString::fromLatin1(name))).toString();
            };
            // A marked DR request 1 that was just received reads "0/1:Получена+"; the last
            // character is its mark.
            shown << value("TYPE_CHANGE") + "/" + value("REQUEST_ID") + ":" +
                         value("REQUEST_STATE_NAME") + value("RCHECK");
        }
        return shown.join(' ');
    }

    static void clickMark(TfmDRRequest& window, int kind, int id) {
        db::Query& q = *window.OraQuery1;
        // Makes the wanted row current, and its index then serves as the grid row to click. The
        // request must be shown under the filter in force.
        ASSERT_TRUE(q.locate(QStringList{"TYPE_CHANGE", "REQUEST_ID"}, {kind, id}));
        auto& grid = child<comunits::TwwDBGrid>(window, "dbgrdDRRequest");
        kvrtest::clickCell(grid, grid.model()->index(q.currentRow(), grid.columnOf("RCHECK")));
    }
};

TEST_F(DRRequestWindow, ShowsTheDemoRequestsOfTheLast30Days) {
    // This test opens the demo scheme instead of the suite's own, so the expected number is
    // counted in the database and not written down here.
    const QString demo = dbtest::scheme();
    // What the window's range selects: after midnight of its first day up to the last second
    // of its last, so a request dated tomorrow is not counted.
    const auto inRange = [&](const QDate& begin, const QDate& end) {
        QStringList counts;
        for (const char* view : {"v_kvr_oc_dr_request", "v_kvr_oc_dd_request",
                                 "v_kvr_oc_oil_request", "v_kvr_oc_ilo_card_request"}) {
            counts << QStringLiteral(
                          "select count(*) n from %1.%2 where date_of > '%3' and "
                          "date_of <= '%4 23:59:59'")
                          .arg(demo.toLower(), QLatin1String(view), begin.toString(Qt::ISODate),
                               end.toString(Qt::ISODate));
        }
        // union all keeps equal counts apart: with a plain union, two views holding 3 requests
        // each would add up to 3 instead of 6.
        return dbtest::superExec("select sum(n) from (" + counts.join(" union all ") + ") t")
            .toInt();
    };
    withWindow(
        [&](TfmDRRequest& window) {
            // The days are taken from the window itself, so the count and the list refer to the
            // same range.
            const auto& range = child<comunits::TScrollDateTime>(window, "sdtDateFilter");
            const int shown = inRange(range.DateBegin().date(), range.DateEnd().date());
            // Without at least one request, an empty list would match an empty count and prove
            // nothing.
            ASSERT_GT(shown, 0);
            EXPECT_EQ(window.OraQuery1->recordCount(), shown);
            EXPECT_EQ(window.windowTitle(), "Управление заявками");
            EXPECT_EQ(child<comunits::TwwDBGrid>(window, "dbgrdDRRequest").toolTip(),
                      "Управление заявками");
            EXPECT_EQ(child<QPushButton>(window, "OkBtn").text(), "Выход");
            EXPECT_EQ(range.DateEnd().date(), QDate::currentDate());
            EXPECT_EQ(range.DateBegin().date(), QDate::currentDate().addDays(-30));
            // The range shows local times: date and time, no zone after them.
            const QDateTime end = range.DateEnd();
            const QString endText = child<QDateTimeEdit>(window, "dtpEnd").text();
            EXPECT_FALSE(endText.contains(end.timeZoneAbbreviation())) << endText.toStdString();
            // Ending on the seconds shows that nothing follows the time, whatever the zone is
            // called on this machine.
            EXPECT_TRUE(endText.endsWith(end.toString("ss")));

            QStringList titles;
            const auto& grid = child<comunits::TwwDBGrid>(window, "dbgrdDRRequest");
            for (int column = 0; column < grid.model()->columnCount(); ++column) {
                // Hidden columns stay in the model, so they have to be passed over to get the
                // titles the operator sees, in their order.
                if (!grid.isColumnHidden(column)) {
                    titles << grid.model()->headerData(column, Qt::Horizontal).toString();
                }
            }
            EXPECT_EQ(titles, QStringList({"Выбор", "Заявка", "№", "[№] Клиента", "[№] Карты",
                                           "[№] Услуга", "Размер", "С", "По", "Состояние",
                                           "Причина отказа", "Дата заявки"}));
            EXPECT_EQ(grid.titleGroup("DATE_BEGIN"), "Период действия");
            EXPECT_EQ(grid.titleGroup("DATE_END"), "Период действия");
            // The common title covers the two neighbouring columns from "С" to "По"; the span
            // gives the first and the last of them.
            EXPECT_EQ(grid.groupSpan(grid.columnOf("DATE_BEGIN")),
                      std::make_pair(grid.columnOf("DATE_BEGIN"), grid.columnOf("DATE_END")));
            EXPECT_EQ(child<QLabel>(window, "stDRColor").text(), "ОП");
            EXPECT_EQ(child<QLabel>(window, "stDDColor").text(), "ОС");
            EXPECT_EQ(child<QLabel>(window, "stOILColor").text(), "ОИЛ");
            EXPECT_EQ(child<QLabel>(window, "stILOCardColor").text(), "ИЛО карты");
            EXPECT_EQ(child<QLabel>(window, "shpOIL").palette().color(QPalette::Window),
                      QColor(221, 255, 221));
            EXPECT_EQ(child<QToolButton>(window, "nbFirst").toolTip(), "На первую запись");
            EXPECT_EQ(child<QAction>(window, "pFind").text(), "Искать");
            EXPECT_EQ(child<comunits::TRadioGroup>(window, "rgRequestType").title(), "  Заявки  ");
            EXPECT_EQ(child<comunits::TRadioGroup>(window, "rgRequestType").item(0)->text(), "ОИ");
            for (const char* action :
                 {"acCheckAll", "acDRRequestConfirm", "acDRRequestDeny", "acDRSettings"}) {
                EXPECT_TRUE(child<QAction>(window, action).isEnabled()) << action;
            }
        },
        demo);
}

TEST_F(DRRequestWindow, RadioGroupsNarrowTheListAndKeepItAcrossReloads) {
    // Requests 1 and 3 belong to the firm, 2 and 4 to the person, so each radio group cuts the
    // list in a different way.
    addRequest(requests::rkDR, 1);
    addRequest(requests::rkDD, 2, 2);
    addRequest(requests::rkOIL, 3);
    addRequest(requests::rkILOCard, 4, 2);
    withWindow([](TfmDRRequest& window) {
        EXPECT_EQ(rows(window), "0/1:Получена- 1/2:Получена- 2/3:Получена- 3/4:Получена-");
        child<comunits::TRadioGroup>(window, "rgRequestType").item(requests::rtDRAndDD)->click();
        EXPECT_EQ(rows(window), "0/1:Получена- 1/2:Получена-");
        child<comunits::TRadioGroup>(window, "rgClientsType").item(requests::ctPersons)->click();
        // The conditions of both groups stand together: choosing the clients has not dropped the
        // choice of the kinds.
        EXPECT_EQ(window.OraQuery1->filter(),
                  "(TYPE_CHANGE = 0 OR TYPE_CHANGE = 1) AND CLIENT_TYPE = 2");
        EXPECT_EQ(rows(window), "1/2:Получена-");
        child<comunits::TRadioGroup>(window, "rgRequestType")
            .item(requests::rtAllRequests)
            ->click();
        // Nothing has been marked yet, so this empties the list while the rows are still in the
        // database.
        child<comunits::TRadioGroup>(window, "rgChecks").item(requests::chMarked)->click();
        EXPECT_EQ(rows(window), "");
        // An empty list offers no marks and no decisions.
        for (const char* action : {"acCheckAll", "acUnCheckAll", "acInvertCheck",
                                   "acDRRequestConfirm", "acDRRequestDeny"}) {
            EXPECT_FALSE(child<QAction>(window, action).isEnabled()) << action;
        }
        child<comunits::TRadioGroup>(window, "rgChecks").item(requests::chAllChecks)->click();
        ASSERT_TRUE(kvrtest::trigger(window, "acSetFilter"));
        // The choice of persons has held through the switching of the other groups and through
        // acSetFilter: the two requests of client 2 remain.
        EXPECT_EQ(rows(window), "1/2:Получена- 3/4:Получена-");
    });
}

TEST_F(DRRequestWindow, MarkedRequestsAreAcceptedAndDeniedWithTheNewStatesShown) {
    setParam("DR_PERIOD_DAYS", 10);
    setParam("DR_PRICE", 150);
    setParam("OIL_PERIOD_DAYS", 7);
    addRequest(requests::rkDR, 1);
    addRequest(requests::rkDD, 2);
    addRequest(requests::rkOIL, 3);
    addRequest(requests::rkILOCard, 4);
    addRequest(requests::rkDR, 5);
    withWindow([&](TfmDRRequest& window) {
        clickMark(window, requests::rkDR, 1);
        clickMark(window, requests::rkOIL, 3);
        // Space on the current row marks it too.
        ASSERT_TRUE(window.OraQuery1->locate(QStringList{"TYPE_CHANGE", "REQUEST_ID"}, {1, 2}));
        // Sent straight to the grid as a key press, so it acts on the row that the locate above
        // made current.
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(&child<comunits::TwwDBGrid>(window, "dbgrdDRRequest"), &space);
        // The rows do not come grouped by kind: DR request 5 stands after the ILO card request.
        EXPECT_EQ(rows(window),
                  "0/1:Получена+ 1/2:Получена+ 2/3:Получена+ 3/4:Получена- 0/5:Получена-");
        dialogs->answerMessage(ModalResult::OK);
        ASSERT_TRUE(kvrtest::trigger(window, "acDRRequestConfirm"));
        EXPECT_EQ(dialogs->messages().last().text, "Принять выделенные заявки?");
        EXPECT_EQ(state("v_kvr_oc_dr_request", "dr_request_id", 1), "1/-");
        EXPECT_EQ(state("v_kvr_oc_dd_request", "dd_request_id", 2), "1/-");
        EXPECT_EQ(state("v_kvr_oc_oil_request", "oil_request_id", 3), "1/-");
        EXPECT_EQ(state("v_kvr_oc_dr_request", "dr_request_id", 5), "0/-");
        // Request 4 was not marked and request 5 neither, so both stay received. The marks of the
        // three accepted rows are gone, because the list was read again.
        EXPECT_EQ(rows(window),
                  "0/1:Принята- 1/2:Принята- 2/3:Принята- 3/4:Получена- 0/5:Получена-");

        // With the earlier marks gone, this is the only marked row, and the denial concerns
        // request 5 alone.
        clickMark(window, requests::rkDR, 5);
        dialogs->answerMessage(ModalResult::OK);
        ASSERT_TRUE(kvrtest::trigger(window, "acDRRequestDeny"));
        EXPECT_EQ(dialogs->messages().last().text, "Отклонить выделенные заявки?");
        EXPECT_EQ(state("v_kvr_oc_dr_request", "dr_request_id", 5), "2/5");
        // The list was read again after the denial, so the row is looked up anew before its reason
        // is read.
        ASSERT_TRUE(window.OraQuery1->locate(QStringList{"TYPE_CHANGE", "REQUEST_ID"}, {0, 5}));
        EXPECT_EQ(window.OraQuery1->value(QStringLiteral("CANCEL_CAUSE_NAME")).toString(),
                  "Отклонена администратором");
    });
}

// Find starts on the field the list was searched by last time, whatever column is selected.
TEST_F(DRRequestWindow, FindStartsOnTheFieldSearchedLastTime) {
    addRequest(requests::rkDR, 1);
    addRequest(requests::rkDD, 2);
    withWindow([&](TfmDRRequest& window) {
        auto& grid = child<comunits::TwwDBGrid>(window, "dbgrdDRRequest");
        // The grid must have the focus for the Ctrl+F pressed below to reach it.
        ASSERT_TRUE(kvrtest::activate(window, &grid));
        // Runs one search and returns the field the dialog stood on when it opened; choose is the
        // field it is left on for the next time.
        const auto find = [&](int choose) {
            // Clicks the same cell before every search, so a change in the starting field cannot
            // come from the selected column.
            kvrtest::clickCell(grid, grid.model()->index(1, grid.columnOf("CLIENT_NAME")));
            // Stays -1 if the dialog does not open or has no field box, which matches none of the
            // expected values.
            int started = -1;
            dialogs->answerExec([&](QDialog& dialog) {
                auto* field = dialog.findChild<QComboBox*>("cbField");
                EXPECT_NE(field, nullptr);
                if (field) {
                    started = field->currentIndex();
                    field->setCurrentIndex(choose);
                    // A text that no row contains, so the search ends in the message box answered
                    // below.
                    dialog.findChild<QLineEdit*>("edText")->setText("no such text anywhere");
                    dialog.findChild<QPushButton*>("btnNext")->click();
                }
                return int(QDialog::Rejected);
            });
            dialogs->answerMessage(ModalResult::OK);  // nothing found
            kvrtest::press(grid, QKeySequence(Qt::CTRL | Qt::Key_F));
            return started;
        };
        // The first search starts on field 0 and chooses 2, the second starts on 2 and chooses 5,
        // and the third starts on 5.
        EXPECT_EQ(find(2), 0);
        EXPECT_EQ(find(5), 2);
        EXPECT_EQ(find(5), 5);
    });
}

// The server fails at the fourth of six marked requests, by an error or by ending the
// session: one box names the request and says how many were decided and saved and that the
// rest were not sent; exactly the requests before it are decided. The handler commits
// nothing: a transaction the session had open is still open after the error.
TEST_F(DRRequestWindow, ARunCutAtOneRequestSaysHowFarItGot) {
    // Builds the beginning of the box for a refused request. With saved = 3 it tells of 3 out of
    // 6, since requests 1 to 3 come before the failing one.
    const auto stopped = [](int saved) {
        return QString(
                   "Обработка записей остановлена на записи «заявка № 4». Выполнено и "
                   "сохранено записей: %1 из 6; остальные не отправлены. Ошибка: refused "
                   "by the test")
            .arg(saved);
    };
    const QString lost =
        "Ошибка соединения с базой: Соединение с сервером БД потеряно на записи «заявка № 4». "
        "Сохранено записей: 3 из 6; остальные не отправлены.";
    const char* refuse = "raise exception 'refused by the test'";
    // Ends the database session that is running the update itself, so the client loses its
    // connection in the middle of the call.
    const char* endSession = "perform pg_terminate_backend(pg_backend_pid())";
    // In the last case the decisions belong to a transaction opened beforehand: nothing counts as
    // saved, and after the rollback no request is decided. Its state text is then not compared
    // with any request.
    const struct {
        const char* label;
        const char* action;
        const char* failure;  // what the trigger does at request 4
        bool inTransaction;
        QString box;
        int decided;  // how many requests from the first are decided afterwards
        const char* state;
    } cases[] = {
        {"accept, error", "acDRRequestConfirm", refuse, false, stopped(3), 3, "1/-"},
        {"deny, error", "acDRRequestDeny", refuse, false, stopped(3), 3, "2/5"},
        {"accept, lost", "acDRRequestConfirm", endSession, false, lost, 3, "1/-"},
        {"deny, lost", "acDRRequestDeny", endSession, false, lost, 3, "2/5"},
        {"accept in a transaction", "acDRRequestConfirm", refuse, true, stopped(0), 0, "1/-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases use the same numbers 1 to 6, so the rows decided in the previous one have to
        // go first.
        requesttest::clearRequests();
        for (int id = 1; id <= 6; ++id) {
            addRequest(requests::rkDR, id);
        }
        // Only request 4 fails; the others pass through unchanged. The failure statement is put in
        // as text, so one function serves both kinds of failure.
        exec(QStringLiteral("create function &s.refuse_one() returns trigger language plpgsql "
                            "security definer "
                            "as $$ begin if new.dr_request_id = 4 then %1; end if; return new; "
                            "end $$")
                 .arg(QLatin1String(c.failure)));
        // Fires on updates alone, so new rows can still be inserted, and before the row is
        // written, so request 4 keeps its state.
        exec(
            "create trigger refuse_one before update on &s.dr_requests for each row execute "
            "function &s.refuse_one()");
        withWindow([&](TfmDRRequest& window) {
            ASSERT_TRUE(kvrtest::trigger(window, "acCheckAll"));
            db::Session& session = dm->sesMain();
            if (c.inTransaction) {
                // Opened before the action, so the handler finds a transaction that is not its
                // own.
                session.startTransaction();
            }
            const qsizetype before = dialogs->messages().size();
            dialogs->answerMessage(ModalResult::OK);  // the question
            dialogs->answerMessage(ModalResult::OK);  // the one box of the failure
            ASSERT_TRUE(kvrtest::trigger(window, c.action));
            ASSERT_EQ(dialogs->messages().size(), before + 2);
            // The server's text goes on with where in its code it was raised.
            const QString box = dialogs->messages().last().text;
            // The text for a lost connection must match in full; the refused one need only begin
            // as expected. Comparing the failure by pointer works because the cases hold the very
            // pointer named refuse.
            EXPECT_TRUE(box == c.box || (c.failure == refuse && box.startsWith(c.box)))
                << box.toStdString();
            EXPECT_EQ(dialogs->messages().last().kind, comunits::MsgKind::Error);
            if (c.inTransaction) {
                EXPECT_TRUE(session.inTransaction());
                // Must happen before the window closes, since closing commits an open transaction
                // and would save the three decisions made in it.
                session.rollback();
            }
            for (int id = 1; id <= 6; ++id) {
                // For a case with decided = 3, requests 1 to 3 must have the new state and 4 to 6
                // must be untouched.
                EXPECT_EQ(state("v_kvr_oc_dr_request", "dr_request_id", id),
                          id <= c.decided ? c.state : "0/-")
                    << id;
            }
        });
        // The trigger goes before the function, because the server refuses to drop a function that
        // a trigger still uses.
        exec("drop trigger refuse_one on &s.dr_requests");
        exec("drop function &s.refuse_one()");
        // The cases that end the session leave the data module disconnected, and the next case
        // needs it; the login answer is queued before connecting asks for it.
        if (!dm->sesMain().connected()) {
            answerLogin();
            ASSERT_TRUE(dm->ConnectToActiveScheme());
        }
    }
}

TEST_F(DRRequestWindow, AutomaticAcceptanceOfBothKindsDisablesDeciding) {
    addRequest(requests::rkDR, 1);
    // Deciding is disabled only when both parameters are exactly 1; the pair 2 and 1 leaves it
    // enabled, so not every nonzero value counts.
    const struct {
        int dr, oil;
        bool enabled;
    } cases[] = {{1, 1, false}, {1, 0, true}, {0, 1, true}, {2, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dr << "/" << c.oil);
        setParam("DR_AUTO_CONFIRM", c.dr);
        setParam("OIL_AUTO_CONFIRM", c.oil);
        withWindow([&](TfmDRRequest& window) {
            EXPECT_EQ(child<QAction>(window, "acDRRequestConfirm").isEnabled(), c.enabled);
            EXPECT_EQ(child<QAction>(window, "acDRRequestDeny").isEnabled(), c.enabled);
            EXPECT_TRUE(child<QAction>(window, "acCheckAll").isEnabled());
        });
    }
}

// The list closes by its button or the system menu; Escape in its grid leaves it open.
TEST_F(DRRequestWindow, EscapeLeavesTheListOpen) {
    withWindow([](TfmDRRequest& window) {
        auto& grid = child<comunits::TwwDBGrid>(window, "dbgrdDRRequest");
        ASSERT_TRUE(kvrtest::activate(window, &grid));
        kvrtest::press(grid, QKeySequence(Qt::Key_Escape));
        // A dialog's result is 0 before it ends and 0 again after a rejection, so being visible is
        // what shows that Escape did not close it.
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.result(), 0);
    });
}

// What the settings dialog stores about automatic acceptance counts at once, in the window
// that opened it.
TEST_F(DRRequestWindow, AutomaticAcceptanceSetInTheSettingsCountsAtOnce) {
    addRequest(requests::rkDR, 1);
    setParam("DR_AUTO_CONFIRM", 0);
    setParam("OIL_AUTO_CONFIRM", 0);
    withWindow([&](TfmDRRequest& window) {
        // The clicks below toggle both boxes: the first round turns them on, and the second turns
        // them off, starting from what the first one stored.
        for (bool automatic : {true, false}) {
            SCOPED_TRACE(automatic);
            // The settings dialog is modal, so its answer must be queued before the action that
            // opens it.
            dialogs->answerExec([](QDialog& dialog) {
                auto& settings = dynamic_cast<requests::TfmDRSettings&>(dialog);
                child<QCheckBox>(settings, "chkAutoConfirm").click();
                child<QCheckBox>(settings, "chkAutoConfirmOIL").click();
                child<QPushButton>(settings, "OkBtn").click();
                return settings.result();
            });
            ASSERT_TRUE(kvrtest::trigger(window, "acDRSettings"));
            // Checked in the same window without reopening it, so the parameters have to be looked
            // at again after the settings dialog closes.
            EXPECT_EQ(child<QAction>(window, "acDRRequestConfirm").isEnabled(), !automatic);
            EXPECT_EQ(child<QAction>(window, "acDRRequestDeny").isEnabled(), !automatic);
        }
    });
}

TEST_F(DRRequestWindow, ClosingCommitsTheOpenTransaction) {
    db::Session& session = dm->sesMain();
    session.startTransaction();
    db::Query change;
    change.setSession(&session);
    change.setSql(QStringLiteral("select %1.kvr_export_out_pack$set_dr_params('DR_PRICE', 77)")
                      .arg(clienttest::schema()));
    change.open();
    // exec does not see the change because it is not committed yet; without this check the value
    // found at the end would not prove that closing saved it.
    EXPECT_TRUE(exec("select count(*) from &s.dr_params").toInt() == 0);
    // Opens and closes the window without doing anything in it, so the commit can come from
    // nothing else.
    withWindow([](TfmDRRequest&) {});
    EXPECT_FALSE(session.inTransaction());
    EXPECT_EQ(
        exec("select dr_param_value from &s.dr_params where dr_param_name = 'DR_PRICE'").toDouble(),
        77);
}

}  // namespace
