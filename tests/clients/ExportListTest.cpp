// The export list window against the test cluster: which clients it lists and how its
// filters narrow them, toggling one client by click, double click and space, the set-all
// actions, and what a refusal of the server in the middle of them leaves behind.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

#include "ClientTestSupport.h"
#include "QtPrinters.h"
#include "app/UClientQueries.h"
#include "clients/ufrmExportClientList.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TDBNavigator.h"
#include "comunits/widgets/TRadioGroup.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/QueryModel.h"
#include "support/UserInput.h"

namespace {

using clients::TfrmExportClientList;
using clienttest::exportFlag;
using clienttest::LnrClient;
using clienttest::OcClient;
using comunits::ModalResult;

const auto* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_EXPORT"));

// OC clients 1 to 3 are in state 1 and in work, so listed: 1 with an empty export flag,
// 2 on the list, 3 off it. OC 4 is not in work, OC 5 in another state. LNR 1 shares the
// number of OC 1.
class ExportList : public clienttest::LoggedIn {
protected:
    void SetUp() override {
        LoggedIn::SetUp();
        addClient(OcClient{1, 5, "Альфа", 1, 1, {}, "alpha@example.org"});
        addClient(OcClient{2, 5, "Бета", 1, 1, 1});
        addClient(OcClient{3, 0, "Гамма И. И.", 1, 1, 0});
        addClient(OcClient{4, 5, "Дельта", 1, 0, 0});
        addClient(OcClient{5, 5, "Эпсилон", 4, 1, 1});
        addClient(LnrClient{1, 2, "ЛНР Альфа", 1, 0, 0});
    }

    // Opens the list as the main window does and runs the body while it is shown.
    void withList(bool lnrMode, bool bonusMode,
                  const std::function<void(TfrmExportClientList&)>& body) {
        dialogs->answerExec([&](QDialog& dialog) {
            auto& form = dynamic_cast<TfrmExportClientList&>(dialog);
            form.show();
            body(form);
            kvrtest::child<QPushButton>(form, "OkBtn").click();
            return form.result();
        });
        clients::ShowExportClientList(dm->sesMain(), dm->Scheme(), lnrMode, bonusMode, nullptr);
    }

    // "id/lnr=flag" of the rows shown, in order.
    static QString rows(const TfrmExportClientList& form) {
        const db::Query& q = *form.BoundQuery();
        QStringList shown;
        for (int row = 0; row < q.recordCount(); ++row) {
            const auto value = [&](const char* name) {
                return q.value(row, q.fieldIndex(name)).toInt();
            };
            shown << QString("%1/%2=%3")
                         .arg(value("CLIENT_ID"))
                         .arg(value("CLIENT_LNR"))
                         .arg(value("RCHECK"));
        }
        return shown.join(' ');
    }

    static comunits::TDBGrid& grid(const TfrmExportClientList& form) {
        return kvrtest::child<comunits::TDBGrid>(form, "dbgClientList");
    }
    static comunits::TRadioGroup& group(const TfrmExportClientList& form, const char* name) {
        return kvrtest::child<comunits::TRadioGroup>(form, name);
    }

    static comunits::TDBNavigator& navigator(const TfrmExportClientList& form) {
        return kvrtest::child<comunits::TDBNavigator>(form, "DBNavigator1");
    }

    static void goTo(TfrmExportClientList& form, int id, int lnr = 0) {
        ASSERT_TRUE(form.BoundQuery()->locate(QStringList{"CLIENT_ID", "CLIENT_LNR"},
                                              QVariantList{id, lnr}));
    }

    static QPoint cellCentre(TfrmExportClientList& form, const char* field) {
        comunits::TDBGrid& list = grid(form);
        const QModelIndex index =
            list.model()->index(form.BoundQuery()->currentRow(), list.columnOf(field));
        return list.visualRect(index).center();
    }
    static void mouse(QWidget* target, QEvent::Type type, QPoint at) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // What the operator's mouse sends for a click, and for a double click on the current row.
    static void click(TfrmExportClientList& form, const char* field) {
        QWidget* viewport = grid(form).viewport();
        const QPoint at = cellCentre(form, field);
        mouse(viewport, QEvent::MouseButtonPress, at);
        mouse(viewport, QEvent::MouseButtonRelease, at);
    }
    static void doubleClick(TfrmExportClientList& form, const char* field) {
        click(form, field);
        QWidget* viewport = grid(form).viewport();
        const QPoint at = cellCentre(form, field);
        mouse(viewport, QEvent::MouseButtonDblClick, at);
        mouse(viewport, QEvent::MouseButtonRelease, at);
    }
    static void space(TfrmExportClientList& form) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(&grid(form), &press);
    }
};

TEST_F(ExportList, ListsTheClientsSentToTheWebThatAreInWork) {
    withList(true, false, [](TfrmExportClientList& form) {
        EXPECT_EQ(form.windowTitle(), "Список выгружаемых клиентов");
        EXPECT_EQ(grid(form).toolTip(), "Список выгружаемых клиентов");
        EXPECT_EQ(kvrtest::child<QPushButton>(form, "OkBtn").text(), "Выход");
        EXPECT_EQ(form.BoundQuery(), form.oqIsLNR);
        EXPECT_EQ(rows(form), "1/0=0 1/1=0 2/0=1 3/0=0");
        EXPECT_EQ(form.BoundQuery()->filter(), "udalena = 0");

        QStringList titles;
        const QAbstractItemModel& model = *grid(form).model();
        for (int column = 0; column < model.columnCount(); ++column) {
            titles << model.headerData(column, Qt::Horizontal).toString();
        }
        EXPECT_EQ(titles, QStringList({"Выбор", "№", "Тип", "Название", "Эл. почта", "Состояние",
                                       "ОЦ/ЛНР"}));
        goTo(form, 1, 1);
        EXPECT_EQ(form.BoundQuery()->value("CLIENT_LNR_STR").toString(), "ЛНР");
        EXPECT_EQ(form.BoundQuery()->value("KVR_STATE").toString(), "отправлен в Web");

        // Every source but the bonus club; the state group stays hidden at "В работе".
        EXPECT_EQ(group(form, "rgSrc").itemIndex(), TfrmExportClientList::srcBoth);
        EXPECT_EQ(group(form, "rgSrc").item(3)->text(), "Бонус клуб");
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(group(form, "rgSrc").item(i)->isEnabled(), i != 3) << i;
        }
        EXPECT_TRUE(group(form, "rgState").isHidden());
        EXPECT_EQ(group(form, "rgState").itemIndex(), 0);
        EXPECT_EQ(group(form, "rgClientsType").itemIndex(), 2);
        EXPECT_EQ(group(form, "rgChecks").itemIndex(), 2);
        for (const char* b : {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbRefresh"}) {
            EXPECT_FALSE(kvrtest::child<QToolButton>(form, b).isHidden()) << b;
        }
        EXPECT_TRUE(kvrtest::child<QToolButton>(form, "nbDelete").isHidden());
        for (const char* action : {"acCheckAll", "acUnCheckAll", "acInvertCheck"}) {
            EXPECT_TRUE(kvrtest::child<QAction>(form, action).isEnabled()) << action;
        }
        EXPECT_EQ(kvrtest::child<QAction>(form, "acCheckAll").text(), "Выделить все");
        EXPECT_EQ(kvrtest::child<QAction>(form, "acUnCheckAll").text(), "Снять выделение");
        EXPECT_EQ(kvrtest::child<QAction>(form, "acInvertCheck").text(), "Обратить выделение");
    });
}

TEST_F(ExportList, RadioGroupsNarrowTheList) {
    const struct {
        int src;
        int type;
        int checks;
        const char* filter;
        const char* rows;
    } cases[] = {
        {0, 2, 2, "CLIENT_LNR = 0 AND udalena = 0", "1/0=0 2/0=1 3/0=0"},
        {1, 2, 2, "CLIENT_LNR = 1 AND udalena = 0", "1/1=0"},
        {2, 0, 2, "CLIENT_WHO = 1 AND udalena = 0", "1/0=0 1/1=0 2/0=1"},
        {2, 1, 2, "CLIENT_WHO = 2 AND udalena = 0", "3/0=0"},
        {2, 2, 0, "udalena = 0 AND RCHECK = 1", "2/0=1"},
        {0, 0, 1, "CLIENT_WHO = 1 AND CLIENT_LNR = 0 AND udalena = 0 AND RCHECK = 0", "1/0=0"},
        // Forced in an installation that is no bonus club: nothing.
        {3, 2, 2, "1=0 AND udalena = 0", ""},
    };
    withList(true, false, [&](TfrmExportClientList& form) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.filter);
            group(form, "rgClientsType").item(c.type)->setChecked(true);
            group(form, "rgChecks").item(c.checks)->setChecked(true);
            group(form, "rgSrc").setItemIndex(c.src);
            EXPECT_EQ(form.BoundQuery()->filter(), c.filter);
            EXPECT_EQ(rows(form), c.rows);
            EXPECT_EQ(kvrtest::child<QAction>(form, "acInvertCheck").isEnabled(), *c.rows != '\0');
        }
    });
}

TEST_F(ExportList, BonusClubListsItsOwnClients) {
    withList(false, true, [](TfrmExportClientList& form) {
        EXPECT_EQ(form.BoundQuery(), form.oqBonusClub);
        EXPECT_EQ(group(form, "rgSrc").itemIndex(), TfrmExportClientList::srcBonusClub);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(group(form, "rgSrc").item(i)->isEnabled(), i == 3) << i;
        }
        EXPECT_EQ(rows(form), "1/0=0 2/0=1 3/0=0");
        goTo(form, 2);
        EXPECT_EQ(form.BoundQuery()->value("CLIENT_LNR_STR").toString(), "БК");
    });
}

TEST_F(ExportList, OneClientToggledByClickDoubleClickAndSpace) {
    withList(true, false, [](TfrmExportClientList& form) {
        // Space on a client whose flag was never set puts it on the list; the other
        // client of the same number is left alone.
        goTo(form, 1);
        space(form);
        EXPECT_EQ(exportFlag(1, 0), 1);
        EXPECT_EQ(exportFlag(1, 1), 0);
        EXPECT_EQ(rows(form), "1/0=1 1/1=0 2/0=1 3/0=0");
        space(form);
        EXPECT_EQ(exportFlag(1, 0), 0);

        // A click counts in the check-box column only.
        goTo(form, 3);
        click(form, "CLIENT_NAME");
        EXPECT_EQ(exportFlag(3, 0), 0);
        click(form, "RCHECK");
        EXPECT_EQ(exportFlag(3, 0), 1);
        // A double click anywhere toggles once, also in the check-box column.
        doubleClick(form, "CLIENT_NAME");
        EXPECT_EQ(exportFlag(3, 0), 0);
        doubleClick(form, "RCHECK");
        EXPECT_EQ(exportFlag(3, 0), 1);
        EXPECT_EQ(rows(form), "1/0=0 1/1=0 2/0=1 3/0=1");
        EXPECT_EQ(form.BoundQuery()->value("CLIENT_ID").toInt(), 3);

        // Taken off while only the chosen ones are shown: the re-read row leaves the list.
        group(form, "rgChecks").setItemIndex(app::chMarked);
        EXPECT_EQ(rows(form), "2/0=1 3/0=1");
        goTo(form, 2);
        space(form);
        EXPECT_EQ(exportFlag(2, 0), 0);
        EXPECT_EQ(rows(form), "3/0=1");
    });
}

TEST_F(ExportList, DoubleClickOnACheckBoxThatLeavesTheListTogglesOnlyThatClient) {
    withList(true, false, [](TfrmExportClientList& form) {
        group(form, "rgChecks").setItemIndex(app::chUnmarked);  // the unchosen ones: 1/0, 1/1, 3/0
        goTo(form, 1);
        // The mouse stays where it was; the first click takes the row out of the list and
        // the next client moves up under it.
        QWidget* viewport = grid(form).viewport();
        const QPoint at = cellCentre(form, "RCHECK");
        mouse(viewport, QEvent::MouseButtonPress, at);
        mouse(viewport, QEvent::MouseButtonRelease, at);
        mouse(viewport, QEvent::MouseButtonDblClick, at);
        mouse(viewport, QEvent::MouseButtonRelease, at);
        EXPECT_EQ(exportFlag(1, 0), 1);
        EXPECT_EQ(exportFlag(1, 1), 0);
        EXPECT_EQ(exportFlag(3, 0), 0);
    });
}

TEST_F(ExportList, InvertSendsEveryClientShownAndReadsTheListAgain) {
    withList(false, false, [](TfrmExportClientList& form) {
        goTo(form, 2);
        ASSERT_TRUE(kvrtest::trigger(form, "acInvertCheck"));
        EXPECT_EQ(exportFlag(1, 0), 1);
        EXPECT_EQ(exportFlag(2, 0), 0);
        EXPECT_EQ(exportFlag(3, 0), 1);
        EXPECT_EQ(rows(form), "1/0=1 2/0=0 3/0=1");
        EXPECT_EQ(form.BoundQuery()->recNo(), 2);
        EXPECT_FALSE(form.BoundQuery()->controlsDisabled());
    });
    EXPECT_EQ(exportFlag(4, 0), 0);  // not listed, not sent
    EXPECT_EQ(exportFlag(5, 0), 1);
}

TEST_F(ExportList, CheckAllAmongTheUncheckedEmptiesTheList) {
    withList(false, false, [](TfrmExportClientList& form) {
        group(form, "rgChecks").setItemIndex(app::chUnmarked);
        EXPECT_EQ(rows(form), "1/0=0 3/0=0");
        ASSERT_TRUE(kvrtest::trigger(form, "acCheckAll"));
        EXPECT_EQ(exportFlag(1, 0), 1);
        EXPECT_EQ(exportFlag(3, 0), 1);
        EXPECT_EQ(rows(form), "");
        for (const char* action : {"acCheckAll", "acUnCheckAll", "acInvertCheck"}) {
            EXPECT_FALSE(kvrtest::child<QAction>(form, action).isEnabled()) << action;
        }
    });
}

TEST_F(ExportList, SetAllSendsOnlyTheClientsThatChange) {
    // A client the server refuses (its type changed since the list was read) proves that
    // it was not sent: a refusal would show an error nobody scripted.
    const auto refuse = [](int id, bool on) {
        const int listed = id == 3 ? 0 : 5;  // the type the list read
        clienttest::exec(QString("update &s.oc_clients set who = %1 where id = %2")
                             .arg(on ? 5 - listed : listed)
                             .arg(id));
    };
    withList(false, false, [&](TfrmExportClientList& form) {
        refuse(2, true);  // on the list already
        ASSERT_TRUE(kvrtest::trigger(form, "acCheckAll"));
        EXPECT_EQ(rows(form), "1/0=1 2/0=1 3/0=1");
        refuse(2, false);
        navigator(form).click(comunits::TDBNavigator::nbRefresh);  // its type as it is again

        goTo(form, 3);
        space(form);
        refuse(3, true);  // off the list already
        ASSERT_TRUE(kvrtest::trigger(form, "acUnCheckAll"));
        EXPECT_EQ(rows(form), "1/0=0 2/0=0 3/0=0");
        refuse(3, false);
    });
    EXPECT_EQ(exportFlag(1, 0), 0);
    EXPECT_EQ(exportFlag(2, 0), 0);
}

TEST_F(ExportList, ARefusalInTheMiddleKeepsWhatWasSentBefore) {
    withList(false, false, [this](TfrmExportClientList& form) {
        clienttest::exec("update &s.oc_clients set who = 0 where id = 2");
        dialogs->answerMessage([](const comunits::MessageRequest& box) {
            EXPECT_EQ(box.kind, comunits::MsgKind::Error);
            // One box: the client, how far the run got, and the server's own words.
            EXPECT_TRUE(box.text.startsWith(
                "Обработка записей остановлена на записи «клиент № 2». Выполнено и сохранено "
                "записей: 1 из 3; остальные не отправлены. Ошибка: "))
                << box.text.toStdString();
            EXPECT_TRUE(box.text.contains("client 2")) << box.text.toStdString();
            return ModalResult::OK;
        });
        ASSERT_TRUE(kvrtest::trigger(form, "acInvertCheck"));
        // Client 1 was sent before the refusal and keeps its flag; client 3 was never sent.
        EXPECT_EQ(exportFlag(1, 0), 1);
        EXPECT_EQ(exportFlag(2, 0), 1);
        EXPECT_EQ(exportFlag(3, 0), 0);
        // The list was not read again; the controls work.
        EXPECT_EQ(rows(form), "1/0=0 2/0=1 3/0=0");
        EXPECT_FALSE(form.BoundQuery()->controlsDisabled());
        navigator(form).click(comunits::TDBNavigator::nbRefresh);
        EXPECT_EQ(rows(form), "1/0=1 2/0=1 3/0=0");
    });
}

// The server ends the session at the second of three clients: the box says the connection
// was lost, where, and that the first client's flag was saved.
TEST_F(ExportList, ALostConnectionInTheMiddleSaysWhatWasSaved) {
    clienttest::exec(
        "create function &s.cut_at_two() returns trigger language plpgsql security definer as "
        "$$ begin if new.id = 2 then perform pg_terminate_backend(pg_backend_pid()); end if; "
        "return new; end $$");
    clienttest::exec(
        "create trigger cut_at_two before update on &s.oc_clients for each row "
        "execute function &s.cut_at_two()");
    withList(false, false, [this](TfrmExportClientList& form) {
        dialogs->answerMessage(ModalResult::OK);
        ASSERT_TRUE(kvrtest::trigger(form, "acInvertCheck"));
        EXPECT_EQ(dialogs->messages().size(), 1);
        EXPECT_EQ(dialogs->messages().last().text,
                  "Ошибка соединения с базой: Соединение с сервером БД потеряно на записи "
                  "«клиент № 2». Сохранено записей: 1 из 3; остальные не отправлены.");
    });
    clienttest::exec("drop trigger cut_at_two on &s.oc_clients");
    clienttest::exec("drop function &s.cut_at_two()");
    EXPECT_EQ(exportFlag(1, 0), 1);
    EXPECT_EQ(exportFlag(2, 0), 1);
    EXPECT_EQ(exportFlag(3, 0), 0);
}

}  // namespace
