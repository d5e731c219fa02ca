// The wait window of a service change: its look, the bar filling in 100 ms steps up to the
// wait time, and wait windows asked for at once from several threads shown one after another
// on the user-interface thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "comunits/services/uFmWait.h"
#include "comunits/services/uWaitThread.h"
#include "comunits/uProcessObjects.h"
#include "platform/services/ServiceControl.h"
#include "platform/system/ProgramFolder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/UserInput.h"

namespace svc = platform::services;
using comunits::services::TfmWait;
using comunits::services::TWaitThread;

namespace {

// Checks the wait window on two levels. The first two tests stop its timer and call the tick by
// hand, so the number of ticks is exact and no time passes. The WaitWindows fixture instead lets
// real windows run: ShowServiceWait is called, each window is answered by executing it, and a
// TShown record is kept for the checks. Those tests must wait for the wait threads to finish
// before they read the records.
TEST(WaitWindow, ClosesOnTheTickThatFillsTheBar) {
    struct TCase {
        int WaitMs;
        int Ticks;
    } cases[] = {{0, 1}, {100, 1}, {250, 3}, {1000, 10}};
    // Ticks is the wait time divided by the 100 ms step, rounded up, and at least one: 250 ms
    // needs three ticks, and 0 ms still needs one.
    for (const TCase& c : cases) {
        TfmWait window;
        kvrtest::child<QTimer>(window, "tmr1").stop();
        window.SetWaitTime(c.WaitMs);
        QSignalSpy closed(&window, &QDialog::accepted);
        // Gives all ticks but the last, so the window must still be open after this loop.
        for (int tick = 1; tick < c.Ticks; ++tick) {
            window.tmr1Timer();
        }
        EXPECT_EQ(closed.count(), 0) << c.WaitMs << " ms closed early";
        window.tmr1Timer();
        EXPECT_EQ(closed.count(), 1) << c.WaitMs << " ms did not close";
        const auto& bar = kvrtest::child<QProgressBar>(window, "pb1");
        EXPECT_EQ(bar.value(), bar.maximum());
    }
}

// A window told the end of its change closes at the tick after it, whatever its bar shows.
TEST(WaitWindow, ClosesAtTheTickAfterTheChangeEnded) {
    TfmWait window;
    kvrtest::child<QTimer>(window, "tmr1").stop();
    // At 100 ms a step this would take 900 ticks, so closing at the second one can only come from
    // the end flag.
    window.SetWaitTime(90000);
    const auto end = std::make_shared<std::atomic<bool>>(false);
    window.SetWaitEnd(end);
    QSignalSpy closed(&window, &QDialog::accepted);
    window.tmr1Timer();
    EXPECT_EQ(closed.count(), 0);
    *end = true;
    window.tmr1Timer();
    EXPECT_EQ(closed.count(), 1);
    // Two ticks of 100: an early close leaves the bar where it was and does not fill it.
    EXPECT_EQ(kvrtest::child<QProgressBar>(window, "pb1").value(), 200);
}

// What one window showed, copied out because the window itself is gone by the time a test checks
// it. OpenBefore is the number of other wait windows open when this one was about to start.
struct TShown {
    QString Caption;
    QString Text;
    int Maximum;
    int Ticks;
    bool OnGuiThread;
    int OpenBefore;
    bool ToolWithoutButtons;
};

class WaitWindows : public ::testing::Test {
protected:
    // The comma expression sets the program folder first and then yields the path for the
    // constructor of objects. It relies on folder being declared before objects, since members are
    // built in the order of their declaration.
    WaitWindows() : objects((platform::setProgramFolder(folder.path()), folder.qpath())) {}

    // Each window is answered by running it for real and noting what it showed.
    void ExpectWindows(int count) {
        // One answer for each expected window.
        for (int i = 0; i < count; ++i) {
            dialogs->answerExec([this](QDialog& dialog) {
                auto& window = dynamic_cast<TfmWait&>(dialog);
                TShown shown{window.windowTitle(),
                             kvrtest::child<QLabel>(window, "lbl1").text(),
                             kvrtest::child<QProgressBar>(window, "pb1").maximum(),
                             0,
                             QThread::currentThread() == qApp->thread(),
                             FOpen,
                             window.windowFlags().testFlag(Qt::Tool) &&
                                 !window.windowFlags().testFlag(Qt::WindowCloseButtonHint) &&
                                 !window.windowFlags().testFlag(Qt::WindowSystemMenuHint)};
                // Counts into the local by reference, so the record is stored only after exec()
                // has returned and the count is final.
                QObject::connect(&kvrtest::child<QTimer>(window, "tmr1"), &QTimer::timeout,
                                 [&shown] { ++shown.Ticks; });
                // exec() runs an event loop of its own, in which a second window could open; it
                // would then find FOpen at 1.
                ++FOpen;
                const int result = window.exec();
                --FOpen;
                FShown.push_back(shown);
                return result;
            });
        }
    }
    void WaitForWaitThreads() {
        // qWaitFor keeps processing events while it waits, which the windows need because they are
        // shown on this thread. A plain sleep would hold them up.
        EXPECT_TRUE(QTest::qWaitFor([] { return TWaitThread::Running() == 0; }, 60000));
    }

    kvrtest::TestFolder folder;
    comunits::ProcessObjects objects;
    kvrtest::ScriptedDialogs dialogs;
    std::vector<TShown> FShown;
    int FOpen = 0;
};

TEST_F(WaitWindows, TheProcessShowsThemOneAfterAnotherOnTheUserInterfaceThread) {
    ExpectWindows(3);
    std::vector<std::thread> callers;
    const struct {
        const char* Name;
        svc::TSvcStatus Status;
        svc::TSvcLabelSet Labels;
    } asked[] = {{"Передача", svc::svsStartPending, svc::slsEnglish},
                 {"Прием", svc::svsStopPending, svc::slsRussian},
                 {"Out", svc::svsPausePending, svc::slsEnglish}};
    for (const auto& a : asked) {
        callers.emplace_back([&a] { svc::ShowServiceWait(a.Name, 300, a.Status, a.Labels); });
    }
    for (std::thread& caller : callers) {
        // No events are processed here, so the joins can end only because ShowServiceWait returns
        // without waiting for its window.
        caller.join();
    }
    WaitForWaitThreads();

    ASSERT_EQ(FShown.size(), 3u);
    QStringList texts;
    for (const TShown& shown : FShown) {
        EXPECT_EQ(shown.Caption, "Service Control");
        EXPECT_EQ(shown.Maximum, 300);
        EXPECT_EQ(shown.Ticks, 3);
        EXPECT_TRUE(shown.OnGuiThread);
        EXPECT_EQ(shown.OpenBefore, 0) << "two wait windows at once";
        EXPECT_TRUE(shown.ToolWithoutButtons);
        texts << shown.Text;
    }
    // Which thread gets its window first is not fixed, so the texts are compared sorted.
    texts.sort();
    EXPECT_EQ(texts, QStringList({"Pause pending\r\n\r\nOut", "Start pending\r\n\r\nПередача",
                                  "Останавливается\r\n\r\nПрием"}));
}

TEST_F(WaitWindows, AWaitTimeOfZeroClosesAtTheFirstTick) {
    ExpectWindows(1);
    svc::ShowServiceWait("Out", 0, svc::svsStartPending, svc::slsEnglish);
    WaitForWaitThreads();
    ASSERT_EQ(FShown.size(), 1u);
    EXPECT_EQ(FShown[0].Ticks, 1);
    EXPECT_EQ(FShown[0].Maximum, 0);
}

}  // namespace
