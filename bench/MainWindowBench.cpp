// The main window over a large client list: time to the shown list, a radio-group change,
// an invert of the marks over the filtered rows, and the peak memory of the process.
// Connection from KVR_TEST_* (bench/run-main-bench sets them).
#include <sys/resource.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/UDataModule.h"
#include "clients/UMain.h"
#include "comunits/DialogHost.h"
#include "comunits/uLoginDialog.h"
#include "comunits/uProcessObjects.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TRadioGroup.h"
#include "db/Query.h"
#include "system/ProgramFolder.h"

namespace {

QString env(const char* name) {
    return QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
}

// Answers the login dialog; every other box is acknowledged.
class BenchHost final : public comunits::DialogHost {
public:
    comunits::ModalResult message(const comunits::MessageRequest& r) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(r.text));
        return comunits::ModalResult::OK;
    }
    std::optional<QString> chooseFile(const comunits::FileRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const comunits::FolderRequest&) override {
        return std::nullopt;
    }
    int exec(QDialog& dialog) override {
        if (auto* login = dynamic_cast<comunits::TLoginDialog*>(&dialog)) {
            login->SetUser(env("KVR_TEST_OPERATOR"));
            login->findChild<QLineEdit*>(QStringLiteral("edPassword"))
                ->setText(env("KVR_TEST_OPERATOR_PASSWORD"));
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

double psqlFetch(const QString& sql) {
    QProcess psql;
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("PGPASSWORD"), env("KVR_TEST_OPERATOR_PASSWORD"));
    psql.setProcessEnvironment(e);
    psql.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"),
                QStringLiteral("-h"), env("KVR_TEST_PGHOST"), QStringLiteral("-p"),
                env("KVR_TEST_PGPORT"), QStringLiteral("-U"), env("KVR_TEST_OPERATOR"),
                QStringLiteral("-d"), env("KVR_TEST_PGDATABASE"), QStringLiteral("-c"), sql});
    psql.waitForFinished(-1);
    return ms(t);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const int runs = std::max(1, env("KVR_BENCH_RUNS").toInt());
    QTemporaryDir folder;
    platform::setProgramFolder(std::filesystem::path(folder.path().toStdU16String()));
    comunits::ProcessObjects objects;
    comunits::setDialogHost(std::make_shared<BenchHost>());

    std::vector<double> shown, radio, invert, psql;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        app::TdmMain dm;
        dm.SetServer(
            QStringLiteral("%1:%2/%3")
                .arg(env("KVR_TEST_PGHOST"), env("KVR_TEST_PGPORT"), env("KVR_TEST_PGDATABASE")));
        QElapsedTimer t;
        t.start();
        clients::TfrmMain window(dm);
        window.show();
        QApplication::processEvents();
        shown.push_back(ms(t));
        db::Query& list = *window.ClientQuery();
        rows = list.totalRecordCount();
        if (run == 0) {
            // The same rows as psql sees them: the list's own text with its macros expanded.
            psql.push_back(psqlFetch(list.expandedSql()));
            psql.push_back(psqlFetch(list.expandedSql()));
            psql.push_back(psqlFetch(list.expandedSql()));
        }
        t.restart();
        window.rgClientsType->setItemIndex(0);
        QApplication::processEvents();
        radio.push_back(ms(t));
        t.restart();
        window.acInvSelExecute();
        QApplication::processEvents();
        invert.push_back(ms(t));
        window.rgClientsType->setItemIndex(2);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("rows in the list:                 %d\n", rows);
    std::printf("psql -A -t fetch of the same rows: %8.1f ms\n", median(psql));
    std::printf("login to the shown list:          %8.1f ms (%.2f x psql; login included)\n",
                median(shown), median(shown) / median(psql));
    std::printf("radio-group change:               %8.1f ms\n", median(radio));
    std::printf("invert over the filtered rows:    %8.1f ms\n", median(invert));
    std::printf("peak memory (max RSS):            %8.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
