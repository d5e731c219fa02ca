// The exchange settings store.
#include "exchange/uExchangeSettingsStore.h"

#include <QDir>
#include <array>
#include <cstdint>
#include <limits>
#include <variant>

#include "app/UDataModule.h"
#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "exchange/uConfigValues.h"
#include "exchange/uRegistryLegacySource.h"
#include "exchange/uScramble.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

namespace exchange {
namespace {

using IntField = std::int32_t& (*)(TExchConfigParams&);
using ByteField = std::uint8_t& (*)(TExchConfigParams&);
using BoolField = bool& (*)(TExchConfigParams&);
using TextField = QString& (*)(TExchConfigParams&);

// How a text lies on the server: as plain bytes, or passed through ScrambleText with the store's
// key.
enum class Stored { AsIs, Scrambled };

// One row ties a server parameter to a member of TExchConfigParams. The type of the member, held
// in the variant, decides how the text is parsed and written, so a new setting needs a row here
// and a name in kSaveOrder, not new code.
struct Parameter {
    const char* name;
    // Handed to GetParamDef for plain parameters; scrambled ones are read as raw bytes and do not
    // use it.
    const char* defaultValue;
    // A function returning a reference to the member, so the same row serves reading and writing.
    std::variant<IntField, ByteField, BoolField, TextField> field;
    Stored stored = Stored::AsIs;
};

// The plus turns the lambda into a plain function pointer, whose return type picks the variant's
// alternative. The argument is pasted after "p.", so nested members such as Schedule.Interval work
// too, which a pointer to member could not express.
#define KVR_FIELD(member)                 \
    +[](TExchConfigParams & p) -> auto& { \
        return p.member;                  \
    }

// In the order of reading.
const std::array<Parameter, 42> kParameters{{
    {"TypeChange", "0", KVR_FIELD(TypeChange)},
    {"FolderOCInSrvc", "", KVR_FIELD(FolderOCInSrvc)},
    {"FolderOut", "", KVR_FIELD(FolderOut)},
    {"FolderExport", "", KVR_FIELD(FolderExport)},
    {"FolderSharingOCIn", "Sharing", KVR_FIELD(FolderSharingOCIn)},
    {"CFolderOCImport", "Import", KVR_FIELD(CFolderOCImport)},
    {"CIntervalOCInSrvc", "300", KVR_FIELD(CIntervalOCInSrvc)},
    {"Pop3EnableOCIn", "0", KVR_FIELD(Pop3EnableOCIn)},
    {"FolderSharing", "Sharing", KVR_FIELD(FolderSharing)},
    {"OCExtendedLogs", "0", KVR_FIELD(OCExtendedLogs)},
    {"TimeOutInterval", "90", KVR_FIELD(TimeOutInterval)},
    {"TimeOutCount", "3", KVR_FIELD(TimeOutCount)},
    {"HTTPOCServerPort", "8085", KVR_FIELD(HTTPOCServerPort)},
    {"SMTPUseAuthentication", "0", KVR_FIELD(SMTPUseAuthentication)},
    {"SMTPPort", "25", KVR_FIELD(SMTPPort)},
    {"SMTPServer", "", KVR_FIELD(SMTPServer)},
    {"SMTPLogin", "", KVR_FIELD(SMTPLogin), Stored::Scrambled},
    {"SMTPPass", "", KVR_FIELD(SMTPPass), Stored::Scrambled},
    {"SMTPSender", "", KVR_FIELD(SMTPSender)},
    {"SMTPGet", "", KVR_FIELD(SMTPGet)},
    {"POP3Port", "110", KVR_FIELD(POP3Port)},
    {"POP3Server", "", KVR_FIELD(POP3Server)},
    {"POP3Login", "", KVR_FIELD(POP3Login), Stored::Scrambled},
    {"POP3Pass", "", KVR_FIELD(POP3Pass), Stored::Scrambled},
    {"POP3Get", "", KVR_FIELD(POP3Get)},
    {"SOURCE_DATA", "1", KVR_FIELD(SOURCE_DATA)},
    {"CLIENT_TYPE_EXPORT", "0", KVR_FIELD(CLIENT_TYPE_EXPORT)},
    {"TYPE_PRICE_SCHEMES", "111101111", KVR_FIELD(TYPE_PRICE_SCHEMES)},
    {"EXPORT_PERIOD", "1", KVR_FIELD(EXPORT_PERIOD)},
    {"EXPORT_NEW_CLIENT", "1", KVR_FIELD(EXPORT_NEW_CLIENT)},
    {"EnableImportEncrypt", "0", KVR_FIELD(EnableImportEncrypt)},
    {"EnableExportEncrypt", "0", KVR_FIELD(EnableExportEncrypt)},
    {"ExportPublicKey", "", KVR_FIELD(ExportPublicKey)},
    {"ExportZBT", "0", KVR_FIELD(ExportZBT)},
    {"SAVE_TO_BACKUP", "0", KVR_FIELD(SAVE_TO_BACKUP)},
    {"SMTPSsl", "0", KVR_FIELD(SMTPSsl)},
    {"POP3Ssl", "0", KVR_FIELD(POP3Ssl)},
    {"IsAutoStart", "0", KVR_FIELD(Schedule.IsAutoStart)},
    {"ScheduleType", "0", KVR_FIELD(Schedule.ScheduleType)},
    {"TimeList", "", KVR_FIELD(Schedule.TimeList)},
    {"Interval", "86400", KVR_FIELD(Schedule.Interval)},
    {"RepeatEveryTimeHMS", "0", KVR_FIELD(Schedule.RepeatEveryTimeHMS)},
}};

#undef KVR_FIELD

// The order of writing; the key is written only by the keys page, never here.
constexpr std::array<const char*, 41> kSaveOrder{
    "TypeChange",
    "FolderOCInSrvc",
    "FolderOut",
    "FolderExport",
    "FolderSharingOCIn",
    "CFolderOCImport",
    "CIntervalOCInSrvc",
    "Pop3EnableOCIn",
    "FolderSharing",
    "OCExtendedLogs",
    "TimeOutInterval",
    "TimeOutCount",
    "HTTPOCServerPort",
    "SMTPUseAuthentication",
    "SMTPPort",
    "SMTPServer",
    "SMTPLogin",
    "SMTPPass",
    "SMTPSender",
    "SMTPGet",
    "POP3Port",
    "POP3Server",
    "POP3Login",
    "POP3Pass",
    "POP3Get",
    "SOURCE_DATA",
    "CLIENT_TYPE_EXPORT",
    "TYPE_PRICE_SCHEMES",
    "EXPORT_PERIOD",
    "EXPORT_NEW_CLIENT",
    "IsAutoStart",
    "ScheduleType",
    "TimeList",
    "Interval",
    "RepeatEveryTimeHMS",
    "EnableImportEncrypt",
    "EnableExportEncrypt",
    "ExportZBT",
    "SAVE_TO_BACKUP",
    "SMTPSsl",
    "POP3Ssl",
};

// Links kSaveOrder to kParameters by name. A name in the order list without a row is a programming
// error and ends the save with a logic_error, inside the transaction.
const Parameter& parameterNamed(const char* name) {
    for (const Parameter& parameter : kParameters) {
        if (qstrcmp(parameter.name, name) == 0) {
            return parameter;
        }
    }
    throw std::logic_error(std::string("no exchange parameter ") + name);
}

// A decimal within [low, high]; anything else is refused.
std::int32_t strictDecimal(const char* name, const QString& text, std::int32_t low,
                           std::int32_t high) {
    // Parsed as 64 bits first, so that a number too large for 32 bits is still seen as a number
    // and gets the range message below.
    const std::optional<qlonglong> value = StrictDecimal(text);
    if (!value) {
        throw comunits::TAppError(
            lang::Format(lang::rstrExchBadNumber, {QString::fromLatin1(name), text}));
    }
    // Must come before the cast: 4294967297 would otherwise wrap to 1.
    if (*value < low || *value > high) {
        throw comunits::TAppError(lang::Format(
            lang::rstrExchNumberOutOfRange,
            {QString::fromLatin1(name), text, QString::number(low), QString::number(high)}));
    }
    return std::int32_t(*value);
}

// The Windows-1251 bytes of a text. A character outside that code page ends the save with an error
// naming the parameter rather than being replaced.
QByteArray ansiOf(const char* name, const QString& text) {
    const auto bytes = comunits::ToAnsi(text);
    if (!bytes) {
        throw comunits::TAppError(
            lang::Format(lang::rstrdmMainParamNotAnsi, {QString::fromLatin1(name)}));
    }
    return *bytes;
}

}  // namespace

// The members are initialised in the order of their declaration, which matters here: the legacy
// source is built from FScrambleKey after the key was moved in, and FLegacy then points at the
// object that FRegistryLegacy owns.
TExchangeSettingsStore::TExchangeSettingsStore(app::TdmMain& dataModule, QByteArray scrambleKey)
    : FDataModule(dataModule),
      FScrambleKey(std::move(scrambleKey)),
      FRegistryLegacy(std::make_unique<TRegistryLegacySource>(FScrambleKey)),
      FLegacy(FRegistryLegacy.get()) {}

// An empty TypeChange stands for a server that holds no exchange settings yet, since a save writes
// "0" or another number there. Then an older installation's settings, when there are any, are
// taken over; without them the table's defaults apply through ReadFromServer.
TExchConfigParams TExchangeSettingsStore::LoadExchangeSettings() {
    if (FDataModule.GetParam(QStringLiteral("TypeChange")).isEmpty() && FLegacy &&
        FLegacy->LegacyKeyExists()) {
        return MigrateLegacySettings();
    }
    TExchConfigParams params;
    // These three describe the session and not a stored parameter: they come from the data module
    // and are absent from both tables.
    params.OraHome = FDataModule.GetHome();
    params.ServerName = FDataModule.GetServer();
    params.Shema = FDataModule.GetActiveScheme();
    ReadFromServer(params);
    // One level, relative to the current folder; a folder that cannot be made shows up
    // when the services use it.
    if (!params.FolderSharing.isEmpty()) {
        QDir().mkdir(params.FolderSharing);
    }
    return params;
}

// Saving at once fills TypeChange on the server, so the next load takes the normal path. The save
// also runs the FOnSaved callback, as a save by the operator does.
TExchConfigParams TExchangeSettingsStore::MigrateLegacySettings() {
    TExchConfigParams params;  // numbers 0, booleans false, texts empty
    FLegacy->ReadLegacySettings(params);
    SaveExchangeSettings(params);
    return params;
}

// Walks the table and fills the members in place. A bad number throws midway and leaves params
// partly filled; LoadExchangeSettings then returns nothing to its caller.
void TExchangeSettingsStore::ReadFromServer(TExchConfigParams& params) {
    for (const Parameter& parameter : kParameters) {
        const QString name = QString::fromLatin1(parameter.name);
        const QString defaultValue = QString::fromUtf8(parameter.defaultValue);
        if (parameter.stored == Stored::Scrambled) {
            // Scrambled text may hold byte values that are no proper characters, so it is fetched
            // as bytes and turned into Unicode after unscrambling. ScrambleText with the same key
            // is used for saving, so it has to be its own inverse.
            const QByteArray stored = FDataModule.GetParamBytes(name);
            std::get<TextField>(parameter.field)(params) =
                comunits::FromAnsi(ScrambleText(stored, FScrambleKey));
            continue;
        }
        const QString value = FDataModule.GetParamDef(name, defaultValue);
        std::visit(
            [&](auto field) {
                // The accessor's type is known at compile time, so the branches below are chosen
                // per member type and each instantiation keeps just the one that fits.
                auto& member = field(params);
                using Member = std::remove_reference_t<decltype(member)>;
                if constexpr (std::is_same_v<Member, std::int32_t>) {
                    member = strictDecimal(parameter.name, value,
                                           std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max());
                } else if constexpr (std::is_same_v<Member, std::uint8_t>) {
                    // The range is checked before narrowing: 256 is refused instead of becoming 0.
                    member = std::uint8_t(strictDecimal(parameter.name, value, 0, 255));
                } else if constexpr (std::is_same_v<Member, bool>) {
                    // Strict on purpose of the stored form "1"/"0": another text, "true" for
                    // example, reads as false and gives no error.
                    member = value == QLatin1String("1");
                } else {
                    member = value;
                }
            },
            parameter.field);
    }
}

// Converts and writes the parameters of kSaveOrder in one transaction. The flag in the data module
// is changed along with them and has to be put back by hand when the transaction fails.
void TExchangeSettingsStore::SaveExchangeSettings(const TExchConfigParams& params) {
    // A copy, because the accessors of kParameters take a record that is not const.
    TExchConfigParams values = params;
    const bool exportNewClientBefore = FDataModule.ExportNewClient();
    try {
        db::RunInTransaction(FDataModule.sesMain(), [&] {
            for (const char* name : kSaveOrder) {
                const Parameter& parameter = parameterNamed(name);
                const QString paramName = QString::fromLatin1(name);
                QByteArray bytes;
                std::visit(
                    [&](auto field) {
                        const auto& member = field(values);
                        using Member = std::remove_cvref_t<decltype(member)>;
                        if constexpr (std::is_same_v<Member, bool>) {
                            bytes = member ? "1" : "0";
                        } else if constexpr (std::is_same_v<Member, QString>) {
                            bytes = ansiOf(name, member);
                        } else {
                            // Widened to int so that an 8-bit member is written as a decimal: a
                            // ScheduleType of 1 becomes "1".
                            bytes = QByteArray::number(int(member));
                        }
                    },
                    parameter.field);
                if (parameter.stored == Stored::Scrambled) {
                    // Scrambling comes after the conversion to Windows-1251, the reverse of the
                    // order used for reading.
                    bytes = ScrambleText(bytes, FScrambleKey);
                }
                FDataModule.SetParamBytes(paramName, bytes);
            }
            FDataModule.SetExportNewClient(values.EXPORT_NEW_CLIENT);
        });
    } catch (const db::Error& e) {
        // Brings the flag back in line with the server before the error goes on. The new error
        // keeps both codes, so callers can still tell the cause, and wraps the message.
        FDataModule.SetExportNewClient(exportNewClientBefore);
        // One transaction: the server keeps none of it, also when the connection was lost.
        throw db::Error(e.code(), lang::Format(lang::rstrExchSaveNothingSaved, {e.message()}),
                        e.nativeCode());
    } catch (...) {
        // Reached by errors of the conversion too, such as a text that is not Windows-1251, which
        // are no db::Error.
        FDataModule.SetExportNewClient(exportNewClientBefore);
        throw;
    }
    // Runs after the transaction and outside the try block, so an error in the callback does not
    // undo the flag of a save that succeeded.
    if (FOnSaved) {
        FOnSaved();
    }
}

}  // namespace exchange
