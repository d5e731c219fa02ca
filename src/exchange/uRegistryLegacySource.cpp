// The legacy registry read of the exchange settings.
#include "exchange/uRegistryLegacySource.h"

#include <QDir>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "encoding/Cp1251.h"
#include "exchange/uExchConfigParams.h"
#include "exchange/uScramble.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "registry/LegacyRegistry.h"
#include "system/PlatformRegistry.h"

namespace exchange {
namespace {

constexpr const char* kMainKey = "SOFTWARE\\KVR\\DBServer";
constexpr const char* kSmtpKey = "SOFTWARE\\KVR\\DBServer\\SMTP\\OC";
constexpr const char* kPop3Key = "SOFTWARE\\KVR\\DBServer\\POP3\\OC";
constexpr const char* kScheduleKey = "SOFTWARE\\KVR\\DBServer\\OC_Schedule";

using platform::RegistryError;
using platform::RegistryKey;

QString text(const RegistryKey& key, const char* name, const char* defaultValue = "") {
    return QString::fromStdString(platform::readRegistryString(key, name).value_or(defaultValue));
}

// The registry keeps 32-bit numbers that the older program read as signed.
std::int32_t number(const RegistryKey& key, const char* name, std::int32_t defaultValue = 0) {
    const std::optional<std::uint32_t> value = platform::readRegistryNumber(key, name);
    return value ? std::int32_t(*value) : defaultValue;
}

std::uint8_t byteOf(const char* name, std::int64_t value) {
    if (value < 0 || value > std::numeric_limits<std::uint8_t>::max()) {
        throw RegistryError("The registry value \"" + std::string(name) + "\" holds " +
                            std::to_string(value) +
                            ", which is no setting of the export schedule. Correct or delete "
                            "the value in the registry and try again.");
    }
    return std::uint8_t(value);
}

// Stored scrambled, as one byte per character or as a string.
QString credential(const RegistryKey& key, const char* name, const QByteArray& scrambleKey) {
    if (!key.value(name)) {
        return {};
    }
    const std::optional<std::string> bytes =
        platform::utf8ToCp1251(platform::readRegistryText(key, name));
    if (!bytes) {
        throw RegistryError("The registry value \"" + std::string(name) +
                            "\" holds a character outside Windows-1251, so it is no stored "
                            "credential. Enter the setting again and delete the value from the "
                            "registry.");
    }
    return comunits::FromAnsi(ScrambleText(QByteArray::fromStdString(*bytes), scrambleKey));
}

void readMain(const RegistryKey& key, TExchConfigParams& p) {
    p.ServerName = text(key, "ServerName", "VARDOMEX");
    p.Shema = text(key, "Shema", "VARDOMEX5");
    p.SOURCE_DATA = number(key, "SOURCE_DATA", 1);
    p.CLIENT_TYPE_EXPORT = number(key, "CLIENT_TYPE_EXPORT");
    p.TypeChange = number(key, "TypeChange");
    p.FolderOCInSrvc = text(key, "FolderOCInSrvc");
    p.FolderOut = text(key, "FolderOut");
    p.FolderExport = text(key, "FolderExport");
    p.FolderSharingOCIn = text(key, "FolderSharingOCIn", "Sharing");
    p.CFolderOCImport = text(key, "CFolderOCImport", "Import");
    p.CIntervalOCInSrvc = number(key, "CIntervalOCInSrvc", 300);
    p.OraHome = number(key, "OraHome");
    p.TYPE_PRICE_SCHEMES = text(key, "TYPE_PRICE_SCHEMES", "111101111");
    p.Pop3EnableOCIn = number(key, "Pop3EnableOCIn");
    p.FolderSharing = text(key, "FolderSharing", "Sharing");
    p.OCExtendedLogs = number(key, "OCExtendedLogs") == 1;
    p.TimeOutInterval = number(key, "TimeOutInterval", 90);
    p.TimeOutCount = number(key, "TimeOutCount", 3);
    p.HTTPOCServerPort = number(key, "HTTPOCServerPort", 8085);
}

void readSmtp(const RegistryKey& key, TExchConfigParams& p, const QByteArray& scrambleKey) {
    p.SMTPUseAuthentication = number(key, "SMTPUseAuthentication");
    p.SMTPPort = number(key, "SMTPPort", 25);
    p.SMTPServer = text(key, "SMTPServer");
    p.SMTPLogin = credential(key, "SMTPLogin", scrambleKey);
    p.SMTPPass = credential(key, "SMTPPass", scrambleKey);
    p.SMTPSender = text(key, "SMTPSender");
    p.SMTPGet = text(key, "SMTPGet");
}

void readPop3(const RegistryKey& key, TExchConfigParams& p, const QByteArray& scrambleKey) {
    p.POP3Port = number(key, "POP3Port", 110);
    p.POP3Server = text(key, "POP3Server");
    p.POP3Login = credential(key, "POP3Login", scrambleKey);
    p.POP3Pass = credential(key, "POP3Pass", scrambleKey);
    p.POP3Get = text(key, "POP3Get");
}

void readSchedule(const RegistryKey& key, TSchedule& s) {
    s.IsAutoStart = number(key, "IsAutoStart") != 0;
    // The older program numbered the two modes the other way round.
    if (const auto type = platform::readRegistryNumber(key, "ScheduleType")) {
        s.ScheduleType = byteOf("ScheduleType", std::llabs(std::int64_t(std::int32_t(*type)) - 1));
    }
    s.TimeList = text(key, "TimeList");
    s.Interval = number(key, "RepeatEveryTime");
    s.RepeatEveryTimeHMS = byteOf("RepeatEveryTimeHMS", number(key, "RepeatEveryTimeHMS"));
}

[[noreturn]] void notMoved(const RegistryError& error) {
    throw comunits::TAppError(
        lang::Format(lang::rstrExchLegacyUnreadable, {QString::fromUtf8(error.what())}));
}

}  // namespace

TRegistryLegacySource::TRegistryLegacySource(QByteArray scrambleKey,
                                             platform::LegacyRegistry* registry)
    : FScrambleKey(std::move(scrambleKey)), FRegistry(registry) {}

platform::LegacyRegistry& TRegistryLegacySource::Registry() const {
    return FRegistry ? *FRegistry : platform::legacyRegistry();
}

bool TRegistryLegacySource::LegacyKeyExists() {
    try {
        return Registry().openForReading(kMainKey) != nullptr;
    } catch (const RegistryError& error) {
        notMoved(error);
    }
}

void TRegistryLegacySource::ReadLegacySettings(TExchConfigParams& params) {
    // Filled aside, so that a failed read leaves the caller's record as it was.
    TExchConfigParams read = params;
    try {
        ReadAll(read);
    } catch (const RegistryError& error) {
        notMoved(error);
    }
    params = read;
}

void TRegistryLegacySource::ReadAll(TExchConfigParams& params) const {
    platform::LegacyRegistry& registry = Registry();
    const auto main = registry.openOrCreate(kMainKey);
    if (!main) {
        throw comunits::TAppError(lang::rstrNoRegistryWriteAccess);
    }
    readMain(*main, params);
    const bool defaultSharing = !main->value("FolderSharing");
    if (const auto smtp = registry.openOrCreate(kSmtpKey)) {
        readSmtp(*smtp, params, FScrambleKey);
    }
    if (const auto pop3 = registry.openOrCreate(kPop3Key)) {
        readPop3(*pop3, params, FScrambleKey);
    }
    if (const auto schedule = registry.openForReading(kScheduleKey)) {
        readSchedule(*schedule, params.Schedule);
    }
    // Only once everything is read: a refused read leaves no trace.
    if (defaultSharing) {
        QDir().mkdir(params.FolderSharing);
    }
}

}  // namespace exchange
