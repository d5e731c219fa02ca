/*
 * Runs service commands one at a time, each on its own thread. The constructor draws a numbered
 * turn on the caller's thread; run waits for that number, then takes the command lock and calls
 * the blocking service functions. Leaving the turn lets the next number proceed, and the
 * destructor leaves it too, so a thread that never ran does not hold up the rest.
 */
#include "comunits/services/uSvcThreadControler.h"

#include <condition_variable>
#include <set>

#include "comunits/services/uSvcControler.h"
#include "comunits/uProcessObjects.h"
#include "platform/services/ServiceControl.h"

namespace comunits::services {

using namespace platform::services;

namespace {

constexpr unsigned long kRestartPauseMs = 500;

std::atomic<int> gRunning{0};

std::mutex& CommandLock() {
    static std::mutex own;
    return ProcessObjects::exists() ? ProcessObjects::instance().serviceCommandLock() : own;
}

// The turns of the commands in the order they were given. A mutex alone lets a command
// given later overtake one whose thread has not reached the lock yet: the restarts after a
// new connection file must run export first.
class TCommandTurns {
public:
    std::uint64_t Take() {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FNext++;
    }
    void Await(std::uint64_t turn) {
        std::unique_lock<std::mutex> lock(FMutex);
        // Each thread waits for a different number, which is why Leave wakes them all: a single
        // wake-up could reach the wrong one.
        FChanged.wait(lock, [&] { return FServing == turn; });
    }
    // The turn is over, run or not; leaving it again changes nothing.
    void Leave(std::uint64_t turn) {
        const std::lock_guard<std::mutex> lock(FMutex);
        // A turn is left at the end of run and again in the destructor; the second call stops
        // here.
        if (turn < FServing) {
            return;
        }
        FLeft.insert(turn);
        // Turns may be left out of order. With 4 being served and 5 already left, leaving 4 moves
        // on to 5 and then to 6.
        while (FLeft.erase(FServing) > 0) {
            ++FServing;
        }
        FChanged.notify_all();
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::uint64_t FNext = 0;
    std::uint64_t FServing = 0;
    std::set<std::uint64_t> FLeft;
};

TCommandTurns& Turns() {
    static TCommandTurns turns;
    return turns;
}

struct TLeave {
    ~TLeave() { Turns().Leave(Turn); }
    std::uint64_t Turn;
};

}  // namespace

TSvcThreadControler::TSvcThreadControler(TSvcControler* controler, int command)
    : FCommand(command),
      FLabelSet(controler->LabelSet()),
      FCommandLock(CommandLock()),
      FTurn(Turns().Take()) {
    // Counted from construction to destruction, so a thread not yet started is included.
    ++gRunning;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TSvcThreadControler::~TSvcThreadControler() {
    Turns().Leave(FTurn);
    --gRunning;
}

int TSvcThreadControler::Running() {
    return gRunning.load();
}

void TSvcThreadControler::run() {
    Turns().Await(FTurn);
    // Declared before the lock and so destroyed after it: the mutex is free by the time the next
    // turn is let through.
    const TLeave leave{FTurn};
    const std::lock_guard<std::mutex> lock(FCommandLock);
    const std::string machine;
    switch (FCommand) {
        case TSvcControler::cmdStart:
            StartServiceAndWait(machine, FServiceName, FLabelSet);
            break;
        case TSvcControler::cmdStop:
            StopServiceAndWait(machine, FServiceName, FLabelSet);
            break;
        case TSvcControler::cmdPause:
            PauseServiceAndWait(machine, FServiceName, FLabelSet);
            break;
        case TSvcControler::cmdRestart:
            // Both halves run within one turn and one hold of the lock, so no other queued command
            // gets between them.
            StopServiceAndWait(machine, FServiceName, FLabelSet);
            QThread::msleep(kRestartPauseMs);
            StartServiceAndWait(machine, FServiceName, FLabelSet);
            break;
        case TSvcControler::cmdContinue:
            ContinueServiceAndWait(machine, FServiceName, FLabelSet);
            break;
        default:
            break;
    }
}

}  // namespace comunits::services
