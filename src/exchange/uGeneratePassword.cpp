/*
 * Builds a password one character at a time from a list of allowed alphabets that always holds the
 * lower-case one, so there is always something to draw from.
 */
#include "exchange/uGeneratePassword.h"

#include <QRandomGenerator>
#include <cstring>
#include <vector>

namespace exchange {

QString GeneratePassword(int length, bool upper, bool digits, bool symbols) {
    std::vector<const char*> classes = {kPasswordLower};
    for (const auto& [allowed, alphabet] :
         {std::pair{upper, kPasswordUpper}, std::pair{digits, kPasswordDigits},
          std::pair{symbols, kPasswordSymbols}}) {
        if (allowed) {
            classes.push_back(alphabet);
        }
    }
    // The password guards a database login: no clock-seeded generator.
    QRandomGenerator* random = QRandomGenerator::system();
    QString password;
    password.reserve(length);
    while (password.size() < length) {
        // bounded() excludes its argument, so both indexes stay in range; with only digits added,
        // each letter has chance 1/52, each digit 1/20.
        const char* alphabet = classes[random->bounded(quint32(classes.size()))];
        password += QLatin1Char(alphabet[random->bounded(quint32(std::strlen(alphabet)))]);
    }
    return password;
}

}  // namespace exchange
