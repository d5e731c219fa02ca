// The exchange settings window opened for each exchange role: the side bar's items in their
// order, the first item's page shown first, navigation by clicking an item and its highlight,
// the pictures of the items, the rows and groups the role hides, and the two buttons of the
// bottom bar.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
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

struct RoleCase {
    int role;
    QStringList items;
    QList<int> pages;
    bool imports;
    bool exports;
};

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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QListWidget& bar = kvrtest::child<QListWidget>(window, "sbTabs");
    QTabWidget& pages = kvrtest::child<QTabWidget>(window, "pgcConfig");
    EXPECT_EQ(window.windowTitle(), "Настройки обмена");
    QStringList texts;
    QList<int> pageOfItem;
    for (int row = 0; row < bar.count(); ++row) {
        texts << bar.item(row)->text();
        pageOfItem << bar.item(row)->data(TfmConfig::PageRole).toInt();
    }
    EXPECT_EQ(texts, c.items);
    EXPECT_EQ(pageOfItem, c.pages);

    // The first item's page first, no tabs to navigate by.
    EXPECT_EQ(pages.currentWidget(), &kvrtest::child<QWidget>(window, "tsCommon"));
    EXPECT_FALSE(pages.tabBar()->isVisible());
    EXPECT_EQ(highlighted(bar), QList<int>{0});

    // Backwards, so that every click moves both the page and the highlight.
    for (int row = bar.count() - 1; row >= 0; --row) {
        SCOPED_TRACE(c.items[row].toStdString());
        kvrtest::clickCell(bar, bar.model()->index(row, 0));
        EXPECT_EQ(pages.currentIndex(), c.pages[row]);
        EXPECT_TRUE(pages.currentWidget()->isVisible());
        EXPECT_EQ(highlighted(bar), QList<int>{row});
    }
    kvrtest::clickCell(bar, bar.model()->index(c.items.indexOf("Эл. почта"), 0));
    EXPECT_EQ(kvrtest::child<QGroupBox>(window, "gbSMTP").isVisible(), c.exports);
    EXPECT_EQ(kvrtest::child<QGroupBox>(window, "gbPOP3").isVisible(), c.imports);
    kvrtest::clickCell(bar, bar.model()->index(0, 0));
    EXPECT_EQ(kvrtest::child<QLineEdit>(window, "edFolderIn").isVisible(), c.imports);
    EXPECT_EQ(kvrtest::child<QLabel>(window, "lblFolderIn").isVisible(), c.imports);
    EXPECT_EQ(kvrtest::child<QLineEdit>(window, "edFolderOut").isVisible(), c.exports);
    EXPECT_EQ(kvrtest::child<QLabel>(window, "lblFolderOut").isVisible(), c.exports);
}

INSTANTIATE_TEST_SUITE_P(Roles, ConfigWindow, ::testing::ValuesIn(kRoles), [](const auto& param) {
    return "Role" + std::to_string(param.param.role);
});

// Each page has a picture of its own on its tile (none of them the bare tile), and the
// selected item's tile differs from the same item unselected.
TEST(ConfigWindowSideBar, EachPageShowsItsOwnPictureAndTheSelectedOneStandsOut) {
    kvrtest::ConfigHost host;
    auto opened = host.create(3);
    TfmConfig& window = *opened;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QListWidget& bar = kvrtest::child<QListWidget>(window, "sbTabs");
    const auto image = [&bar](int row) { return bar.item(row)->icon().pixmap(32).toImage(); };
    const QImage firstSelected = image(0);
    kvrtest::clickCell(bar, bar.model()->index(1, 0));
    QList<QImage> plain{image(0)};
    kvrtest::clickCell(bar, bar.model()->index(0, 0));
    for (int row = 1; row < bar.count(); ++row) {
        plain << image(row);
    }
    ASSERT_EQ(plain.size(), 7);
    for (int row = 0; row < plain.size(); ++row) {
        SCOPED_TRACE(bar.item(row)->text().toStdString());
        EXPECT_FALSE(plain[row].isNull());
        for (int other = row + 1; other < plain.size(); ++other) {
            EXPECT_TRUE(plain[row] != plain[other]) << bar.item(other)->text().toStdString();
        }
    }
    EXPECT_TRUE(firstSelected != plain[0]);
}

TEST(ConfigWindowButtons, SaveAcceptsAndCancelRejects) {
    const struct {
        const char* button;
        const char* text;
        int result;
    } cases[] = {{"btnSave", "Сохранить", QDialog::Accepted},
                 {"btnCancel", "Отменить", QDialog::Rejected}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        kvrtest::ConfigHost host;
        auto opened = host.create(3);
        TfmConfig& window = *opened;
        window.ShowSettings({});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* button = window.findChild<QPushButton*>(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), c.result);
    }
}

}  // namespace
