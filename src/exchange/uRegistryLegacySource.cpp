// The legacy registry read of the exchange settings.
#include "exchange/uRegistryLegacySource.h"

#include <QDir>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "exchange/uExchConfigParams.h"
#include "exchange/uScramble.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "platform/encoding/Cp1251.h"
#include "platform/registry/LegacyRegistry.h"
#include "platform/system/PlatformRegistry.h"

namespace exchange {
namespace {

// LegacyKeyExists looks at this key alone, so an installation counts as present even when it has
// none of the three subkeys.
constexpr const char* kMainKey = "SOFTWARE\\KVR\\DBServer";
constexpr const char* kSmtpKey = "SOFTWARE\\KVR\\DBServer\\SMTP\\OC";
constexpr const char* kPop3Key = "SOFTWARE\\KVR\\DBServer\\POP3\\OC";
constexpr const char* kScheduleKey = "SOFTWARE\\KVR\\DBServer\\OC_Schedule";

using platform::RegistryError;
using platform::RegistryKey;

// The default stands in only for a missing value. One that is present but empty stays empty, since
// value_or replaces nothing but an absent result.
QString text(const RegistryKey& key, const char* name, const char* defaultValue = "") {
    return QString::fromStdString(platform::readRegistryString(key, name).value_or(defaultValue));
}

// The registry keeps 32-bit numbers that the older program read as signed.
std::int32_t number(const RegistryKey& key, const char* name, std::int32_t defaultValue = 0) {
    const std::optional<std::uint32_t> value = platform::readRegistryNumber(key, name);
    // The cast turns the upper half of the unsigned range negative: a stored 4294967295 comes back
    // as -1.
    return value ? std::int32_t(*value) : defaultValue;
}

// A byte setting stored as a number; the stored values low..high give 0..255.
std::uint8_t byteOf(const char* name, std::int64_t value, std::int64_t stored, std::int64_t low = 0,
                    std::int64_t high = 255) {
    // value is what goes into the byte and stored is what the registry holds. They differ when the
    // caller converts first, so the error quotes stored and low..high, the numbers the operator
    // would find in the registry.
    if (value < 0 || value > std::numeric_limits<std::uint8_t>::max()) {
        const std::string range = std::to_string(low) + ".." + std::to_string(high);
        throw RegistryError(RegistryError::Kind::OutOfRange,
                            "The registry value \"" + std::string(name) + "\" holds " +
                                std::to_string(stored) + ", out of the range " + range + ".")
            .withValue(name)
            .withDetail(std::to_string(stored))
            .withRange(range);
    }
    return std::uint8_t(value);
}

// Stored scrambled, as one byte per character or as a string.
QString credential(const RegistryKey& key, const char* name, const QByteArray& scrambleKey) {
    // A missing credential is simply empty and skips the conversion and its error below.
    if (!key.value(name)) {
        return {};
    }
    // The scramble works on Windows-1251 bytes, one per character, so the UTF-8 text goes back to
    // that code page first. XOR over UTF-8 would take two bytes for a Cyrillic letter and shift
    // the key against everything after it.
    const std::optional<std::string> bytes =
        platform::utf8ToCp1251(platform::readRegistryText(key, name));
    if (!bytes) {
        throw RegistryError(RegistryError::Kind::NotCp1251,
                            "The registry value \"" + std::string(name) +
                                "\" holds a character outside Windows-1251, so it is no stored "
                                "credential.")
            .withValue(name);
    }
    // XOR is its own inverse, so the call that scrambles a credential also recovers it, given the
    // same key.
    return comunits::FromAnsi(ScrambleText(QByteArray::fromStdString(*bytes), scrambleKey));
}

// Each field named here is overwritten, with its default if the value is missing. Fields of the
// record that are not named keep what the caller passed in.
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
    // Only a stored 1 switches this on; a 2 reads as off, unlike IsAutoStart, where any nonzero
    // number counts.
    p.OCExtendedLogs = number(key, "OCExtendedLogs") == 1;
    p.TimeOutInterval = number(key, "TimeOutInterval", 90);
    p.TimeOutCount = number(key, "TimeOutCount", 3);
    p.HTTPOCServerPort = number(key, "HTTPOCServerPort", 8085);
}

// Only the login and the password are stored scrambled; the other values are read as they stand.
// Port 25 is the standard SMTP port.
void readSmtp(const RegistryKey& key, TExchConfigParams& p, const QByteArray& scrambleKey) {
    p.SMTPUseAuthentication = number(key, "SMTPUseAuthentication");
    p.SMTPPort = number(key, "SMTPPort", 25);
    p.SMTPServer = text(key, "SMTPServer");
    p.SMTPLogin = credential(key, "SMTPLogin", scrambleKey);
    p.SMTPPass = credential(key, "SMTPPass", scrambleKey);
    p.SMTPSender = text(key, "SMTPSender");
    p.SMTPGet = text(key, "SMTPGet");
}

// The same split between plain and scrambled values as in readSmtp, with the standard POP3 port
// 110 as default.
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
        // Read as signed and then widened to 64 bits, so that stored - 1 cannot overflow even for
        // the smallest 32-bit number.
        const std::int64_t stored = std::int32_t(*type);
        // The distance from 1 swaps the modes: a stored 0 becomes 1 and a stored 1 becomes 0. The
        // outermost numbers that still fit a byte are -254 and 256, both giving 255, hence the
        // range in the error. A missing value skips this, so ScheduleType keeps what the record
        // held.
        s.ScheduleType = byteOf("ScheduleType", std::llabs(stored - 1), stored, -254, 256);
    }
    s.TimeList = text(key, "TimeList");
    s.Interval = number(key, "RepeatEveryTime");
    const std::int32_t hms = number(key, "RepeatEveryTimeHMS");
    // The unit is taken over unchanged, so value and stored are the same number and the default
    // range 0..255 applies. A missing unit gives 0, which means seconds.
    s.RepeatEveryTimeHMS = byteOf("RepeatEveryTimeHMS", hms, hms);
}

// Reads one key; an error of its values names the key.
template <class Read>
void readKey(const char* path, Read&& read) {
    try {
        read();
    } catch (RegistryError& error) {
        // A key set nearer to the failure is kept; only an error without one gets this path.
        if (error.key().empty()) {
            error.withKey(path);
        }
        // The bare throw passes on the caught object itself, so the key added through the
        // non-const reference reaches describe.
        throw;
    }
}

// The error in the operator's language, with the file (or hive) and the entry it concerns.
QString describe(const RegistryError& error, const std::string& source) {
    using Kind = RegistryError::Kind;
    const auto utf8 = [](const std::string& s) { return QString::fromStdString(s); };
    // An error that names no file of its own is reported against the registry's source.
    const QString file = utf8(error.file().empty() ? source : error.file());
    // With a key the entry is the full path, as in SOFTWARE\KVR\DBServer\OC_Schedule\ScheduleType;
    // without one it is the value's name alone.
    const QString entry =
        utf8(error.key().empty() ? error.value() : error.key() + "\\" + error.value());
    switch (error.kind()) {
        case Kind::FileMissing:
            return lang::Format(lang::rstrLegacyFileMissing, {file});
        case Kind::FileUnreadable:
            return lang::Format(lang::rstrLegacyFileUnreadable, {file});
        case Kind::FileMalformed:
            return lang::Format(lang::rstrLegacyFileMalformed,
                                {file, QString::number(error.line())});
        case Kind::WrongType: {
            using Expected = RegistryError::Expected;
            const QString wanted = error.expected() == Expected::Number ? lang::rstrLegacyTypeNumber
                                   : error.expected() == Expected::String
                                       ? lang::rstrLegacyTypeString
                                       : lang::rstrLegacyTypeText;
            return lang::Format(lang::rstrLegacyWrongType, {entry, file, wanted});
        }
        case Kind::TooLong:
            return lang::Format(lang::rstrLegacyTooLong,
                                {entry, file, QString::number(error.size())});
        case Kind::OutOfRange:
            return lang::Format(lang::rstrLegacyOutOfRange,
                                {entry, file, utf8(error.detail()), utf8(error.range())});
        case Kind::NotCp1251:
            return lang::Format(lang::rstrLegacyNotCp1251, {entry, file});
        case Kind::ValueUnreadable:
            return lang::Format(lang::rstrLegacyValueUnreadable,
                                {entry, file, utf8(error.detail())});
        case Kind::Other:
            break;
    }
    // Kind::Other has no text in the string table, so the exception's own message is shown.
    return utf8(error.what());
}

// Being noreturn, it lets the catch block in LegacyKeyExists end without a return value.
[[noreturn]] void notMoved(const RegistryError& error, const std::string& source) {
    throw comunits::TAppError(
        lang::Format(lang::rstrExchLegacyUnreadable, {describe(error, source)}));
}

}  // namespace

// The registry is held as a plain pointer and is not owned: one passed in must outlive this
// object.
TRegistryLegacySource::TRegistryLegacySource(QByteArray scrambleKey,
                                             platform::LegacyRegistry* registry)
    : FScrambleKey(std::move(scrambleKey)), FRegistry(registry) {}

platform::LegacyRegistry& TRegistryLegacySource::Registry() const {
    return FRegistry ? *FRegistry : platform::legacyRegistry();
}

// A null key means there is nothing to move. A registry that cannot be read is not taken for an
// absent key but ends in a TAppError.
bool TRegistryLegacySource::LegacyKeyExists() {
    try {
        return Registry().openForReading(kMainKey) != nullptr;
    } catch (const RegistryError& error) {
        notMoved(error, Registry().source());
    }
}

void TRegistryLegacySource::ReadLegacySettings(TExchConfigParams& params) {
    // Filled aside, so that a failed read leaves the caller's record as it was.
    TExchConfigParams read = params;
    try {
        ReadAll(read);
    } catch (const RegistryError& error) {
        notMoved(error, Registry().source());
    }
    // Any exception out of ReadAll leaves before this line, so params changes completely or not at
    // all.
    params = read;
}

// The main key has to open, while the subkeys are optional: one that does not open leaves its
// fields as they came in.
void TRegistryLegacySource::ReadAll(TExchConfigParams& params) const {
    platform::LegacyRegistry& registry = Registry();
    const auto main = registry.openOrCreate(kMainKey);
    if (!main) {
        throw comunits::TAppError(lang::rstrNoRegistryWriteAccess);
    }
    bool defaultSharing = false;
    readKey(kMainKey, [&] {
        readMain(*main, params);
        // Asked of the key itself, because after readMain a defaulted "Sharing" looks the same as
        // a stored one.
        defaultSharing = !main->value("FolderSharing");
    });
    if (const auto smtp = registry.openOrCreate(kSmtpKey)) {
        readKey(kSmtpKey, [&] { readSmtp(*smtp, params, FScrambleKey); });
    }
    if (const auto pop3 = registry.openOrCreate(kPop3Key)) {
        readKey(kPop3Key, [&] { readPop3(*pop3, params, FScrambleKey); });
    }
    if (const auto schedule = registry.openForReading(kScheduleKey)) {
        readKey(kScheduleKey, [&] { readSchedule(*schedule, params.Schedule); });
    }
    // Only once everything is read: a refused read leaves no trace.
    if (defaultSharing) {
        // The default is a relative name, so the folder is made in the working directory. mkdir
        // returns false for a folder that exists already, and nothing here depends on the result.
        QDir().mkdir(params.FolderSharing);
    }
}

}  // namespace exchange
