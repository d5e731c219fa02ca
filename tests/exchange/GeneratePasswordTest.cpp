// Passwords of the exchange login: their length, the alphabets the options allow, and every
// character of every allowed alphabet turning up over many passwords.
#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include "exchange/uGeneratePassword.h"

namespace {

using namespace exchange;

// Stops at the terminating zero. The set drops repeats, so its size is the number of distinct
// characters in the alphabet, not the length of the string.
QSet<QChar> charsOf(const char* alphabet) {
    QSet<QChar> chars;
    for (const char* c = alphabet; *c; ++c) {
        chars.insert(QLatin1Char(*c));
    }
    return chars;
}

TEST(GeneratePassword, UsesTheAllowedAlphabetsOnlyAndReachesEveryCharacter) {
    const struct {
        bool upper, digits, symbols;
    } cases[] = {{true, true, true}, {false, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.upper << c.digits << c.symbols);
        QSet<QChar> allowed = charsOf(kPasswordLower);
        if (c.upper) {
            allowed.unite(charsOf(kPasswordUpper));
        }
        if (c.digits) {
            allowed.unite(charsOf(kPasswordDigits));
        }
        if (c.symbols) {
            allowed.unite(charsOf(kPasswordSymbols));
        }
        QSet<QChar> seen;
        // Each case draws 3000 × 10 = 30,000 characters, so with an even choice a character of the
        // alphabet is very unlikely to be missed by chance.
        for (int run = 0; run < 3000; ++run) {
            const QString password = GeneratePassword(10, c.upper, c.digits, c.symbols);
            ASSERT_EQ(password.size(), 10);
            for (const QChar ch : password) {
                ASSERT_TRUE(allowed.contains(ch)) << QString(ch).toStdString();
                // Collected over the whole case, not per password: ten characters alone could not
                // cover the alphabet.
                seen.insert(ch);
            }
        }
        EXPECT_EQ(seen, allowed);
    }
    // A repeated symbol would shrink the set, so this holds only for 28 different ones.
    EXPECT_EQ(charsOf(kPasswordSymbols).size(), 28);
    // Length zero yields an empty string even with every alphabet allowed.
    EXPECT_TRUE(GeneratePassword(0, true, true, true).isEmpty());
}

}  // namespace
