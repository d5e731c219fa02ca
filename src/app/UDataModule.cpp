/*
 * Owns the database session, the settings file and the server objects of the console, and runs the
 * login, the stored parameters and the saved sort orders through them. The constructor reads the
 * settings, selects the language and creates the components, which are not yet tied to a session.
 * ConnectToActiveScheme logs in, with the session calling back into the handlers here for the
 * dialog, the owner check, error texts and the saving of login data, and then binds the components
 * to the session and the scheme. Methods that call server objects need that login first. FScheme,
 * set at the start of a login, is shared by the owner check and the password change.
 */
#include "app/UDataModule.h"

#include <QRegularExpression>
#include <cassert>

#include "app/UClientQueries.h"
#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "comunits/uKvrBaseForm.h"
#include "comunits/uLoginDialog.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/uOraFunctions.h"
#include "comunits/uProcessObjects.h"
#include "comunits/uQueryOrders.h"
#include "comunits/uSortOrderStore.h"
#include "comunits/uUnsavedSettings.h"
#include "db/Abort.h"
#include "db/Error.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Session.h"
#include "db/StoredProc.h"
#include "db/Transaction.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "platform/system/ProgramFolder.h"

namespace app {
namespace {

constexpr const char* kConnection = "CONNECTION";
constexpr const char* kLangReference = "LANG_REFERENCE";
constexpr const char* kCurrentLanguageId = "CurrentLanguageId";
// The design-time owner of the module's server objects; every login puts the active
// scheme in its place.
constexpr const char* kDesignScheme = "VARDOMEX5";
// Counted in bytes of the encoded value, not in characters; it is both the declared size of
// P_VALUE and the limit checked in SetParamBytes.
constexpr int kMaxParamLength = 255;

// A setting of "ZADADAdido.ini"; a failed write is told to the operator.
void writeSetting(platform::IniFile& file, const char* section, const char* key,
                  const std::string& value) {
    comunits::TUnsavedSettings::Check(file, file.writeString(section, key, value), section, key);
}

// Returned by reference so that the constructor and destructor can assign to it; null while no
// module exists.
TdmMain*& current() {
    static TdmMain* module = nullptr;
    return module;
}

}  // namespace

// Members are initialised in the order the class declares them, so FSettings has to be declared
// ahead of FSchemes, which is built from the file it points to.
TdmMain::TdmMain(QObject* parent)
    : QObject(parent),
      FIniFileName(
          QString::fromStdU16String(platform::inProgramFolder(kSettingsFileName).u16string())),
      FSettings(std::make_unique<platform::IniFile>(platform::inProgramFolder(kSettingsFileName))),
      FSchemes(*FSettings) {
    // This name is part of the key that saved sort orders are stored under (see OrderKeyOfText);
    // with another name the existing orders would no longer be found.
    setObjectName(QStringLiteral("dmMain"));
    if (!FSettings->sectionExists(kLangReference)) {
        writeSetting(*FSettings, kLangReference, kCurrentLanguageId,
                     std::to_string(lang::kBuiltInLanguageId));
    }
    FLanguageId = SelectStoredLanguage(*FSettings);
    FRegisterMode = false;
    FSourceSwitch = false;
    CreateComponents();
    // Set last, so dmMain never hands out a module whose constructor threw half way.
    current() = this;
}

// The language list is loaded before the selection, which picks from it by id. The result is the
// id read from the settings, or the built-in one when none is stored; the module keeps it and
// writes it back on destruction.
int SelectStoredLanguage(const platform::IniFile& settings) {
    const int id =
        settings.readInteger(kLangReference, kCurrentLanguageId, lang::kBuiltInLanguageId);
    lang::Translator().LoadLanguageList(QString::fromLatin1(kLanguagePrefix));
    lang::Translator().SelectLanguage(id);
    return id;
}

// Only the word Oracle, in any letter case, selects Oracle. A missing entry or any other word
// means PostgreSQL.
db::Dialect::Kind SettingsDialect(const platform::IniFile& settings) {
    const bool oracle =
        QString::fromStdString(settings.readString(kConnection, kDialectKey, "PostgreSQL"))
            .compare(QLatin1String("Oracle"), Qt::CaseInsensitive) == 0;
    return oracle ? db::Dialect::Kind::Oracle : db::Dialect::Kind::PostgreSql;
}

// Needs FSettings, since the dialect decides how the parameter procedures are named and typed. The
// QObject components get this module as parent, which deletes them with it.
void TdmMain::CreateComponents() {
    const auto dialect = SettingsDialect(*FSettings);
    const bool oracle = dialect == db::Dialect::Kind::Oracle;
    FSession = new db::Session(dialect, this);
    FSession->setObjectName(QStringLiteral("sesMain"));
    // The handlers capture this module, so the session must not call them once the module is gone;
    // being its child, it goes with it.
    FSession->setLoginHandler(
        [this](db::LoginRequest& request) { return ShowLoginDialog(request); });
    FSession->setBeforeConnect([this](db::Session& session) { sesMainBeforeConnect(session); });
    FSession->setErrorHandler([this](db::Error& error) { sesMainError(error); });
    FSession->setConnectChange(
        [this](db::Session& session, bool connected) { sesMainConnectChange(session, connected); });
    FTestSession = new db::Session(dialect, this);
    FTestSession->setObjectName(QStringLiteral("osTestConnection"));
    FLoginDialog = std::make_unique<comunits::TLoginDialog>();

    FBonusQuery = new db::Query(this);
    FBonusQuery->setName(QStringLiteral("oqIsBonusClub"));
    FBonusQuery->setSql(QStringLiteral("select bonus_club \nfrom &shema.v_kvr_is_bonus"));
    FVersionQuery = new db::Query(this);
    FVersionQuery->setName(QStringLiteral("oqKVROCVersion"));
    FVersionQuery->setSql(QString::fromLatin1(kVersionQuerySql));

    const QString package =
        QString::fromLatin1(kDesignScheme) + QLatin1Char('.') + QString::fromLatin1(kExportOutPack);
    FPackage = new db::Package(this);
    FPackage->setName(QStringLiteral("opKVRExportOutPack"));
    FPackage->setQualifiedName(package);

    // PostgreSQL keeps the values as bytes (a text there cannot hold a zero byte); Oracle
    // takes the 8-bit text as it is.
    const QString suffix = oracle ? QString() : QStringLiteral("_RAW");
    const db::FieldType valueType = oracle ? db::FieldType::String : db::FieldType::Blob;
    FGetParam = new db::StoredProc(this);
    FGetParam->setName(QStringLiteral("ospGetParam"));
    FGetParam->setQualifiedName(package + QStringLiteral(".GET_KVR_PARAM") + suffix);
    FGetParam->addParam(QStringLiteral("P_PARAM"), db::ParamDirection::In, db::FieldType::String,
                        20);
    FGetParam->addParam(QStringLiteral("P_VALUE"), db::ParamDirection::Out, valueType,
                        kMaxParamLength);
    FSetParam = new db::StoredProc(this);
    FSetParam->setName(QStringLiteral("ospSetParam"));
    FSetParam->setQualifiedName(package + QStringLiteral(".SET_KVR_PARAM") + suffix);
    FSetParam->addParam(QStringLiteral("P_PARAM"), db::ParamDirection::In, db::FieldType::String,
                        20);
    FSetParam->addParam(QStringLiteral("P_VALUE"), db::ParamDirection::In, valueType,
                        kMaxParamLength);

    FChangeSource = new db::StoredProc(this);
    FChangeSource->setName(QStringLiteral("ospChangeSource"));
    FChangeSource->setQualifiedName(package + QStringLiteral(".change_data_source"));
    FChangeSource->addParam(QStringLiteral("P_SOURCE_VALUE"), db::ParamDirection::In,
                            db::FieldType::Float);
    FChangeSource->addParam(QStringLiteral("P_CL_TYPE_VALUE"), db::ParamDirection::In,
                            db::FieldType::Float);

    FChangePassword = new db::Script(this);
    FChangePassword->setName(QStringLiteral("oscrChangePassword"));

    // The query name goes into the sort order key, so it must stay stable. The former texts are
    // built from the same options as the current one, false meaning the main list; otherwise their
    // keys would never match an order saved for this query.
    const auto clientQuery = [this](const char* name, ClientRowSet rows) {
        auto* query = new db::Query(this);
        query->setName(QString::fromLatin1(name));
        SetupClientQuery(*query, {rows, false});
        FFormerTexts[query] = FormerClientQuerySql({rows, false});
        return query;
    };
    FIsLnr = clientQuery("oqIsLNR", ClientRowSet::IsLnr);
    FNoLnr = clientQuery("oqNoLNR", ClientRowSet::NoLnr);
    FBonusClub = clientQuery("oqBonusClub", ClientRowSet::BonusClub);
}

TdmMain::~TdmMain() {
    writeSetting(*FSettings, kLangReference, kCurrentLanguageId, std::to_string(FLanguageId));
    // Cleared only when it still points here, so destroying an older module does not unregister a
    // newer one.
    if (current() == this) {
        current() = nullptr;
    }
}

QString TdmMain::GetServer() const {
    return QString::fromStdString(FSettings->readString(kConnection, "server", kDefaultServer));
}
void TdmMain::SetServer(const QString& server) {
    writeSetting(*FSettings, kConnection, "server", server.toStdString());
}
QString TdmMain::GetUser() const {
    return QString::fromStdString(FSettings->readString(kConnection, "user", kDefaultUser));
}
void TdmMain::SetUser(const QString& user) {
    writeSetting(*FSettings, kConnection, "user", user.toStdString());
}
int TdmMain::GetHome() const {
    return FSettings->readInteger(kConnection, "home", 0);
}
void TdmMain::SetHome(int home) {
    writeSetting(*FSettings, kConnection, "home", std::to_string(home));
}
// A separate entry from "user", which sesMainConnectChange overwrites after every login.
QString TdmMain::GetDefaultUser() const {
    return QString::fromStdString(FSettings->readString(kConnection, "default_user", ""));
}

QString TdmMain::GetActiveScheme() {
    return FSchemes.GetActiveScheme();
}
void TdmMain::SetActiveScheme(const QString& name) {
    FSchemes.SetActiveScheme(name);
}

// FScheme must be set before ExecConnect, because sesMainBeforeConnect compares the user name with
// it during the connect. When the login fails it keeps the scheme that was tried, and the
// components are not bound.
bool TdmMain::ConnectToActiveScheme() {
    comunits::TUnsavedSettings login;
    FScheme = GetActiveScheme();
    if (!ExecConnect(FScheme)) {
        return false;
    }
    comunits::SetComponentsSession(*this, FSession);
    comunits::fSetShema(*this, FScheme);
    return true;
}

// The old connection is closed first, so a refused scheme name also leaves the session
// disconnected. The stored server, user and home are starting values; with the login prompt on,
// ShowLoginDialog can replace server and user before they are used.
bool TdmMain::ExecConnect(const QString& scheme) {
    FSession->disconnect();
    // The scheme name goes into SQL text: one that is no plain identifier is refused before
    // anything reaches the server.
    if (!FSession->dialect().isPlainIdentifier(scheme)) {
        comunits::ShowMessageDlg(lang::Format(lang::rstrdmMainSchemeNotIdentifier, {scheme}),
                                 comunits::TMsgDlgType::mtError, {comunits::ModalResult::OK});
        return false;
    }
    FLoginDialog->setWindowTitle(lang::Format(lang::vrstrConByScheme, {scheme}));
    FSession->setServer(GetServer());
    FSession->setUserName(GetUser());
    FSession->setHome(GetHome());
    FSession->setLoginPrompt(true);
    try {
        FSession->connect();
    } catch (const std::exception&) {
        // The dialog has shown every error the operator could act on; what escapes is a
        // failure of the login itself, reported by the result.
    }
    // The session's state decides, not whether connect threw.
    return FSession->connected();
}

void TdmMain::Disconnect() {
    FSession->disconnect();
}

// Called by the session while it connects. A request that carries an error gets its message shown
// in the dialog. The request is changed only when the dialog is accepted; on cancel it stays as it
// was and false is returned.
bool TdmMain::ShowLoginDialog(db::LoginRequest& request) {
    FLoginDialog->SetServers(FSession->dialect().serverAliases());
    FLoginDialog->SetServer(request.server);
    FLoginDialog->SetUser(request.userName);
    FLoginDialog->SetError(request.error ? request.error->message() : QString());
    if (comunits::dialogHost().exec(*FLoginDialog) != QDialog::Accepted) {
        return false;
    }
    request.server = FLoginDialog->Server();
    request.userName = FLoginDialog->User();
    request.password = FLoginDialog->TakePassword();
    return true;
}

// The trimmed name is written back to the session, so the comparison and the login use the same
// spelling. Both sides are upper-cased, which makes letter case irrelevant. The exception stops
// the connect after the operator has seen the warning.
void TdmMain::sesMainBeforeConnect(db::Session& session) {
    const QString user = session.userName().trimmed();
    session.setUserName(user);
    // Quoted or not, a name that is the scheme's is its owner's.
    if (session.dialect().serverUserName(user).toUpper() == FScheme.toUpper()) {
        comunits::ShowMessageDlg(lang::vrstrCannotConnectByOwner, comunits::TMsgDlgType::mtWarning,
                                 {comunits::ModalResult::OK});
        throw db::Abort();
    }
}

// Errors 942 and 4043 can mean a missing object as well as missing rights. They are taken as a
// refusal during the login checks or when the dialect recognises a privilege error.
void TdmMain::sesMainError(db::Error& error) {
    TranslateServerError(error, FLoginChecks || FSession->dialect().isPrivilegeError(error));
}

// Replaces the message in place and leaves the code alone, so later handlers can still test it.
// Codes not listed keep the server's own text, and so do 942 and 4043 when schemeRefusal is false,
// where a real missing object should be named.
void TranslateServerError(db::Error& error, bool schemeRefusal) {
    switch (error.code()) {
        case 942:
            if (schemeRefusal) {
                error.setMessage(lang::rstrUserNotRegistred);
            }
            break;
        case 1005:
            error.setMessage(lang::rstrPasswordNotEntered);
            break;
        case 1017:
            error.setMessage(lang::rstrPAsswordNotConfirm);
            break;
        case 4043:
            if (schemeRefusal) {
                error.setMessage(lang::vrstrNoPriveledgesEx);
            }
            break;
        case 12154:
            error.setMessage(lang::rstrServerNotFound);
            break;
        case 3113:  // lost on this statement
        case 3114:  // lost before it
            // Not the text of a connection never made: what was sent before may be saved.
            error.setMessage(lang::rstrConnectionLost);
            break;
        case 12545:
        case 12560:
            error.setMessage(lang::rstrNoConnect);
            break;
        case 28000:
            error.setMessage(lang::rstrBlockedUser);
            break;
        default:
            break;
    }
}

// Runs after a successful connect, so only values that worked are stored, and ExecConnect offers
// them next time. The password is not among them. A disconnect changes nothing.
void TdmMain::sesMainConnectChange(db::Session& session, bool connected) {
    if (!connected) {
        return;
    }
    comunits::TUnsavedSettings login;
    SetServer(session.server());
    SetUser(session.userName());
    SetHome(session.home());
}

QString TdmMain::GetDBVersion() {
    return ReadDBVersion(*FVersionQuery);
}

// The query must already be bound to a connected session. It is closed again after reading, so
// each call asks the server anew.
QString ReadDBVersion(db::Query& versionQuery) {
    versionQuery.open();
    versionQuery.first();
    const QString version = versionQuery.fieldByName(QStringLiteral("VERSION")).asString();
    versionQuery.close();
    return version;
}

// A null value comes back as an empty array, so callers cannot tell it from an empty one. Binary
// values pass unchanged; text is turned into 8-bit bytes, or into UTF-8 when it has characters the
// 8-bit code page lacks.
QByteArray TdmMain::GetParamBytes(const QString& name) {
    FGetParam->setParam(QStringLiteral("P_PARAM"), name);
    FGetParam->execute();
    const QVariant value = FGetParam->paramValue(QStringLiteral("P_VALUE"));
    if (value.isNull()) {
        return {};
    }
    if (value.typeId() == QMetaType::QByteArray) {
        return value.toByteArray();
    }
    return comunits::ToAnsi(value.toString()).value_or(value.toString().toUtf8());
}

void TdmMain::SetParamBytes(const QString& name, const QByteArray& value) {
    // Checked before the procedure is touched: 255 bytes pass, 256 throw.
    if (value.size() > kMaxParamLength) {
        throw comunits::TAppError(
            lang::Format(lang::rstrdmMainParamTooLong,
                         {name, QString::number(value.size()), QString::number(kMaxParamLength)}));
    }
    FSetParam->setParam(QStringLiteral("P_PARAM"), name);
    // The value must fit the type declared in CreateComponents: text for Oracle's String
    // parameter, raw bytes for the Blob one.
    if (FSession->dialect().kind() == db::Dialect::Kind::Oracle) {
        FSetParam->setParam(QStringLiteral("P_VALUE"), comunits::FromAnsi(value));
    } else {
        FSetParam->setParam(QStringLiteral("P_VALUE"), value);
    }
    FSetParam->execute();
}

QString TdmMain::GetParam(const QString& name) {
    return comunits::FromAnsi(GetParamBytes(name));
}

// Null and empty both give the default. A value of blanks alone is not empty and is returned as it
// is.
QString TdmMain::GetParamDef(const QString& name, const QString& defaultValue) {
    const QString value = GetParam(name);
    return value.isEmpty() ? defaultValue : value;
}

// Text that has no 8-bit form is refused with an error that names the parameter, before anything
// is written; storing a substitute would make GetParam return something else than was set.
void TdmMain::SetParam(const QString& name, const QString& value) {
    const auto bytes = comunits::ToAnsi(value);
    if (!bytes) {
        throw comunits::TAppError(lang::Format(lang::rstrdmMainParamNotAnsi, {name}));
    }
    SetParamBytes(name, *bytes);
}

// Does nothing unless FSourceSwitch is set, which the constructor leaves off. The integers are
// passed as double because both parameters are declared Float.
void TdmMain::ChangeDataSource(int source, int clientType) {
    if (!FSourceSwitch) {
        return;
    }
    db::RunInTransaction(*FSession, [&] {
        FChangeSource->setParam(QStringLiteral("P_SOURCE_VALUE"), double(source));
        FChangeSource->setParam(QStringLiteral("P_CL_TYPE_VALUE"), double(clientType));
        FChangeSource->execute();
    });
}

// The checks come before the script is touched, and the first that fails throws. A name like
// kvr_user passes on both servers, "My User" in double quotes on PostgreSQL alone, and 1abc on
// neither, since it starts with a digit.
void TdmMain::ChangePassword(const QString& newPassword, const QString& userName) {
    // A plain name, or on PostgreSQL a name in double quotes that keeps its case.
    static const QRegularExpression oracleIdentifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    static const QRegularExpression quotedName(QStringLiteral("^\"[^\"\\x00]+\"$"));
    const bool quotedAllowed = FSession->dialect().kind() == db::Dialect::Kind::PostgreSql;
    if (!oracleIdentifier.match(userName).hasMatch() &&
        !(quotedAllowed && quotedName.match(userName).hasMatch())) {
        throw comunits::TAppError(lang::Format(lang::rstrdmMainBadUserName, {userName}));
    }
    if (newPassword.isEmpty()) {
        throw comunits::TAppError(lang::Format(lang::rstrdmMainEmptyPassword, {userName}));
    }
    if (newPassword.contains(QLatin1Char('"'))) {
        throw comunits::TAppError(lang::rstrdmMainPasswordQuote);
    }
    // The change goes through the active scheme's server objects.
    FChangePassword->setOwner(FScheme);
    FChangePassword->changePassword(userName, newPassword);
}

// A service counts as installed when an image path is found for it; a blank path means it is not.
bool IsServiceInstalled(const QString& serviceName) {
    return !comunits::GetServiceImagePath(serviceName).trimmed().isEmpty();
}

// Reading can also write: when the parameter is blank and the service is installed on this
// computer, the computer's name in capitals is stored as owner and returned. An owner already
// stored is never replaced here, and without the service the blank value is returned.
QString TdmMain::ServiceOwner(const char* param, const char* service) {
    QString owner = GetParam(QString::fromLatin1(param));
    if (owner.trimmed().isEmpty() && IsServiceInstalled(QString::fromLatin1(service))) {
        owner = comunits::GetLocalComputerName().toUpper();
        SetParam(QString::fromLatin1(param), owner);
    }
    return owner;
}

QString TdmMain::GetImportServiceOwner() {
    return ServiceOwner(kImportOwnerParam, kImportService);
}
QString TdmMain::GetExportServiceOwner() {
    return ServiceOwner(kExportOwnerParam, kExportService);
}

QString TdmMain::QueryOrderKeyOf(const db::Query& query) const {
    return OrderKeyOfText(query, query.sql());
}

// The key covers module name, query name and SQL text, so a changed line break in the text is
// enough to give another key. Current and former texts both go through here, which keeps their
// keys comparable.
QString TdmMain::OrderKeyOfText(const db::Query& query, const QString& sql) const {
    // The text as the query holds it, line by line.
    return comunits::QueryOrderKey(objectName(), query.name(), sql.split(QLatin1Char('\n')));
}

namespace {

comunits::TSortOrderStore orderStore() {
    return comunits::TSortOrderStore(comunits::ProcessObjects::instance().sortOrderStore());
}

}  // namespace

void TdmMain::RestoreQueryOrder(db::Query& query) {
    if (!comunits::TakesPartInOrder(query)) {
        return;
    }
    auto store = orderStore();
    const QString key = QueryOrderKeyOf(query);
    // Has to come before the restore, so that an order saved under a former text is already under
    // the current key when it is looked up.
    TakeOverFormerOrders(store, query, key);
    comunits::RestoreSavedOrder(store, kQueryOrderStoreName, key, query, nullptr);
}

void TdmMain::TakeOverFormerOrders(comunits::TSortOrderStore& store, const db::Query& query,
                                   const QString& key) const {
    const auto former = FFormerTexts.find(&query);
    if (former == FFormerTexts.end()) {
        return;
    }
    // The texts run from newest to oldest, so the newest saved order wins. If two former texts
    // both have one and the current key has none, the first is copied; the second then finds the
    // key taken and is just deleted.
    for (const QString& text : former->second) {
        const QString formerKey = OrderKeyOfText(query, text);
        // Without this test the order would be read under the current key and then deleted below.
        if (formerKey == key) {
            continue;  // the hash of both texts may be the same
        }
        const auto saved = store.ReadOrder(kQueryOrderStoreName, formerKey);
        if (!saved) {
            continue;
        }
        // An order chosen for the current text is newer than one of a former text.
        if (!store.ReadOrder(kQueryOrderStoreName, key)) {
            store.WriteOrder(kQueryOrderStoreName, key, *saved);
        }
        store.DeleteOrder(kQueryOrderStoreName, formerKey);
    }
}

// Saves under the key of the current text alone; former keys are read and cleared in
// TakeOverFormerOrders.
void TdmMain::SaveQueryOrder(db::Query& query) {
    auto store = orderStore();
    comunits::SaveQueryOrder(store, kQueryOrderStoreName, QueryOrderKeyOf(query), query);
}

// To be called only while a TdmMain exists. The assert checks this in debug builds; with NDEBUG
// defined it is compiled out.
TdmMain& dmMain() {
    assert(current() && "dmMain: no data module");
    return *current();
}

}  // namespace app
