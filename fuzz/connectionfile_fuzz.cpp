// The connection files "Connection.ini" of the exchange services, read by the connection check
// with the pass phrase of a valid "KvrExchange.ini": any file is read into a login whose
// entries the file holds, or refused with a TAppError naming it. Entries the console writes
// into the file, over whatever it held, read back as the values written.
#include <QString>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "comunits/uAnsiText.h"
#include "comunits/uAppError.h"
#include "exchange/uConnectionCheck.h"
#include "exchange/uConnectionFileEntries.h"
#include "exchange/uConnectionFileWriter.h"
#include "exchange/uDeploymentSettings.h"
#include "platform/crypto/EnDeCrypt.h"
#include "platform/ini/IniFile.h"
#include "platform/system/AtomicFile.h"

namespace {

namespace entry = exchange::connection_file;
using exchange::TConnectionFileLogin;

const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        const auto path = fuzz::scratchFolder() / "service";
        std::filesystem::create_directories(path);
        fuzz::writeFile(path / exchange::kDeploymentFileName,
                        "[SECURITY]\r\nConnectionPassphrase=Fuzz-Pass1\r\nRc2Semantics=Base\r\n");
        return path;
    }();
    return made;
}

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

std::optional<TConnectionFileLogin> readOrRefused(const std::filesystem::path& file,
                                                  const exchange::TDeploymentSettings& deployment,
                                                  db::Dialect::Kind dialect) {
    try {
        return exchange::ReadConnectionFile(file, deployment, dialect);
    } catch (const comunits::TAppError& error) {
        fuzz::check(QString::fromStdString(error.what()).contains(pathText(file)),
                    "a refusal does not name the file");
    } catch (const std::exception& error) {
        fuzz::fail(std::string("the file failed with another error: ") + error.what());
    }
    return std::nullopt;
}

// The cipher text of a login entry as the console makes it.
QString encrypted(const QString& text, const exchange::TDeploymentSettings& deployment) {
    const auto bytes = comunits::ToAnsi(text);
    fuzz::check(bytes.has_value(), "a value of the fuzz target has no Windows-1251 form");
    const auto cipher =
        platform::EncryptText(bytes->toStdString(), deployment.ConnectionPassphrase().toStdString(),
                              false, true, deployment.CryptoSettings());
    fuzz::check(cipher.error.empty(), "a login entry did not encrypt");
    return QString::fromStdString(cipher.cipherText);
}

// Characters of a value derived from the input, from the given alphabet.
QString pick(std::string_view input, std::size_t from, std::size_t count, const QString& alphabet) {
    QString text;
    for (std::size_t i = 0; i < count; ++i) {
        const auto c =
            input.empty() ? 0u : static_cast<unsigned char>(input[(from + i) % input.size()]);
        text += alphabet[qsizetype(c % std::size_t(alphabet.size()))];
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    const auto file = folder() / entry::kFileName;
    fuzz::writeFile(file, input);
    const exchange::TDeploymentSettings deployment(folder() / exchange::kDeploymentFileName);

    for (const auto dialect : {db::Dialect::Kind::PostgreSql, db::Dialect::Kind::Oracle}) {
        const auto login = readOrRefused(file, deployment, dialect);
        if (!login) {
            continue;
        }
        const platform::IniFile ini(file);
        const auto value = [&ini](const char* key) {
            return QString::fromStdString(ini.readValue(entry::kConnectionSection, key).value());
        };
        fuzz::check(login->OraHome >= 0 && login->OraHome <= 6 &&
                        value(entry::kOraHome) == QString::number(login->OraHome),
                    "the client home is no entry of 0 to 6");
        fuzz::check(login->Server == value(entry::kServer) && !login->Server.isEmpty(),
                    "the server is no entry of the file");
        fuzz::check(login->Scheme == value(entry::kScheme) &&
                        db::Dialect::get(dialect).isPlainIdentifier(login->Scheme),
                    "the scheme is no plain name of the file");
        fuzz::check(db::Dialect::get(dialect).isPlainIdentifier(login->UserName),
                    "the login is no plain name");
        fuzz::check(encrypted(login->UserName, deployment) == value(entry::kUserName).toUpper(),
                    "the login is not what its entry decrypts to");
        // Windows-1251 maps every byte to a character, so the decrypted bytes are known.
        fuzz::check(encrypted(login->Password, deployment) == value(entry::kPassword).toUpper(),
                    "the password is not what its entry decrypts to");
    }

    // Entries from the input: names of letters, digits and underscores, a server of the
    // characters connect strings use, a password of any Windows-1251 characters.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QString nameChars = letters + QStringLiteral("0123456789_");
    exchange::TConnectionEntries entries;
    entries.OraHome = size % 7;
    entries.Server = pick(input, 0, 1 + size % 12, nameChars + QStringLiteral("abc.:/-"));
    entries.Scheme = pick(input, 1, 1, letters) + pick(input, 2, size % 9, nameChars);
    const QString userName = pick(input, 3, 1, letters) + pick(input, 4, size % 13, nameChars);
    const QString password =
        pick(input, 5, size % 17, nameChars + QStringLiteral(" =;[]\"#ЁёЖжЯя№€\t"));
    entries.UserName = encrypted(userName, deployment);
    entries.Password = encrypted(password, deployment);
    entries.LogInPath = QStringLiteral("/var/log/kvr in/");
    entries.ExtendedLog = size % 2 == 1;

    platform::StagedFile staged;
    const auto problem = exchange::StageConnectionFile(pathText(file), entries, staged);
    fuzz::check(!problem, "the entries could not be written over the file");
    std::error_code error;
    fuzz::check(staged.commit(error), "the written file could not be put in place");
    for (const auto dialect : {db::Dialect::Kind::PostgreSql, db::Dialect::Kind::Oracle}) {
        const auto login = readOrRefused(file, deployment, dialect);
        fuzz::check(login.has_value(), "a file the console wrote is refused");
        fuzz::check(login->OraHome == entries.OraHome && login->Server == entries.Server &&
                        login->Scheme == entries.Scheme && login->UserName == userName &&
                        login->Password == password,
                    "a file the console wrote reads back otherwise");
    }
    return 0;
}
