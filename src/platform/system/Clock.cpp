/*
 * Holds the process's current clock in a function-local static, so clock() finds one even when
 * called during static initialisation.
 */
#include "platform/system/Clock.h"

namespace platform {
namespace {
std::shared_ptr<const Clock>& installed() {
    static std::shared_ptr<const Clock> instance = std::make_shared<SystemClock>();
    return instance;
}
}  // namespace

const Clock& clock() {
    return *installed();
}

void setClock(std::shared_ptr<const Clock> clock) {
    installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

}  // namespace platform
