/*
 * Sounds the system beep through one replaceable handler kept in a function-local static; while
 * that handler is empty, the platform's beep sounds instead.
 */
#include "comunits/forms/uBeep.h"

#include <QApplication>

namespace comunits {
namespace {

std::function<void()>& beepHandler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void SystemBeep() {
    if (beepHandler()) {
        beepHandler()();
    } else {
        QApplication::beep();
    }
}

std::function<void()> SetBeepHandler(std::function<void()> handler) {
    return std::exchange(beepHandler(), std::move(handler));
}

}  // namespace comunits
