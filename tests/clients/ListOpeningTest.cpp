// How often the main window reads its client list from the server, and what the operator sees
// of it: at the login, with a saved sort order (also one it refuses), and after a language
// switch. The server counts the reads: the OC view of the suite's scheme takes a number from
// a sequence once each time a list is read.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include "ClientTestSupport.h"
#include "QtPrinters.h"
#include "app/UClientQueries.h"
#include "clients/UMain.h"
#include "comunits/uSortOrderStore.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TRadioGroup.h"
#include "db/Query.h"
#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "support/UserInput.h"

namespace {

using clients::TfrmMain;
using clienttest::LnrClient;
using clienttest::OcClient;
using comunits::ModalResult;

const auto* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_OPENING"));

// OC 3 is not in work. The client numbers of the two sources differ, so the default order
// (by number) is one order.
class ListOpening : public clienttest::LoggedIn {
protected:
    void SetUp() override {
        LoggedIn::SetUp();
        clienttest::exec("create sequence if not exists &s.kvrt_list_reads");
        clienttest::exec("grant usage on sequence &s.kvrt_list_reads to kvr_operators");
        // The one-time condition takes its number once for each read of the view.
        clienttest::exec(
            "create or replace view &s.v_kvr_clients as "
            "select id, who, name, e_mail, kvr_state, dogovor, note, in_work, export_to_kvr "
            "from &s.oc_clients where (select nextval('&s.kvrt_list_reads')) > 0");
        addClient(OcClient{1, 5, "Альфа", 1, 1, {}, {}, {}, "первый"});
        addClient(OcClient{2, 0, "Вега", 4});
        addClient(OcClient{3, 5, "Бета", 1, 0});
        addClient(OcClient{4, 5, "Гамма", 1});
        addClient(LnrClient{11, 2, "Дельта", 1});
        addClient(LnrClient{15, 3, "Жук", 1, 0, {}, {}, {}, "из ЛНР"});
        folder.copyFromBin("ZADADAdido_en.ini");
        lang::Translator().LoadLanguageList("ZADADAdido");
    }
    void TearDown() override {
        window.reset();
        LoggedIn::TearDown();
    }
    static int listReads() {
        return clienttest::exec(
                   "select case when is_called then last_value else 0 end "
                   "from &s.kvrt_list_reads")
            .toInt();
    }
    void saveOrder(const QString& order) {
        comunits::TSortOrderStore(objects->sortOrderStore())
            .WriteOrder("kvr", dm->QueryOrderKeyOf(dm->oqIsLNR()), order);
    }
    // The window of a new run after its login, shown.
    TfrmMain& login() {
        window.reset();
        dm.reset();
        dm = std::make_unique<app::TdmMain>();
        answerLogin();
        window = std::make_unique<TfrmMain>(*dm);
        window->show();
        return *window;
    }
    // The rows of the grid (client number, name, "+" for a mark), the current one, the
    // radio groups' items and the description below the grid.
    static QString shown(const TfrmMain& w) {
        const auto& grid = kvrtest::child<comunits::TDBGrid>(w, "grdClients");
        const QAbstractItemModel& model = *grid.model();
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            const auto cell = [&](const char* field, int role) {
                return model.index(row, grid.columnOf(field)).data(role).toString();
            };
            rows << cell("CLIENT_ID", Qt::DisplayRole) + " " +
                        cell("CLIENT_NAME", Qt::DisplayRole) +
                        (cell("RCHECK", Qt::EditRole) == "1" ? "+" : "");
        }
        QStringList groups;
        for (const char* group : {"rgSrc", "rgClientsType", "rgState", "rgChecks"}) {
            groups << QString::number(kvrtest::child<comunits::TRadioGroup>(w, group).itemIndex());
        }
        return rows.join(", ") + " | current " + QString::number(grid.currentIndex().row()) +
               " | groups " + groups.join(" ") + " | " +
               kvrtest::child<QPlainTextEdit>(w, "memDescr").toPlainText();
    }

    std::unique_ptr<TfrmMain> window;
};

TEST_F(ListOpening, TheLoginReadsTheListOnceInTheSavedOrder) {
    const struct {
        const char* saved;  // nullptr: none
        const char* refused;
        const char* shown;
    } cases[] = {
        {nullptr, nullptr,
         "1 Альфа, 2 Вега, 4 Гамма, 11 Дельта, 15 Жук | current 0 | groups 2 2 0 2 | первый"},
        {"CLIENT_NAME DESC", nullptr,
         "15 Жук, 11 Дельта, 4 Гамма, 2 Вега, 1 Альфа | current 0 | groups 2 2 0 2 | из ЛНР"},
        // The fields are known before the list opens: a saved order of none of them is told
        // and forgotten, and the list comes in its default order.
        {"client_name", "client_name",
         "1 Альфа, 2 Вега, 4 Гамма, 11 Дельта, 15 Жук | current 0 | groups 2 2 0 2 | первый"},
        {"CLIENT_NAME DESC, NO_SUCH_FIELD", "NO_SUCH_FIELD",
         "1 Альфа, 2 Вега, 4 Гамма, 11 Дельта, 15 Жук | current 0 | groups 2 2 0 2 | первый"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved ? c.saved : "no saved order");
        if (c.saved) {
            saveOrder(c.saved);
        }
        if (c.refused) {
            dialogs->answerMessage([&](const comunits::MessageRequest& box) {
                EXPECT_EQ(box.text, QString("TBaseForm.NotFindFieldForOrder: Некорректное поле "
                                            "\"oqIsLNR.%1\" для сортировки")
                                        .arg(c.refused));
                return ModalResult::OK;
            });
        }
        const int before = listReads();
        TfrmMain& w = login();
        EXPECT_EQ(listReads() - before, 1);
        EXPECT_EQ(shown(w), c.shown);
        const auto stored = comunits::TSortOrderStore(objects->sortOrderStore())
                                .ReadOrder("kvr", dm->QueryOrderKeyOf(dm->oqIsLNR()));
        EXPECT_EQ(stored.has_value(), c.saved && !c.refused);
    }
}

TEST_F(ListOpening, ALanguageSwitchReadsTheListOnceAndKeepsOrderAndGroups) {
    saveOrder("CLIENT_NAME DESC");
    TfrmMain& w = login();
    auto& grid = kvrtest::child<comunits::TDBGrid>(w, "grdClients");
    // On the round box of "all states".
    QRadioButton* allStates =
        kvrtest::child<comunits::TRadioGroup>(w, "rgState").item(app::stAllStates);
    QTest::mouseClick(allStates, Qt::LeftButton, {}, QPoint(8, allStates->height() / 2));
    kvrtest::clickCell(grid, grid.model()->index(2, grid.columnOf("RCHECK")));
    ASSERT_EQ(shown(w),
              "15 Жук, 11 Дельта, 4 Гамма+, 2 Вега, 3 Бета, 1 Альфа | current 2 | groups 2 2 2 2 "
              "| ");

    const int before = listReads();
    ASSERT_TRUE(kvrtest::trigger(w, "miLang_9"));
    EXPECT_EQ(listReads() - before, 1);
    // Read again: the marks are gone and the first row is the current one.
    EXPECT_EQ(shown(w),
              "15 Жук, 11 Дельта, 4 Гамма, 2 Вега, 3 Бета, 1 Альфа | current 0 | groups 2 2 2 2 "
              "| из ЛНР");
    EXPECT_EQ(w.ClientQuery()->value("KVR_STATE").toString(), lang::rstrQGoToWeb);
}

}  // namespace
