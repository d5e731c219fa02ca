#include "app/UDataModule.h"

#include <cassert>

#include "app/UProgram.h"
#include "lang/TTranslator.h"
#include "system/ProgramFolder.h"

namespace app {
namespace {

constexpr const char* kConnection = "CONNECTION";
constexpr const char* kLangReference = "LANG_REFERENCE";
constexpr const char* kCurrentLanguageId = "CurrentLanguageId";

TdmMain*& current() {
    static TdmMain* module = nullptr;
    return module;
}

}  // namespace

TdmMain::TdmMain(QObject* parent)
    : QObject(parent),
      FIniFileName(QString::fromStdU16String(platform::inProgramFolder(kSettingsFileName).u16string())),
      FSettings(std::make_unique<platform::IniFile>(platform::inProgramFolder(kSettingsFileName))),
      FSchemes(*FSettings) {
    setObjectName(QStringLiteral("dmMain"));
    if (!FSettings->sectionExists(kLangReference)) {
        FSettings->writeInteger(kLangReference, kCurrentLanguageId, lang::kBuiltInLanguageId);
    }
    FLanguageId = FSettings->readInteger(kLangReference, kCurrentLanguageId, lang::kBuiltInLanguageId);
    lang::Translator().LoadLanguageList(QString::fromLatin1(kLanguagePrefix));
    lang::Translator().SelectLanguage(FLanguageId);
    FRegisterMode = false;
    FSourceSwitch = false;
    current() = this;
}

TdmMain::~TdmMain() {
    FSettings->writeInteger(kLangReference, kCurrentLanguageId, FLanguageId);
    if (current() == this) {
        current() = nullptr;
    }
}

QString TdmMain::GetServer() const {
    return QString::fromStdString(FSettings->readString(kConnection, "server", kDefaultServer));
}
void TdmMain::SetServer(const QString& server) {
    FSettings->writeString(kConnection, "server", server.toStdString());
}
QString TdmMain::GetUser() const {
    return QString::fromStdString(FSettings->readString(kConnection, "user", kDefaultUser));
}
void TdmMain::SetUser(const QString& user) {
    FSettings->writeString(kConnection, "user", user.toStdString());
}
int TdmMain::GetHome() const { return FSettings->readInteger(kConnection, "home", 0); }
void TdmMain::SetHome(int home) { FSettings->writeInteger(kConnection, "home", home); }
QString TdmMain::GetDefaultUser() const {
    return QString::fromStdString(FSettings->readString(kConnection, "default_user", ""));
}

QString TdmMain::GetActiveScheme() { return FSchemes.GetActiveScheme(); }
void TdmMain::SetActiveScheme(const QString& name) { FSchemes.SetActiveScheme(name); }

TdmMain& dmMain() {
    assert(current() && "dmMain: no data module");
    return *current();
}

}  // namespace app
