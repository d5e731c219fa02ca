#include "app/CommandLine.h"

namespace app {

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        std::optional<QString>* target = nullptr;
        if (arg == QLatin1String("--config-dir")) {
            target = &line.configDir;
        } else if (arg == QLatin1String("--write-language-template")) {
            target = &line.languageTemplate;
        } else if (arg == QLatin1String("--check-connection")) {
            target = &line.checkConnection;
        } else if (arg == QLatin1String("--notice")) {
            target = &line.notice;
        }
        if (!target) {
            rest.append(arg);
            continue;
        }
        if (i + 1 >= arguments.size()) {
            line.error = QStringLiteral("%1 needs a value").arg(arg);
            break;
        }
        *target = arguments[++i];
    }
    line.firstArgument = rest.value(0);
    const auto has = [&](const char* sw) {
        return line.firstArgument.contains(QLatin1String(sw), Qt::CaseInsensitive);
    };
    line.schemeRun = has("/scheme");
    if (!line.schemeRun) {
        line.registerMode = has("/register");
        line.sourceSwitch = has("/source");
    }
    return line;
}

}  // namespace app
