// The scramble of the stored mail credentials: a repeating-key XOR over the Windows-1251
// bytes, so applying it twice gives the input back.
#pragma once

#include <QByteArray>

namespace exchange {

// Byte i of the result is byte i of the input XOR byte i mod the key's length of the key.
// An empty key leaves the input as it is.
QByteArray ScrambleText(const QByteArray& text, const QByteArray& key);

}  // namespace exchange
