// The entry points of the about box library (DklConsoleAbout).
#pragma once

#include <cstdint>

class QDialog;

#if defined(_WIN32)
#define ABOUT_CALL __stdcall
#define ABOUT_EXPORT __declspec(dllexport)
#else
#define ABOUT_CALL
#define ABOUT_EXPORT __attribute__((visibility("default")))
#endif

namespace about {

// How the library runs its modal window; the console passes its own so tests can answer it.
class IDialogRunner {
public:
    virtual int execDialog(QDialog& dialog) = 0;

protected:
    ~IDialogRunner() = default;
};

}  // namespace about

extern "C" {
// Shows the about box in the given interface language (25 Russian, others English).
using ShowAboutBoxLangSupportFn = void(ABOUT_CALL*)(std::int32_t language, std::int32_t flag);
// Optional: the runner for the next boxes; nullptr goes back to QDialog::exec.
using SetAboutDialogRunnerFn = void(ABOUT_CALL*)(about::IDialogRunner* runner);
}
