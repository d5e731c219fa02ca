// _SortDBGridBIni: choosing sort keys, the order text handed to the data set, the default
// order, and lists that cannot be sorted.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "GridToolsLibrary.h"
#include "SampleClients.h"
#include "ScriptedToolHost.h"

namespace {

using namespace kvrtest;

constexpr std::int32_t kRussian = 25;
constexpr std::int32_t kEnglish = 9;

void pick(QDialog& dialog, const QString& label) {
    auto& available = child<QListWidget>(dialog, "lstAvailable");
    const auto items = available.findItems(label, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << label.toStdString();
    available.clearSelection();
    available.setCurrentItem(items.first());
    child<QPushButton>(dialog, "btnAdd").click();
}

void selectKey(QDialog& dialog, const QString& label) {
    auto& chosen = child<QTreeWidget>(dialog, "lstOrder");
    const auto items = chosen.findItems(label, Qt::MatchExactly, 0);
    ASSERT_EQ(items.size(), 1) << label.toStdString();
    chosen.setCurrentItem(items.first());
}

QStringList listed(QDialog& dialog) {
    QStringList result;
    auto& available = child<QListWidget>(dialog, "lstAvailable");
    for (int i = 0; i < available.count(); ++i) {
        result << available.item(i)->text();
    }
    return result;
}

QStringList keysOf(QDialog& dialog) {
    QStringList result;
    auto& chosen = child<QTreeWidget>(dialog, "lstOrder");
    for (int i = 0; i < chosen.topLevelItemCount(); ++i) {
        result << chosen.topLevelItem(i)->text(0) + " " + chosen.topLevelItem(i)->text(1);
    }
    return result;
}

TEST(Sort, ChosenKeysBecomeTheOrderText) {
    const auto& tools = GridToolsLibrary::get();
    ASSERT_TRUE(tools.complete());
    using Script = std::function<void(QDialog&)>;
    const struct {
        const char* name;
        Script script;
        QString order;
    } cases[] = {
        {"one key", [](QDialog& d) { pick(d, "Город"); }, "CITY"},
        {"descending second key",
         [](QDialog& d) {
             pick(d, "Город");
             pick(d, "Сумма");
             child<QRadioButton>(d, "rbDescending").click();
         },
         "CITY, AMOUNT DESC"},
        {"moved up and the first key turned",
         [](QDialog& d) {
             pick(d, "Клиент");
             pick(d, "Дата рождения");
             child<QPushButton>(d, "btnUp").click();
             selectKey(d, "Клиент");
             child<QRadioButton>(d, "rbDescending").click();
         },
         "BORN, CLIENT_NAME DESC"},
        {"added and removed again",
         [](QDialog& d) {
             pick(d, "Клиент");
             pick(d, "Город");
             selectKey(d, "Клиент");
             child<QPushButton>(d, "btnRemove").click();
         },
         "CITY"},
        {"double click turns a key",
         [](QDialog& d) {
             pick(d, "Активен");
             auto& chosen = child<QTreeWidget>(d, "lstOrder");
             emit chosen.itemDoubleClicked(chosen.topLevelItem(0), 0);
         },
         "ACTIVE DESC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedToolHost host;
        auto clients = sampleClients(host);
        host.answerDialog([&](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "dlgSort");
            c.script(dialog);
            child<QPushButton>(dialog, "btnOk").click();
            return dialog.result();
        });
        tools.sort(clients.get(), "Клиенты", 1, kRussian);
        EXPECT_EQ(clients->orderCalls, QStringList{c.order});
        EXPECT_TRUE(host.messages().empty());
    }
}

TEST(Sort, OffersOnlyTheQuerysOwnColumns) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    QStringList offered;
    host.answerDialog([&](QDialog& dialog) {
        offered = listed(dialog);
        return int(QDialog::Rejected);
    });
    tools.sort(clients.get(), "Клиенты", 1, kRussian);
    // Not the mark column or the calculated field (tag 252), not the untagged CLIENT_ID.
    EXPECT_EQ(offered.join('|'), "Клиент|Город|Сумма|Дата рождения|Активен|Фото|Код");
    EXPECT_TRUE(clients->orderCalls.isEmpty());
}

TEST(Sort, OpensOnTheCurrentOrderAndSparesAnUnchangedOne) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    clients->setOrderText("city desc, CLIENT_NAME ASC");
    QStringList keys;
    QStringList offered;
    QString current;
    host.answerDialog([&](QDialog& dialog) {
        keys = keysOf(dialog);
        offered = listed(dialog);
        current = child<QLabel>(dialog, "lblCurrent").text();
        child<QPushButton>(dialog, "btnOk").click();
        return dialog.result();
    });
    tools.sort(clients.get(), "Клиенты", 1, kEnglish);
    EXPECT_EQ(keys.join('|'), "Город descending|Клиент ascending");
    EXPECT_EQ(offered.join('|'), "Сумма|Дата рождения|Активен|Фото|Код");
    EXPECT_EQ(current, "Current order: Город (descending), Клиент");
    // Read back, the keys are written in the dialog's own spelling, which differs from the
    // text in force: applied once, then left alone.
    EXPECT_EQ(clients->orderCalls, QStringList{"CITY DESC, CLIENT_NAME"});

    clients->orderCalls.clear();
    host.answerDialog([&](QDialog& dialog) {
        child<QPushButton>(dialog, "btnOk").click();
        return dialog.result();
    });
    tools.sort(clients.get(), "Клиенты", 1, kEnglish);
    EXPECT_TRUE(clients->orderCalls.isEmpty());

    // An order this dialog did not make opens with no keys and is shown as it stands.
    clients->setOrderText("UPPER(CLIENT_NAME)");
    host.answerDialog([&](QDialog& dialog) {
        keys = keysOf(dialog);
        current = child<QLabel>(dialog, "lblCurrent").text();
        return int(QDialog::Rejected);
    });
    tools.sort(clients.get(), "Клиенты", 1, kEnglish);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(current, "Current order: UPPER(CLIENT_NAME)");
}

TEST(Sort, DefaultOrderAndFailures) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    clients->setOrderText("CITY");
    int result = -1;
    host.answerDialog([&](QDialog& dialog) {
        child<QPushButton>(dialog, "btnDefault").click();
        result = dialog.result();
        return result;
    });
    tools.sort(clients.get(), "Клиенты", 1, kRussian);
    EXPECT_EQ(clients->orderCalls, QStringList{""});
    EXPECT_EQ(result, QDialog::Accepted);

    // The data set refuses: its reason is shown and the dialog stays open.
    clients->orderError = "ORA-00904: invalid identifier";
    host.answerDialog([&](QDialog& dialog) {
        pick(dialog, "Сумма");
        child<QPushButton>(dialog, "btnOk").click();
        result = dialog.result();
        return result;
    });
    tools.sort(clients.get(), "Клиенты", 1, kRussian);
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(host.messages()[0].error);
    EXPECT_EQ(host.messages()[0].text,
              "Не удалось отсортировать список:\nORA-00904: invalid identifier");

    // The data set throws: told as an error, nothing escapes into the console.
    clients->throwOnOrder = true;
    host.answerDialog([&](QDialog& dialog) {
        pick(dialog, "Сумма");
        child<QPushButton>(dialog, "btnOk").click();
        return dialog.result();
    });
    tools.sort(clients.get(), "Клиенты", 1, kEnglish);
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_TRUE(host.messages()[1].text.contains("the session is lost"));
}

TEST(Sort, ListsThatCannotBeSortedAreToldSo) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    clients->sortable = false;
    tools.sort(clients.get(), "Клиенты", 1, kRussian);
    tools.sort(clients.get(), "Клиенты", 1, kEnglish);
    MemoryDataSet calculatedOnly(host, {{"NOTE", "Примечание", gridtools::kTagOtherField}}, {});
    tools.sort(&calculatedOnly, "Клиенты", 1, kEnglish);
    ASSERT_EQ(host.messages().size(), 3u);
    EXPECT_EQ(host.messages()[0].text, "Сортировка представленных данных невозможна");
    EXPECT_EQ(host.messages()[1].text, "Sorting of the data shown is not possible.");
    EXPECT_EQ(host.messages()[2].text, "This list has no fields to sort by.");
    EXPECT_TRUE(host.dialogNames().empty());
    EXPECT_TRUE(clients->orderCalls.isEmpty());

    // An empty list can still be sorted: its order applies to the rows to come.
    auto empty = emptyClients(host);
    host.answerDialog([&](QDialog& dialog) {
        pick(dialog, "Клиент");
        child<QPushButton>(dialog, "btnOk").click();
        return dialog.result();
    });
    tools.sort(empty.get(), nullptr, 1, kRussian);
    EXPECT_EQ(empty->orderCalls, QStringList{"CLIENT_NAME"});
}

}  // namespace
