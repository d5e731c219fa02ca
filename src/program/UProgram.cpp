/*
 * Takes the process from its command line to an exit code. RunProgram parses the arguments, fixes
 * the program folders and the time zone, then picks a run: writing a language template, checking a
 * connection file, or the console with its windows. The first two make do with a QCoreApplication;
 * the third builds a QApplication and the data module and goes on in RunConsole. The folders must
 * be set before a settings file is opened, because its path is built from them.
 */
#include "program/UProgram.h"

#include <QApplication>
#include <cstdio>
#include <filesystem>

#include "app/CommandLine.h"
#include "app/UDataModule.h"
#include "app/USchemeRun.h"
#include "clients/UMain.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/uProcessObjects.h"
#include "comunits/uShemaForm.h"
#include "db/Session.h"
#include "exchange/uConnectionCheck.h"
#include "exchange/uDeploymentSettings.h"
#include "lang/LanguageTemplate.h"
#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "platform/ini/IniFile.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/SecretMemory.h"
#include "platform/system/TimeZone.h"

namespace app {
namespace {

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList args;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        args.append(QString::fromLocal8Bit(argv[i]));
    }
    return args;
}

int writeLanguageTemplate(int argc, char* argv[], const QString& fileName) {
    QCoreApplication application(argc, argv);
    comunits::ProcessObjects processObjects;
    // The texts in force: those of the stored language, under that language's title; the
    // built-in texts when it has no file.
    const QString builtInName = lang::rstrmiLang_RU;
    const int stored =
        SelectStoredLanguage(platform::IniFile(platform::inProgramFolder(kSettingsFileName)));
    QString langName = builtInName;
    int langId = lang::kBuiltInLanguageId;
    if (!lang::Translator().NoFile()) {
        for (const lang::TLanguageInfo& info : lang::Translator().Languages()) {
            // The stored id is adopted only when the translator lists it; otherwise title and id
            // both stay those of the built-in language, so the two never come from different
            // languages.
            if (info.LangId == stored) {
                langName = info.LangName;
                langId = stored;
            }
        }
    }
    if (!lang::WriteLanguageTemplate(fileName, langName, langId)) {
        std::fprintf(stderr, "Cannot write the language file %s\n", qPrintable(fileName));
        return 1;
    }
    return 0;
}

// The connection check of a services' file, for scripts: no window and no display.
int checkConnectionFile(int argc, char* argv[], const QString& fileName) {
    QCoreApplication application(argc, argv);
    comunits::ProcessObjects processObjects;
    const platform::IniFile settings(platform::inProgramFolder(kSettingsFileName));
    SelectStoredLanguage(settings);
    const exchange::TConnectionCheck check =
        exchange::CheckConnectionFile(std::filesystem::path(fileName.toStdU16String()),
                                      exchange::TDeploymentSettings(), SettingsDialect(settings));
    const bool connected = check.Result == exchange::TConnectionCheckResult::ccConnected;
    std::fprintf(connected ? stdout : stderr, "%s\n", check.Message.toLocal8Bit().constData());
    // The enum's number is the exit code, so renumbering its values changes what calling scripts
    // see.
    return static_cast<int>(check.Result);
}

}  // namespace

int RunProgram(int argc, char* argv[]) {
    // Passwords pass through the process: no core dump and no tracing by the user's other
    // programs (KVR_OC_ALLOW_DUMPS=1 keeps both for developers).
    platform::protectProcessMemory();
    // Parsed before a Qt application object exists, so a bad command line ends with code 2 without
    // needing a display.
    const CommandLine line = ParseCommandLine(argumentsOf(argc, argv));
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(line.error));
        return 2;
    }
    std::optional<std::filesystem::path> configDir;
    if (line.configDir) {
        configDir = std::filesystem::path(line.configDir->toStdU16String());
    }
    // Without this call the first use of programFolder() would resolve the folders with no
    // command-line folder.
    platform::setProgramFolders(platform::resolveProgramFolders(configDir));
    platform::PinLocalTimeZone();

    if (line.languageTemplate) {
        return writeLanguageTemplate(argc, argv, *line.languageTemplate);
    }
    if (line.checkConnection) {
        return checkConnectionFile(argc, argv, *line.checkConnection);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    // Locals are destroyed in reverse order: the data module goes first, then the process objects,
    // and the application object last.
    comunits::ProcessObjects processObjects;
    TdmMain dataModule;
    return RunConsole(line, dataModule);
}

int RunConsole(const CommandLine& line, TdmMain& dataModule) {
    // What the caller wants the operator told first (the demo: that its services are simulated).
    if (line.notice && !line.notice->isEmpty()) {
        comunits::ComMessage(nullptr, *line.notice, comunits::ckInformation);
    }
    if (line.schemeRun) {
        RunSchemeDialog(dataModule);
        return 0;
    }
    // Both flags are set before the main window is built, since its constructor already receives
    // the data module.
    dataModule.SetRegisterMode(line.registerMode);
    dataModule.SetSourceSwitch(line.sourceSwitch);

    clients::TfrmMain mainWindow(dataModule);
    // A termination request alone does not end the run here: with the main session connected, the
    // window is still shown.
    if (mainWindow.TerminateRequested() && !dataModule.sesMain().connected()) {
        // No login: nothing to show.
        return 1;
    }
    mainWindow.show();
    const int rc = QApplication::exec();
    // A termination request overrides the event loop's own code, so the caller gets 1 even when
    // exec() returned 0.
    return mainWindow.TerminateRequested() ? 1 : rc;
}

}  // namespace app
