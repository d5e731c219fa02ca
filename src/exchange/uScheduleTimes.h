// The start times of the export schedule as the schedule page edits them: unique times
// "hh:mm" kept in ascending order, numbered 1, 2, 3 … in that order, with a current row.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace exchange {

class TScheduleTimes {
public:
    // One row per minute of a day.
    static constexpr int kMaxRows = 1440;

    // Replaces the rows by the times of the stored text ("hh:mm;" each); pieces that are no
    // time of day, and repeated times, are left out.
    void LoadTimeList(const QString& text);
    // Every time followed by ";", in ascending order; no rows give the empty text.
    QString JoinTimeList() const;
    // Adds the time unless it is listed already, is no time of day or the rows are full; the
    // new row becomes the current one. Returns whether a row was added.
    bool InsertTime(const QString& time);
    // Removes the current row; the row that follows it (or the last one) becomes current.
    bool DeleteCurrent();

    int count() const { return static_cast<int>(FTimes.size()); }
    bool Contains(const QString& time) const { return FTimes.contains(time); }
    bool isEmpty() const { return FTimes.isEmpty(); }
    bool isFull() const { return count() >= kMaxRows; }
    // The row's number ("id"), 1 for the first row.
    int id(int row) const { return row + 1; }
    const QString& time(int row) const { return FTimes[row]; }
    // -1 when there are no rows.
    int current() const { return FCurrent; }
    void setCurrent(int row);

    // The piece as the table keeps it ("9:30" becomes "09:30"), or nothing when it is no
    // time of day in hours and minutes.
    static std::optional<QString> StoredTime(const QString& piece);

private:
    QStringList FTimes;  // ascending; text order is time order for "hh:mm"
    int FCurrent = -1;
};

}  // namespace exchange
