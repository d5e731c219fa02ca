// The standard system beep of the window framework, replaceable so tests can hear it.
#pragma once

#include <functional>

namespace comunits {

void SystemBeep();
// Installs what a beep does (empty: the platform's beep); returns the previous handler.
std::function<void()> SetBeepHandler(std::function<void()> handler);

}  // namespace comunits
