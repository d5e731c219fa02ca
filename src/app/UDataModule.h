// The application data module: the settings file "ZADADAdido.ini", the operator's session
// and its login, the exchange parameters, and the data components several windows share.
// One instance, dmMain, lives from start-up to the end of the run.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "comunits/uSchemeList.h"
#include "db/Dialect.h"
#include "platform/ini/IniFile.h"

namespace db {
class Error;
class Package;
class Query;
class Script;
class Session;
class StoredProc;
struct LoginRequest;
}  // namespace db

namespace comunits {
class TLoginDialog;
class TSortOrderStore;
}  // namespace comunits

namespace app {

inline constexpr const char* kSettingsFileName = "ZADADAdido.ini";
// The language files are kLanguagePrefix + "_*.ini".
inline constexpr const char* kLanguagePrefix = "ZADADAdido";
// The name under which the data module keeps its queries' orders in the order store.
inline const QString kQueryOrderStoreName = QStringLiteral("kvr");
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

    // Logs in to the active scheme and binds every data component to the session and the
    // scheme. False when the login failed or was cancelled.
    bool ConnectToActiveScheme();
    // Shows the login dialog until the login works or the operator cancels.
    bool ExecConnect(const QString& scheme);
    void Disconnect();

    QString GetDBVersion();

    // Exchange parameters: 8-bit texts of at most 255 characters, kept on the server.
    QString GetParam(const QString& name);
    // An exactly empty value gives the default (no trimming).
    QString GetParamDef(const QString& name, const QString& defaultValue);
    void SetParam(const QString& name, const QString& value);
    // The same as bytes (scrambled credentials may hold any byte, zero included).
    QByteArray GetParamBytes(const QString& name);
    void SetParamBytes(const QString& name, const QByteArray& value);

    // Only with the "/source" switch: tells the server in one transaction, rolled back on
    // an error.
    void ChangeDataSource(int source, int clientType);
    // Gives the exchange login a new password; a user name that is no plain identifier, or
    // a password that is empty or holds a double quote, is refused before anything reaches
    // the server.
    void ChangePassword(const QString& newPassword, const QString& userName);

    // Owners of the exchange services: the computer names stored on the server. A service
    // installed here that nobody owns yet is registered for this computer on the way.
    QString GetImportServiceOwner();
    QString GetExportServiceOwner();

    // The sort order a query of the module keeps across runs (store "DudEravGFG.INI"). An
    // order saved for a former text of a client list is taken over on the way.
    void RestoreQueryOrder(db::Query& query);
    void SaveQueryOrder(db::Query& query);
    QString QueryOrderKeyOf(const db::Query& query) const;

    db::Package& opKVRExportOutPack() { return *FPackage; }
    db::Query& oqIsLNR() { return *FIsLnr; }
    db::Query& oqNoLNR() { return *FNoLnr; }
    db::Query& oqBonusClub() { return *FBonusClub; }

    db::Session& sesMain() { return *FSession; }
    db::Session& osTestConnection() { return *FTestSession; }
    comunits::TLoginDialog& ConDlg() { return *FLoginDialog; }
    db::Query& oqKVROCVersion() { return *FVersionQuery; }
    db::Query& oqIsBonusClub() { return *FBonusQuery; }

    // Session handlers. The error handler gives a refused right the texts of the
    // registration and privilege errors; a missing table or routine gets them only while
    // FLoginChecks is set (the first reads after a login, where it means the login has no
    // place in the scheme), and keeps the server's message otherwise.
    void sesMainBeforeConnect(db::Session& session);
    void sesMainError(db::Error& error);
    void sesMainConnectChange(db::Session& session, bool connected);

    const QString& IniFileName() const { return FIniFileName; }
    platform::IniFile& Settings() { return *FSettings; }

    // The interface language of the run (written back to the settings file at the end).
    int LanguageId() const { return FLanguageId; }
    void SetLanguageId(int id) { FLanguageId = id; }
    // The scheme of the current login; empty before the first.
    const QString& Scheme() const { return FScheme; }
    // The list shown takes in the LNR rows.
    bool LnrMode() const { return FLnrMode; }
    void SetLnrMode(bool lnrMode) { FLnrMode = lnrMode; }
    // The installation chooses which new clients are exported.
    bool ExportNewClient() const { return FExportNewClient; }
    void SetExportNewClient(bool chosen) { FExportNewClient = chosen; }
    // The switches of the command line: "/register" and "/source".
    bool RegisterMode() const { return FRegisterMode; }
    void SetRegisterMode(bool registerMode) { FRegisterMode = registerMode; }
    bool SourceSwitch() const { return FSourceSwitch; }
    void SetSourceSwitch(bool sourceSwitch) { FSourceSwitch = sourceSwitch; }
    // The first reads after a login are under way (see sesMainError).
    bool LoginChecks() const { return FLoginChecks; }
    void SetLoginChecks(bool checks) { FLoginChecks = checks; }
    // Sets the login checks while it lives and gives back what was before, so a nested one
    // does not end an outer one early.
    class TLoginChecks {
    public:
        explicit TLoginChecks(TdmMain& dataModule)
            : FDataModule(dataModule), FBefore(dataModule.LoginChecks()) {
            FDataModule.SetLoginChecks(true);
        }
        ~TLoginChecks() { FDataModule.SetLoginChecks(FBefore); }
        TLoginChecks(const TLoginChecks&) = delete;
        TLoginChecks& operator=(const TLoginChecks&) = delete;

    private:
        TdmMain& FDataModule;
        bool FBefore;
    };

private:
    QString ServiceOwner(const char* param, const char* service);
    QString OrderKeyOfText(const db::Query& query, const QString& sql) const;
    // Moves an order saved under the key of a former text to the current key.
    void TakeOverFormerOrders(comunits::TSortOrderStore& store, const db::Query& query,
                              const QString& key) const;
    bool ShowLoginDialog(db::LoginRequest& request);
    void CreateComponents();

    int FLanguageId = 25;
    QString FScheme;
    bool FLnrMode = false;
    bool FExportNewClient = false;
    bool FRegisterMode = false;
    bool FSourceSwitch = false;
    bool FLoginChecks = false;

    QString FIniFileName;
    std::unique_ptr<platform::IniFile> FSettings;
    comunits::TSchemeList FSchemes;

    db::Session* FSession = nullptr;
    db::Session* FTestSession = nullptr;
    std::unique_ptr<comunits::TLoginDialog> FLoginDialog;
    db::Query* FVersionQuery = nullptr;
    db::Query* FBonusQuery = nullptr;
    db::Package* FPackage = nullptr;
    db::Query* FIsLnr = nullptr;
    db::Query* FNoLnr = nullptr;
    db::Query* FBonusClub = nullptr;
    db::StoredProc* FGetParam = nullptr;
    db::StoredProc* FSetParam = nullptr;
    db::StoredProc* FChangeSource = nullptr;
    db::Script* FChangePassword = nullptr;
    // The former texts of the client lists (FormerClientQuerySql).
    std::map<const db::Query*, QStringList> FFormerTexts;
};

// The dialect of the operator's session: "CONNECTION"/"dialect" of the settings file,
// "Oracle" or "PostgreSQL" (the default).
inline constexpr const char* kDialectKey = "dialect";

inline constexpr const char* kImportService = "srvKVROCInSrvc";
inline constexpr const char* kExportService = "srvKVROCOutSrvc";
inline constexpr const char* kImportOwnerParam = "PC_SRV_NAME_OC_IN";
inline constexpr const char* kExportOwnerParam = "PC_SRV_NAME_OC_OUT";

// A service counts as installed when the service manager gives its binary path.
bool IsServiceInstalled(const QString& serviceName);

// The data module of the run; valid while one exists.
TdmMain& dmMain();

// The interface language stored in "ZADADAdido.ini" (25 when none is), with the language
// list loaded and that language selected in the translator. Writes nothing.
int SelectStoredLanguage(const platform::IniFile& settings);
// The dialect of the console's sessions as the settings file names it.
db::Dialect::Kind SettingsDialect(const platform::IniFile& settings);
// The texts of the operator's language for the server errors that have one. A missing table
// or routine (942, 4043) gets the registration and privilege texts only when schemeRefusal
// says it means the login has no place in the scheme.
void TranslateServerError(db::Error& error, bool schemeRefusal);

// The objects of a scheme that every login of the console and of the services reads first:
// the version view and the package the parameters and the LNR check belong to.
inline constexpr const char* kVersionQuerySql = "select * from &SHEMA.V_KVR_OC_VERSION_DB t";
inline constexpr const char* kExportOutPack = "KVR_EXPORT_OUT_PACK";
// The "VERSION" of the first row of an open-able version query; the query is closed again.
QString ReadDBVersion(db::Query& versionQuery);

}  // namespace app
