// The thread that shows a wait window for one state change: it waits its turn under the
// process-wide wait-window lock, has the user-interface thread show the window modally and
// blocks until the window closed. It frees itself when done.
#pragma once

#include <QString>
#include <QThread>
#include <cstdint>
#include <mutex>

#include "platform/services/ServiceControl.h"

namespace comunits::services {

class TWaitThread : public QThread {
    Q_OBJECT

public:
    // Created not running, on any thread; it belongs to the user-interface thread, which
    // frees it.
    TWaitThread(const QString& text, std::uint32_t waitMs, platform::services::TSvcStatus status,
                platform::services::TSvcLabelSet labels,
                platform::services::TWaitEnd end = nullptr);
    ~TWaitThread() override;

    // The text of the window: the state's text, an empty line, the service's name.
    QString WindowText() const;

    // Wait threads not yet finished in the process.
    static int Running();

protected:
    void run() override;

private:
    QString FText;
    std::uint32_t FWaitMs;
    platform::services::TSvcStatus FStatus;
    platform::services::TSvcLabelSet FLabelSet;
    platform::services::TWaitEnd FEnd;
    std::mutex& FWaitLock;
};

// Makes the service functions' wait windows show through TWaitThread (set at start-up).
void InstallWaitPresenter();
void RemoveWaitPresenter();

}  // namespace comunits::services
