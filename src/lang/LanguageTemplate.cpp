#include "lang/LanguageTemplate.h"

#include <string>

#include "lang/StringTable.h"
#include "platform/encoding/TextCodec.h"
#include "platform/ini/IniFile.h"
#include "platform/system/AtomicFile.h"

namespace lang {

bool WriteLanguageTemplate(const QString& fileName, const QString& langName, int langId) {
    // Composed in one piece: one write instead of one per entry.
    std::string text =
        "[TITLE]\r\nrstrLangName=" + platform::IniFile::encodeValue(langName.toStdString()) +
        "\r\nrstrLangId=" + std::to_string(langId) + "\r\n\r\n[WORDS]\r\n";
    for (const StringEntry& entry : stringTable()) {
        text += entry.id;
        text += '=';
        text += platform::IniFile::encodeValue(entry.text->toStdString());
        text += "\r\n";
    }
    const std::string bytes = platform::encodeText(text, platform::TextEncoding::Cp1251);
    return platform::writeFileAtomically(std::filesystem::path(fileName.toStdU16String()), bytes);
}

}  // namespace lang
