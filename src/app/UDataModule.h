// The application data module: the settings file "ZADADAdido.ini", the operator's session
// and its login, the exchange parameters, and the data components several windows share.
// One instance, dmMain, lives from start-up to the end of the run.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "comunits/uSchemeList.h"
#include "ini/IniFile.h"

namespace app {

inline constexpr const char* kSettingsFileName = "ZADADAdido.ini";
inline constexpr const char* kDefaultServer = "vardomex";
inline constexpr const char* kDefaultUser = "kvr_user";

class TdmMain : public QObject {
    Q_OBJECT

public:
    // DataModuleCreate: opens the settings file in the program folder and selects the stored
    // interface language.
    explicit TdmMain(QObject* parent = nullptr);
    // DataModuleDestroy: writes the current language back.
    ~TdmMain() override;

    // Settings of the login.
    QString GetServer() const;
    void SetServer(const QString& server);
    QString GetUser() const;
    void SetUser(const QString& user);
    int GetHome() const;
    void SetHome(int home);
    QString GetDefaultUser() const;

    QString GetActiveScheme();
    void SetActiveScheme(const QString& name);

    const QString& IniFileName() const { return FIniFileName; }
    platform::IniFile& Settings() { return *FSettings; }

    int FLanguageId = 25;
    QString FScheme;
    bool FLnrMode = false;
    bool FExportNewClient = false;
    bool FRegisterMode = false;
    bool FSourceSwitch = false;

private:
    QString FIniFileName;
    std::unique_ptr<platform::IniFile> FSettings;
    comunits::TSchemeList FSchemes;
};

// The data module of the run; valid while one exists.
TdmMain& dmMain();

}  // namespace app
