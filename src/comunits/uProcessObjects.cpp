#include "comunits/uProcessObjects.h"

#include <QGuiApplication>
#include <QPalette>
#include <cassert>

#include "comunits/services/uWaitThread.h"
#include "comunits/uBaseFormSettings.h"
#include "lang/TTranslator.h"
#include "platform/system/ProgramFolder.h"

namespace comunits {
namespace {

ProcessObjects*& current() {
    static ProcessObjects* objects = nullptr;
    return objects;
}

QColor buttonFace() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return QGuiApplication::palette().color(QPalette::Button);
    }
    return QColor(240, 240, 240);
}

QString executableFolder() {
    return QString::fromStdU16String(platform::executableFolder().u16string());
}

}  // namespace

ProcessObjects::ProcessObjects() : ProcessObjects(executableFolder()) {}

ProcessObjects::ProcessObjects(const QString& libraryFolder)
    : FSettingsIni(platform::inProgramFolder(kSettingsIniName)),
      FSelectionSettingsIni(platform::inProgramFolder(kSettingsIniName)),
      FSortOrderStore(platform::inProgramFolder(kSortOrderStoreName)),
      FSharedColours(MakeSharedColours(buttonFace())) {
    // Order of start-up: the resource library, then the translator, then the settings files.
    FResourceLibrary.Load(libraryFolder);
    lang::Translator();
    FPrevious = current();
    current() = this;
    services::InstallWaitPresenter();
}

ProcessObjects::~ProcessObjects() {
    current() = FPrevious;
    if (!FPrevious) {
        services::RemoveWaitPresenter();
    }
    FResourceLibrary.Unload();
}

ProcessObjects& ProcessObjects::instance() {
    assert(current() && "ProcessObjects::instance: no process objects");
    return *current();
}

bool ProcessObjects::exists() {
    return current() != nullptr;
}

bool ProcessObjects::debugSwitchOn() const {
    return DebugSwitchOn(FSettingsIni);
}

}  // namespace comunits
