// The start times of the export schedule: what a stored list reads as and is saved as, adding
// and removing times, the row limit, and the unit rules.
#include <gtest/gtest.h>

#include <QStringList>

#include "exchange/uScheduleRules.h"
#include "exchange/uScheduleTimes.h"
#include "lang/StringTable.h"

namespace {

using exchange::TScheduleTimes;

// Puts the id and the time of a row into one string, so a single comparison checks numbering,
// order and the padded time text together.
QStringList rows(const TScheduleTimes& times) {
    QStringList shown;
    for (int row = 0; row < times.count(); ++row) {
        shown << QString::number(times.id(row)) + QLatin1Char(' ') + times.time(row);
    }
    return shown;
}

// Builds the starting state by parsing text with LoadTimeList, so these tests depend on the parser
// as well as on the method they name.
TScheduleTimes loaded(const QString& text) {
    TScheduleTimes times;
    times.LoadTimeList(text);
    return times;
}

// Every minute of a day, in a shuffled order.
QString wholeDay() {
    QString text;
    for (int i = 0; i < TScheduleTimes::kMaxRows; ++i) {
        // i = 205 gives 1435, which is 23:55, and i = 206 gives 1442, which wraps to 2, or 00:02.
        // No minute repeats before i reaches 1440, so the text holds the whole day but is not
        // sorted.
        const int minute = (i * 7) % TScheduleTimes::kMaxRows;  // 7 is prime to 1440
        text += QString::asprintf("%02d:%02d;", minute / 60, minute % 60);
    }
    return text;
}

TEST(ScheduleTimes, AStoredListShowsUniqueSortedNumberedRowsAndSavesInOrder) {
    // In the second case 8:15 is padded to 08:15, the next entry is then a duplicate, and xx and
    // 25:00 are dropped, so one row is left with id 1.
    struct Case {
        const char* stored;
        QStringList shown;
        const char* saved;
    };
    const Case cases[] = {
        {"12:00;08:30;", {"1 08:30", "2 12:00"}, "08:30;12:00;"},
        {"8:15;08:15;xx;25:00;", {"1 08:15"}, "08:15;"},
        {"", {}, ""},
        {";;;", {}, ""},
        {"23:59;00:00", {"1 00:00", "2 23:59"}, "00:00;23:59;"},  // no final ";"
        {"9:30;", {"1 09:30"}, "09:30;"},
        {"9:30;10:00;09:30;", {"1 09:30", "2 10:00"}, "09:30;10:00;"},
        // Not hours and minutes: minutes out of range, seconds, a lone hour, one-digit
        // minutes, blanks, signs, other separators, full-width digits.
        {"12:60;12:00:00;8;8:5;08:5;24:00; 8:15;8:15 ;+8:15;08.15;１２:００;-1:00;07:45;",
         {"1 07:45"},
         "07:45;"},
    };
    for (const Case& c : cases) {
        // The stored text is decoded as UTF-8 because one case holds full-width digits; the saved
        // text is plain ASCII.
        const TScheduleTimes times = loaded(QString::fromUtf8(c.stored));
        EXPECT_EQ(rows(times), c.shown) << c.stored;
        EXPECT_EQ(times.JoinTimeList(), QString::fromLatin1(c.saved)) << c.stored;
        // Loading selects the first row, and -1 stands for no row at all.
        EXPECT_EQ(times.current(), c.shown.isEmpty() ? -1 : 0) << c.stored;
    }
}

TEST(ScheduleTimes, LoadingReplacesTheRows) {
    TScheduleTimes times = loaded("10:00;11:00;");
    // A load that merged would leave three rows here.
    times.LoadTimeList("09:00;");
    EXPECT_EQ(rows(times), QStringList({"1 09:00"}));
}

// Each case starts from 08:00 and 12:00. Inserting 10:00 puts it at index 1 with id 2, and 12:00
// moves from id 2 to id 3.
TEST(ScheduleTimes, AnInsertedTimeTakesItsPlaceRenumbersAndBecomesCurrent) {
    struct Case {
        const char* time;
        bool added;
        QStringList shown;
        int current;
    };
    const Case cases[] = {
        {"10:00", true, {"1 08:00", "2 10:00", "3 12:00"}, 1},
        {"07:00", true, {"1 07:00", "2 08:00", "3 12:00"}, 0},
        {"13:00", true, {"1 08:00", "2 12:00", "3 13:00"}, 2},
        {"8:30", true, {"1 08:00", "2 08:30", "3 12:00"}, 1},
        {"12:00", false, {"1 08:00", "2 12:00"}, 0},  // listed already: nothing changes
        {"8:00", false, {"1 08:00", "2 12:00"}, 0},
        {"24:00", false, {"1 08:00", "2 12:00"}, 0},
        {"", false, {"1 08:00", "2 12:00"}, 0},
    };
    for (const Case& c : cases) {
        TScheduleTimes times = loaded("12:00;08:00;");
        // False covers both a time that is listed already and one that cannot be read. "8:00"
        // counts as listed because it is normalised to 08:00 before the comparison.
        EXPECT_EQ(times.InsertTime(QString::fromLatin1(c.time)), c.added) << c.time;
        EXPECT_EQ(rows(times), c.shown) << c.time;
        EXPECT_EQ(times.current(), c.current) << c.time;
    }
}

TEST(ScheduleTimes, DeletingRenumbersTheRestAndKeepsACurrentRow) {
    TScheduleTimes times = loaded("08:00;09:00;10:00;");
    times.setCurrent(1);
    ASSERT_TRUE(times.DeleteCurrent());
    EXPECT_EQ(rows(times), QStringList({"1 08:00", "2 10:00"}));
    // The index stays at 1, which now holds 10:00, the row that followed the deleted one.
    EXPECT_EQ(times.current(), 1);
    ASSERT_TRUE(times.DeleteCurrent());
    // The deleted row was the last one, so nothing is left at index 1 and the selection steps back
    // to 0.
    EXPECT_EQ(times.current(), 0);
    ASSERT_TRUE(times.DeleteCurrent());
    EXPECT_TRUE(times.isEmpty());
    EXPECT_EQ(times.current(), -1);
    EXPECT_FALSE(times.DeleteCurrent());
}

TEST(ScheduleTimes, AWholeDayIsTheLimit) {
    TScheduleTimes times = loaded(wholeDay());
    ASSERT_EQ(times.count(), TScheduleTimes::kMaxRows);
    EXPECT_TRUE(times.isFull());
    EXPECT_EQ(times.time(0), "00:00");
    EXPECT_EQ(times.time(TScheduleTimes::kMaxRows - 1), "23:59");
    EXPECT_EQ(times.id(TScheduleTimes::kMaxRows - 1), 1440);

    // In a full day the row index equals the minute of the day, so row 600 is 10:00.
    times.setCurrent(600);
    // The text has to be read before the deletion, since row 600 shows 10:01 afterwards.
    const QString freed = times.time(600);
    ASSERT_TRUE(times.DeleteCurrent());
    EXPECT_FALSE(times.isFull());
    EXPECT_TRUE(times.InsertTime(freed));
    EXPECT_EQ(times.current(), 600);
    // Deleting a time and adding it again must give the same saved text as a fresh load.
    EXPECT_EQ(times.JoinTimeList(), loaded(wholeDay()).JoinTimeList());
}

TEST(ScheduleRules, TheUnitBoundsTheInterval) {
    struct Case {
        // Units 0, 1 and 2 have the maxima 86400, 1440 and 24. The unit 7, which is none of these,
        // gets the maximum of unit 0.
        int unit;
        int value;
        int maximum;
        // The value is held between 1 and the maximum: 2000 in unit 1 becomes 1440, and 0 or -5 in
        // unit 2 becomes 1.
        int clamped;
    };
    const Case cases[] = {
        {0, 100, 86400, 100},  {0, 90000, 86400, 86400}, {1, 100, 1440, 100},
        {1, 2000, 1440, 1440}, {2, 100, 24, 24},         {2, 0, 24, 1},
        {2, -5, 24, 1},        {7, 90000, 86400, 86400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exchange::RepeatMaximum(c.unit), c.maximum) << c.unit;
        EXPECT_EQ(exchange::ClampInterval(c.value, c.unit), c.clamped) << c.unit << " " << c.value;
    }
}

TEST(ScheduleRules, AnEmptyListOfPlannedTimesAndOneTooLongToStoreAreRefused) {
    const TScheduleTimes none;
    const TScheduleTimes one = loaded("08:00;");
    // A refusal is an optional text, and an empty optional lets the save go on. The list has to
    // hold a time when the first argument is true.
    EXPECT_EQ(exchange::ScheduleSaveRefusal(true, none).value_or(""),
              "Расписание не может быть пустым!");
    EXPECT_FALSE(exchange::ScheduleSaveRefusal(false, none));
    EXPECT_FALSE(exchange::ScheduleSaveRefusal(true, one));

    // "hh:mm;" each in 255 characters: 42 times.
    EXPECT_EQ(exchange::MaxListedTimes(), 42);
    QString text;
    // 42 entries of six characters take 252 of the 255; a 43rd would bring the text to 258.
    for (int minute = 0; minute < 42; ++minute) {
        text += QString::asprintf("09:%02d;", minute);
    }
    TScheduleTimes full = loaded(text);
    EXPECT_FALSE(exchange::ScheduleSaveRefusal(true, full));
    EXPECT_FALSE(exchange::TimeAddRefusal(full, "09:00"));  // listed: adding changes nothing
    EXPECT_TRUE(exchange::TimeAddRefusal(full, "10:00"));
    // Chopping six characters removes the last entry, "09:41;", so 41 times remain and one more
    // fits.
    EXPECT_FALSE(exchange::TimeAddRefusal(loaded(text.chopped(6)), "10:00"));
    // InsertTime does not apply the length rule, so the list can grow to 43 rows; the refusal
    // comes from the rule functions.
    ASSERT_TRUE(full.InsertTime("10:00"));
    EXPECT_TRUE(exchange::ScheduleSaveRefusal(true, full));
    // Unlike the rule on emptiness, the length limit holds for both values of the first argument.
    EXPECT_TRUE(exchange::ScheduleSaveRefusal(false, full));
}

}  // namespace
