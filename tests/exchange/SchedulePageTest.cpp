// The schedule page driven as the operator does: the mode switch and what it enables, adding
// a time through its dialog, removing one, the unit limits and the empty-schedule refusal.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <chrono>
#include <memory>

#include "exchange/uSchedulePage.h"
#include "exchange/uScheduleTimes.h"
#include "platform/system/Clock.h"
#include "support/ScriptedDialogHost.h"
#include "support/UserInput.h"

namespace {

using comunits::ModalResult;
using exchange::TSchedulePage;

class SchedulePage : public ::testing::Test {
protected:
    // The tests work out their mouse positions from the geometry of the widgets, so the page gets
    // its size before it is first shown.
    void SetUp() override { page.resize(500, 500); }

    // Loads a schedule and makes the page visible, which the add and delete actions need before
    // they are enabled. The units are 0 for seconds, 1 for minutes and 2 for hours, so the
    // defaults mean every 10 minutes. A second call in the same test loads a new schedule into the
    // page already on screen.
    void show(int scheduleType, const QString& timeList, int interval = 10, int unit = 1) {
        page.ShowSchedule(false, scheduleType, interval, unit, timeList);
        page.show();
    }

    // The rows the grid shows, "№ time" each.
    QStringList gridRows() {
        // Number and time are read from the model as displayed, so one comparison covers the order
        // of the rows and their numbering.
        QStringList shown;
        const QAbstractItemModel* model = kvrtest::child<QTableView>(page, "dbgTime").model();
        for (int row = 0; row < model->rowCount(); ++row) {
            shown << model->index(row, 0).data().toString() + QLatin1Char(' ') +
                         model->index(row, 1).data().toString();
        }
        return shown;
    }
    // The row of the current cell, counted from 0, so one less than the number shown in the grid;
    // -1 when no cell is current.
    int currentGridRow() {
        return kvrtest::child<QTableView>(page, "dbgTime").currentIndex().row();
    }

    // Answers the time dialog: checks its texts, picks the time and presses a button.
    void answerTime(const QString& time, const char* button = "btnApply") {
        // Has to be called before the action that opens the dialog, as the answer runs only while
        // that action is being handled. By then answerTime has returned, hence the captures by
        // value.
        dialogs->answerExec([time, button](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Добавление времени выполнения");
            EXPECT_EQ(dialog.findChild<QLabel*>("lblAskTime")->text(), "Время");
            auto* picker = dialog.findChild<QTimeEdit*>("dtpTime");
            EXPECT_EQ(picker->displayFormat(), "HH:mm");
            picker->setTime(QTime::fromString(time, "hh:mm"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
            // The click has already closed the dialog with its code, and that code is passed on as
            // the outcome of the modal call.
            return dialog.result();
        });
    }
    // Scripts the answer to the delete question ahead of the action that asks it. OK lets the row
    // go, Cancel keeps it; the texts and the two buttons are checked either way.
    void answerDelete(ModalResult answer) {
        dialogs->answerMessage([answer](const comunits::MessageRequest& box) {
            EXPECT_EQ(box.source, "platform");
            EXPECT_EQ(box.title, "Удаление времени выполнения");
            EXPECT_EQ(box.text, "Удалить?");
            EXPECT_EQ(box.kind, comunits::MsgKind::Confirmation);
            EXPECT_EQ(box.buttons.size(), 2);
            return answer;
        });
    }
    // On the indicator: a radio button or check box takes clicks on its indicator and text only.
    void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    }
    // The colour the input is given, not the one Qt's disabled look happens to lend it.
    QColor base(QWidget* widget) {
        return widget->palette().color(QPalette::Active, QPalette::Base);
    }

    // Declared before the page, so it is constructed first and destroyed last: the scripted
    // dialogs are there for the page's whole life.
    kvrtest::ScriptedDialogs dialogs;
    TSchedulePage page;
};

TEST_F(SchedulePage, ShowsTheControlsWithTheirTexts) {
    show(0, "");
    EXPECT_EQ(kvrtest::child<QGroupBox>(page, "gbExportSchedule").title(),
              " Расписание экспорта  ");
    EXPECT_EQ(kvrtest::child<QGroupBox>(page, "gbPattern").title(), "Тип повторений");
    EXPECT_EQ(kvrtest::child<QRadioButton>(page, "rbRepeat").text(), "Повтор");
    EXPECT_EQ(kvrtest::child<QRadioButton>(page, "rbPlanned").text(), "По расписанию");
    EXPECT_EQ(kvrtest::child<QRadioButton>(page, "rbPlanned").toolTip(), "По расписанию");
    EXPECT_EQ(kvrtest::child<QLabel>(page, "lblEvery").text(), "Повторять каждую (-ый)");
    EXPECT_EQ(kvrtest::child<QAction>(page, "actAdd").text(), "Добавить");
    EXPECT_EQ(kvrtest::child<QAction>(page, "actDel").toolTip(), "Удалить");
    EXPECT_EQ(kvrtest::child<QCheckBox>(page, "chkAutoStart").text(),
              "Выполнить при старте службы, несмотря на расписание");
    // The order matters, not only the texts: the position in the box is the unit number, as with 2
    // for hours in ShowSchedule and RepeatEveryTimeHMS.
    QStringList units;
    for (int i = 0; i < kvrtest::child<QComboBox>(page, "cbRepeatTime").count(); ++i) {
        units << kvrtest::child<QComboBox>(page, "cbRepeatTime").itemText(i);
    }
    EXPECT_EQ(units, QStringList({"сек.", "мин.", "ч."}));
    const QAbstractItemModel* model = kvrtest::child<QTableView>(page, "dbgTime").model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "№");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Время");
    EXPECT_EQ(kvrtest::child<QAction>(page, "actAdd").shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(kvrtest::child<QAction>(page, "actDel").shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Delete));
}

TEST_F(SchedulePage, TheModeSwitchEnablesEitherTheIntervalOrTheTimes) {
    show(0, "08:00;");
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Were the two colours equal in the current palette, the colour checks below would pass
    // whatever the page did, so the test stops here instead.
    ASSERT_NE(window, face);
    // Checks one mode from all sides: the buttons, the reported type, and the two groups of
    // inputs, of which exactly one is in use. Inputs in use have the palette's Base colour, the
    // others its Button colour.
    const auto expectPlanned = [&](bool planned) {
        EXPECT_EQ(kvrtest::child<QRadioButton>(page, "rbPlanned").isChecked(), planned);
        EXPECT_EQ(kvrtest::child<QRadioButton>(page, "rbRepeat").isChecked(), !planned);
        EXPECT_EQ(page.ScheduleType(), planned ? 1 : 0);
        EXPECT_EQ(kvrtest::child<QSpinBox>(page, "seEveryNTime").isEnabled(), !planned);
        EXPECT_EQ(kvrtest::child<QComboBox>(page, "cbRepeatTime").isEnabled(), !planned);
        EXPECT_EQ(base(&kvrtest::child<QSpinBox>(page, "seEveryNTime")), planned ? face : window);
        EXPECT_EQ(base(&kvrtest::child<QComboBox>(page, "cbRepeatTime")), planned ? face : window);
        EXPECT_EQ(kvrtest::child<QFrame>(page, "pnlTime").isEnabled(), planned);
        EXPECT_EQ(base(&kvrtest::child<QTableView>(page, "dbgTime")), planned ? window : face);
        EXPECT_EQ(kvrtest::child<QAction>(page, "actAdd").isEnabled(), planned);
        EXPECT_EQ(kvrtest::child<QAction>(page, "actDel").isEnabled(), planned);
    };
    expectPlanned(false);
    click(&kvrtest::child<QRadioButton>(page, "rbPlanned"));
    expectPlanned(true);
    click(&kvrtest::child<QRadioButton>(page, "rbRepeat"));
    expectPlanned(false);

    // Here the mode comes from the loaded schedule and not from a click, and must have the same
    // effect on the controls.
    show(1, "08:00;");
    expectPlanned(true);
}

TEST_F(SchedulePage, AddingATimeAsksForItAndPutsItInOrder) {
    // Given out of order on purpose: loading sorts the times before numbering them.
    show(1, "12:00;08:30;");
    EXPECT_EQ(gridRows(), QStringList({"1 08:30", "2 12:00"}));

    answerTime("10:00");
    ASSERT_TRUE(kvrtest::trigger(page, "actAdd"));
    EXPECT_EQ(gridRows(), QStringList({"1 08:30", "2 10:00", "3 12:00"}));
    // The added time becomes the current row: 10:00 went between 08:30 and 12:00, which is row 1
    // counted from 0.
    EXPECT_EQ(currentGridRow(), 1);

    // Listed already, or cancelled: nothing changes and nothing is said.
    answerTime("12:00");
    ASSERT_TRUE(kvrtest::trigger(page, "actAdd"));
    answerTime("07:00", "btnCancel");
    ASSERT_TRUE(kvrtest::trigger(page, "actAdd"));
    EXPECT_EQ(gridRows(), QStringList({"1 08:30", "2 10:00", "3 12:00"}));
    EXPECT_EQ(currentGridRow(), 1);

    // Earlier than every listed time, so it goes to the top and the other rows move down. In the
    // text each time is followed by a semicolon, the last one too.
    answerTime("00:05");
    ASSERT_TRUE(kvrtest::trigger(page, "actAdd"));
    EXPECT_EQ(currentGridRow(), 0);
    EXPECT_EQ(page.TimeList(), "00:05;08:30;10:00;12:00;");
    EXPECT_EQ(page.ScheduleType(), 1);
}

// The stored list holds 42 times: the 43rd is refused with a warning and nothing is added; a
// time listed already is still no refusal.
TEST_F(SchedulePage, ATimeTheStoredListCannotHoldIsRefused) {
    // Two times an hour for 21 hours, 00:00 to 20:30, give 42. At six characters each that is 252,
    // within the 255 checked below; a 43rd would make 258.
    QString times;
    for (int hour = 0; hour < 21; ++hour) {
        times += QString::asprintf("%02d:00;%02d:30;", hour, hour);
    }
    show(1, times);
    ASSERT_EQ(gridRows().size(), 42);
    answerTime("23:59");
    // The second scripted answer of one action: the time dialog is applied first, and only then
    // does the page find the list full and warn.
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.source, "ShowMessageDlg");
        EXPECT_EQ(box.text,
                  "В расписание экспорта можно внести не более 42 значений времени. "
                  "Время 23:59 не добавлено.");
        EXPECT_EQ(box.kind, comunits::MsgKind::Warning);
        return ModalResult::OK;
    });
    ASSERT_TRUE(kvrtest::trigger(page, "actAdd"));
    EXPECT_EQ(page.TimeList(), times);
    EXPECT_LE(page.TimeList().size(), 255);
    // 10:30 is in the list, so it would not lengthen it. The full list therefore brings no
    // warning, and none is scripted.
    answerTime("10:30");
    ASSERT_TRUE(kvrtest::trigger(page, "actAdd"));
    EXPECT_EQ(page.TimeList(), times);
    EXPECT_TRUE(page.CheckSchedule());

    // One time fewer makes room for one more.
    kvrtest::clickCell(kvrtest::child<QTableView>(page, "dbgTime"),
                       kvrtest::child<QTableView>(page, "dbgTime").model()->index(41, 1));
    // The click above made the last row, 20:30, the current one, and the delete action works on
    // the current row.
    answerDelete(ModalResult::OK);
    ASSERT_TRUE(kvrtest::trigger(page, "actDel"));
    answerTime("23:59");
    ASSERT_TRUE(kvrtest::trigger(page, "actAdd"));
    // Chopping six characters takes off "20:30;", and "23:59;" takes its place, so the length is
    // 252 again.
    EXPECT_EQ(page.TimeList(), times.chopped(6) + "23:59;");
    EXPECT_EQ(page.TimeList().size(), 252);
}

// The picker starts at the clock's time of day; Enter applies it, Escape cancels.
TEST_F(SchedulePage, TheTimeDialogStartsNowAndAnswersEnterAndEscape) {
    // The 50 seconds show that the time is cut to the minute and not rounded: 14:37:50 appears as
    // 14:37. The value is local time, turned into an instant for the clock, so the picker has to
    // show local time as well.
    const QDateTime now(QDate(2026, 3, 15), QTime(14, 37, 50));
    platform::setClock(std::make_shared<platform::FixedClock>(
        std::chrono::system_clock::time_point(std::chrono::milliseconds(now.toMSecsSinceEpoch()))));
    show(1, "08:00;");
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        dialogs->answerExec([key](QDialog& dialog) {
            auto* picker = dialog.findChild<QTimeEdit*>("dtpTime");
            EXPECT_EQ(picker->time().toString("hh:mm"), "14:37");
            // The key is sent to the picker, where the operator would be typing, and must have its
            // effect on the dialog from there; the result is read straight afterwards.
            dialog.show();
            picker->setFocus();
            QTest::keyClick(picker, key);
            return dialog.result();
        });
        ASSERT_TRUE(kvrtest::trigger(page, "actAdd"));
    }
    // The fixed clock was set outside the fixture, which does not take it back, so the test does
    // this itself.
    platform::setClock(nullptr);
    EXPECT_EQ(page.TimeList(), "08:00;14:37;");
}

TEST_F(SchedulePage, DeletingAsksAndRenumbersTheRest) {
    show(1, "08:00;09:00;10:00;");
    kvrtest::clickCell(kvrtest::child<QTableView>(page, "dbgTime"),
                       kvrtest::child<QTableView>(page, "dbgTime").model()->index(1, 1));

    // The row clicked above, 09:00, is the one asked about. A refusal must leave both the rows and
    // their numbers alone.
    answerDelete(ModalResult::Cancel);
    ASSERT_TRUE(kvrtest::trigger(page, "actDel"));
    EXPECT_EQ(gridRows(), QStringList({"1 08:00", "2 09:00", "3 10:00"}));

    answerDelete(ModalResult::OK);
    ASSERT_TRUE(kvrtest::trigger(page, "actDel"));
    // 10:00 was number 3 and is now 2: the numbers follow the position and leave no gap.
    EXPECT_EQ(gridRows(), QStringList({"1 08:00", "2 10:00"}));
    EXPECT_EQ(page.TimeList(), "08:00;10:00;");

    // A Ctrl+click takes the selection off the current row: the row asked about is shown
    // selected again before the question.
    QItemSelectionModel& selection = *kvrtest::child<QTableView>(page, "dbgTime").selectionModel();
    // The centre of the time cell in the last row, 10:00. visualRect gives viewport coordinates,
    // so the click goes to the viewport and not to the table itself.
    const QPoint last =
        kvrtest::child<QTableView>(page, "dbgTime")
            .visualRect(kvrtest::child<QTableView>(page, "dbgTime").model()->index(1, 1))
            .center();
    // With Ctrl held the click toggles the row that is already selected, which clears the
    // selection but leaves the row current. The two assertions below make sure of this starting
    // state.
    QTest::mouseClick(kvrtest::child<QTableView>(page, "dbgTime").viewport(), Qt::LeftButton,
                      Qt::ControlModifier, last);
    ASSERT_FALSE(selection.hasSelection());
    ASSERT_EQ(currentGridRow(), 1);
    // Looks at the selection while the question is open, since afterwards it would not tell when
    // the row was selected. Capturing by reference works because the answer runs inside the
    // trigger below.
    dialogs->answerMessage([&](const comunits::MessageRequest&) {
        EXPECT_TRUE(selection.isRowSelected(1, {}));
        return ModalResult::Cancel;
    });
    ASSERT_TRUE(kvrtest::trigger(page, "actDel"));
    EXPECT_EQ(page.TimeList(), "08:00;10:00;");

    // No click between the deletions: after each one a remaining row has to be current for the
    // next. With the last row gone there is nothing to delete, so only adding stays enabled.
    for (int left = 2; left > 0; --left) {
        answerDelete(ModalResult::OK);
        ASSERT_TRUE(kvrtest::trigger(page, "actDel"));
    }
    EXPECT_TRUE(gridRows().isEmpty());
    EXPECT_FALSE(kvrtest::child<QAction>(page, "actDel").isEnabled());
    EXPECT_TRUE(kvrtest::child<QAction>(page, "actAdd").isEnabled());
}

// Ctrl+Insert and Ctrl+Delete in the grid, only while the times are in use.
TEST_F(SchedulePage, TheKeysOfTheGridAddAndDelete) {
    show(1, "08:00;");
    // Qt delivers shortcuts according to the active window and the focus, so the grid must have
    // both before the keys are pressed.
    ASSERT_TRUE(kvrtest::activate(page, &kvrtest::child<QTableView>(page, "dbgTime")));
    answerTime("09:15");
    kvrtest::press(kvrtest::child<QTableView>(page, "dbgTime"),
                   QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(gridRows(), QStringList({"1 08:00", "2 09:15"}));

    // The time just added, 09:15, is the current row, so it is the one removed and 08:00 stays.
    answerDelete(ModalResult::OK);
    kvrtest::press(kvrtest::child<QTableView>(page, "dbgTime"),
                   QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(gridRows(), QStringList({"1 08:00"}));

    // The periodic mode: the keys do nothing (no dialog is scripted).
    click(&kvrtest::child<QRadioButton>(page, "rbRepeat"));
    // The grid is disabled in this mode and cannot take the focus, so the keys are tried from the
    // interval input, which can.
    ASSERT_TRUE(kvrtest::activate(page, &kvrtest::child<QSpinBox>(page, "seEveryNTime")));
    kvrtest::press(kvrtest::child<QSpinBox>(page, "seEveryNTime"),
                   QKeySequence(Qt::CTRL | Qt::Key_Insert));
    kvrtest::press(kvrtest::child<QSpinBox>(page, "seEveryNTime"),
                   QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(gridRows(), QStringList({"1 08:00"}));
}

TEST_F(SchedulePage, AWholeDayOfTimesDisablesAdding) {
    QString day;
    // One row for each minute of the day: 75 becomes 01:15, and the last, 1439, becomes 23:59.
    // Loading takes all 1440, as the limit of 42 applies to adding and saving, not to showing a
    // stored list.
    for (int minute = 0; minute < exchange::TScheduleTimes::kMaxRows; ++minute) {
        day += QString::asprintf("%02d:%02d;", minute / 60, minute % 60);
    }
    show(1, day);
    EXPECT_EQ(kvrtest::child<QTableView>(page, "dbgTime").model()->rowCount(), 1440);
    // With every minute listed no new time is possible, so adding is disabled outright. At 42 rows
    // the action stays enabled and answers with a warning instead.
    EXPECT_FALSE(kvrtest::child<QAction>(page, "actAdd").isEnabled());
    EXPECT_TRUE(kvrtest::child<QAction>(page, "actDel").isEnabled());

    answerDelete(ModalResult::OK);
    ASSERT_TRUE(kvrtest::trigger(page, "actDel"));
    EXPECT_TRUE(kvrtest::child<QAction>(page, "actAdd").isEnabled());
}

TEST_F(SchedulePage, TheActionsWaitForThePageToBeShown) {
    // Called directly, since the fixture's show would also make the page visible. The planned mode
    // and a listed time would otherwise enable both actions, so visibility alone decides here.
    page.ShowSchedule(false, 1, 10, 1, "08:00;");
    EXPECT_FALSE(kvrtest::child<QAction>(page, "actAdd").isEnabled());
    EXPECT_FALSE(kvrtest::child<QAction>(page, "actDel").isEnabled());
    page.show();
    EXPECT_TRUE(kvrtest::child<QAction>(page, "actAdd").isEnabled());
    EXPECT_TRUE(kvrtest::child<QAction>(page, "actDel").isEnabled());
    // Hiding disables them again, not just the time before the first show.
    page.hide();
    EXPECT_FALSE(kvrtest::child<QAction>(page, "actAdd").isEnabled());
    EXPECT_FALSE(kvrtest::child<QAction>(page, "actDel").isEnabled());
}

TEST_F(SchedulePage, TheUnitBoundsTheIntervalAndAnEmptyIntervalBecomesOne) {
    // Each unit's maximum is one day: 86400 seconds, 1440 minutes or 24 hours.
    show(0, "", 100, 0);
    EXPECT_EQ(kvrtest::child<QSpinBox>(page, "seEveryNTime").maximum(), 86400);
    ASSERT_TRUE(kvrtest::activate(page, &kvrtest::child<QComboBox>(page, "cbRepeatTime")));
    QTest::keyClick(&kvrtest::child<QComboBox>(page, "cbRepeatTime"), Qt::Key_Down);
    EXPECT_EQ(kvrtest::child<QComboBox>(page, "cbRepeatTime").currentText(), "мин.");
    EXPECT_EQ(kvrtest::child<QSpinBox>(page, "seEveryNTime").maximum(), 1440);
    // The number is kept, not converted: 100 seconds become 100 minutes, as 100 is within the new
    // maximum of 1440.
    EXPECT_EQ(page.Interval(), 100);
    QTest::keyClick(&kvrtest::child<QComboBox>(page, "cbRepeatTime"), Qt::Key_Down);
    EXPECT_EQ(page.RepeatEveryTimeHMS(), 2);
    EXPECT_EQ(kvrtest::child<QSpinBox>(page, "seEveryNTime").maximum(), 24);
    // 100 is beyond the 24 hours allowed, so the change of unit cuts the interval to the maximum.
    EXPECT_EQ(page.Interval(), 24);

    // The operator empties the spin edit and leaves it.
    ASSERT_TRUE(kvrtest::activate(page, &kvrtest::child<QSpinBox>(page, "seEveryNTime")));
    // Selecting everything and deleting it leaves the input empty while it still has the focus;
    // the assertion below confirms that nothing has been filled in yet.
    QTest::keyClick(&kvrtest::child<QSpinBox>(page, "seEveryNTime"), Qt::Key_A,
                    Qt::ControlModifier);
    QTest::keyClick(&kvrtest::child<QSpinBox>(page, "seEveryNTime"), Qt::Key_Backspace);
    ASSERT_EQ(kvrtest::child<QSpinBox>(page, "seEveryNTime").cleanText(), "");
    // Moving the focus away ends the editing. The empty input then becomes 1, not the 24 it held
    // before.
    kvrtest::child<QCheckBox>(page, "chkAutoStart").setFocus(Qt::TabFocusReason);
    EXPECT_EQ(kvrtest::child<QSpinBox>(page, "seEveryNTime").text(), "1");
    EXPECT_EQ(page.Interval(), 1);

    // A stored interval beyond the unit's maximum shows as the maximum.
    show(0, "", 5000, 1);
    EXPECT_EQ(page.Interval(), 1440);
    // Unit 9 is not one of the three, so the page falls back to seconds, and 90000 is then cut to
    // the 86400 of that unit.
    show(0, "", 90000, 9);
    EXPECT_EQ(page.RepeatEveryTimeHMS(), 0);
    EXPECT_EQ(page.Interval(), 86400);
}

TEST_F(SchedulePage, AnEmptyListOfPlannedTimesCannotBeSaved) {
    // Neither entry is a time: "xx" cannot be read and 25:00 is past the end of the day. Both are
    // dropped on loading, which leaves a planned schedule with no rows.
    show(1, "xx;25:00;");
    EXPECT_TRUE(gridRows().isEmpty());
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.source, "ShowMessageDlg");
        EXPECT_EQ(box.text, "Расписание не может быть пустым!");
        EXPECT_EQ(box.kind, comunits::MsgKind::Warning);
        return ModalResult::OK;
    });
    EXPECT_FALSE(page.CheckSchedule());

    // The periodic mode may be saved with no times; the list is stored empty.
    click(&kvrtest::child<QRadioButton>(page, "rbRepeat"));
    // The same empty list passes without a warning, because the times are not what starts the
    // export in this mode.
    EXPECT_TRUE(page.CheckSchedule());
    EXPECT_EQ(page.TimeList(), "");
    EXPECT_EQ(page.ScheduleType(), 0);

    // Back to the planned mode first, as adding is disabled in the periodic one. A single time is
    // enough for the schedule to be accepted.
    click(&kvrtest::child<QRadioButton>(page, "rbPlanned"));
    answerTime("06:00");
    ASSERT_TRUE(kvrtest::trigger(page, "actAdd"));
    EXPECT_TRUE(page.CheckSchedule());
    EXPECT_EQ(page.TimeList(), "06:00;");
}

// A stored list longer than its parameter holds (an older installation's, say) cannot be
// saved in either mode, since the list is saved in both; it is told, not cut.
TEST_F(SchedulePage, AListLongerThanItsStoredTextCannotBeSaved) {
    QString times;
    // 08:00 to 08:42 make 43 times and 258 characters, one time more than can be saved.
    for (int minute = 0; minute < 43; ++minute) {
        times += QString::asprintf("08:%02d;", minute);
    }
    // Planned first, then periodic: the length is checked even where an empty list would be
    // accepted.
    for (const int mode : {1, 0}) {
        show(mode, times);
        dialogs->answerMessage([](const comunits::MessageRequest& box) {
            EXPECT_EQ(box.text,
                      "В расписании экспорта слишком много значений времени (43, сохранить "
                      "можно не более 42). Удалите лишние в режиме \"По расписанию\" и "
                      "сохраните настройки ещё раз.");
            EXPECT_EQ(box.kind, comunits::MsgKind::Warning);
            return ModalResult::OK;
        });
        EXPECT_FALSE(page.CheckSchedule()) << mode;
        // After the refusal the page still returns all 43 times, so the operator can choose which
        // to remove.
        EXPECT_EQ(page.TimeList(), times);
    }
}

TEST_F(SchedulePage, TheOtherValuesGoBackAsShown) {
    // Called directly because the fixture's show always passes false for the automatic start. The
    // 15 is within the 24 hours allowed, so it comes back unchanged.
    page.ShowSchedule(true, 0, 15, 2, "");
    page.show();
    EXPECT_TRUE(page.IsAutoStart());
    EXPECT_EQ(page.Interval(), 15);
    EXPECT_EQ(page.RepeatEveryTimeHMS(), 2);
    click(&kvrtest::child<QCheckBox>(page, "chkAutoStart"));
    EXPECT_FALSE(page.IsAutoStart());
}

}  // namespace
