// The controls of the service wait window and their layout.
#pragma once

class QDialog;
class QLabel;
class QProgressBar;
class QTimer;

namespace comunits::services {

struct TfmWaitUi {
    QLabel* lbl1 = nullptr;
    QProgressBar* pb1 = nullptr;
    QTimer* tmr1 = nullptr;

    // Makes the text, the empty bar and the step timer (not started) inside the window.
    void Setup(QDialog& window, int stepMs);
};

}  // namespace comunits::services
