// _FilterByDBGridBIni: conditions rendered into the local filter text, literals checked and
// quoted, the current filter read back, clearing, and the data set's refusals.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "GridToolsLibrary.h"
#include "SampleClients.h"
#include "ScriptedToolHost.h"

namespace {

using namespace kvrtest;

constexpr std::int32_t kRussian = 25;
constexpr std::int32_t kEnglish = 9;

struct Condition {
    QString field;  // label
    QString op;     // the operator's text in the dialog
    QString value;
};

// Fills condition lines (adding lines as needed), picks AND or OR and presses a button.
ScriptedToolHost::DialogAnswer fill(std::vector<Condition> conditions, bool any = false,
                                    QString press = "btnOk", int* result = nullptr) {
    return [=](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "dlgFilter");
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            const QString n = QString::number(i);
            if (dialog.findChild<QComboBox*>("cbField" + n) == nullptr) {
                child<QPushButton>(dialog, "btnAddCondition").click();
            }
            auto& field = child<QComboBox>(dialog, "cbField" + n);
            field.setCurrentIndex(field.findText(conditions[i].field));
            EXPECT_GE(field.currentIndex(), 0) << conditions[i].field.toStdString();
            auto& op = child<QComboBox>(dialog, "cbOperator" + n);
            op.setCurrentIndex(op.findText(conditions[i].op));
            EXPECT_GE(op.currentIndex(), 0) << conditions[i].op.toStdString();
            child<QLineEdit>(dialog, "edValue" + n).setText(conditions[i].value);
        }
        child<QRadioButton>(dialog, any ? "rbAny" : "rbAll").setChecked(true);
        child<QPushButton>(dialog, press).click();
        if (result != nullptr) {
            *result = dialog.result();
        }
        return dialog.result();
    };
}

TEST(Filter, ConditionsBecomeFilterText) {
    const auto& tools = GridToolsLibrary::get();
    ASSERT_TRUE(tools.complete());
    const struct {
        std::vector<Condition> conditions;
        bool any;
        QString expected;
    } cases[] = {
        {{{"Клиент", "=", "O'Brien"}}, false, "CLIENT_NAME = 'O''Brien'"},
        {{{"Клиент", "=", "''"}}, false, "CLIENT_NAME = ''''''"},
        {{{"Город", "≠", "Омск"}}, false, "CITY <> 'Омск'"},
        {{{"Сумма", "≥", " 1 000,5 "}}, false, "AMOUNT >= 1000.5"},
        {{{"Сумма", "<", "-.25"}}, false, "AMOUNT < -0.25"},
        {{{"Сумма", "≤", "+7"}}, false, "AMOUNT <= 7"},
        {{{"Дата рождения", ">", "15.03.1990"}}, false, "BORN > '1990-03-15'"},
        {{{"Дата рождения", "=", "1990-03-15"}}, false, "BORN = '1990-03-15'"},
        {{{"Активен", "=", "да"}}, false, "ACTIVE = 1"},
        {{{"Активен", "≠", "False"}}, false, "ACTIVE <> 0"},
        {{{"Город", "пусто", ""}}, false, "CITY IS NULL"},
        {{{"Город", "не пусто", "ignored"}}, false, "NOT (CITY IS NULL)"},
        {{{"Клиент", "=", "а"}, {"Сумма", ">", "5"}}, false, "CLIENT_NAME = 'а' AND AMOUNT > 5"},
        {{{"Клиент", "=", "а"}, {"Город", "пусто", ""}, {"Сумма", "<", "0"}},
         true,
         "CLIENT_NAME = 'а' OR CITY IS NULL OR AMOUNT < 0"},
        // A line without a value is left out, not read as "equals empty".
        {{{"Клиент", "=", ""}, {"Город", "=", "Омск"}}, false, "CITY = 'Омск'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        ScriptedToolHost host;
        auto clients = sampleClients(host);
        host.answerDialog(fill(c.conditions, c.any));
        tools.filter(clients.get(), "Клиенты", 1, kRussian);
        EXPECT_EQ(clients->filterCalls, QStringList{c.expected});
        EXPECT_TRUE(host.messages().empty());
    }
}

TEST(Filter, ValuesThatDoNotFitTheFieldAreRefused) {
    const auto& tools = GridToolsLibrary::get();
    const QString kOutOfRange = "«Сумма»: число вне допустимого диапазона; введите число короче.";
    const struct {
        Condition condition;
        QString message;
    } cases[] = {
        {{"Сумма", "=", "12a"}, "«Сумма»: введите число."},
        {{"Сумма", "=", "1.2.3"}, "«Сумма»: введите число."},
        {{"Сумма", "=", "-"}, "«Сумма»: введите число."},
        {{"Сумма", "=", "1" + QString(400, '0')}, kOutOfRange},
        {{"Сумма", "<", "-0," + QString(400, '0') + "1"}, kOutOfRange},
        {{"Дата рождения", "=", "31.02.2020"}, "«Дата рождения»: введите дату в виде ДД.ММ.ГГГГ."},
        {{"Дата рождения", "=", "15.03.-1012"}, "«Дата рождения»: введите дату в виде ДД.ММ.ГГГГ."},
        {{"Активен", "=", "может быть"}, "«Активен»: введите да или нет."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition.value.toStdString());
        ScriptedToolHost host;
        auto clients = sampleClients(host);
        int result = -1;
        host.answerDialog(fill({c.condition}, false, "btnOk", &result));
        tools.filter(clients.get(), "Клиенты", 1, kRussian);
        EXPECT_TRUE(clients->filterCalls.isEmpty());
        EXPECT_EQ(result, QDialog::Rejected);  // still open for a correction
        ASSERT_EQ(host.messages().size(), 1u);
        EXPECT_EQ(host.messages()[0].text, c.message);
    }
}

TEST(Filter, FieldNamesThatAreNoIdentifiersGoInBrackets) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    MemoryDataSet odd(host, {{"Client name", "Имя"}, {"1ST", "Первый"}, {"Not", "Не"}}, {});
    host.answerDialog(fill({{"Имя", "=", "x"}, {"Первый", "=", "y"}, {"Не", "=", "z"}}));
    tools.filter(&odd, "Клиенты", 1, kRussian);
    const QString rendered = "[Client name] = 'x' AND [1ST] = 'y' AND [Not] = 'z'";
    EXPECT_EQ(odd.filterCalls, QStringList{rendered});

    // And read back.
    odd.setFilterText(rendered);
    QStringList values;
    host.answerDialog([&](QDialog& dialog) {
        for (const char* name : {"edValue0", "edValue1", "edValue2"}) {
            values << child<QLineEdit>(dialog, name).text();
        }
        return int(QDialog::Rejected);
    });
    tools.filter(&odd, "Клиенты", 1, kRussian);
    EXPECT_EQ(values, (QStringList{"x", "y", "z"}));
}

TEST(Filter, OffersTaggedComparableFields) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    QStringList offered;
    host.answerDialog([&](QDialog& dialog) {
        auto& fields = child<QComboBox>(dialog, "cbField0");
        for (int i = 0; i < fields.count(); ++i) {
            offered << fields.itemText(i);
        }
        return int(QDialog::Rejected);
    });
    tools.filter(clients.get(), "Клиенты", 1, kRussian);
    // No untagged CLIENT_ID, no blob, and only the server's own columns: the condition goes
    // to the server, which knows nothing of the marks or the calculated note.
    EXPECT_EQ(offered.join('|'), "Клиент|Город|Сумма|Дата рождения|Активен|Код");
}

TEST(Filter, OpensOnTheCurrentFilterWhenItCanReadIt) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    clients->setFilterText("CLIENT_NAME = 'O''Brien' or amount >= -10.5 OR NOT (CITY IS NULL)");
    QStringList lines;
    bool any = false;
    bool foreignShown = true;
    host.answerDialog([&](QDialog& dialog) {
        for (int i = 0; dialog.findChild<QComboBox*>(QString("cbField%1").arg(i)); ++i) {
            const QString n = QString::number(i);
            lines << child<QComboBox>(dialog, "cbField" + n).currentText() + " " +
                         child<QComboBox>(dialog, "cbOperator" + n).currentText() + " " +
                         child<QLineEdit>(dialog, "edValue" + n).text();
        }
        any = child<QRadioButton>(dialog, "rbAny").isChecked();
        foreignShown = dialog.findChild<QLabel*>("lblForeign") != nullptr;
        child<QPushButton>(dialog, "btnOk").click();
        return dialog.result();
    });
    tools.filter(clients.get(), "Клиенты", 1, kRussian);
    EXPECT_EQ(lines.join('|'), "Клиент = O'Brien|Сумма ≥ -10.5|Город не пусто ");
    EXPECT_TRUE(any);
    EXPECT_FALSE(foreignShown);
    // OK renders it again in its own spelling.
    EXPECT_EQ(clients->filterCalls,
              QStringList{"CLIENT_NAME = 'O''Brien' OR AMOUNT >= -10.5 OR NOT (CITY IS NULL)"});

    // Unchanged: not applied again.
    clients->filterCalls.clear();
    host.answerDialog([](QDialog& dialog) {
        child<QPushButton>(dialog, "btnOk").click();
        return dialog.result();
    });
    tools.filter(clients.get(), "Клиенты", 1, kRussian);
    EXPECT_TRUE(clients->filterCalls.isEmpty());
}

TEST(Filter, AForeignFilterIsNamedAndReplacedOnlyByOk) {
    const auto& tools = GridToolsLibrary::get();
    const QString foreignTexts[] = {
        "CLIENT_WHO = 1 AND CLIENT_LNR = 0",                  // fields this list does not offer
        "(CITY = 'Омск' OR CITY = 'Москва') AND AMOUNT > 0",  // nesting
        "CITY = 'Омск' AND AMOUNT > 0 OR ACTIVE = 1",         // mixed joins
        "CITY = 'unterminated",
        QString(2800, '(') + "CITY IS NULL" + QString(2800, ')'),  // deeper than any stack
        "NOT " + QString(2800, '(') + "CITY IS NULL" + QString(2800, ')'),
    };
    for (const QString& foreign : foreignTexts) {
        SCOPED_TRACE(foreign.toStdString());
        ScriptedToolHost host;
        auto clients = sampleClients(host);
        clients->setFilterText(foreign);
        QString note;
        QString firstValue;
        host.answerDialog([&](QDialog& dialog) {
            note = child<QLabel>(dialog, "lblForeign").text();
            firstValue = child<QLineEdit>(dialog, "edValue0").text();
            return int(QDialog::Rejected);
        });
        tools.filter(clients.get(), "Клиенты", 1, kEnglish);
        EXPECT_TRUE(note.contains(foreign)) << note.toStdString();
        EXPECT_TRUE(firstValue.isEmpty());
        EXPECT_TRUE(clients->filterCalls.isEmpty());
    }
}

TEST(Filter, RemovingALineRenumbersTheRest) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    bool thirdGone = false;
    QString shown;
    host.answerDialog([&](QDialog& dialog) {
        fill({{"Клиент", "=", "a"}, {"Город", "=", "b"}, {"Сумма", "=", "3"}}, false,
             "btnCancel")(dialog);
        child<QToolButton>(dialog, "btnRemove1").click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        thirdGone = dialog.findChild<QComboBox*>("cbField2") == nullptr;
        shown = child<QLabel>(dialog, "lblExpression").text();
        EXPECT_EQ(child<QComboBox>(dialog, "cbField1").currentText(), "Сумма");
        child<QPushButton>(dialog, "btnOk").click();
        return dialog.result();
    });
    tools.filter(clients.get(), "Клиенты", 1, kEnglish);
    EXPECT_TRUE(thirdGone);
    EXPECT_EQ(shown, "Filter: CLIENT_NAME = 'a' AND AMOUNT = 3");
    EXPECT_EQ(clients->filterCalls, QStringList{"CLIENT_NAME = 'a' AND AMOUNT = 3"});
}

TEST(Filter, ClearingAndRefusals) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    clients->setFilterText("CITY = 'Омск'");
    host.answerDialog(fill({}, false, "btnClear"));
    tools.filter(clients.get(), "Клиенты", 1, kRussian);
    EXPECT_EQ(clients->filterCalls, QStringList{""});
    EXPECT_EQ(clients->filter(), "");

    // Removing every line and pressing OK clears as well.
    clients->setFilterText("CITY = 'Омск'");
    clients->filterCalls.clear();
    host.answerDialog([](QDialog& dialog) {
        child<QToolButton>(dialog, "btnRemove0").click();
        child<QPushButton>(dialog, "btnOk").click();
        return dialog.result();
    });
    tools.filter(clients.get(), "Клиенты", 1, kRussian);
    EXPECT_EQ(clients->filterCalls, QStringList{""});

    clients->filterError = "Unknown field at position 1";
    int result = -1;
    host.answerDialog(fill({{"Город", "=", "Омск"}}, false, "btnOk", &result));
    tools.filter(clients.get(), "Клиенты", 1, kRussian);
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(host.messages()[0].error);
    EXPECT_EQ(host.messages()[0].text, "Не удалось применить фильтр:\nUnknown field at position 1");
}

TEST(Filter, AListThatShowsNoRowsCanStillBeFiltered) {
    // A filter that hides every row must not lock the operator out of changing it.
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto empty = emptyClients(host);
    empty->setFilterText("AMOUNT > 1000000");
    host.answerDialog(fill({}, false, "btnClear"));
    tools.filter(empty.get(), "Клиенты", 1, kEnglish);
    EXPECT_EQ(empty->filterCalls, QStringList{""});

    MemoryDataSet blobsOnly(
        host, {{"PHOTO", "Фото", gridtools::kTagDataField, true, gridtools::FieldType::Blob}}, {});
    tools.filter(&blobsOnly, "Клиенты", 1, kEnglish);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, "This list has no fields to filter by.");
}

}  // namespace
