// Writing a language file from the current texts: translators start from it.
#pragma once

#include <QString>

namespace lang {

// Section "TITLE" with the given name and id, then "WORDS" with every entry of the string
// table in table order. Returns false when the file cannot be written.
bool WriteLanguageTemplate(const QString& fileName, const QString& langName, int langId);

}  // namespace lang
