// What every entry point owes the console whatever it is given: null pointers, a data set
// without fields, and the operator's language.
#include <gtest/gtest.h>

#include <QPushButton>

#include "GridToolsLibrary.h"
#include "SampleClients.h"
#include "ScriptedToolHost.h"

namespace {

using namespace kvrtest;

using Call = std::function<void(gridtools::IDataSet*, std::int32_t language)>;

struct Tool {
    const char* name;
    Call call;
};

std::vector<Tool> dialogTools() {
    const auto& tools = GridToolsLibrary::get();
    return {
        {"find",
         [&tools](gridtools::IDataSet* d, std::int32_t language) {
             std::int32_t field = 0;
             tools.find(d, "Клиенты", &field, 1, language);
         }},
        {"sort", [&tools](gridtools::IDataSet* d,
                          std::int32_t language) { tools.sort(d, "Клиенты", 1, language); }},
        {"filter", [&tools](gridtools::IDataSet* d,
                            std::int32_t language) { tools.filter(d, "Клиенты", 1, language); }},
        {"report",
         [&tools](gridtools::IDataSet* d, std::int32_t language) {
             tools.report(d, nullptr, "Клиенты", 0, 0, 1, language);
         }},
    };
}

TEST(Robustness, NullArgumentsDoNothing) {
    const auto& tools = GridToolsLibrary::get();
    ASSERT_TRUE(tools.complete());
    for (const Tool& tool : dialogTools()) {
        SCOPED_TRACE(tool.name);
        tool.call(nullptr, 25);
    }
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    // Null caption and null field index are allowed too.
    host.answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    tools.find(clients.get(), nullptr, nullptr, 1, 25);
    host.answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    tools.report(clients.get(), nullptr, nullptr, 0, 0, 1, 25);
    EXPECT_EQ(host.dialogTitles(), (std::vector<QString>{"Поиск", "Отчет"}));
}

TEST(Robustness, ADataSetWithoutFieldsGetsAMessageNotADialog) {
    ScriptedToolHost host;
    MemoryDataSet bare(host, {}, {});
    for (const Tool& tool : dialogTools()) {
        SCOPED_TRACE(tool.name);
        tool.call(&bare, 9);
    }
    EXPECT_TRUE(host.dialogNames().empty());
    ASSERT_EQ(host.messages().size(), 4u);
    for (const auto& message : host.messages()) {
        EXPECT_FALSE(message.text.isEmpty());
        EXPECT_FALSE(message.error);
    }
    MemoryGrid grid(&bare);
    GridToolsLibrary::get().selectGrid(&grid, gridtools::kInvertSelection, "RCHECK", 1);
    EXPECT_EQ(bare.controlsDepth, 0);
}

TEST(Robustness, DialogsSpeakTheOperatorsLanguage) {
    const struct {
        std::int32_t language;
        std::vector<QString> titles;
        QString close;  // the button that ends each dialog
    } cases[] = {
        {25,
         {"Поиск — Клиенты", "Сортировка — Клиенты", "Фильтр — Клиенты", "Отчет — Клиенты"},
         "Закрыть|Отмена|Отмена|Закрыть"},
        {9,
         {"Find — Клиенты", "Sort — Клиенты", "Filter — Клиенты", "Report — Клиенты"},
         "Close|Cancel|Cancel|Close"},
        {0,
         {"Find — Клиенты", "Sort — Клиенты", "Filter — Клиенты", "Report — Клиенты"},
         "Close|Cancel|Cancel|Close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ScriptedToolHost host;
        auto clients = sampleClients(host);
        QStringList closers;
        for (int i = 0; i < 4; ++i) {
            host.answerDialog([&](QDialog& dialog) {
                for (const char* name : {"btnClose", "btnCancel"}) {
                    if (auto* button = dialog.findChild<QPushButton*>(name)) {
                        closers << button->text();
                    }
                }
                return int(QDialog::Rejected);
            });
        }
        for (const Tool& tool : dialogTools()) {
            tool.call(clients.get(), c.language);
        }
        EXPECT_EQ(host.dialogTitles(), c.titles);
        EXPECT_EQ(closers.join('|'), c.close);
    }
}

}  // namespace
