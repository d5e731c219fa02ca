/*
 * Brings wait windows from any thread to the user-interface thread. The installed presenter makes
 * a TWaitThread per state change and returns without waiting for the window. The thread queues on
 * the window lock, then has the application's thread run the dialog while it blocks, so the
 * windows appear one after another.
 */
#include "comunits/services/uWaitThread.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <atomic>
#include <limits>

#include "comunits/DialogHost.h"
#include "comunits/services/uFmWait.h"
#include "comunits/uProcessObjects.h"
#include "platform/services/ServiceControl.h"

namespace comunits::services {

using namespace platform::services;

namespace {

std::atomic<int> gRunning{0};

std::mutex& WaitLock() {
    static std::mutex own;
    return ProcessObjects::exists() ? ProcessObjects::instance().waitWindowLock() : own;
}

}  // namespace

TWaitThread::TWaitThread(const QString& text, std::uint32_t waitMs, TSvcStatus status,
                         TSvcLabelSet labels, TWaitEnd end)
    : FText(text),
      FWaitMs(waitMs),
      FStatus(status),
      FLabelSet(labels),
      FEnd(std::move(end)),
      FWaitLock(WaitLock()) {
    ++gRunning;
    // Whoever made it, the user-interface thread's event loop deletes it.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // An object can be moved only from the thread it lives in; during construction that is
        // still the caller's.
        moveToThread(application->thread());
    }
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TWaitThread::~TWaitThread() {
    --gRunning;
}

int TWaitThread::Running() {
    return gRunning.load();
}

QString TWaitThread::WindowText() const {
    return QString::fromUtf8(StatusText(FLabelSet, FStatus)) + QStringLiteral("\r\n\r\n") + FText;
}

void TWaitThread::run() {
    QCoreApplication* application = QCoreApplication::instance();
    // Widgets need a QApplication; in a process without one the thread ends without showing a
    // window.
    if (!qobject_cast<QApplication*>(application)) {
        return;
    }
    const std::lock_guard<std::mutex> lock(FWaitLock);
    // A plain cast could turn a large time negative, which SetWaitTime makes 0, closing the window
    // at its first step; 4294967295 becomes 2147483647 instead.
    const int waitMs =
        static_cast<int>(std::min<std::uint32_t>(FWaitMs, std::numeric_limits<int>::max()));
    // Blocking keeps this object and the lock held until the dialog closes, so capturing this is
    // valid. A window whose turn comes after its change ended closes at the first step if it has
    // an end test.
    QMetaObject::invokeMethod(
        application,
        [this, waitMs] {
            TfmWait window;
            window.SetText(WindowText());
            window.SetWaitTime(waitMs);
            window.SetWaitEnd(FEnd);
            dialogHost().exec(window);
        },
        Qt::BlockingQueuedConnection);
}

void InstallWaitPresenter() {
    setWaitPresenter([](const std::string& text, std::uint32_t waitMs, TSvcStatus status,
                        TSvcLabelSet labels, const TWaitEnd& end) {
        auto* thread = new TWaitThread(QString::fromStdString(text), waitMs, status, labels, end);
        thread->start();
    });
}

void RemoveWaitPresenter() {
    setWaitPresenter(nullptr);
}

}  // namespace comunits::services
