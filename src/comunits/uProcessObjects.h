// The objects that live for the whole run, made in start-up order before the data module
// and torn down after the last window. main() holds one; tests make one per case.
#pragma once

#include <QStringList>
#include <mutex>

#include "comunits/uResourceLibrary.h"
#include "comunits/uSharedColours.h"
#include "platform/ini/IniFile.h"

namespace comunits {

inline constexpr const char* kSortOrderStoreName = "DudEravGFG.INI";

class ProcessObjects {
public:
    // Settings files are opened in the program folder (none of them needs to exist); the
    // resource library is looked for beside the executable unless another folder is given.
    ProcessObjects();
    explicit ProcessObjects(const QString& libraryFolder);
    ~ProcessObjects();
    ProcessObjects(const ProcessObjects&) = delete;
    ProcessObjects& operator=(const ProcessObjects&) = delete;

    // The current set; only valid while one exists.
    static ProcessObjects& instance();
    static bool exists();

    TResourceLibrary& resourceLibrary() { return FResourceLibrary; }
    platform::IniFile& settingsIni() { return FSettingsIni; }
    platform::IniFile& selectionSettingsIni() { return FSelectionSettingsIni; }
    platform::IniFile& sortOrderStore() { return FSortOrderStore; }
    // Service commands run one after another; one wait window shows at a time.
    std::mutex& serviceCommandLock() { return FServiceCommandLock; }
    std::mutex& waitWindowLock() { return FWaitWindowLock; }
    QStringList& mailAttachments() { return FMailAttachments; }
    const SharedColours& sharedColours() const { return FSharedColours; }

    bool debugSwitchOn() const;

private:
    TResourceLibrary FResourceLibrary;
    platform::IniFile FSettingsIni;
    platform::IniFile FSelectionSettingsIni;
    platform::IniFile FSortOrderStore;
    std::mutex FServiceCommandLock;
    std::mutex FWaitWindowLock;
    QStringList FMailAttachments;
    SharedColours FSharedColours;
    ProcessObjects* FPrevious = nullptr;
};

}  // namespace comunits
