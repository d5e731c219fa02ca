// The dialog host of the benchmarks: the login dialog is answered from KVR_TEST_OPERATOR and
// KVR_TEST_OPERATOR_PASSWORD at once, every other box is acknowledged and told on stderr.
#pragma once

#include <QString>
#include <QStringList>

#include "comunits/DialogHost.h"

namespace bench {

// An environment variable; empty when unset.
QString env(const char* name);
// The number of runs: "--runs N", else KVR_BENCH_RUNS, else the benchmark's own default.
int runsOf(const QStringList& args, int fallback);
// The server of the test cluster as the data module takes it: "host:port/dbname".
QString clusterServer();
// The first scheme of KVR_TEST_SCHEMES (VARDOMEX5 when unset).
QString clusterScheme();

class BenchHost final : public comunits::DialogHost {
public:
    comunits::ModalResult message(const comunits::MessageRequest& request) override;
    std::optional<QString> chooseFile(const comunits::FileRequest&) override;
    std::optional<QString> chooseFolder(const comunits::FolderRequest&) override;
    int exec(QDialog& dialog) override;
};

}  // namespace bench
