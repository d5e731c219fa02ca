// The console from its start to the first screen, as one whole process: the console's own
// start-up (command line, program folder, application, process objects, data module, main
// window), the login answered from KVR_TEST_* at once, and the end the moment the client
// list has been painted with its rows. The process ends there without tearing anything down,
// so its wall time is the time to the first screen; closing is measured by main_window_bench.
//
//   console_start_bench --prepare DIR [ORDER]   writes the connection of the test cluster into
//                        the program folder DIR, and ORDER (for example "CLIENT_NAME DESC") as
//                        the saved sort order of the client lists, or no saved order; then ends
//   console_start_bench DIR                     starts the console on DIR; prints the rows
//   console_start_bench DIR --print-sql         the same, printing the list's SQL with its
//                        macros expanded (the rows go to stderr)
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BenchHost.h"
#include "app/UClientQueries.h"
#include "app/UDataModule.h"
#include "clients/UMain.h"
#include "comunits/uProcessObjects.h"
#include "comunits/uQueryOrders.h"
#include "comunits/uSortOrderStore.h"
#include "db/Query.h"
#include "platform/system/ProgramFolder.h"
#include "program/UProgram.h"

namespace {

bool gPrintSql = false;

// Watches every paint; after the first one of the client grid that shows the open list, the
// process reports and ends.
class FirstScreen final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !FPending) {
            auto* grid = qobject_cast<QAbstractScrollArea*>(watched->parent());
            if (grid && grid->viewport() == watched &&
                grid->objectName() == QLatin1String("grdClients")) {
                // Runs once the paint (and the flush of the window it belongs to) is done.
                FPending = true;
                QMetaObject::invokeMethod(
                    this, [this, window = QPointer<QWidget>(grid->window())] { Check(window); },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void Check(QWidget* window) {
        FPending = false;
        auto* main = qobject_cast<clients::TfrmMain*>(window);
        db::Query* list = main ? main->ClientQuery() : nullptr;
        if (!list || !list->isActive()) {
            return;  // not open yet: the next paint tells
        }
        const int rows = list->totalRecordCount();
        if (gPrintSql) {
            std::printf("%s\n", qPrintable(list->expandedSql()));
            std::fprintf(stderr, "rows: %d\n", rows);
        } else {
            std::printf("rows: %d\n", rows);
        }
        std::fflush(stdout);
        std::fflush(stderr);
        if (rows == 0) {
            std::fprintf(stderr, "console_start_bench: the client list is empty\n");
        }
        std::_Exit(rows > 0 ? 0 : 1);
    }

    bool FPending = false;
};

void watchFirstScreen() {
    QCoreApplication::instance()->installEventFilter(new FirstScreen);
}

int prepare(int argc, char* argv[], const QString& folder, const QString& order) {
    QApplication application(argc, argv);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "console_start_bench: cannot make the folder %s\n",
                     qPrintable(folder));
        return 1;
    }
    platform::setProgramFolder(std::filesystem::path(folder.toStdU16String()));
    comunits::ProcessObjects objects;
    app::TdmMain dataModule;
    dataModule.SetServer(bench::clusterServer());
    dataModule.SetUser(bench::env("KVR_TEST_OPERATOR"));
    dataModule.SetActiveScheme(bench::clusterScheme());
    // The key is the one the data module computes when it restores the order at start.
    comunits::TSortOrderStore store(objects.sortOrderStore());
    const std::pair<db::Query*, app::ClientRowSet> lists[] = {
        {&dataModule.oqNoLNR(), app::ClientRowSet::NoLnr},
        {&dataModule.oqIsLNR(), app::ClientRowSet::IsLnr}};
    for (const auto& [query, rows] : lists) {
        app::SetClientQueryTexts(*query, {rows, false});
        const QString key = dataModule.QueryOrderKeyOf(*query);
        if (order.isEmpty()) {
            store.DeleteOrder(app::kQueryOrderStoreName, key);
        } else {
            store.WriteOrder(app::kQueryOrderStoreName, key, order);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i) {
            list << QString::fromLocal8Bit(argv[i]);
        }
        return list;
    }();
    if (args.size() >= 2 && args.size() <= 3 && args[0] == QLatin1String("--prepare")) {
        return prepare(1, argv, args[1], args.value(2));
    }
    if (args.isEmpty() || args.size() > 2 ||
        (args.size() == 2 && args[1] != QLatin1String("--print-sql"))) {
        std::fprintf(stderr,
                     "usage: console_start_bench --prepare DIR [ORDER]\n"
                     "       console_start_bench DIR [--print-sql]\n");
        return 2;
    }
    gPrintSql = args.size() == 2;
    comunits::setDialogHost(std::make_shared<bench::BenchHost>());
    qAddPreRoutine(watchFirstScreen);
    // The console's own command line: the program folder and no switch.
    std::string folder = args[0].toStdString();
    std::string option = "--config-dir";
    std::vector<char*> console{argv[0], option.data(), folder.data(), nullptr};
    const int rc = app::RunProgram(3, console.data());
    std::fprintf(stderr, "console_start_bench: the console ended (%d) before its first screen\n",
                 rc);
    return rc == 0 ? 1 : rc;
}
