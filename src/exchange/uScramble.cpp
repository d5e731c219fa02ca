// The credential scramble.
#include "exchange/uScramble.h"

namespace exchange {

QByteArray ScrambleText(const QByteArray& text, const QByteArray& key) {
    // This return also keeps i % key.size() below from dividing by zero; with a 3-byte key, byte 4
    // meets key byte 1.
    if (key.isEmpty()) {
        return text;
    }
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        result[i] = char(text[i] ^ key[i % key.size()]);
    }
    return result;
}

}  // namespace exchange
