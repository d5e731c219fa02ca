/*
 * Builds the label, bar and timer as children of the dialog, which deletes them, so the struct's
 * plain pointers own nothing.
 */
#include "comunits/services/uFmWaitUi.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace comunits::services {

void TfmWaitUi::Setup(QDialog& window, int stepMs) {
    lbl1 = new QLabel(&window);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setWordWrap(true);
    lbl1->setAlignment(Qt::AlignCenter);
    pb1 = new QProgressBar(&window);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setRange(0, 0);
    // A new Qt bar stands below its minimum; starting from 0 makes the first step land on exactly
    // one step length.
    pb1->setValue(0);
    pb1->setTextVisible(false);
    tmr1 = new QTimer(&window);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(stepMs);

    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(lbl1, 1);
    layout->addWidget(pb1);
    window.setFixedSize(300, 110);
}

}  // namespace comunits::services
