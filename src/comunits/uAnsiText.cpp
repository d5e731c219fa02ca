/*
 * Converts between Windows-1251 bytes and QString with UTF-8 as the step in between, the form the
 * platform converters exchange.
 */
#include "comunits/uAnsiText.h"

#include "platform/encoding/Cp1251.h"

namespace comunits {

QString FromAnsi(const QByteArray& bytes) {
    return QString::fromStdString(platform::cp1251ToUtf8(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
}

std::optional<QByteArray> ToAnsi(const QString& text) {
    // Kept in a variable because the view passed below points into its bytes.
    const QByteArray utf8 = text.toUtf8();
    const auto bytes = platform::utf8ToCp1251(
        std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    if (!bytes) {
        return std::nullopt;
    }
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

}  // namespace comunits
