// Elapsed times of the benchmarks in milliseconds.
#pragma once

#include <QElapsedTimer>

namespace bench {

inline double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The time a piece of work takes.
template <typename Work>
double timedMs(Work work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return elapsedMs(timer);
}

}  // namespace bench
