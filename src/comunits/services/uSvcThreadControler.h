// The worker thread of one service command. Commands of all controllers run one after
// another under the process-wide command lock, in the order they were given; the thread
// frees itself when done.
#pragma once

#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/services/ServiceTypes.h"

namespace comunits::services {

class TSvcControler;

class TSvcThreadControler : public QThread {
    Q_OBJECT

public:
    // Created not running; the label set is the controller's now, so the controller may go
    // away while the command runs.
    TSvcThreadControler(TSvcControler* controler, int command);
    ~TSvcThreadControler() override;

    void SetServiceName(const QString& name) { FServiceName = name.toStdString(); }
    int Command() const { return FCommand; }

    // Command threads not yet finished in the process.
    static int Running();

protected:
    void run() override;

private:
    int FCommand;
    std::string FServiceName;
    platform::services::TSvcLabelSet FLabelSet;
    std::mutex& FCommandLock;
    // The command's place in the order the commands were given.
    std::uint64_t FTurn;
};

}  // namespace comunits::services
