#include "comunits/services/uFmWait.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace comunits::services {

namespace {

constexpr int kStepMs = 100;

}  // namespace

TfmWait::TfmWait(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("fmWait"));
    setWindowTitle(QStringLiteral("Service Control"));
    setModal(true);
    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setWordWrap(true);
    lbl1->setAlignment(Qt::AlignCenter);
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setRange(0, 0);
    pb1->setValue(0);
    pb1->setTextVisible(false);
    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(kStepMs);
    connect(tmr1, &QTimer::timeout, this, &TfmWait::tmr1Timer);
    tmr1->start();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl1, 1);
    layout->addWidget(pb1);
    setFixedSize(300, 110);
}

void TfmWait::SetWaitTime(int milliseconds) {
    pb1->setMaximum(std::max(milliseconds, 0));
}

void TfmWait::tmr1Timer() {
    // The bar ignores values past its maximum, so the step stops there.
    pb1->setValue(std::min(pb1->value() + kStepMs, pb1->maximum()));
    if (pb1->value() >= pb1->maximum() || (FEnd && *FEnd)) {
        tmr1->stop();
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
