// Settings that could not be written to their file, told to the operator once per action.
#pragma once

#include <QString>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/ini/IniFile.h"

namespace comunits {

// While one lives (an action such as a login, closing the main window or activating a
// scheme), failed writes of settings files are collected, and the outermost one shows them
// in one message when it ends. A failed write outside any action is shown at once. The files
// themselves stay whole: a failed write changes nothing.
class TUnsavedSettings {
public:
    TUnsavedSettings();
    ~TUnsavedSettings();
    TUnsavedSettings(const TUnsavedSettings&) = delete;
    TUnsavedSettings& operator=(const TUnsavedSettings&) = delete;

    // Takes the result of one write of [section] key to the file; gives `written` back.
    static bool Check(const platform::IniFile& file, bool written, std::string_view section,
                      std::string_view key);

    struct Failure {
        QString file;
        std::error_code error;
        QString setting;
    };
    // Which settings of which file were not saved and why, and what the operator can do.
    static QString MessageText(const std::vector<Failure>& failures);

private:
    static void Show(const std::vector<Failure>& failures);

    TUnsavedSettings* FOuter;
    std::vector<Failure> FFailures;
};

}  // namespace comunits
