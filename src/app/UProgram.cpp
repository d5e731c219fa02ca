#include "app/UProgram.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstdio>
#include <filesystem>

#include "app/CommandLine.h"
#include "app/UDataModule.h"
#include "app/USchemeRun.h"
#include "db/Session.h"
#include "comunits/uShemaForm.h"
#include "comunits/uProcessObjects.h"
#include "lang/LanguageTemplate.h"
#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "system/ProgramFolder.h"

namespace app {
namespace {

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args.append(QString::fromLocal8Bit(argv[i]));
    }
    return args;
}

int writeLanguageTemplate(int argc, char* argv[], const QString& fileName) {
    QCoreApplication application(argc, argv);
    comunits::ProcessObjects processObjects;
    if (!lang::WriteLanguageTemplate(fileName, lang::rstrmiLang_RU, lang::kBuiltInLanguageId)) {
        std::fprintf(stderr, "Cannot write the language file %s\n", qPrintable(fileName));
        return 1;
    }
    return 0;
}

}  // namespace

int RunProgram(int argc, char* argv[]) {
    const CommandLine line = ParseCommandLine(argumentsOf(argc, argv));
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(line.error));
        return 2;
    }
    std::optional<std::filesystem::path> configDir;
    if (line.configDir) {
        configDir = std::filesystem::path(line.configDir->toStdU16String());
    }
    platform::setProgramFolder(platform::resolveProgramFolder(configDir));

    if (line.languageTemplate) {
        return writeLanguageTemplate(argc, argv, *line.languageTemplate);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    comunits::ProcessObjects processObjects;
    TdmMain dataModule;

    if (line.schemeRun) {
        RunSchemeDialog(dataModule);
        return 0;
    }
    dataModule.FRegisterMode = line.registerMode;
    dataModule.FSourceSwitch = line.sourceSwitch;

    if (!dataModule.ConnectToActiveScheme()) {
        return 1;
    }
    // Until the client list window exists, the run shows whom it logged in as.
    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(lang::rstrMainCaption);
    auto* label = new QLabel(QStringLiteral("%1%2\n%3%4\n%5: %6")
                                 .arg(lang::rstrServerName, dataModule.sesMain().server(),
                                      lang::rstrUserName, dataModule.sesMain().userName(),
                                      lang::vrstrActiveSheme, dataModule.FScheme),
                             &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 500);
    window.show();
    return QApplication::exec();
}

}  // namespace app
