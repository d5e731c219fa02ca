// The key file the security page imports: its bytes become the hex text of the parameter
// "ExportPublicKey". The page reads one byte more than fits and refuses an empty file and a
// longer one; what it takes fits the parameter's 255 characters and reads back as the file.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "FuzzSupport.h"
#include "exchange/uSecurityPage.h"
#include "platform/crypto/EnDeCrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::scratchFolder() / "key.bin";
    fuzz::writeFile(path, fuzz::bytesOf(data, size));

    QFile file(QString::fromStdU16String(path.u16string()));
    fuzz::check(file.open(QIODevice::ReadOnly), "the key file does not open");
    const QByteArray bytes = file.read(exchange::kMaxExportKeyBytes + 1);
    fuzz::check(file.error() == QFileDevice::NoError, "the key file does not read");
    const bool taken = !bytes.isEmpty() && bytes.size() <= exchange::kMaxExportKeyBytes;
    fuzz::check(taken == (size > 0 && size <= std::size_t(exchange::kMaxExportKeyBytes)),
                "the size rule takes or refuses the wrong files");
    if (!taken) {
        return 0;
    }
    fuzz::check(bytes == QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                "the key file read as other bytes");

    const QString parameter = QString::fromLatin1(
        platform::BytesToHex(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    fuzz::check(parameter.size() == 2 * bytes.size() && parameter.size() <= 255,
                "the key does not fit the parameter");
    const QByteArray stored = parameter.toLatin1();
    const auto back =
        platform::HexToBytes(std::string_view(stored.constData(), std::size_t(stored.size())));
    fuzz::check(back && *back == std::string(fuzz::bytesOf(data, size)),
                "the parameter reads back as another key");
    const auto lowered = parameter.toLower().toLatin1();
    fuzz::check(platform::HexToBytes(
                    std::string_view(lowered.constData(), std::size_t(lowered.size()))) == back,
                "the parameter in lower case reads back as another key");
    return 0;
}
