// The exchange settings window opened for each exchange role: the side bar's items in their
// order, the first item's page shown first, navigation by clicking an item and its highlight,
// the rows and groups the role hides, and the two buttons of the bottom bar.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "ConfigTestSupport.h"
#include "exchange/uFormConfig.h"
#include "exchange/uSchedulePage.h"
#include "support/UserInput.h"

namespace {

using exchange::TfmConfig;

// Checks the settings window against a table with one row per exchange role, then checks its two
// closing buttons. Each row gives the side bar's texts, the page index behind each text, and
// whether the role imports or exports. The parameterized test opens a window for the role,
// compares the whole bar, then clicks through it and reads the visibility of controls page by
// page. Each test builds its own host, so no window or folder is shared between cases.
struct RoleCase {
    int role;
    QStringList items;
    QList<int> pages;
    bool imports;
    bool exports;
};

// items and pages run in parallel, and a page number is an index into pgcConfig, not a row. For
// role 2, "Расписание" is row 2 but page 5, so a new item needs an entry at the same position in
// both lists.
const RoleCase kRoles[] = {
    {1,
     {"Общие настройки", "Импорт", "Эл. почта", "Службы", "Безопасность"},
     {0, 2, 3, 4, 6},
     true,
     false},
    {2,
     {"Общие настройки", "Экспорт", "Расписание", "Эл. почта", "Службы", "Безопасность"},
     {0, 1, 5, 3, 4, 6},
     false,
     true},
    {3,
     {"Общие настройки", "Импорт", "Экспорт", "Расписание", "Эл. почта", "Службы", "Безопасность"},
     {0, 2, 1, 5, 3, 4, 6},
     true,
     true},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoleCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const RoleCase& c, std::ostream* os) {
    *os << "role " << c.role;
}

// The side-bar items that carry the selected (large) image.
QList<int> highlighted(const QListWidget& bar) {
    QList<int> rows;
    for (int row = 0; row < bar.count(); ++row) {
        if (bar.item(row)->data(TfmConfig::ImageRole).toInt() == 1) {
            rows << row;
        }
    }
    return rows;
}

class ConfigWindow : public ::testing::TestWithParam<RoleCase> {};

TEST_P(ConfigWindow, SideBarFollowsTheRoleAndClickingAnItemShowsItsPage) {
    const RoleCase& c = GetParam();
    kvrtest::ConfigHost host;
    auto opened = host.create(c.role);
    TfmConfig& window = *opened;
    window.show();
    // Clicks and the isVisible checks below need a window that is really on screen, so the test
    // stops here if it isn't exposed in time.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.windowTitle(), "Настройки обмена");
    QStringList texts;
    QList<int> pages;
    for (int row = 0; row < window.sbTabs->count(); ++row) {
        texts << window.sbTabs->item(row)->text();
        pages << window.sbTabs->item(row)->data(TfmConfig::PageRole).toInt();
    }
    EXPECT_EQ(texts, c.items);
    // Both lists are compared whole, so a missing, extra or misplaced item fails, and the loop
    // below can index c.items and c.pages by row.
    EXPECT_EQ(pages, c.pages);

    // The first item's page first, no tabs to navigate by.
    EXPECT_EQ(window.pgcConfig->currentWidget(), window.tsCommon);
    EXPECT_FALSE(window.pgcConfig->tabBar()->isVisible());
    EXPECT_EQ(highlighted(*window.sbTabs), QList<int>{0});

    // Backwards, so that every click moves both the page and the highlight.
    for (int row = window.sbTabs->count() - 1; row >= 0; --row) {
        SCOPED_TRACE(c.items[row].toStdString());
        kvrtest::clickCell(*window.sbTabs, window.sbTabs->model()->index(row, 0));
        EXPECT_EQ(window.pgcConfig->currentIndex(), c.pages[row]);
        EXPECT_TRUE(window.pgcConfig->currentWidget()->isVisible());
        // Comparing the whole list also proves that the previously clicked item lost its large
        // image.
        EXPECT_EQ(highlighted(*window.sbTabs), QList<int>{row});
    }
    // isVisible is true only if every parent is visible too, so the mail page has to be current
    // before its groups are read. Sending goes with export and receiving with import: role 1 shows
    // gbPOP3 and hides gbSMTP.
    kvrtest::clickCell(*window.sbTabs,
                       window.sbTabs->model()->index(c.items.indexOf("Эл. почта"), 0));
    EXPECT_EQ(window.gbSMTP->isVisible(), c.exports);
    EXPECT_EQ(window.gbPOP3->isVisible(), c.imports);
    // Back to the common page for the same reason: on any other page the folder rows would read as
    // hidden for every role.
    kvrtest::clickCell(*window.sbTabs, window.sbTabs->model()->index(0, 0));
    EXPECT_EQ(window.edFolderIn->isVisible(), c.imports);
    EXPECT_EQ(window.lblFolderIn->isVisible(), c.imports);
    EXPECT_EQ(window.edFolderOut->isVisible(), c.exports);
    EXPECT_EQ(window.lblFolderOut->isVisible(), c.exports);
}

// The suffixes become Role1, Role2 and Role3. googletest needs them unique and made of letters,
// digits or underscores, so two rows can't share a role number.
INSTANTIATE_TEST_SUITE_P(Roles, ConfigWindow, ::testing::ValuesIn(kRoles), [](const auto& param) {
    return "Role" + std::to_string(param.param.role);
});

TEST(ConfigWindowButtons, SaveAcceptsAndCancelRejects) {
    const struct {
        const char* button;
        const char* text;
        int result;
    } cases[] = {{"btnSave", "Сохранить", QDialog::Accepted},
                 {"btnCancel", "Отменить", QDialog::Rejected}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // A new host and window for each button, since the click closes the window.
        kvrtest::ConfigHost host;
        auto opened = host.create(3);
        TfmConfig& window = *opened;
        window.ShowSettings({});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Looks the button up by its object name, and gives null if the name or the type doesn't
        // match, hence the assertion before it is used.
        auto* button = window.findChild<QPushButton*>(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
        QTest::mouseClick(button, Qt::LeftButton);
        // A dialog's result starts at 0, which is also Rejected, so for the cancel button this is
        // the check that shows the click had an effect.
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), c.result);
    }
}

}  // namespace
