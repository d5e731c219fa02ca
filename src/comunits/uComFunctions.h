// Locale-chosen texts of the shared window code.
#pragma once

#include <QString>

namespace comunits {

// 25 when the user's locale is Russian, Ukrainian or Belarusian, else 9.
int LocaleLangId();

// The English text when the locale is not Russian-speaking and the English text is not
// empty; the Russian text otherwise.
QString LocalizedText(const QString& russian, const QString& english);

// True when the text holds a character outside ASCII (a label in Russian, say).
bool HasNonAsciiChar(const QString& text);

}  // namespace comunits
