// The transaction reload: the period offered and its check, and the reload of the marked
// clients (or the current one) against the test cluster, with the list's filter during and
// after the walk.
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QPushButton>
#include <chrono>

#include "ClientTestSupport.h"
#include "QtPrinters.h"
#include "app/UClientQueries.h"
#include "clients/ufrmReloadTRNDialog.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Package.h"
#include "db/Query.h"
#include "platform/system/Clock.h"
#include "support/UserInput.h"

namespace {

using clients::TfrmReloadTRNDialog;
using clienttest::OcClient;
using comunits::ModalResult;

const auto* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_RELOAD"));

QDateTime local(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text),
                                 QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Stands the process clock still at a local time for the life of the guard.
class ClockAt {
public:
    explicit ClockAt(const char* text) {
        const auto ms = std::chrono::milliseconds(local(text).toMSecsSinceEpoch());
        platform::setClock(
            std::make_shared<platform::FixedClock>(std::chrono::system_clock::time_point(ms)));
    }
    ~ClockAt() { platform::setClock(nullptr); }
    ClockAt(const ClockAt&) = delete;
    ClockAt& operator=(const ClockAt&) = delete;
};

class ReloadDialog : public ::testing::Test {
protected:
    kvrtest::TestFolder folder;
    kvrtest::ScriptedDialogs dialogs;
};

TEST_F(ReloadDialog, OffersThePreviousCalendarMonth) {
    const struct {
        const char* now;
        const char* begin;
        const char* end;
    } cases[] = {
        {"2024-03-15 10:30:00.000", "2024-02-01 00:00:00.000", "2024-02-29 23:59:59.999"},
        {"2023-03-15 10:30:00.000", "2023-02-01 00:00:00.000", "2023-02-28 23:59:59.999"},
        {"2024-01-10 08:00:00.000", "2023-12-01 00:00:00.000", "2023-12-31 23:59:59.999"},
        {"2024-05-01 00:00:00.000", "2024-04-01 00:00:00.000", "2024-04-30 23:59:59.999"},
        {"2024-12-31 23:59:59.999", "2024-11-01 00:00:00.000", "2024-11-30 23:59:59.999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        const ClockAt clock(c.now);
        TfrmReloadTRNDialog dialog;
        EXPECT_EQ(dialog.DateBegin(), local(c.begin));
        EXPECT_EQ(dialog.DateEnd(), local(c.end));
        EXPECT_EQ(kvrtest::child<QDateTimeEdit>(dialog, "sdtReloadTRNPeriodBegin").text(),
                  local(c.begin).toString("dd.MM.yyyy HH:mm:ss"));
        EXPECT_EQ(kvrtest::child<QDateTimeEdit>(dialog, "sdtReloadTRNPeriodEnd").text(),
                  local(c.end).toString("dd.MM.yyyy HH:mm:ss"));
    }
}

TEST_F(ReloadDialog, LooksAsTheProductsDialog) {
    TfrmReloadTRNDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Обновление транзакции");
    EXPECT_EQ(kvrtest::child<QPushButton>(dialog, "btnOk").text(), "Ok");
    EXPECT_EQ(kvrtest::child<QPushButton>(dialog, "btnCancel").text(), "Отмена");
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    for (const char* name : {"sdtReloadTRNPeriodBegin", "sdtReloadTRNPeriodEnd"}) {
        auto& edit = kvrtest::child<QDateTimeEdit>(dialog, name);
        EXPECT_TRUE(edit.calendarPopup());
        EXPECT_EQ(edit.displayFormat(), "dd.MM.yyyy HH:mm:ss");
        EXPECT_TRUE(kvrtest::child<QWidget>(dialog, "sdtReloadTRNPeriod").isAncestorOf(&edit));
    }
}

TEST_F(ReloadDialog, AnEndBeforeTheBeginIsRefusedAndTheDialogStays) {
    TfrmReloadTRNDialog dialog;
    const QDateTime begin = local("2024-02-10 12:00:00.000");
    dialog.SetPeriod(begin, begin.addSecs(-1));
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.text, "Неверный период");
        EXPECT_EQ(box.title, "Ошибка");
        EXPECT_EQ(box.kind, comunits::MsgKind::Error);
        EXPECT_EQ(box.buttons.size(), 1);
        return ModalResult::OK;
    });
    kvrtest::child<QPushButton>(dialog, "btnOk").click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // An end equal to the begin is a period of one second.
    dialog.SetPeriod(begin, begin);
    kvrtest::child<QPushButton>(dialog, "btnOk").click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.DateEnd(), local("2024-02-10 12:00:00.999"));
}

// Clients 1 to 5 of OC, firms but 3; their transactions around February 2024, the month the
// dialog offers on 15 March.
class Reload : public clienttest::LoggedIn {
protected:
    void SetUp() override {
        LoggedIn::SetUp();
        addClient(OcClient{1, 5, "Альфа"});
        addClient(OcClient{2, 5, "Бета"});
        addClient(OcClient{3, 0, "Гамма И. И."});
        addClient(OcClient{4, 5, "Дельта"});
        addClient(OcClient{5, 5, "Эпсилон"});
        for (const char* at : {"2024-01-31 23:59:59.999", "2024-02-01 00:00:00",
                               "2024-02-29 23:59:59.5", "2024-03-01 00:00:00"}) {
            clienttest::addTransaction(1, 0, at);  // two inside the month
        }
        for (const char* at : {"2024-02-05 10:00", "2024-02-06 10:00", "2024-02-07 10:00"}) {
            clienttest::addTransaction(2, 0, at);
        }
        clienttest::addTransaction(3, 0, "2024-02-10 10:00");
        clienttest::addTransaction(5, 0, "2024-02-11 10:00");
        list = &dm->oqNoLNR();
        app::SetClientQueryTexts(*list, {app::ClientRowSet::NoLnr, false});
        list->open();
    }

    void goTo(int id) { ASSERT_TRUE(list->locate("CLIENT_ID", id)); }
    void mark(std::initializer_list<int> ids) {
        for (int id : ids) {
            goTo(id);
            list->edit();
            list->fieldByName("RCHECK").setValue(1);
            list->post();
        }
    }
    void filter(const QString& text) {
        list->setFilter(text);
        list->setFiltered(true);
    }
    // The operator takes the period offered.
    void acceptPeriod() {
        dialogs->answerExec([](QDialog& dialog) {
            auto& period = dynamic_cast<TfrmReloadTRNDialog&>(dialog);
            kvrtest::child<QPushButton>(period, "btnOk").click();
            return period.result();
        });
    }
    void expectTotal(int total) {
        dialogs->answerMessage([total](const comunits::MessageRequest& box) {
            EXPECT_EQ(box.text, QString("Количество обновленных транзакций: %1").arg(total));
            EXPECT_EQ(box.title, "Сообщение");
            EXPECT_EQ(box.kind, comunits::MsgKind::Information);
            return ModalResult::OK;
        });
    }
    void reload() { clients::ReloadTransactions(*list, dm->opKVRExportOutPack(), nullptr); }
    std::vector<int> marked() {
        std::vector<int> ids;
        const int mark = list->fieldIndex("RCHECK");
        for (int row = 0; row < list->recordCount(); ++row) {
            if (list->value(row, mark).toInt() == 1) {
                ids.push_back(list->value(row, list->fieldIndex("CLIENT_ID")).toInt());
            }
        }
        return ids;
    }

    ClockAt clock{"2024-03-15 10:30:00.000"};
    db::Query* list = nullptr;
};

TEST_F(Reload, WithoutMarksTheCurrentClientAlone) {
    filter("");
    goTo(1);
    acceptPeriod();
    expectTotal(2);
    reload();
    // The whole month, its last second too, and nothing of the months around it.
    EXPECT_EQ(clienttest::queuedTransactions(), "1/0:2");
    EXPECT_EQ(list->value("CLIENT_ID").toInt(), 1);

    goTo(4);
    acceptPeriod();
    expectTotal(0);
    reload();
    EXPECT_EQ(clienttest::queuedTransactions(), "1/0:2");
}

TEST_F(Reload, MarkedClientsThatPassTheFilter) {
    mark({1, 2, 3});
    filter("CLIENT_WHO = 1");  // client 3 is a private person: hidden
    goTo(4);
    acceptPeriod();
    expectTotal(5);
    reload();
    EXPECT_EQ(clienttest::queuedTransactions(), "1/0:2,2/0:3");
    // The list as it was: its filter, its current client, its marks; not read again.
    EXPECT_EQ(list->filter(), "CLIENT_WHO = 1");
    EXPECT_TRUE(list->filtered());
    EXPECT_EQ(list->value("CLIENT_ID").toInt(), 4);
    EXPECT_FALSE(list->controlsDisabled());
    EXPECT_EQ(marked(), (std::vector<int>{1, 2}));
    filter("");
    EXPECT_EQ(marked(), (std::vector<int>{1, 2, 3}));
}

TEST_F(Reload, MarkedClientsOfAnUnfilteredList) {
    mark({3, 5});
    goTo(1);
    acceptPeriod();
    expectTotal(2);
    reload();
    EXPECT_EQ(clienttest::queuedTransactions(), "3/0:1,5/0:1");
    EXPECT_EQ(list->filter(), "");
    EXPECT_FALSE(list->filtered());
    EXPECT_EQ(list->recordCount(), 5);
    EXPECT_EQ(list->value("CLIENT_ID").toInt(), 1);
}

TEST_F(Reload, AFailedCallStopsTheWalkAndLeavesTheListAsItWas) {
    mark({1, 2, 5});
    filter("CLIENT_WHO = 1");
    goTo(4);
    // Client 2 became a private person on the server meanwhile: the server refuses the
    // call the list makes for the firm 2.
    clienttest::exec("update &s.oc_clients set who = 0 where id = 2");
    acceptPeriod();
    try {
        reload();
        ADD_FAILURE() << "the refused call was not reported";
    } catch (const db::Error& e) {
        // One message: the row, how far the walk got, and the server's own words.
        EXPECT_TRUE(e.message().startsWith(
            "Обработка записей остановлена на записи «клиент № 2». Выполнено и сохранено "
            "записей: 1 из 3; остальные не отправлены. Ошибка: "))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("client 2")) << e.message().toStdString();
    }
    // The call before the error stays; the one after it was never made; no total shown.
    EXPECT_EQ(clienttest::queuedTransactions(), "1/0:2");
    EXPECT_EQ(list->filter(), "CLIENT_WHO = 1");
    EXPECT_TRUE(list->filtered());
    EXPECT_EQ(list->recordCount(), 4);
    EXPECT_EQ(list->value("CLIENT_ID").toInt(), 4);
    EXPECT_FALSE(list->controlsDisabled());
}

// The server ends the session at the second of three marked clients: the loss is told with
// how far the walk got; the first client's transactions stay queued.
TEST_F(Reload, ALostConnectionInTheWalkSaysWhatWasSaved) {
    mark({1, 2, 5});
    clienttest::exec(
        "create function &s.cut_at_two() returns trigger language plpgsql security definer as "
        "$$ begin if (select client_id from &s.transactions where trn_id = new.trn_id) = 2 then "
        "perform pg_terminate_backend(pg_backend_pid()); end if; return new; end $$");
    clienttest::exec(
        "create trigger cut_at_two before insert on &s.trn_queue for each row "
        "execute function &s.cut_at_two()");
    acceptPeriod();
    try {
        reload();
        ADD_FAILURE() << "the loss was not reported";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.connectionLost());
        EXPECT_EQ(e.message(),
                  "Соединение с сервером БД потеряно на записи «клиент № 2». Сохранено записей: "
                  "1 из 3; остальные не отправлены.");
    }
    clienttest::exec("drop trigger cut_at_two on &s.trn_queue");
    clienttest::exec("drop function &s.cut_at_two()");
    EXPECT_EQ(clienttest::queuedTransactions(), "1/0:2");
}

TEST_F(Reload, CancelledDialogCallsNothing) {
    mark({1});
    dialogs->answerExec([](QDialog& dialog) {
        kvrtest::child<QPushButton>(dynamic_cast<TfrmReloadTRNDialog&>(dialog), "btnCancel")
            .click();
        return dialog.result();
    });
    reload();
    EXPECT_EQ(clienttest::queuedTransactions(), "");
}

// A list the lost connection has closed: the connection error, no period dialog.
TEST_F(Reload, ALostConnectionIsReportedBeforeTheDialog) {
    cutServerSession();
    EXPECT_THROW(list->refresh(), db::Error);  // the session finds the loss and closes the list
    const int shown = dialogs->execCount();
    try {
        reload();
        ADD_FAILURE() << "nothing reported";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.connectionLost());
        EXPECT_EQ(e.message(), "Соединение с сервером БД потеряно");
    }
    EXPECT_EQ(dialogs->execCount(), shown);
}

}  // namespace
