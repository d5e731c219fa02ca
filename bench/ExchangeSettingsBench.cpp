// The exchange settings store on the server: the load of the 42 parameters (with the check
// of the exchange folder) and the save of the 41 in one transaction, on one logged-in
// session. The first load after the login is shown apart: it prepares the statements.
// Then the settings window as the main window's action opens it: from the action to the
// window shown and painted (window built, settings loaded and shown), and from OK to the
// settings saved and the client list repainted. The first opening is shown apart.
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
#include "Timing.h"
#include "app/UDataModule.h"
#include "clients/UMain.h"
#include "comunits/uProcessObjects.h"
#include "exchange/uDeploymentSettings.h"
#include "exchange/uExchangeSettingsStore.h"
#include "exchange/uFormConfig.h"
#include "platform/system/PlatformRegistry.h"
#include "platform/system/ProgramFolder.h"

namespace {

// Both exchange services installed here, so the main window's role is 3.
class BothServices final : public platform::ServiceManager {
public:
    std::string imagePath(const std::string& service) const override {
        return "/opt/kvr/" + service;
    }
};

// Answers the settings window as an operator would: lets it show and paint, changes one
// setting and presses OK. The clock runs from the action to the window shown, then from OK
// on. Everything else goes to the bench host.
class SettingsHost final : public comunits::DialogHost {
public:
    comunits::ModalResult message(const comunits::MessageRequest& request) override {
        return FBench.message(request);
    }
    std::optional<QString> chooseFile(const comunits::FileRequest& request) override {
        return FBench.chooseFile(request);
    }
    std::optional<QString> chooseFolder(const comunits::FolderRequest& request) override {
        return FBench.chooseFolder(request);
    }
    int exec(QDialog& dialog) override {
        auto* config = dynamic_cast<exchange::TfmConfig*>(&dialog);
        if (!config) {
            return FBench.exec(dialog);
        }
        config->show();
        QApplication::processEvents();
        shown = bench::elapsedMs(clock);
        exchange::TExchConfigParams changed = config->CollectSettings();
        changed.TimeOutCount = timeOutCount;
        config->ShowSettings(changed);
        config->hide();
        clock.start();
        return QDialog::Accepted;
    }

    QElapsedTimer clock;
    int timeOutCount = 0;
    double shown = -1;

private:
    bench::BenchHost FBench;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const int runs = bench::runsOf(QApplication::arguments(), 25);
    QTemporaryDir folder;
    platform::setProgramFolder(std::filesystem::path(folder.path().toStdU16String()));
    QDir::setCurrent(folder.path());
    comunits::ProcessObjects objects;
    auto host = std::make_shared<SettingsHost>();
    comunits::setDialogHost(host);
    platform::platformRegistry().serviceManager = std::make_shared<BothServices>();

    app::TdmMain dm;
    dm.SetServer(bench::clusterServer());
    dm.SetActiveScheme(bench::clusterScheme());
    if (!dm.ConnectToActiveScheme()) {
        std::fprintf(stderr, "exchange_settings_bench: the login failed\n");
        return 1;
    }
    exchange::TExchangeSettingsStore store(dm, exchange::TDeploymentSettings().ScrambleKey());
    exchange::TExchConfigParams params;
    double firstOpening = 0;
    const double first = bench::timedMs([&] { params = store.LoadExchangeSettings(); });
    params.SMTPLogin = QStringLiteral("bench-login");
    params.SMTPPass = QStringLiteral("bench-password");
    std::vector<double> loads, saves;
    for (int run = 0; run < runs; ++run) {
        params.TimeOutCount = run;
        saves.push_back(bench::timedMs([&] { store.SaveExchangeSettings(params); }));
        loads.push_back(bench::timedMs([&] { params = store.LoadExchangeSettings(); }));
        if (params.TimeOutCount != run) {
            std::fprintf(stderr, "exchange_settings_bench: the load did not see the save\n");
            return 1;
        }
    }

    clients::TfrmMain window(dm);
    window.show();
    QApplication::processEvents();
    if (window.ServiceRights() != clients::TfrmMain::svBoth) {
        std::fprintf(stderr, "exchange_settings_bench: the main window has no exchange role\n");
        return 1;
    }
    std::vector<double> openings, savings;
    for (int run = 0; run <= runs; ++run) {
        // Within the window's bounds of the setting (1 to 10), and another value each run.
        host->timeOutCount = 1 + run % 10;
        host->shown = -1;
        host->clock.start();
        window.actExchangeSettingsExecute();
        QApplication::processEvents();
        const double saved = bench::elapsedMs(host->clock);
        if (host->shown < 0 || store.LoadExchangeSettings().TimeOutCount != host->timeOutCount) {
            std::fprintf(stderr, "exchange_settings_bench: the window did not open or save\n");
            return 1;
        }
        // The first opening builds what later ones find made.
        if (run > 0) {
            openings.push_back(host->shown);
            savings.push_back(saved);
        } else {
            firstOpening = host->shown;
        }
    }

    std::printf("%d runs, ms: median (min\u2013max)\n", runs);
    std::printf("%-44s %.1f\n", "first load after the login", first);
    std::printf("%-44s %s\n", "load of the 42 parameters",
                bench::formatSpread(bench::spreadOf(loads)).c_str());
    std::printf("%-44s %s\n", "save of the 41 parameters (one transaction)",
                bench::formatSpread(bench::spreadOf(saves)).c_str());
    std::printf("%-44s %.1f\n", "first opening of the window", firstOpening);
    std::printf("%-44s %s\n", "opening: action to the window shown",
                bench::formatSpread(bench::spreadOf(openings)).c_str());
    std::printf("%-44s %s\n", "saving: OK to saved and the list repainted",
                bench::formatSpread(bench::spreadOf(savings)).c_str());
    return 0;
}
