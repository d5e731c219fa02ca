// The number edit, the spin edit and the date range selector as the operator types into
// them: what each takes, what it makes of it, and what it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <QWidget>
#include <cmath>

#include "comunits/forms/uComBaseForm.h"
#include "comunits/widgets/TDKLEdit.h"
#include "comunits/widgets/TNumberEdit.h"
#include "comunits/widgets/TRadioGroup.h"
#include "comunits/widgets/TScrollDateTime.h"
#include "comunits/widgets/TSpinEdit.h"
#include "support/UserInput.h"

namespace {

using comunits::TNumberEdit;
using comunits::TScrollDateTime;
using comunits::TSpinEdit;

// A window holding the control under test and a second control to take the focus away.
template <typename Control>
class InputWindow {
public:
    // Both children get the window as their parent, so Qt deletes them with it and the raw
    // pointers need no cleanup here.
    InputWindow() : control(new Control(&window)), other(new QLineEdit(&window)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(control);
        layout->addWidget(other);
    }
    ::testing::AssertionResult focus(QWidget* widget) { return kvrtest::activate(window, widget); }
    // Call it after focus() has made the window active, because Qt gives a widget the focus only
    // in an active window. The pending events are run before returning, so work the control does
    // on losing the focus is finished when the test reads it.
    void leave() {
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // Must stay the first member: members are built in declaration order, and the other two take
    // its address while being built.
    QWidget window;
    Control* control;
    QLineEdit* other;
};

// Swaps the program's default locale for the length of a scope. previous_ is default-constructed,
// which copies the default then in force, and this happens before the constructor body replaces
// it. Declare the guard ahead of the edits under test, so that they are destroyed while its locale
// still holds.
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

// --- number edit --------------------------------------------------------------------------

TEST(NumberEdit, TypedTextReadsAsItsValueAndShowsInTheFormatOnLeaving) {
    const LocaleGuard cLocale(QLocale::c());
    struct Case {
        const char* format;
        const char* typed;
        double value;
        const char* shown;
    };
    // A leading comma in the format turns digit grouping on, as 1234567.8 shows. On input a comma
    // reads as the decimal point even in the C locale ("3,25" is 3.25), a space between digits is
    // skipped ("1 000" is 1000), and empty text counts as 0.
    const Case cases[] = {
        {"0.00", "12.5", 12.5, "12.50"},        {"0.00", "7", 7.0, "7.00"},
        {"0.00", "3,25", 3.25, "3.25"},         {",0.00", "1234567.8", 1234567.8, "1,234,567.80"},
        {",0.00", "1 000", 1000.0, "1,000.00"}, {"0.00", "", 0.0, "0.00"},
    };
    for (const Case& c : cases) {
        InputWindow<TNumberEdit> w;
        w.control->SetDisplayFormat(QString::fromLatin1(c.format));
        ASSERT_TRUE(w.focus(w.control));
        // The edit is emptied first, so the typed characters do not join the text it starts with.
        // For the case with nothing typed, this leaves a really empty field to read.
        w.control->selectAll();
        kvrtest::press(*w.control, QKeySequence(Qt::Key_Delete));
        kvrtest::typeText(*w.control, QString::fromLatin1(c.typed));
        // The value is read while the edit still has the focus, so it comes from the raw text.
        // Only after leave() is the format expected: "12.5" is already 12.5 here and becomes
        // "12.50" below.
        EXPECT_DOUBLE_EQ(w.control->Value(), c.value) << c.typed;
        w.leave();
        EXPECT_EQ(w.control->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST(NumberEdit, GroupsAndDecimalsFollowTheProgramLocale) {
    // Russian groups digits with a no-break space and separates decimals with a comma, while the
    // format string keeps its comma and point. The format's characters therefore say where
    // separators go, and the locale says which ones are shown.
    const LocaleGuard ru(QLocale(QLocale::Russian, QLocale::Russia));
    TNumberEdit edit;
    edit.SetDisplayFormat(QStringLiteral(",0.00"));
    edit.SetValue(1234.5);
    EXPECT_EQ(edit.text(), QStringLiteral("1\u00A0234,50"));
    EXPECT_DOUBLE_EQ(edit.Value(), 1234.5);
    // A new format rewrites the text at once, with no focus change: the grouping goes and the
    // value's digits stay.
    edit.SetDisplayFormat(QStringLiteral("0.00"));
    EXPECT_EQ(edit.text(), QStringLiteral("1234,50"));
    // A point typed on a keypad still reads as the decimal separator.
    edit.setText(QStringLiteral("2.75"));
    EXPECT_DOUBLE_EQ(edit.Value(), 2.75);
}

TEST(NumberEdit, KeysThatCanBeNoPartOfANumberAreRefused) {
    const LocaleGuard c(QLocale::c());
    InputWindow<TNumberEdit> w;
    w.control->setMaxLength(12);
    w.control->SetValue(150);
    ASSERT_TRUE(w.focus(w.control));
    // Moves the cursor to the end without selecting, so that typed characters are added to the
    // number and do not replace it.
    w.control->end(false);
    // The "e" belongs in this list because it could stand in a number with an exponent, and the
    // edit refuses it all the same.
    kvrtest::typeText(*w.control, QStringLiteral("xЖ%e"));
    EXPECT_EQ(w.control->text(), QStringLiteral("150.00"));
    // "150.00" already takes six of the twelve places, so only six of these nine digits fit.
    kvrtest::typeText(*w.control, QStringLiteral("123456789"));
    EXPECT_EQ(w.control->text().size(), 12);
}

TEST(NumberEdit, WithTheZeroFloorANegativeOrUnreadableValueBecomesZeroAtOnce) {
    const LocaleGuard c(QLocale::c());
    QList<double> signalled;  // outlives the edit, which signals once more on losing the focus
    InputWindow<TNumberEdit> w;
    w.control->SetZeroFloor(true);
    QObject::connect(w.control, &TNumberEdit::ValueChanged,
                     [&](double value) { signalled << value; });

    ASSERT_TRUE(w.focus(w.control));
    w.control->selectAll();
    // The minus replaces the selected text and cannot be read as a number by itself, so the edit
    // turns to zero while it still has the focus.
    kvrtest::typeText(*w.control, QStringLiteral("-"));
    EXPECT_EQ(w.control->text(), QStringLiteral("0.00"));
    EXPECT_DOUBLE_EQ(w.control->Value(), 0.0);

    // The first text is readable but negative, the others are no numbers. They are put in with
    // setText because letters would be refused as keys.
    for (const char* bad : {"-12.5", "1.2.3", "abc", "--"}) {
        w.control->setText(QString::fromLatin1(bad));
        EXPECT_EQ(w.control->text(), QStringLiteral("0.00")) << bad;
    }
    w.control->SetValue(-3);
    EXPECT_EQ(w.control->text(), QStringLiteral("0.00"));
    // Without this check the loop below would pass on an empty list. Every signalled value has to
    // be 0, so listeners get neither a negative number nor a NaN on the way; a NaN would fail the
    // comparison too, being equal to nothing.
    ASSERT_FALSE(signalled.isEmpty());
    for (const double value : signalled) {
        EXPECT_EQ(value, 0.0);
    }

    // Without the floor the same texts stay as typed.
    w.control->SetZeroFloor(false);
    w.control->setText(QStringLiteral("-12.5"));
    EXPECT_DOUBLE_EQ(w.control->Value(), -12.5);
    w.control->setText(QStringLiteral("1.2.3"));
    // Unreadable text gives NaN when the floor is off. Callers have to test for it with isnan,
    // since comparing with NaN by equality is never true.
    EXPECT_TRUE(std::isnan(w.control->Value()));
}

// --- text edit and radio group -------------------------------------------------------------

// Setting the number mode again changes the maximum of the one validator the edit has.
TEST(DKLEdit, ANewNumberModeKeepsOneValidatorWithTheNewMaximum) {
    InputWindow<comunits::TDKLEdit> w;
    w.control->SetNumberMode(4, 50);
    w.control->SetNumberMode(4, 500);
    EXPECT_EQ(w.control->findChildren<QValidator*>().size(), 1);
    ASSERT_TRUE(w.focus(w.control));
    // The letter is dropped and 499 remains. That is above the first maximum of 50 and below 500,
    // so the last digit gets in only if the second call's maximum is in force.
    kvrtest::typeText(*w.control, QStringLiteral("4a99"));
    EXPECT_EQ(w.control->text(), QStringLiteral("499"));
    // With no maximum given, the three digits are the limit: 999 passes although the earlier
    // maximum was 500, and the fourth 9 is refused.
    w.control->SetNumberMode(3);
    w.control->clear();
    kvrtest::typeText(*w.control, QStringLiteral("9999"));
    EXPECT_EQ(w.control->text(), QStringLiteral("999"));
    EXPECT_EQ(w.control->findChildren<QValidator*>().size(), 1);
}

// New items keep the operator's choice while an item of its index exists, without a click.
TEST(RadioGroup, NewItemsKeepTheChoiceWhileItsIndexExists) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The buttons are found by the group's name followed by a zero-based index, so "rgTest2" is
    // the third one.
    auto* group = comunits::TRadioGroup::Create(layout, &window, "rgTest", 3, 0);
    ASSERT_TRUE(kvrtest::activate(window, nullptr));
    // On the round mark: the items have no text yet.
    auto& third = kvrtest::child<QRadioButton>(window, "rgTest2");
    QTest::mouseClick(&third, Qt::LeftButton, {}, QPoint(6, third.height() / 2));
    ASSERT_EQ(group->itemIndex(), 2);
    // Created after the mouse click, so it counts only what setItems causes.
    QSignalSpy clicks(group, &comunits::TRadioGroup::clicked);
    group->setItems(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    EXPECT_EQ(group->itemIndex(), 2);
    // Looked up again by name, so the check does not depend on the old reference surviving
    // setItems.
    EXPECT_TRUE(kvrtest::child<QRadioButton>(window, "rgTest2").isChecked());
    group->setItems({QStringLiteral("a"), QStringLiteral("b")});
    // Index 2 does not exist among two items. The choice is dropped to -1 and not moved to a
    // neighbouring item.
    EXPECT_EQ(group->itemIndex(), -1);
    EXPECT_EQ(clicks.count(), 0);
}

// --- spin edit ----------------------------------------------------------------------------

TEST(SpinEdit, TakesDigitsUpToItsBoundAndLength) {
    InputWindow<TSpinEdit> w;
    // Four characters would leave room for 1000, so it is the bound of 999 and not the length that
    // refuses the last zero in the second case.
    w.control->SetLimits(0, 999, 4);
    ASSERT_TRUE(w.focus(w.control));
    struct Case {
        const char* typed;
        int value;
    };
    // "1000" would be above the bound, so its last digit is refused; letters, signs and
    // separators never get in.
    for (const Case& c :
         {Case{"42", 42}, Case{"1000", 100}, Case{"7a-.,5", 75}, Case{"999", 999}}) {
        w.control->Edit().selectAll();
        kvrtest::press(*w.control, QKeySequence(Qt::Key_Delete));
        kvrtest::typeText(*w.control, QString::fromLatin1(c.typed));
        w.leave();
        EXPECT_EQ(w.control->value(), c.value) << c.typed;
        // Gives the focus back after leave(), so that the next case again types into a focused
        // control.
        ASSERT_TRUE(w.focus(w.control));
    }
    // The length may be shorter than the four asked for, since three digits are enough to write
    // 999.
    EXPECT_LE(w.control->Edit().maxLength(), 4);
}

TEST(SpinEdit, ArrowKeysStepWithinTheBounds) {
    InputWindow<TSpinEdit> w;
    w.control->SetLimits(0, 999, 4);
    ASSERT_TRUE(w.focus(w.control));
    // One step reaches the bound and the second must change nothing: 998, 999, 999. The way down
    // is the same, 1, 0, 0, so the value neither passes a bound nor wraps round to the other one.
    w.control->setValue(998);
    kvrtest::press(*w.control, QKeySequence(Qt::Key_Up));
    kvrtest::press(*w.control, QKeySequence(Qt::Key_Up));
    EXPECT_EQ(w.control->value(), 999);
    w.control->setValue(1);
    kvrtest::press(*w.control, QKeySequence(Qt::Key_Down));
    kvrtest::press(*w.control, QKeySequence(Qt::Key_Down));
    EXPECT_EQ(w.control->value(), 0);
    EXPECT_EQ(w.control->text(), QStringLiteral("0"));
}

// --- date range selector ------------------------------------------------------------------

QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    // Parts of the time left out are midnight, so at(2026, 3, 1) is the very start of that day.
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

TEST(ScrollDateTime, ScrollsTheRangeByThePeriodChosen) {
    struct Case {
        TScrollDateTime::Period period;
        QDateTime begin, end;
        int steps;
        QDateTime movedBegin, movedEnd;
    };
    // Adding a month to 28 February gives 28 March, yet the whole-month case expects 31 March: an
    // end on a month's last day has to land on the last day of the new month. In the year case 29
    // February 2024 goes back to 28 February 2023, as 2023 has no 29th, and the noon of the end is
    // kept.
    const Case cases[] = {
        {TScrollDateTime::Period::Day, at(2026, 3, 1), at(2026, 3, 1, 23, 59, 59), 1,
         at(2026, 3, 2), at(2026, 3, 2, 23, 59, 59)},
        // A whole month stays a whole month, however long the months are.
        {TScrollDateTime::Period::Month, at(2026, 1, 1), at(2026, 1, 31, 23, 59, 59), 1,
         at(2026, 2, 1), at(2026, 2, 28, 23, 59, 59)},
        {TScrollDateTime::Period::Month, at(2026, 2, 1), at(2026, 2, 28, 23, 59, 59), 1,
         at(2026, 3, 1), at(2026, 3, 31, 23, 59, 59)},
        {TScrollDateTime::Period::Month, at(2026, 3, 1), at(2026, 3, 31, 23, 59, 59), -1,
         at(2026, 2, 1), at(2026, 2, 28, 23, 59, 59)},
        // A range not ending on a month's last day keeps its days.
        {TScrollDateTime::Period::Month, at(2026, 1, 10, 8), at(2026, 1, 20, 17), 1,
         at(2026, 2, 10, 8), at(2026, 2, 20, 17)},
        {TScrollDateTime::Period::Quarter, at(2026, 1, 1), at(2026, 3, 31, 23, 59, 59), 1,
         at(2026, 4, 1), at(2026, 6, 30, 23, 59, 59)},
        {TScrollDateTime::Period::Year, at(2024, 2, 29), at(2024, 2, 29, 12), -1, at(2023, 2, 28),
         at(2023, 2, 28, 12)},
    };
    for (const Case& c : cases) {
        TScrollDateTime range;
        range.SetScrollPeriod(c.period);
        range.SetRange(c.begin, c.end);
        // The sign of the count gives the direction, so -1 goes one period back.
        range.Scroll(c.steps);
        EXPECT_EQ(range.DateBegin(), c.movedBegin) << c.begin.toString().toStdString();
        EXPECT_EQ(range.DateEnd(), c.movedEnd) << c.end.toString().toStdString();
    }
}

TEST(ScrollDateTime, ButtonsKeysAndThePeriodBoxScrollAsTheOperatorChooses) {
    InputWindow<TScrollDateTime> w;
    w.control->SetRange(at(2026, 5, 10), at(2026, 5, 12));
    int changes = 0;
    // Connected after SetRange, so the starting range is not counted.
    QObject::connect(w.control, &TScrollDateTime::RangeChanged, [&] { ++changes; });
    ASSERT_TRUE(w.focus(&kvrtest::child<QDateTimeEdit>(*w.control, "dtpBegin")));

    QTest::mouseClick(&kvrtest::child<QToolButton>(*w.control, "btnNext"), Qt::LeftButton);
    // No period has been chosen yet, and the step is one day.
    EXPECT_EQ(w.control->DateBegin(), at(2026, 5, 11));
    // The keys go to the inner begin editor, which has the focus, and the selector must still
    // scroll. Two presses take the begin from the 11th to the 9th and the end from the 13th to the
    // 11th, so the length of the range stays.
    kvrtest::press(kvrtest::child<QDateTimeEdit>(*w.control, "dtpBegin"),
                   QKeySequence(Qt::ALT | Qt::Key_Left));
    kvrtest::press(kvrtest::child<QDateTimeEdit>(*w.control, "dtpBegin"),
                   QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(w.control->DateBegin(), at(2026, 5, 9));
    EXPECT_EQ(w.control->DateEnd(), at(2026, 5, 11));

    // The period box as a user picks an item: the keyboard on the box.
    kvrtest::child<QComboBox>(*w.control, "cbPeriod").setFocus();
    kvrtest::press(kvrtest::child<QComboBox>(*w.control, "cbPeriod"), QKeySequence(Qt::Key_Down));
    EXPECT_EQ(w.control->ScrollPeriod(), TScrollDateTime::Period::Month);
    QTest::mouseClick(&kvrtest::child<QToolButton>(*w.control, "btnPrior"), Qt::LeftButton);
    EXPECT_EQ(w.control->DateBegin(), at(2026, 4, 9));
    EXPECT_EQ(w.control->DateEnd(), at(2026, 4, 11));
    // One click on next, two key presses and one click on prior make four. Each scroll moves both
    // ends but signals once, and choosing another period does not signal.
    EXPECT_EQ(changes, 4);
}

TEST(ScrollDateTime, TheRangeNeverRunsBackwards) {
    TScrollDateTime range;
    // When the ends are set together in the wrong order, the begin is kept and the end is raised
    // to it.
    range.SetRange(at(2026, 5, 10), at(2026, 5, 1));
    EXPECT_EQ(range.DateEnd(), at(2026, 5, 10));

    range.SetRange(at(2026, 5, 10), at(2026, 5, 12));
    // When one end is edited, the edited one wins and drags the other along: a begin of the 20th
    // pushes the end up from the 12th, and an end of the 3rd then pulls the begin down.
    kvrtest::child<QDateTimeEdit>(range, "dtpBegin").setDateTime(at(2026, 5, 20));
    EXPECT_EQ(range.DateBegin(), at(2026, 5, 20));
    EXPECT_EQ(range.DateEnd(), at(2026, 5, 20));
    kvrtest::child<QDateTimeEdit>(range, "dtpEnd").setDateTime(at(2026, 5, 3));
    EXPECT_EQ(range.DateBegin(), at(2026, 5, 3));
    EXPECT_EQ(range.DateEnd(), at(2026, 5, 3));
}

TEST(ScrollDateTime, PeriodNamesComeFromTheCommonTextsAndMayBeReplaced) {
    TScrollDateTime range;
    QStringList names;
    for (int i = 0; i < kvrtest::child<QComboBox>(range, "cbPeriod").count(); ++i) {
        names << kvrtest::child<QComboBox>(range, "cbPeriod").itemText(i);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("День"), QStringLiteral("Месяц"),
                                  QStringLiteral("Квартал"), QStringLiteral("Год")}));
    range.SetPeriodText(TScrollDateTime::Period::Quarter, QStringLiteral("Quarter"));
    // Entry 2 is the quarter, because the box lists day, month, quarter, year.
    EXPECT_EQ(kvrtest::child<QComboBox>(range, "cbPeriod").itemText(2), QStringLiteral("Quarter"));
}

TEST(ScrollDateTime, AWindowsTextTableNamesThePeriodsOnceShown) {
    // As a window hands out its reference when created and fills the table afterwards.
    InputWindow<TScrollDateTime> w;
    comunits::TDKLSourcesReference reference;
    // Qt's setProperty returns true only for a property the class declares, so the assertion also
    // proves that the selector has one of this name. The reference is still empty when handed
    // over.
    ASSERT_TRUE(
        w.control->setProperty("SourceReference", QVariant::fromValue<QObject*>(&reference)));
    comunits::TDKLDefSources sources;
    // The text numbers do not follow the order of the box: 139 is the day, 140 the month, 141 the
    // year and 145 the quarter.
    sources.SetSource(139, QStringLiteral("Day"));
    sources.SetSource(141, QStringLiteral("Year"));
    sources.SetSource(145, QStringLiteral("Quarter"));
    reference.SetSources(&sources);
    // The window is activated only after the table is filled, and the names are read after that.
    ASSERT_TRUE(w.focus(nullptr));
    QStringList names;
    for (int i = 0; i < kvrtest::child<QComboBox>(*w.control, "cbPeriod").count(); ++i) {
        names << kvrtest::child<QComboBox>(*w.control, "cbPeriod").itemText(i);
    }
    // 140 has no text in the table: the common text stays.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Day"), QStringLiteral("Месяц"),
                                  QStringLiteral("Quarter"), QStringLiteral("Year")}));
}

}  // namespace
