// The small window shown while a service changes state: the pending state and the service's
// name over a progress bar that fills in the time the service said the change may take. It
// closes itself when the bar is full, or, when it was given the end of the change, at the
// first step after the change ended.
#pragma once

#include <QDialog>
#include <memory>

#include "platform/services/ServiceControl.h"

namespace comunits::services {

struct TfmWaitUi;

class TfmWait : public QDialog {
    Q_OBJECT

public:
    explicit TfmWait(QWidget* parent = nullptr);
    ~TfmWait() override;

    // The pending state and the service's name.
    void SetText(const QString& text);

    // The bar's maximum, in milliseconds.
    void SetWaitTime(int milliseconds);
    // Set by the service functions when the change is over.
    void SetWaitEnd(platform::services::TWaitEnd end) { FEnd = std::move(end); }
    // One step of 100 ms; closes the window when the bar is full or the change ended.
    void tmr1Timer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TfmWaitUi> FUi;
    platform::services::TWaitEnd FEnd;
};

}  // namespace comunits::services
