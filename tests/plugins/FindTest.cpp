// _FindByDBGridExBIni: the find dialog, next and previous with wrap-around, the field it
// starts on and reports back, and the message when nothing matches.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "GridToolsLibrary.h"
#include "SampleClients.h"
#include "ScriptedToolHost.h"

namespace {

using namespace kvrtest;

constexpr std::int32_t kRussian = 25;
constexpr std::int32_t kEnglish = 9;

// Chooses the field by label, types the text and presses the buttons in turn, recording the
// row the list stands on and the status line after each press.
ScriptedToolHost::DialogAnswer search(MemoryDataSet& dataSet, const QString& field,
                                      const QString& text, const QStringList& presses,
                                      QStringList& visits) {
    return [&dataSet, field, text, presses, &visits](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "dlgFind");
        auto& fields = child<QComboBox>(dialog, "cbField");
        if (!field.isEmpty()) {
            const int index = fields.findText(field);
            EXPECT_GE(index, 0) << field.toStdString();
            fields.setCurrentIndex(index);
        }
        child<QLineEdit>(dialog, "edText").setText(text);
        for (const QString& press : presses) {
            child<QPushButton>(dialog, press).click();
            visits << QString::number(dataSet.currentRow());
        }
        visits << child<QLabel>(dialog, "lblStatus").text();
        child<QPushButton>(dialog, "btnClose").click();
        return dialog.result();
    };
}

TEST(Find, NextAndPreviousGoRoundTheList) {
    const auto& tools = GridToolsLibrary::get();
    ASSERT_TRUE(tools.complete());
    // Rows: 0 Иванов Иван, 1 Петров Пётр, 2 O'Brien, 3 Петренко Олег, 4 ivanova anna.
    const struct {
        int start;
        QString text;
        QStringList presses;
        QString visits;  // rows after each press
        QString status;  // a piece of the last status line
    } cases[] = {
        {0, "петр", {"btnNext", "btnNext", "btnNext"}, "1 3 1", "first row"},
        {1, "ПЕТР", {"btnPrevious"}, "3", "last row"},
        {3, "петр", {"btnPrevious", "btnNext"}, "1 3", "row 4 of 5"},
        {2, "иван", {"btnNext", "btnNext"}, "0 0", "first row"},  // Cyrillic only, not "ivanova"
        {4, "ANNA", {"btnNext"}, "4", "row 5 of 5"},              // only the current row holds it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " from " + std::to_string(c.start));
        ScriptedToolHost host;
        auto clients = sampleClients(host);
        clients->setCurrentRow(c.start);
        QStringList visits;
        host.answerDialog(search(*clients, "Клиент", c.text, c.presses, visits));
        std::int32_t field = kName;
        tools.find(clients.get(), "Клиенты", &field, 1, kEnglish);
        const QString status = visits.takeLast();
        EXPECT_EQ(visits.join(' '), c.visits);
        EXPECT_TRUE(status.contains(c.status)) << status.toStdString();
        EXPECT_EQ(field, kName);
        EXPECT_TRUE(host.messages().empty());
    }
}

TEST(Find, StartsOnTheRememberedFieldAndReportsTheFieldSearched) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    QString shownField;
    QStringList offered;
    QStringList visits;
    host.answerDialog([&](QDialog& dialog) {
        auto& fields = child<QComboBox>(dialog, "cbField");
        shownField = fields.currentText();
        for (int i = 0; i < fields.count(); ++i) {
            offered << fields.itemText(i);
        }
        return search(*clients, "Город", "dub", {"btnNext"}, visits)(dialog);
    });
    std::int32_t field = kAmount;
    tools.find(clients.get(), "Клиенты", &field, 1, kRussian);
    EXPECT_EQ(shownField, "Сумма");
    // Every tagged field, hidden ones included; never the untagged CLIENT_ID.
    EXPECT_EQ(offered.join('|'),
              "Отметка|Клиент|Город|Сумма|Дата рождения|Активен|Примечание|Фото|Код");
    EXPECT_EQ(field, kCity);
    EXPECT_EQ(clients->currentRow(), 2);

    // A remembered field the list does not offer starts on the first one.
    for (std::int32_t start : {static_cast<std::int32_t>(kId), -1, 99}) {
        host.answerDialog([&](QDialog& dialog) {
            shownField = child<QComboBox>(dialog, "cbField").currentText();
            return int(QDialog::Rejected);
        });
        std::int32_t remembered = start;
        tools.find(clients.get(), "Клиенты", &remembered, 1, kRussian);
        EXPECT_EQ(shownField, "Отметка");
        EXPECT_EQ(remembered, start);  // no search made: the caller's field stays
    }
}

TEST(Find, NothingFoundSaysSoAndStaysPut) {
    const auto& tools = GridToolsLibrary::get();
    for (const auto& [language, expected] :
         {std::pair{kRussian, QString("«Казань» не найдено в поле «Город».")},
          std::pair{kEnglish, QString("\"Казань\" is not found in the field \"Город\".")}}) {
        ScriptedToolHost host;
        auto clients = sampleClients(host);
        clients->setCurrentRow(2);
        QStringList visits;
        host.answerDialog(search(*clients, "Город", "Казань", {"btnNext", "btnPrevious"}, visits));
        std::int32_t field = kName;
        tools.find(clients.get(), nullptr, &field, 1, language);
        EXPECT_EQ(visits.join(' '), "2 2 ");
        ASSERT_EQ(host.messages().size(), 2u);
        EXPECT_EQ(host.messages()[0].text, expected);
        EXPECT_FALSE(host.messages()[0].error);
        EXPECT_EQ(field, kCity);  // searched, if in vain: remembered for next time
    }
}

TEST(Find, TheLastTextIsOfferedAgain) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    QStringList visits;
    host.answerDialog(search(*clients, "Клиент", "олег", {"btnNext"}, visits));
    std::int32_t field = kName;
    tools.find(clients.get(), "Клиенты", &field, 1, kRussian);
    QString offeredText;
    host.answerDialog([&](QDialog& dialog) {
        offeredText = child<QLineEdit>(dialog, "edText").text();
        return int(QDialog::Rejected);
    });
    tools.find(clients.get(), "Клиенты", &field, 1, kRussian);
    EXPECT_EQ(offeredText, "олег");
}

TEST(Find, NothingToSearchIsToldWithoutADialog) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto empty = emptyClients(host);
    std::int32_t field = 0;
    tools.find(empty.get(), "Клиенты", &field, 1, kRussian);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, "Список пуст: искать негде.");

    MemoryDataSet untagged(host, {{"A", "Поле", 0}}, {{QVariant("x")}});
    tools.find(&untagged, "Клиенты", &field, 1, kEnglish);
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_EQ(host.messages()[1].text, "This list has no fields to search in.");
    EXPECT_TRUE(host.dialogNames().empty());

    tools.find(nullptr, "Клиенты", &field, 1, kEnglish);
    // No field pointer: the search still runs, there is just nothing to report back.
    QStringList visits;
    auto clients = sampleClients(host);
    host.answerDialog(search(*clients, "", "Омск", {"btnNext"}, visits));
    tools.find(clients.get(), "Клиенты", nullptr, 1, kEnglish);
    EXPECT_EQ(visits.first(), "0");  // the first field, the mark, holds no "Омск"
}

}  // namespace
