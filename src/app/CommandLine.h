// The command line of the console.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

struct CommandLine {
    // Options of our own, taken out before the switches are looked at.
    std::optional<QString> configDir;         // --config-dir DIR
    std::optional<QString> languageTemplate;  // --write-language-template FILE
    std::optional<QString> checkConnection;   // --check-connection FILE
    std::optional<QString> notice;            // --notice TEXT, shown before anything else
    QString error;                            // an option without its value

    // The first remaining argument (empty when there is none) and what it asks for. Each
    // switch counts when the argument contains it, in any letter case.
    QString firstArgument;
    bool schemeRun = false;     // "/scheme"; the other two are not looked at then
    bool registerMode = false;  // "/register"
    bool sourceSwitch = false;  // "/source"
};

// Arguments without the program name.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace app
