// The main window over a large client list, in one process: a plain repaint of the window
// (the baseline of the figures below), a radio-group change to the firms over the full list
// and back, an invert of the marks over the full list, closing the window (the window and
// the data module with the rows destroyed), and the peak memory of the process. Every run
// logs in and opens the list anew. Connection from KVR_TEST_* (bench/run-bench sets them).
//
//   main_window_bench [--runs N]   (default 7, or KVR_BENCH_RUNS)
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchHost.h"
#include "Spread.h"
#include "Timing.h"
#include "app/UClientQueries.h"
#include "app/UDataModule.h"
#include "clients/UMain.h"
#include "comunits/uProcessObjects.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TRadioGroup.h"
#include "db/Query.h"
#include "platform/system/ProgramFolder.h"

namespace {

// Runs a change and the events it caused (the repaint among them); its time in ms.
template <typename Change>
double timed(Change change) {
    QElapsedTimer t;
    t.start();
    change();
    QApplication::processEvents();
    return bench::elapsedMs(t);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const int runs = bench::runsOf(QApplication::arguments(), 7);
    QTemporaryDir folder;
    platform::setProgramFolder(std::filesystem::path(folder.path().toStdU16String()));
    comunits::ProcessObjects objects;
    comunits::setDialogHost(std::make_shared<bench::BenchHost>());

    std::vector<double> shown, repaint, toFirms, back, invert, closeWindow, closeRows;
    int rows = 0;
    int firms = 0;
    for (int run = 0; run < runs; ++run) {
        auto dm = std::make_unique<app::TdmMain>();
        dm->SetServer(bench::clusterServer());
        dm->SetActiveScheme(bench::clusterScheme());
        std::unique_ptr<clients::TfrmMain> window;
        shown.push_back(timed([&] {
            window = std::make_unique<clients::TfrmMain>(*dm);
            window->show();
        }));
        db::Query* list = window->ClientQuery();
        if (!list || !list->isActive()) {
            std::fprintf(stderr, "main_window_bench: the client list did not open\n");
            return 1;
        }
        rows = list->totalRecordCount();
        // Settle what the first show left pending, so the baseline is one repaint.
        QApplication::processEvents();
        auto* grid = window->findChild<comunits::TDBGrid*>(QStringLiteral("grdClients"));
        auto* types = window->findChild<comunits::TRadioGroup*>(QStringLiteral("rgClientsType"));
        auto* invertMarks = window->findChild<QAction*>(QStringLiteral("acInvSel"));
        if (!grid || !types || !invertMarks) {
            std::fprintf(stderr, "main_window_bench: a control of the main window is missing\n");
            return 1;
        }
        repaint.push_back(timed([&] { grid->viewport()->update(); }));
        toFirms.push_back(timed([&] { types->setItemIndex(app::ctFirms); }));
        firms = list->recordCount();
        back.push_back(timed([&] { types->setItemIndex(app::ctAllTypes); }));
        invert.push_back(timed([&] { invertMarks->trigger(); }));
        closeWindow.push_back(timed([&] {
            window->close();
            window.reset();
        }));
        closeRows.push_back(timed([&] { dm.reset(); }));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Each run's change less the same run's repaint.
    const auto beyond = [&](const std::vector<double>& times) {
        std::vector<double> extra;
        for (size_t i = 0; i < times.size(); ++i) {
            extra.push_back(times[i] - repaint[i]);
        }
        return bench::formatSpread(bench::spreadOf(extra));
    };
    const auto line = [](const char* what, const std::vector<double>& times,
                         const std::string& extra = {}) {
        std::printf("%-44s %s%s\n", what, bench::formatSpread(bench::spreadOf(times)).c_str(),
                    extra.c_str());
    };
    std::printf("rows in the list: %d (firms: %d); %d runs, ms: median (min\u2013max)\n", rows,
                firms, runs);
    line("window built and shown (login included)", shown);
    line("plain repaint of the window (baseline)", repaint);
    line("radio group to \"firms\" over the full list", toFirms,
         "; beyond the repaint " + beyond(toFirms));
    line("radio group back to all types", back, "; beyond the repaint " + beyond(back));
    line("invert over the full list", invert, "; beyond the repaint " + beyond(invert));
    line("closing: window closed and destroyed", closeWindow);
    line("closing: data module with the rows destroyed", closeRows);
    std::vector<double> closing;
    for (size_t i = 0; i < closeWindow.size(); ++i) {
        closing.push_back(closeWindow[i] + closeRows[i]);
    }
    line("closing in all", closing);
    std::printf("%-44s %.1f MB (%.0f bytes a row)\n", "peak memory of the process (max RSS)",
                double(usage.ru_maxrss) / 1024.0,
                rows > 0 ? double(usage.ru_maxrss) * 1024.0 / rows : 0.0);
    return 0;
}
