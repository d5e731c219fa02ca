/*
 * Overwrites the contents of a string or byte array before emptying it, so that a password does
 * not linger in freed memory.
 */
#include "db/Secret.h"

#include <QByteArray>
#include <QString>

#include "platform/system/SecretMemory.h"

namespace db {

void wipeSecret(QString& text) {
    // On a shared buffer data() would detach first and the wipe would hit a fresh copy, so a
    // shared one is only let go.
    if (text.isDetached() && !text.isEmpty()) {
        platform::wipeMemory(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }
    text.clear();
}

void wipeSecret(QByteArray& bytes) {
    if (bytes.isDetached() && !bytes.isEmpty()) {
        platform::wipeMemory(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
    bytes.clear();
}

}  // namespace db
