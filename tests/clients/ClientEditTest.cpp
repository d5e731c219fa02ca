// The client card on the main window's client list, against the test cluster: what it shows
// of the current client, that it is read-only, and that OK changes the local row only.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <stdexcept>

#include "ClientTestSupport.h"
#include "QtPrinters.h"
#include "app/UClientQueries.h"
#include "clients/UClientEdit.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Session.h"
#include "lang/StringTable.h"
#include "support/UserInput.h"

namespace {

using clients::TfrmClientEdit;
using clienttest::LnrClient;
using clienttest::OcClient;

const auto* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_EDIT"));

class ClientEdit : public clienttest::LoggedIn {
protected:
    void SetUp() override {
        LoggedIn::SetUp();
        addClient(OcClient{1, 5, "ООО Ромашка", 4, 1, 1, "info@romashka.ru", "Д-17/2024",
                           "Первая строка\r\nвторая строка\r\n  третья  "});
        addClient(OcClient{2, 5, "ООО Лютик", 7, 1, {}, "lutik@example.org", "Д-2", "   "});
        addClient(OcClient{3, 0, "Иванов И. И.", 1, 1, {}, {}, {}, "Карта\nутеряна"});
        addClient(LnrClient{1, 3, "Петров П. П.", 5, 0, {}, "petrov@example.org", "Л-1", {}});
    }
    // The combined list of the main window, with the texts it has before it opens.
    db::Query& openList() {
        db::Query& list = dm->oqIsLNR();
        app::SetClientQueryTexts(list, {app::ClientRowSet::IsLnr, false});
        list.open();
        return list;
    }
    static void goTo(db::Query& list, int id, int lnr) {
        ASSERT_TRUE(list.locate(QStringList{"CLIENT_ID", "CLIENT_LNR"}, QVariantList{id, lnr}));
    }
    static void mark(db::Query& list, int id, int lnr) {
        goTo(list, id, lnr);
        list.edit();
        list.fieldByName("RCHECK").setValue(1);
        list.post();
    }
    static QString state(db::Query& list, int id, int lnr) {
        goTo(list, id, lnr);
        return list.value("KVR_STATE").toString();
    }
};

TEST_F(ClientEdit, CardShowsTheCurrentClientReadOnly) {
    struct Case {
        int id;
        int lnr;
        int who;
        const char* name;
        const char* email;
        const char* dogovor;
        int stateIndex;  // -1: none selected
        const char* description;
    };
    const Case cases[] = {
        // Lines of a description become one line; blanks around it go.
        {1, 0, 1, "ООО Ромашка", "info@romashka.ru", "Д-17/2024", 4,
         "Первая строка вторая строка   третья"},
        // A state code without a name selects nothing; a description of blanks stays empty.
        {2, 0, 1, "ООО Лютик", "lutik@example.org", "Д-2", -1, ""},
        // Line feeds alone break lines too.
        {3, 0, 2, "Иванов И. И.", "", "", 1, "Карта утеряна"},
        // The same number in the other data source is another client.
        {1, 1, 2, "Петров П. П.", "petrov@example.org", "Л-1", 5, ""},
    };
    db::Query& list = openList();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "client " << c.id << "/" << c.lnr);
        goTo(list, c.id, c.lnr);
        dialogs->answerExec([&](QDialog& dialog) {
            auto& card = dynamic_cast<TfrmClientEdit&>(dialog);
            EXPECT_TRUE(list.controlsDisabled());
            EXPECT_EQ(card.windowTitle(), "Клиент");
            EXPECT_EQ(kvrtest::child<QLabel>(card, "Label1").text(), "Название:");
            EXPECT_EQ(kvrtest::child<QLabel>(card, "Label3").text(), "Эл. почта:");
            EXPECT_EQ(kvrtest::child<QLabel>(card, "Label5").text(), "Состояние:");
            EXPECT_EQ(kvrtest::child<QLabel>(card, "Label4").text(), "Договор:");
            EXPECT_EQ(kvrtest::child<QLabel>(card, "Label2").text(), "Описание:");
            EXPECT_EQ(kvrtest::child<QPushButton>(card, "btnOk").text(), "ОK");
            EXPECT_EQ(kvrtest::child<QPushButton>(card, "btnCancel").text(), "Отмена");
            EXPECT_TRUE(kvrtest::child<QPushButton>(card, "btnOk").isDefault());
            EXPECT_EQ(card.ClientId(), c.id);
            EXPECT_EQ(card.ClientWho(), c.who);
            EXPECT_EQ(card.ClientLnr(), c.lnr);

            EXPECT_EQ(kvrtest::child<QLineEdit>(card, "edName").text(), c.name);
            EXPECT_EQ(kvrtest::child<QLineEdit>(card, "edEmail").text(), c.email);
            EXPECT_EQ(kvrtest::child<QLineEdit>(card, "edDogovor").text(), c.dogovor);
            EXPECT_EQ(kvrtest::child<QPlainTextEdit>(card, "memDescr").toPlainText(),
                      c.description);
            EXPECT_EQ(kvrtest::child<QPlainTextEdit>(card, "memDescr").document()->blockCount(), 1);
            for (const char* edit : {"edName", "edEmail", "edDogovor"}) {
                EXPECT_TRUE(kvrtest::child<QLineEdit>(card, edit).isReadOnly()) << edit;
            }
            EXPECT_TRUE(kvrtest::child<QPlainTextEdit>(card, "memDescr").isReadOnly());
            EXPECT_FALSE(kvrtest::child<QComboBox>(card, "cbState").isEnabled());

            QStringList items;
            for (int i = 0; i < kvrtest::child<QComboBox>(card, "cbState").count(); ++i) {
                items << kvrtest::child<QComboBox>(card, "cbState").itemText(i);
            }
            EXPECT_EQ(items, QStringList({"нет в Web", "отправлен в Web", "Выслано пришлашение",
                                          "нет подписки", "с подпиской", "заблокирован"}));
            EXPECT_EQ(kvrtest::child<QComboBox>(card, "cbState").currentIndex(), c.stateIndex);
            kvrtest::child<QPushButton>(card, "btnCancel").click();
            return card.result();
        });
        clients::EditClient(list, nullptr);
        EXPECT_FALSE(list.controlsDisabled());
    }
}

TEST_F(ClientEdit, OkChangesTheLocalRowOnlyAndNeedsNoServer) {
    db::Query& list = openList();
    mark(list, 3, 0);
    // Nothing of the card may reach the server: with the server side of the session gone,
    // any statement, commit or re-read would fail.
    cutServerSession();
    for (const auto& [id, shown] : {std::pair{1, "с подпиской"}, std::pair{2, ""}}) {
        goTo(list, id, 0);
        dialogs->answerExec([](QDialog& dialog) {
            auto& card = dynamic_cast<TfrmClientEdit&>(dialog);
            kvrtest::child<QPushButton>(card, "btnOk").click();
            return card.result();
        });
        clients::EditClient(list, nullptr);
        EXPECT_EQ(state(list, id, 0), shown);
        EXPECT_EQ(list.state(), db::Query::State::Browse);  // posted
    }
    EXPECT_FALSE(dm->sesMain().inTransaction());
    EXPECT_FALSE(list.controlsDisabled());
    // The list was not read again: the mark of the other row is still there.
    goTo(list, 3, 0);
    EXPECT_EQ(list.value("RCHECK").toInt(), 1);
    EXPECT_EQ(clienttest::exec("select kvr_state from &s.oc_clients where id = 1").toInt(), 4);
}

TEST_F(ClientEdit, ControlsComeBackWhenShowingFails) {
    db::Query& list = openList();
    goTo(list, 1, 0);
    dialogs->answerExec(
        [](QDialog&) -> int { throw std::runtime_error("the card could not be shown"); });
    EXPECT_THROW(clients::EditClient(list, nullptr), std::runtime_error);
    EXPECT_FALSE(list.controlsDisabled());
    EXPECT_EQ(state(list, 1, 0), "с подпиской");
}

TEST_F(ClientEdit, StateNamesFollowTheListsLanguage) {
    // A translated name with an apostrophe travels through the query's macros as an SQL
    // literal and comes back whole.
    lang::rstrQWithSubscribe = "with subscriber's plan";
    lang::rstrQNoWeb = "not in Web";
    db::Query& list = openList();
    goTo(list, 1, 0);
    ASSERT_EQ(list.value("KVR_STATE").toString(), "with subscriber's plan");
    dialogs->answerExec([](QDialog& dialog) {
        auto& card = dynamic_cast<TfrmClientEdit&>(dialog);
        EXPECT_EQ(kvrtest::child<QComboBox>(card, "cbState").itemText(0), "not in Web");
        EXPECT_EQ(kvrtest::child<QComboBox>(card, "cbState").currentText(),
                  "with subscriber's plan");
        kvrtest::child<QPushButton>(card, "btnOk").click();
        return card.result();
    });
    clients::EditClient(list, nullptr);
    EXPECT_EQ(state(list, 1, 0), "with subscriber's plan");
}

}  // namespace
