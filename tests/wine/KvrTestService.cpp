// A Windows service for the backend suite: it starts through two checkpoints, accepts stop
// and pause/continue, and goes through each pending state with a short delay. Every pending
// state reports a wait hint of kWaitHintMs. Started with the argument "stall-pause" it never
// leaves the pause pending state, with a wait hint of kStallHintMs, until it is stopped. With
// "checkpoint-down" its pause reports checkpoint 5, then 2, and is paused only after
// kLatePauseMs, well within its wait hint of kLongHintMs.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string_view>

namespace {

constexpr DWORD kWaitHintMs = 3000;
constexpr DWORD kStallHintMs = 1000;
constexpr DWORD kStepMs = 200;
constexpr DWORD kLongHintMs = 10000;
constexpr DWORD kLatePauseMs = 2500;

bool gStallPause = false;
bool gCheckpointDown = false;

SERVICE_STATUS_HANDLE gHandle = nullptr;
std::mutex gMutex;
SERVICE_STATUS gStatus{};
HANDLE gControl = nullptr;       // signalled when a control waits for the service's own thread
std::atomic<DWORD> gPending{0};  // the control gControl signals

void Report(DWORD state, DWORD checkPoint) {
    const std::lock_guard<std::mutex> lock(gMutex);
    gStatus.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    gStatus.dwCurrentState = state;
    const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING ||
                         state == SERVICE_PAUSE_PENDING || state == SERVICE_CONTINUE_PENDING;
    const bool controllable =
        state != SERVICE_STOPPED && state != SERVICE_START_PENDING && state != SERVICE_STOP_PENDING;
    gStatus.dwControlsAccepted =
        controllable ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE : 0;
    gStatus.dwWin32ExitCode = NO_ERROR;
    gStatus.dwCheckPoint = pending ? checkPoint : 0;
    DWORD hint = kWaitHintMs;
    if (state == SERVICE_PAUSE_PENDING && gStallPause) {
        hint = kStallHintMs;
    } else if (state == SERVICE_PAUSE_PENDING && gCheckpointDown) {
        hint = kLongHintMs;
    }
    gStatus.dwWaitHint = pending ? hint : 0;
    SetServiceStatus(gHandle, &gStatus);
}

DWORD WINAPI Handler(DWORD control, DWORD, void*, void*) {
    DWORD pending = 0;
    switch (control) {
        case SERVICE_CONTROL_STOP:
            pending = SERVICE_STOP_PENDING;
            break;
        case SERVICE_CONTROL_PAUSE:
            pending = SERVICE_PAUSE_PENDING;
            break;
        case SERVICE_CONTROL_CONTINUE:
            pending = SERVICE_CONTINUE_PENDING;
            break;
        case SERVICE_CONTROL_INTERROGATE:
            return NO_ERROR;
        default:
            return ERROR_CALL_NOT_IMPLEMENTED;
    }
    Report(pending, gCheckpointDown && pending == SERVICE_PAUSE_PENDING ? 5 : 1);
    gPending = pending;
    SetEvent(gControl);
    return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, wchar_t**) {
    gHandle = RegisterServiceCtrlHandlerExW(L"", Handler, nullptr);
    if (!gHandle) {
        return;
    }
    gControl = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    Report(SERVICE_START_PENDING, 1);
    Sleep(kStepMs);
    Report(SERVICE_START_PENDING, 2);
    Sleep(kStepMs);
    Report(SERVICE_RUNNING, 0);
    for (;;) {
        WaitForSingleObject(gControl, INFINITE);
        Sleep(kStepMs);
        switch (gPending) {
            case SERVICE_STOP_PENDING:
                Report(SERVICE_STOPPED, 0);
                CloseHandle(gControl);
                return;
            case SERVICE_PAUSE_PENDING:
                if (gCheckpointDown) {
                    Report(SERVICE_PAUSE_PENDING, 2);
                    Sleep(kLatePauseMs);
                }
                if (!gStallPause) {
                    Report(SERVICE_PAUSED, 0);
                }
                break;
            case SERVICE_CONTINUE_PENDING:
                Report(SERVICE_RUNNING, 0);
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    gStallPause = argc > 1 && std::string_view(argv[1]) == "stall-pause";
    gCheckpointDown = argc > 1 && std::string_view(argv[1]) == "checkpoint-down";
    wchar_t name[] = L"";
    const SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
