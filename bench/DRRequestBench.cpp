// The request window over the requests of its default range (the last 30 days).
//
//   dr_request_bench --print-sql   the list's SQL for the default range, with the dates as
//                                  literals, for psql to fetch the same rows
//   dr_request_bench --show        one whole process: the application, the operator's login,
//                                  the window built and shown; it ends the moment the grid has
//                                  been painted with the open list (prints the rows)
//   dr_request_bench [--runs N]    in one process: a change of the kind group (to "ОИЛ" and
//                                  back to "Все"), and accepting 1,000 marked received requests
//                                  (a new thousand in every run)
// The operator and the cluster come from KVR_TEST_*.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BenchHost.h"
#include "Spread.h"
#include "Timing.h"
#include "comunits/uClockTime.h"
#include "comunits/uOraFunctions.h"
#include "comunits/uProcessObjects.h"
#include "comunits/widgets/TRadioGroup.h"
#include "comunits/widgets/TwwDBGrid.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Session.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/TimeZone.h"
#include "requests/uDRRequest.h"
#include "requests/uDRRequestQuery.h"

namespace {

using requests::TfmDRRequest;

std::unique_ptr<db::Session> login() {
    auto session = std::make_unique<db::Session>();
    session->setServer(bench::clusterServer());
    session->setUserName(bench::env("KVR_TEST_OPERATOR"));
    session->setPassword(bench::env("KVR_TEST_OPERATOR_PASSWORD"));
    session->connect();
    return session;
}

auto makeWindow(db::Session& session) {
    auto window =
        comunits::TComBaseForm::Create<TfmDRRequest>(nullptr, bench::clusterScheme(), &session);
    const requests::TDRRequestRange range = requests::DefaultDRRequestRange(comunits::ClockNow());
    window->SetDateRange(range.begin, range.end);
    return window;
}

// The window's control or action of that object name; the bench drives it as the operator would.
template <class T>
T& named(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "dr_request_bench: no %s in the window\n", name);
        std::exit(1);
    }
    return *found;
}

QWidget* gridViewport(const TfmDRRequest& window) {
    return named<comunits::TwwDBGrid>(window, "dbgrdDRRequest").viewport();
}

int printSql() {
    auto session = login();
    db::Query query;
    query.setSession(session.get());
    requests::SetupDRRequestQuery(query);
    requests::SetDRRequestQueryTexts(query);
    comunits::SetComponentShema(query, bench::clusterScheme());
    const requests::TDRRequestRange range = requests::DefaultDRRequestRange(comunits::ClockNow());
    QString sql = query.expandedSql();
    sql.replace(QStringLiteral(":pBeginDate"),
                QStringLiteral("timestamp '%1'").arg(range.begin.date().toString(Qt::ISODate)));
    sql.replace(
        QStringLiteral(":pEndDate"),
        QStringLiteral("timestamp '%1 23:59:59'").arg(range.end.date().toString(Qt::ISODate)));
    std::printf("%s\n", qPrintable(sql));
    return 0;
}

// After the first paint of the grid showing the open list, the process reports and ends.
class FirstScreen final : public QObject {
public:
    explicit FirstScreen(TfmDRRequest& window) : FWindow(window), FViewport(gridViewport(window)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == FViewport &&
            FWindow.OraQuery1->isActive()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::printf("rows: %d\n", FWindow.OraQuery1->totalRecordCount());
                    std::fflush(stdout);
                    std::_Exit(FWindow.OraQuery1->totalRecordCount() > 0 ? 0 : 1);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    TfmDRRequest& FWindow;
    QWidget* FViewport;
};

int show() {
    auto session = login();
    auto window = makeWindow(*session);
    FirstScreen watcher(*window);
    gridViewport(*window)->installEventFilter(&watcher);
    window->show();
    return QApplication::exec() == 0 ? 1 : 1;  // ends in the watcher
}

int inProcess(int runs) {
    auto session = login();
    auto window = makeWindow(*session);
    window->show();
    QApplication::processEvents();
    db::Query& list = *window->OraQuery1;
    QAction& setFilter = named<QAction>(*window, "acSetFilter");
    QAction& confirm = named<QAction>(*window, "acDRRequestConfirm");
    auto& requestType = named<comunits::TRadioGroup>(*window, "rgRequestType");
    auto& state = named<comunits::TRadioGroup>(*window, "rgState");
    std::vector<double> reload;
    for (int run = 0; run < runs; ++run) {
        reload.push_back(bench::timedMs([&] {
            setFilter.trigger();
            QApplication::processEvents();
        }));
    }
    std::printf("reading the list again (\"%s\"), %d rows: %s ms\n", qPrintable(setFilter.text()),
                list.totalRecordCount(), bench::formatSpread(bench::spreadOf(reload)).c_str());

    std::vector<double> radio;
    for (int run = 0; run < runs; ++run) {
        radio.push_back(bench::timedMs([&] {
            requestType.setItemIndex(requests::rtOIL);
            QApplication::processEvents();
        }));
        radio.push_back(bench::timedMs([&] {
            requestType.setItemIndex(requests::rtAllRequests);
            QApplication::processEvents();
        }));
    }
    std::printf("radio group change, %d rows: %s ms\n", list.totalRecordCount(),
                bench::formatSpread(bench::spreadOf(radio)).c_str());

    std::vector<double> accept;
    const int check = list.fieldIndex(QStringLiteral("RCHECK"));
    for (int run = 0; run < runs; ++run) {
        state.setItemIndex(requests::stReceived);
        requestType.setItemIndex(requests::rtDRAndDD);
        QApplication::processEvents();
        if (list.recordCount() < 1000) {
            std::fprintf(stderr, "dr_request_bench: fewer than 1,000 received requests left\n");
            return 1;
        }
        for (int row = 0; row < 1000; ++row) {
            list.setCurrentRow(row);
            list.edit();
            list.field(check).setValue(QStringLiteral("+"));
            list.post();
        }
        // All rows shown again, the marked thousand among them.
        state.setItemIndex(requests::stAllStates);
        requestType.setItemIndex(requests::rtAllRequests);
        QApplication::processEvents();
        accept.push_back(bench::timedMs([&] {
            confirm.trigger();
            QApplication::processEvents();
        }));
    }
    std::printf("accepting 1,000 marked of %d rows (commit and refresh included): %s ms\n",
                list.totalRecordCount(), bench::formatSpread(bench::spreadOf(accept)).c_str());
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // As the console does at its start.
    platform::PinLocalTimeZone();
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args == QStringList{QStringLiteral("--print-sql")}) {
        return printSql();
    }
    QTemporaryDir folder;
    platform::setProgramFolder(std::filesystem::path(folder.path().toStdU16String()));
    comunits::ProcessObjects objects;
    comunits::setDialogHost(std::make_shared<bench::BenchHost>());
    if (args == QStringList{QStringLiteral("--show")}) {
        return show();
    }
    return inProcess(bench::runsOf(args, 7));
}
