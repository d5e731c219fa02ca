// The stored list of start times: any text loads into unique times "hh:mm" in ascending
// order, every time of day among its pieces is kept, and what is saved loads back the same.
#include <QString>
#include <QStringList>
#include <set>

#include "FuzzSupport.h"
#include "exchange/uScheduleTimes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    exchange::TScheduleTimes times;
    times.LoadTimeList(text);

    fuzz::check(times.count() <= exchange::TScheduleTimes::kMaxRows, "more rows than minutes");
    for (int row = 0; row < times.count(); ++row) {
        const QString& time = times.time(row);
        fuzz::check(exchange::TScheduleTimes::StoredTime(time) == time, "a row is no hh:mm");
        fuzz::check(row == 0 || times.time(row - 1) < time, "rows not unique and ascending");
        fuzz::check(times.id(row) == row + 1, "rows not numbered in order");
    }
    std::set<QString> expected;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        if (const auto time = exchange::TScheduleTimes::StoredTime(piece)) {
            expected.insert(*time);
        }
    }
    fuzz::check(static_cast<int>(expected.size()) == times.count(), "a time was lost or added");

    const QString saved = times.JoinTimeList();
    fuzz::check(saved.size() == times.count() * 6, "saved text is not \"hh:mm;\" per row");
    exchange::TScheduleTimes again;
    again.LoadTimeList(saved);
    fuzz::check(again.JoinTimeList() == saved, "the saved list loads back otherwise");

    // Inserting a listed time changes nothing; inserting a missing one keeps the order.
    if (!times.isEmpty()) {
        fuzz::check(!times.InsertTime(times.time(times.count() / 2)), "a listed time was added");
    }
    for (const char* probe : {"00:00", "12:30", "23:59"}) {
        const QString time = QString::fromLatin1(probe);
        exchange::TScheduleTimes grown = times;
        const bool listed = expected.count(time) > 0;
        const bool added = grown.InsertTime(time);
        fuzz::check(added != listed, "insert disagrees with the list");
        fuzz::check(!added || grown.time(grown.current()) == time, "the new row is not current");
        for (int row = 1; row < grown.count(); ++row) {
            fuzz::check(grown.time(row - 1) < grown.time(row), "insert broke the order");
        }
    }
    return 0;
}
