/*
 * Reduces the user's locale to Russian or English and picks between paired texts by it.
 */
#include "comunits/uComFunctions.h"

#include "platform/system/PlatformRegistry.h"

namespace comunits {

int LocaleLangId() {
    switch (platform::systemInfo().localeLanguageId()) {
        case platform::kLangRussian:
        case platform::kLangUkrainian:
        case platform::kLangBelarusian:
            return platform::kLangRussian;
        default:
            return platform::kLangEnglish;
    }
}

QString LocalizedText(const QString& russian, const QString& english) {
    // A missing translation falls back to Russian instead of showing nothing.
    return LocaleLangId() != platform::kLangRussian && !english.isEmpty() ? english : russian;
}

bool HasNonAsciiChar(const QString& text) {
    for (const QChar c : text) {
        // Not a test for Cyrillic: an accented Latin letter counts as well.
        if (c.unicode() >= 128) {
            return true;
        }
    }
    return false;
}

}  // namespace comunits
