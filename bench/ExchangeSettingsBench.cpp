// The exchange settings store on the server: the load of the 42 parameters (with the check
// of the exchange folder) and the save of the 41 in one transaction, on one logged-in
// session. The first load after the login is shown apart: it prepares the statements.
// Connection from KVR_TEST_* (bench/run-bench sets them).
//
//   exchange_settings_bench [--runs N]   (default 25, or KVR_BENCH_RUNS)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchHost.h"
#include "Spread.h"
#include "app/UDataModule.h"
#include "comunits/uProcessObjects.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uExchangeSettingsStore.h"
#include "system/ProgramFolder.h"

namespace {

template <typename Work>
double timedMs(Work work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const int runs = bench::runsOf(QApplication::arguments(), 25);
    QTemporaryDir folder;
    platform::setProgramFolder(std::filesystem::path(folder.path().toStdU16String()));
    QDir::setCurrent(folder.path());
    comunits::ProcessObjects objects;
    comunits::setDialogHost(std::make_shared<bench::BenchHost>());

    app::TdmMain dm;
    dm.SetServer(bench::clusterServer());
    dm.SetActiveScheme(bench::clusterScheme());
    if (!dm.ConnectToActiveScheme()) {
        std::fprintf(stderr, "exchange_settings_bench: the login failed\n");
        return 1;
    }
    exchange::TExchangeSettingsStore store(dm, exchange::TDeploymentSettings().ScrambleKey());
    exchange::TExchConfigParams params;
    const double first = timedMs([&] { params = store.LoadExchangeSettings(); });
    params.SMTPLogin = QStringLiteral("bench-login");
    params.SMTPPass = QStringLiteral("bench-password");
    std::vector<double> loads, saves;
    for (int run = 0; run < runs; ++run) {
        params.TimeOutCount = run;
        saves.push_back(timedMs([&] { store.SaveExchangeSettings(params); }));
        loads.push_back(timedMs([&] { params = store.LoadExchangeSettings(); }));
        if (params.TimeOutCount != run) {
            std::fprintf(stderr, "exchange_settings_bench: the load did not see the save\n");
            return 1;
        }
    }
    std::printf("%d runs, ms: median (min\u2013max)\n", runs);
    std::printf("%-44s %.1f\n", "first load after the login", first);
    std::printf("%-44s %s\n", "load of the 42 parameters",
                bench::formatSpread(bench::spreadOf(loads)).c_str());
    std::printf("%-44s %s\n", "save of the 41 parameters (one transaction)",
                bench::formatSpread(bench::spreadOf(saves)).c_str());
    return 0;
}
