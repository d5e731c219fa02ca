/*
 * Looks up the fixed text of a state or a start type in tables indexed by label set and then by
 * the enum's value.
 */
#include "platform/services/ServiceTypes.h"

namespace platform::services {

namespace {

// The order of the columns must follow TSvcStatus: kStatus[1][3] is the English text of
// svsStopPending.
constexpr const char* kStatus[2][8] = {
    {"Не установлена", "Остановлена", "Запускается", "Останавливается", "Запущена", "Запускается",
     "Приостанавливается", "Приостановлена"},
    {"Not Installed", "Stopped", "Start pending", "Stop pending", "Started", "Continue pending",
     "Pause pending", "Paused"},
};
constexpr const char* kRunType[2][5] = {
    {"Boot", "System", "Авто", "Вручную", "Отключено"},
    {"Boot", "System", "Auto", "Manual", "Disabled"},
};

int SetOf(TSvcLabelSet labels) {
    return labels == slsEnglish ? 1 : 0;
}

}  // namespace

const char* StatusText(TSvcLabelSet labels, TSvcStatus status) {
    // A value outside the enum, such as 8, would read past the row, hence the range check.
    return status >= svsNotInstalled && status <= svsPaused ? kStatus[SetOf(labels)][status] : "";
}

const char* RunTypeText(TSvcLabelSet labels, TSvcRunType runType) {
    return runType >= srtBoot && runType <= srtDisabled ? kRunType[SetOf(labels)][runType] : "";
}

}  // namespace platform::services
