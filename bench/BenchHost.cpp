/*
 * Answers the dialogs of a benchmark without an operator and takes its settings from the
 * environment. The helpers read the KVR_TEST_* variables anew at each call. BenchHost::exec fills
 * in the login dialog and returns Accepted without showing it, while a dialog of another type is
 * named on stderr and rejected. Choices of a file or folder come back as nullopt.
 */
#include "BenchHost.h"

#include <QDialog>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <cstdio>

#include "comunits/uLoginDialog.h"

namespace bench {

QString env(const char* name) {
    return QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
}

int runsOf(const QStringList& args, int fallback) {
    int runs = env("KVR_BENCH_RUNS").toInt();
    // The argument replaces the variable even when its number is unusable: with KVR_BENCH_RUNS=5,
    // "--runs 0" or "--runs x" gives 0 and so the fallback, not 5.
    const qsizetype at = args.indexOf(QStringLiteral("--runs"));
    if (at >= 0 && at + 1 < args.size()) {
        runs = args[at + 1].toInt();
    }
    return runs > 0 ? runs : fallback;
}

QString clusterServer() {
    return QStringLiteral("%1:%2/%3")
        .arg(env("KVR_TEST_PGHOST"), env("KVR_TEST_PGPORT"), env("KVR_TEST_PGDATABASE"));
}

QString clusterScheme() {
    const QString first = env("KVR_TEST_SCHEMES").section(QLatin1Char(' '), 0, 0);
    return first.isEmpty() ? QStringLiteral("VARDOMEX5") : first;
}

comunits::ModalResult BenchHost::message(const comunits::MessageRequest& request) {
    std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
    return comunits::ModalResult::OK;
}

std::optional<QString> BenchHost::chooseFile(const comunits::FileRequest&) {
    return std::nullopt;
}

std::optional<QString> BenchHost::chooseFolder(const comunits::FolderRequest&) {
    return std::nullopt;
}

int BenchHost::exec(QDialog& dialog) {
    if (auto* login = dynamic_cast<comunits::TLoginDialog*>(&dialog)) {
        login->SetUser(env("KVR_TEST_OPERATOR"));
        login->findChild<QLineEdit*>(QStringLiteral("edPassword"))
            ->setText(env("KVR_TEST_OPERATOR_PASSWORD"));
        return QDialog::Accepted;
    }
    std::fprintf(stderr, "dialog refused: %s\n", qPrintable(dialog.objectName()));
    return QDialog::Rejected;
}

}  // namespace bench
