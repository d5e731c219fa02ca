// The small window shown while a service changes state: the pending state and the service's
// name over a progress bar that fills in the time the service said the change may take. It
// closes itself when the bar is full, whenever the service gets there.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace comunits::services {

class TfmWait : public QDialog {
    Q_OBJECT

public:
    explicit TfmWait(QWidget* parent = nullptr);

    // The bar's maximum, in milliseconds.
    void SetWaitTime(int milliseconds);
    // One step of 100 ms; closes the window when the bar is full.
    void tmr1Timer();

    QLabel* lbl1;
    QProgressBar* pb1;
    QTimer* tmr1;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace comunits::services
