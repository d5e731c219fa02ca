#include "exchange/uScheduleTimes.h"

#include <algorithm>

namespace exchange {
namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

std::optional<QString> TScheduleTimes::StoredTime(const QString& piece) {
    // Hours of one or two digits, minutes of two: the forms a stored list holds. A lone hour
    // or one-digit minutes would read as a time elsewhere but could not be kept as "hh:mm",
    // which is what the service and the order of the rows rely on.
    const QString time = piece.size() == 4 ? QLatin1Char('0') + piece : piece;
    if (time.size() != 5 || time[2] != u':' || !isDigit(time[0]) || !isDigit(time[1]) ||
        !isDigit(time[3]) || !isDigit(time[4])) {
        return std::nullopt;
    }
    const int hours = time.left(2).toInt();
    const int minutes = time.mid(3).toInt();
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    return time;
}

void TScheduleTimes::LoadTimeList(const QString& text) {
    FTimes.clear();
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        if (const auto time = StoredTime(piece); time && !FTimes.contains(*time)) {
            FTimes.append(*time);
        }
    }
    std::sort(FTimes.begin(), FTimes.end());
    FCurrent = FTimes.isEmpty() ? -1 : 0;
}

QString TScheduleTimes::JoinTimeList() const {
    QString text;
    for (const QString& time : FTimes) {
        text += time + QLatin1Char(';');
    }
    return text;
}

bool TScheduleTimes::InsertTime(const QString& time) {
    const auto stored = StoredTime(time);
    if (!stored || isFull()) {
        return false;
    }
    const auto at = std::lower_bound(FTimes.begin(), FTimes.end(), *stored);
    if (at != FTimes.end() && *at == *stored) {
        return false;
    }
    FCurrent = static_cast<int>(at - FTimes.begin());
    FTimes.insert(at, *stored);
    return true;
}

bool TScheduleTimes::DeleteCurrent() {
    if (FCurrent < 0) {
        return false;
    }
    FTimes.removeAt(FCurrent);
    FCurrent = std::min(FCurrent, count() - 1);
    return true;
}

void TScheduleTimes::setCurrent(int row) {
    FCurrent = row >= 0 && row < count() ? row : (isEmpty() ? -1 : FCurrent);
}

}  // namespace exchange
