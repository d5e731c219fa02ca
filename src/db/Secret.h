// Texts that held a password are overwritten before they go, so the clear password does not
// stay behind in freed memory.
#pragma once

class QByteArray;
class QString;

namespace db {

// Overwrites the characters, then empties the text. A text that shares its characters with a
// copy is only emptied (the last holder wipes them): keep one copy of a secret and move it.
void wipeSecret(QString& text);
void wipeSecret(QByteArray& bytes);

}  // namespace db
