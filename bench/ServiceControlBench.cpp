// The service controllers on the user-interface thread, against systemd's manager simulated
// on a private bus (the test template): what polling two services at 10 Hz costs that thread
// (its own CPU time over a span of seconds, against the same span with no controller), the
// cost of one refresh, and how late a 10 ms timer of the event loop fires while a start with
// a long pending phase runs and its wait window is up.
//
//   service_control_bench [--runs N] [--seconds S]   (defaults 3 runs of 5 s)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "BenchHost.h"
#include "MockSystemd.h"
#include "Spread.h"
#include "Timing.h"
#include "comunits/services/uSvcActionSet.h"
#include "comunits/services/uSvcControler.h"
#include "comunits/services/uSvcThreadControler.h"
#include "comunits/services/uWaitThread.h"
#include "comunits/uProcessObjects.h"
#include "platform/services/ServiceControl.h"
#include "platform/system/ProgramFolder.h"
#include "support/TestFolder.h"

namespace svc = platform::services;
using comunits::services::TSvcActionSet;
using comunits::services::TSvcControler;
using comunits::services::TSvcThreadControler;
using comunits::services::TWaitThread;

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void runLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Share of one core the user-interface thread used over the span, in per cent.
double cpuShare(int ms) {
    const double before = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    runLoop(ms);
    return 100.0 * (threadCpuMs() - before) / double(wall.elapsed());
}

// A controller with the page's two actions.
struct TWatched {
    explicit TWatched(const char* service) {
        Actions.SetStart(&Start);
        Actions.SetStop(&Stop);
        Controler.SetActions(&Actions);
        Controler.SetRunTypeInLabel(true);
        Controler.SetLabelSet(svc::slsEnglish);
        Controler.SetServiceName(QString::fromLatin1(service));
    }
    QAction Start;
    QAction Stop;
    TSvcActionSet Actions;
    TSvcControler Controler;
};

// Lateness of a 10 ms timer, in ms, while the condition holds.
std::vector<double> timerLateness(const std::function<bool()>& running) {
    std::vector<double> late;
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QEventLoop loop;
    clock.start();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        late.push_back(std::max(0.0, bench::elapsedMs(clock) - 10.0));
        clock.start();
        if (!running()) {
            loop.quit();
        }
    });
    tick.start();
    loop.exec();
    return late;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    const int runs = bench::runsOf(args, 3);
    int seconds = 5;
    if (const auto i = args.indexOf(QStringLiteral("--seconds")); i >= 0 && i + 1 < args.size()) {
        seconds = args.at(i + 1).toInt();
    }

    kvrtest::MockSystemd mock;
    kvrtest::TestFolder folder;
    platform::setProgramFolder(folder.path());
    comunits::ProcessObjects objects(folder.qpath());
    svc::setServiceBackend(svc::makeServiceBackend());
    mock.AddService("srvkvrocoutsrvc.service",
                    R"({"Description":"Out","StartDelay":3000,"TimeoutStartUSec":4000000,
                        "UnitFileState":"enabled"})");
    mock.AddService("srvkvrocinsrvc.service",
                    R"({"Description":"In","ActiveState":"active","UnitFileState":"enabled"})");

    std::vector<double> idle;
    std::vector<double> polling;
    std::vector<double> refresh;
    for (int run = 0; run < runs; ++run) {
        idle.push_back(cpuShare(seconds * 1000));
        TWatched out("srvKVROCOutSrvc");
        TWatched in("srvKVROCInSrvc");
        polling.push_back(cpuShare(seconds * 1000));
        out.Controler.Timer()->stop();
        in.Controler.Timer()->stop();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 100; ++i) {
            out.Controler.RefreshStatus();
        }
        refresh.push_back(bench::elapsedMs(t) / 100);
    }

    std::vector<double> quietMax;
    std::vector<double> quietP99;
    std::vector<double> busyMax;
    std::vector<double> busyP99;
    std::vector<double> commandMs;
    for (int run = 0; run < runs; ++run) {
        mock.SetService("srvkvrocoutsrvc.service", R"({"ActiveState":"inactive"})");
        TWatched out("srvKVROCOutSrvc");
        TWatched in("srvKVROCInSrvc");
        QElapsedTimer quiet;
        quiet.start();
        std::vector<double> late = timerLateness([&] { return quiet.elapsed() < 2000; });
        quietMax.push_back(*std::max_element(late.begin(), late.end()));
        quietP99.push_back(percentile(late, 0.99));
        QElapsedTimer command;
        command.start();
        out.Controler.StartSvc();
        late = timerLateness(
            [] { return TSvcThreadControler::Running() > 0 || TWaitThread::Running() > 0; });
        commandMs.push_back(double(command.elapsed()));
        busyMax.push_back(*std::max_element(late.begin(), late.end()));
        busyP99.push_back(percentile(late, 0.99));
        mock.SetService("srvkvrocoutsrvc.service", R"({"ActiveState":"inactive"})");
        runLoop(300);
    }

    const auto line = [](const char* what, const std::vector<double>& values, int decimals) {
        std::printf("%-64s %s\n", what,
                    bench::formatSpread(bench::spreadOf(values), decimals).c_str());
    };
    std::printf("medians (min-max) of %d runs; polling spans of %d s\n", runs, seconds);
    line("GUI thread CPU, no controller (% of one core)", idle, 2);
    line("GUI thread CPU, two services polled at 10 Hz (% of one core)", polling, 2);
    line("one refresh (ms)", refresh, 3);
    line("10 ms timer lateness, no command: max (ms)", quietMax, 1);
    line("10 ms timer lateness, no command: 99th percentile (ms)", quietP99, 1);
    line("start with a 3 s pending phase, to its wait window closed (ms)", commandMs, 0);
    line("10 ms timer lateness during the start: max (ms)", busyMax, 1);
    line("10 ms timer lateness during the start: 99th percentile (ms)", busyP99, 1);
    svc::setServiceBackend(nullptr);
    return 0;
}
