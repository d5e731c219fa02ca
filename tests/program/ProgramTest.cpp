// The run the command line chooses, on a running application: the scheme run shows its
// dialog alone; a normal run hands its switches to the data module before the login.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "app/CommandLine.h"
#include "app/UDataModule.h"
#include "comunits/uProcessObjects.h"
#include "platform/system/ProgramFolder.h"
#include "program/UProgram.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"

namespace {

bool mainWindowExists() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmMain")) {
            return true;
        }
    }
    return false;
}

TEST(Program, TheArgumentChoosesTheRunAndReachesTheDataModule) {
    const struct {
        const char* argument;
        const char* dialog;  // the one dialog shown
        int exitCode;
        bool registerMode;
        bool sourceSwitch;
    } cases[] = {
        {"", "ConDlg", 1, false, false},
        {"/register", "ConDlg", 1, true, false},
        {"/SOURCE", "ConDlg", 1, false, true},
        {"/source/register", "ConDlg", 1, true, true},
        {"/scheme/register", "frmShemaForm", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        kvrtest::TestFolder folder;
        platform::setProgramFolder(folder.path());
        comunits::ProcessObjects objects(folder.qpath());
        kvrtest::ScriptedDialogs dialogs;
        app::TdmMain dm;
        bool mainWindowThen = true;
        dialogs->answerExec([&](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), c.dialog);
            // The switches are in place before the login; the scheme run has no main window.
            EXPECT_EQ(dm.RegisterMode(), c.registerMode);
            EXPECT_EQ(dm.SourceSwitch(), c.sourceSwitch);
            mainWindowThen = mainWindowExists();
            return int(QDialog::Rejected);  // login cancelled, or the scheme dialog closed
        });
        const QStringList arguments =
            QString(c.argument).isEmpty() ? QStringList() : QStringList{c.argument};
        EXPECT_EQ(app::RunConsole(app::ParseCommandLine(arguments), dm), c.exitCode);
        EXPECT_EQ(dialogs->execCount(), 1);
        EXPECT_EQ(mainWindowThen, c.dialog == QLatin1String("ConDlg"));
        EXPECT_FALSE(mainWindowExists());
    }
}

// The demo's notice comes before anything else, the login among it.
TEST(Program, SaysFirstThatTheServicesAreSimulated) {
    kvrtest::TestFolder folder;
    platform::setProgramFolder(folder.path());
    comunits::ProcessObjects objects(folder.qpath());
    kvrtest::ScriptedDialogs dialogs;
    app::TdmMain dm;
    dialogs->answerMessage(comunits::ModalResult::OK);
    int messagesBeforeLogin = -1;
    dialogs->answerExec([&](QDialog&) {
        messagesBeforeLogin = int(dialogs->messages().size());
        return int(QDialog::Rejected);
    });
    app::RunConsole(app::ParseCommandLine({"--notice", "Службы смоделированы"}), dm);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text, QString("Службы смоделированы"));
    EXPECT_EQ(dialogs->messages()[0].kind, comunits::MsgKind::Information);
    EXPECT_EQ(messagesBeforeLogin, 1);
}

}  // namespace
