// The grid report over a long list: the CSV and the PDF file of 100,000 rows (or the count
// given), each timed from the file chosen to the message that it is saved, through the
// library's entry point as the console calls it. Needs no server.
//   report_bench [--rows N] [--runs N] [--keep FOLDER]   (--keep leaves the files in FOLDER)
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibrary>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "MemoryDataSet.h"
#include "gridtools/GridToolsApi.h"

namespace {

using gridtools::FieldType;

// The rows of the report test's long list: numbers, names, a city, an amount and a note
// longer than any column, so the report cuts it.
std::unique_ptr<kvrtest::MemoryDataSet> clientRows(gridtools::IToolHost& host, int count) {
    std::vector<kvrtest::MemoryDataSet::Row> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows.push_back({i, QStringLiteral("Клиент номер %1").arg(i),
                        i % 2 ? QStringLiteral("Омск") : QStringLiteral("Москва"), i * 1.5,
                        QStringLiteral("Примечание, которое длиннее своего столбца и самого "
                                       "широкого столбца отчета %1")
                            .arg(i)});
    }
    return std::make_unique<kvrtest::MemoryDataSet>(
        host,
        std::vector<kvrtest::MemoryColumn>{
            {QStringLiteral("CLIENT_ID"), QStringLiteral("Номер"), 255, true, FieldType::Integer,
             8},
            {QStringLiteral("CLIENT_NAME"), QStringLiteral("Клиент"), 255, true, FieldType::Text,
             30},
            {QStringLiteral("CITY"), QStringLiteral("Город"), 255, true, FieldType::Text, 12},
            {QStringLiteral("AMOUNT"), QStringLiteral("Сумма"), 255, true, FieldType::Float, 12},
            {QStringLiteral("NOTE"), QStringLiteral("Примечание"), 255, true, FieldType::Text, 20}},
        std::move(rows));
}

// Presses one button of the report dialog and times the save it starts.
class TimingHost final : public gridtools::IToolHost {
public:
    TimingHost(QString button, QString path) : button_(std::move(button)), path_(std::move(path)) {}

    int execDialog(QDialog& dialog) override {
        if (auto* button = dialog.findChild<QPushButton*>(button_)) {
            button->click();
        }
        return QDialog::Accepted;
    }
    void showMessage(const QString&, const QString& text, bool error) override {
        elapsed_ = double(timer_.nsecsElapsed()) / 1e6;
        if (error) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            elapsed_ = -1;
        }
    }
    std::optional<QString> chooseSaveFile(QWidget*, const QString&, const QString&,
                                          const QString&) override {
        timer_.start();
        return path_;
    }
    double elapsed() const { return elapsed_; }

private:
    QString button_;
    QString path_;
    QElapsedTimer timer_;
    double elapsed_ = -1;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int option(const QStringList& arguments, const QString& name, int fallback) {
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int rows = std::max(1, option(arguments, QStringLiteral("--rows"), 100000));
    const int runs = std::max(1, option(arguments, QStringLiteral("--runs"), 3));

    QLibrary library(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DudEravLibs")));
    const auto report = reinterpret_cast<GridReportIniFn>(library.resolve("GridReportIni"));
    if (report == nullptr) {
        std::fprintf(stderr, "DudEravLibs: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    QTemporaryDir temporary;
    const qsizetype keep = arguments.indexOf(QStringLiteral("--keep"));
    const QDir folder(keep >= 0 && keep + 1 < arguments.size() ? arguments[keep + 1]
                                                               : temporary.path());
    std::printf("report of %d rows, medians of %d runs\n", rows, runs);
    const struct {
        const char* kind;
        QString button;
    } outputs[] = {{"csv", QStringLiteral("btnCsv")}, {"pdf", QStringLiteral("btnPdf")}};
    for (const auto& [kind, button] : outputs) {
        const QString path = folder.filePath(QStringLiteral("report.") + QLatin1String(kind));
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            TimingHost host(button, path);
            const auto clients = clientRows(host, rows);
            report(clients.get(), nullptr, "Клиенты", 0, 0, 1, 25);
            if (host.elapsed() < 0) {
                std::fprintf(stderr, "the %s report was not saved\n", kind);
                return 1;
            }
            times.push_back(host.elapsed());
        }
        std::printf("%s: %.0f ms, %.1f MB\n", kind, median(times),
                    double(QFileInfo(path).size()) / 1e6);
    }
    return 0;
}
