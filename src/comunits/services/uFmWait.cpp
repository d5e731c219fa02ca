/*
 * Shows a modal countdown whose clock is a repeating timer that pushes the progress bar forward.
 * The constructor starts that timer, and its steps arrive once an event loop runs. Text, time and
 * end test must be set before the dialog is executed: with the maximum still 0, the first step
 * closes it.
 */
#include "comunits/services/uFmWait.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "comunits/services/uFmWaitUi.h"

namespace comunits::services {

namespace {

constexpr int kStepMs = 100;

}  // namespace

TfmWait::TfmWait(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FUi(std::make_unique<TfmWaitUi>()) {
    setObjectName(QStringLiteral("fmWait"));
    setWindowTitle(QStringLiteral("Service Control"));
    setModal(true);
    FUi->Setup(*this, kStepMs);
    connect(FUi->tmr1, &QTimer::timeout, this, &TfmWait::tmr1Timer);
    FUi->tmr1->start();
}

TfmWait::~TfmWait() = default;

void TfmWait::SetText(const QString& text) {
    FUi->lbl1->setText(text);
}

// A time of 250 gives the bar values 100, 200 and 250, so the window closes at the third step; 0
// or less closes it at the first.
void TfmWait::SetWaitTime(int milliseconds) {
    FUi->pb1->setMaximum(std::max(milliseconds, 0));
}

void TfmWait::tmr1Timer() {
    // The bar ignores values past its maximum, so the step stops there.
    FUi->pb1->setValue(std::min(FUi->pb1->value() + kStepMs, FUi->pb1->maximum()));
    if (FUi->pb1->value() >= FUi->pb1->maximum() || (FEnd && *FEnd)) {
        FUi->tmr1->stop();
        accept();
    }
}

void TfmWait::showEvent(QShowEvent* event) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

}  // namespace comunits::services
