// The command line: any arguments (split at zero bytes) give a consistent result: our options
// are taken out, the first remaining argument decides the switches, and an option without
// its value is an error.
#include <QString>
#include <QStringList>
#include <optional>

#include "FuzzSupport.h"
#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList arguments =
        QString::fromUtf8(fuzz::bytesOf(data, size)).split(QChar(u'\0'), Qt::KeepEmptyParts);
    const app::CommandLine line = app::ParseCommandLine(arguments);

    QStringList rest;
    std::optional<QString> configDir;
    std::optional<QString> languageTemplate;
    bool missingValue = false;
    for (qsizetype i = 0; i < arguments.size() && !missingValue; ++i) {
        const bool isConfigDir = arguments[i] == QLatin1String("--config-dir");
        if (!isConfigDir && arguments[i] != QLatin1String("--write-language-template")) {
            rest << arguments[i];
            continue;
        }
        missingValue = i + 1 >= arguments.size();
        if (!missingValue) {
            (isConfigDir ? configDir : languageTemplate) = arguments[++i];
        }
    }
    fuzz::check(line.error.isEmpty() != missingValue, "an option without a value was not told");
    fuzz::check(line.configDir == configDir && line.languageTemplate == languageTemplate,
                "an option got another value");
    fuzz::check(line.firstArgument == rest.value(0), "the first remaining argument is another one");
    const auto has = [&](const char* word) {
        return line.firstArgument.contains(QLatin1String(word), Qt::CaseInsensitive);
    };
    fuzz::check(line.schemeRun == has("/scheme"), "the scheme switch does not follow the argument");
    if (!line.schemeRun) {
        fuzz::check(line.registerMode == has("/register") && line.sourceSwitch == has("/source"),
                    "a switch does not follow the argument");
    }
    return 0;
}
