// The SCRAM-SHA-256 password verifier, on OpenSSL.
#include "db/ScramVerifier.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QList>

#include "db/Error.h"
#include "db/Secret.h"

namespace db {

namespace {

// Both ends belong to the range, so a single character is written with first equal to last.
struct Range {
    char32_t first;
    char32_t last;
};

bool inRanges(char32_t c, std::initializer_list<Range> ranges) {
    for (const Range& r : ranges) {
        if (c >= r.first && c <= r.last) {
            return true;
        }
    }
    return false;
}

// RFC 3454 table C.1.2: non-ASCII spaces, mapped to a blank.
bool isNonAsciiSpace(char32_t c) {
    // U+200B falls in the third range and also in isMappedToNothing(). prepare() asks this
    // function first, so the character becomes a blank and is not dropped.
    return inRanges(c, {{0x00A0, 0x00A0},
                        {0x1680, 0x1680},
                        {0x2000, 0x200B},
                        {0x202F, 0x202F},
                        {0x205F, 0x205F},
                        {0x3000, 0x3000}});
}

// Table B.1: characters mapped to nothing.
bool isMappedToNothing(char32_t c) {
    return inRanges(c, {{0x00AD, 0x00AD},
                        {0x034F, 0x034F},
                        {0x1806, 0x1806},
                        {0x180B, 0x180D},
                        {0x200B, 0x200D},
                        {0x2060, 0x2060},
                        {0xFE00, 0xFE0F},
                        {0xFEFF, 0xFEFF}});
}

// Tables C.1.2 to C.9: what may not remain after mapping and normalisation.
bool isProhibited(char32_t c) {
    if (isNonAsciiSpace(c) || c < 0x20 || c == 0x7F) {
        return true;
    }
    // The mask ignores the plane bits and the lowest bit, so U+1FFFE and U+1FFFF both match, as
    // does the same pair in other planes.
    if ((c & 0xFFFE) == 0xFFFE) {  // non-characters at the end of every plane
        return true;
    }
    return inRanges(
        c, {
               {0x0080, 0x009F},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x180E, 0x180E},
               {0x200C, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2063},   {0x206A, 0x206F},
               {0x2FF0, 0x2FFB},   {0xD800, 0xDFFF},   {0xE000, 0xF8FF},   {0xFDD0, 0xFDEF},
               {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFD},   {0x0340, 0x0341},   {0x1D173, 0x1D17A},
               {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD},
           });
}

QByteArray hmac(const QByteArray& key, const QByteArray& data) {
    // The buffer fits the largest digest OpenSSL has; length then says how much was written, 32
    // bytes for SHA-256.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()),
         out, &length);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(length));
}

QByteArray sha256(const QByteArray& data) {
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.constData()),
           static_cast<size_t>(data.size()), out);
    return QByteArray(reinterpret_cast<const char*>(out), SHA256_DIGEST_LENGTH);
}

}  // namespace

// Maps characters, normalises, then checks the result. Each refusal returns the untouched UTF-8
// bytes, not the half-prepared text, so a password that breaks the rules still yields a verifier.
QByteArray ScramVerifier::prepare(const QString& password) {
    const QByteArray raw = password.toUtf8();
    bool ascii = true;
    for (const char byte : raw) {
        // In UTF-8 every byte of a non-ASCII character is 0x80 or above, so one such byte is
        // enough to need the full preparation.
        ascii = ascii && static_cast<unsigned char>(byte) < 0x80;
    }
    if (ascii) {
        return raw;  // the server leaves ASCII passwords as they are
    }
    QString mapped;
    for (const char32_t c : password.toUcs4()) {
        if (isNonAsciiSpace(c)) {
            mapped.append(u' ');
        } else if (!isMappedToNothing(c)) {
            mapped.append(QString::fromUcs4(&c, 1));
        }
    }
    // Normalising comes after the mapping, and the checks below run on its result, since it can
    // bring in characters the input did not have. UCS-4 gives one element per character, including
    // those that take two UTF-16 units.
    const QList<uint> prepared = mapped.normalized(QString::NormalizationForm_KC).toUcs4();
    // A password made only of dropped characters, such as a lone U+00AD, ends up empty. Returning
    // here also keeps first() and last() below off an empty list.
    if (prepared.isEmpty()) {
        return raw;
    }
    bool randAl = false;
    bool leftToRight = false;
    for (const uint c : prepared) {
        // Whether a character counts as unassigned depends on the Unicode tables of the Qt in use.
        if (isProhibited(c) || QChar::category(c) == QChar::Other_NotAssigned) {
            return raw;
        }
        const QChar::Direction direction = QChar::direction(c);
        randAl = randAl || direction == QChar::DirR || direction == QChar::DirAL;
        leftToRight = leftToRight || direction == QChar::DirL;
    }
    if (randAl) {
        // Right-to-left text must not mix with left-to-right letters and must start and end
        // with a right-to-left character.
        auto isRandAl = [](uint c) {
            return QChar::direction(c) == QChar::DirR || QChar::direction(c) == QChar::DirAL;
        };
        // A Hebrew letter followed by the digit 1 is refused: the digit is not a left-to-right
        // letter, but the text no longer ends with a right-to-left character.
        if (leftToRight || !isRandAl(prepared.first()) || !isRandAl(prepared.last())) {
            return raw;
        }
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(prepared.constData()),
                             prepared.size())
        .toUtf8();
}

QString ScramVerifier::compute(const QString& password) {
    QByteArray salt(kSaltLength, '\0');
    // RAND_bytes returns 1 only on success. Going on after a failure could leave the salt
    // predictable, so no verifier is made.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltLength) != 1) {
        throw Error(ora::kNone, QStringLiteral("No random bytes for the password salt"));
    }
    return compute(password, salt, kIterations);
}

// The password is stretched into one salted key, from which both stored parts derive. The same
// password, salt and iteration count give the same text.
QString ScramVerifier::compute(const QString& password, const QByteArray& salt, int iterations) {
    QByteArray prepared = prepare(password);
    QByteArray salted(SHA256_DIGEST_LENGTH, '\0');
    if (PKCS5_PBKDF2_HMAC(prepared.constData(), static_cast<int>(prepared.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          SHA256_DIGEST_LENGTH,
                          reinterpret_cast<unsigned char*>(salted.data())) != 1) {
        throw Error(ora::kNone, QStringLiteral("The password verifier could not be computed"));
    }
    // The client key goes into the text only as its hash, while the server key is the HMAC itself.
    const QByteArray storedKey = sha256(hmac(salted, QByteArrayLiteral("Client Key")));
    const QByteArray serverKey = hmac(salted, QByteArrayLiteral("Server Key"));
    // Both keys are derived from salted, so the wiping has to wait until they exist.
    wipeSecret(prepared);
    wipeSecret(salted);
    // Iterations, salt and keys appear in the order the format fixes. In Base64 a 16-byte salt
    // takes 24 characters and each 32-byte key takes 44.
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

}  // namespace db
