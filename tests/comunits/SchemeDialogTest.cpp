// The connection scheme dialog over a real settings file.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

#include "comunits/uAppError.h"
#include "comunits/uSchemeList.h"
#include "comunits/uShemaForm.h"
#include "lang/StringTable.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/UserInput.h"

namespace {

using comunits::ModalResult;
using comunits::TfrmShemaForm;

// Drives the scheme dialog from start to finish against an ini file in a test folder and checks
// both what the dialog returns and what is left on disk. Each dialog test seeds the file through
// file(), calls run(), and run() queues a script that plays the user on the form before it opens
// the dialog. Answers to prompts and message boxes come from the same dialogs object and are used
// up in the order they were queued. The last test skips the dialog and exercises the scheme list
// directly on its own ini file.
class SchemeDialog : public ::testing::Test {
protected:
    // The dialog takes the path as a QString; going through UTF-16 keeps a folder name outside
    // ASCII intact.
    QString ini() const {
        return QString::fromStdU16String(folder.file("ZADADAdido.ini").u16string());
    }
    // Opens the ini anew on each call, so a check made after run() does not go through an object
    // created before the dialog wrote.
    platform::IniFile file() const { return platform::IniFile(folder.file("ZADADAdido.ini")); }

    // Runs the dialog; `script` acts on the shown form and returns how it closes.
    QString run(std::function<void(TfrmShemaForm&)> script) {
        // The answer must be queued before ShowSchemeDialog, which blocks until the form is
        // answered. The script's checks run inside that call, so a failing ASSERT in a script
        // leaves only the script; the rest of the test still runs.
        dialogs->answerExec([script](QDialog& dialog) {
            // The cast to a reference throws std::bad_cast if some other dialog is opened first,
            // instead of running the script on the wrong window.
            auto& form = dynamic_cast<TfrmShemaForm&>(dialog);
            script(form);
            return form.result();
        });
        return comunits::ShowSchemeDialog(ini(), comunits::SchemeDialogTextsFromTable());
    }
    void answerName(const QString& name) {
        // Call this from inside a script. Queued before run(), it would stand ahead of the form's
        // own answer and be handed the form, which is not the prompt it expects.
        dialogs->answerExec([name](QDialog& prompt) {
            EXPECT_EQ(prompt.windowTitle(), lang::vrstrNewSheme);
            prompt.findChild<QLineEdit*>("edName")->setText(name);
            return int(QDialog::Accepted);
        });
    }
    static QTreeWidget* tree(TfrmShemaForm& f) { return f.findChild<QTreeWidget*>("tvSchemeList"); }
    static QPushButton* button(TfrmShemaForm& f, const char* name) {
        return f.findChild<QPushButton*>(name);
    }
    static void select(TfrmShemaForm& f, const QString& name) {
        // Schemes are children of the root item, so the search has to be recursive. The ASSERT
        // below returns from select() alone, before first() would be taken from an empty list.
        const auto items = tree(f)->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(items.isEmpty()) << name.toStdString();
        tree(f)->setCurrentItem(items.first());
    }

    kvrtest::TestFolder folder;
    kvrtest::ScriptedDialogs dialogs;
};

TEST_F(SchemeDialog, FreshFileShowsTheDefaultSchemeAsActive) {
    const QString active = run([](TfrmShemaForm& form) {
        EXPECT_EQ(form.windowTitle(), "Схемы БД");
        QTreeWidget* t = tree(form);
        ASSERT_EQ(t->topLevelItemCount(), 1);
        EXPECT_EQ(t->topLevelItem(0)->text(0), "Доступные схемы");
        // The label names the default scheme already, while the tree has no scheme row yet; the
        // row appears with the FormShow() call further down.
        EXPECT_EQ(t->topLevelItem(0)->childCount(), 0);
        EXPECT_EQ(form.findChild<QLabel*>("stActiveScheme")->text(), "VARDOMEX5");
        // The root is no scheme: nothing to delete or activate, a double click does nothing.
        t->setCurrentItem(t->topLevelItem(0));
        EXPECT_FALSE(button(form, "btnDelScheme")->isEnabled());
        EXPECT_FALSE(button(form, "btnActivateScheme")->isEnabled());
        kvrtest::doubleClickCell(*t, t->model()->index(0, 0));
        EXPECT_FALSE(form.result() == QDialog::Accepted);
        form.FormShow();
        ASSERT_EQ(t->topLevelItem(0)->childCount(), 1);
        EXPECT_EQ(t->topLevelItem(0)->child(0)->text(0), "VARDOMEX5");
        button(form, "btnExit")->click();
    });
    EXPECT_EQ(active, "VARDOMEX5");
    // The fallback is false, so the check passes only if the dialog really stored the default
    // scheme as active.
    EXPECT_TRUE(file().readBool("SCHEMES", "VARDOMEX5", false));
}

TEST_F(SchemeDialog, AddedSchemeIsInactiveUntilActivated) {
    file().writeBool("SCHEMES", "VARDOMEX5", true);
    EXPECT_EQ(run([this](TfrmShemaForm& form) {
                  answerName("VARDOMEX6");
                  button(form, "btnNewScheme")->click();
                  EXPECT_EQ(tree(form)->topLevelItem(0)->childCount(), 2);
                  button(form, "btnExit")->click();
              }),
              "VARDOMEX5");
    // Reading with an empty fallback tells a stored "0" from a missing key: the new scheme is
    // written, but as inactive.
    EXPECT_EQ(file().readString("SCHEMES", "VARDOMEX6", ""), "0");

    EXPECT_EQ(run([this](TfrmShemaForm& form) {
                  answerName("VARDOMEX7");
                  button(form, "btnNewScheme")->click();
                  select(form, "VARDOMEX7");
                  ASSERT_TRUE(button(form, "btnActivateScheme")->isEnabled());
                  button(form, "btnActivateScheme")->click();
                  EXPECT_EQ(form.result(), QDialog::Accepted);
              }),
              "VARDOMEX7");
    const auto f = file();
    EXPECT_EQ(f.readSection("SCHEMES"),
              (std::vector<std::string>{"VARDOMEX5", "VARDOMEX6", "VARDOMEX7"}));
    // The fallback is true here, so false can only come from a stored value: activating VARDOMEX7
    // must have switched VARDOMEX5 off rather than removed it.
    EXPECT_FALSE(f.readBool("SCHEMES", "VARDOMEX5", true));
    EXPECT_TRUE(f.readBool("SCHEMES", "VARDOMEX7", false));
}

TEST_F(SchemeDialog, DeletingTheActiveSchemeFallsBackToTheDefault) {
    file().writeBool("SCHEMES", "OTHER", true);
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.text, "\"OTHER\"");
        EXPECT_EQ(box.title, "Удалить");
        EXPECT_EQ(box.source, "platform");
        return ModalResult::Yes;
    });
    EXPECT_EQ(run([](TfrmShemaForm& form) {
                  select(form, "OTHER");
                  button(form, "btnDelScheme")->click();
                  // Right after the deletion the tree holds no scheme at all. The default shows up
                  // later, in the returned name and in the file, which is checked once the dialog
                  // has closed.
                  EXPECT_EQ(tree(form)->topLevelItem(0)->childCount(), 0);
                  button(form, "btnExit")->click();
              }),
              "VARDOMEX5");
    EXPECT_FALSE(file().valueExists("SCHEMES", "OTHER"));
    EXPECT_TRUE(file().readBool("SCHEMES", "VARDOMEX5", false));
}

TEST_F(SchemeDialog, DeleteAnsweredNoAndEmptyNameChangeNothing) {
    file().writeBool("SCHEMES", "VARDOMEX5", true);
    // The raw text is kept, not single values, so an added, reordered or rewritten line would show
    // up too.
    const std::string before = folder.read("ZADADAdido.ini");
    dialogs->answerMessage(ModalResult::No);
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.text, "AddScheme: Scheme(sname) = ' '");
        return ModalResult::OK;
    });
    run([this](TfrmShemaForm& form) {
        // Two prompts are prepared for the two clicks on btnNewScheme: the first gives three
        // blanks and leads to the message box, the second is cancelled and must raise none. The
        // delete click comes before both because the No answer is first among the messages.
        answerName("   ");
        dialogs->answerExec([](QDialog&) { return int(QDialog::Rejected); });  // prompt cancelled
        select(form, "VARDOMEX5");
        button(form, "btnDelScheme")->click();
        button(form, "btnNewScheme")->click();
        button(form, "btnNewScheme")->click();
        EXPECT_EQ(tree(form)->topLevelItem(0)->childCount(), 1);
        button(form, "btnExit")->click();
    });
    EXPECT_EQ(folder.read("ZADADAdido.ini"), before);
}

TEST_F(SchemeDialog, DoubleClickActivatesAndSpacePressesTheFocusedButton) {
    file().writeBool("SCHEMES", "VARDOMEX5", true);
    file().writeBool("SCHEMES", "OTHER", false);
    // Rows follow the order of the keys in the file: row 0 is VARDOMEX5 and row 1 is OTHER. The
    // inner index is the root item, parent of the schemes.
    const auto scheme = [](TfrmShemaForm& form, int row) {
        QTreeWidget* t = tree(form);
        return t->model()->index(row, 0, t->model()->index(0, 0));
    };
    EXPECT_EQ(run([&](TfrmShemaForm& form) {
                  form.show();
                  kvrtest::doubleClickCell(*tree(form), scheme(form, 1));
                  EXPECT_EQ(form.result(), QDialog::Accepted);
              }),
              "OTHER");

    // The keys of a button, whichever has the focus; typing into the tree only beeps.
    const struct {
        const char* button;
        std::function<void()> answer;
        // Whether Space on the button accepts the form by itself; the two that do not close it
        // open a box of their own.
        bool closes;
        const char* active;
    } cases[] = {
        {"btnNewScheme",
         [this] { dialogs->answerExec([](QDialog&) { return int(QDialog::Rejected); }); }, false,
         "OTHER"},
        {"btnDelScheme", [this] { dialogs->answerMessage(ModalResult::No); }, false, "OTHER"},
        {"btnActivateScheme", [] {}, true, "VARDOMEX5"},
        {"btnExit", [] {}, true, "OTHER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        file().writeBool("SCHEMES", "VARDOMEX5", false);
        file().writeBool("SCHEMES", "OTHER", true);
        // Counts boxes and dialogs together, since btnDelScheme asks with a message and
        // btnNewScheme with a dialog. The form itself adds one, so a closing button ends at boxes
        // + 1 and the others at boxes + 2.
        const int boxes = int(dialogs->messages().size()) + dialogs->execCount();
        EXPECT_EQ(run([&](TfrmShemaForm& form) {
                      ASSERT_TRUE(kvrtest::activate(form, tree(form)));
                      // The current row is the inactive VARDOMEX5 while OTHER is active, so
                      // activating the current row gives a different result from merely leaving
                      // the dialog.
                      tree(form)->setCurrentIndex(scheme(form, 0));
                      kvrtest::press(*tree(form), QKeySequence(Qt::Key_A));
                      kvrtest::press(*tree(form), QKeySequence(Qt::Key_Space));
                      EXPECT_NE(form.result(), QDialog::Accepted);
                      EXPECT_EQ(tree(form)->currentIndex(), scheme(form, 0));
                      QPushButton* b = button(form, c.button);
                      b->setFocus();
                      // Queued only now, after the keys sent to the tree, so a box wrongly raised
                      // by those keys would not use up the button's answer.
                      c.answer();
                      kvrtest::press(*b, QKeySequence(Qt::Key_Space));
                      EXPECT_EQ(form.result() == QDialog::Accepted, c.closes);
                      // Ends the form in the cases where the button left it open, after the result
                      // has been checked.
                      form.done(QDialog::Accepted);
                  }),
                  c.active);
        // The button's own dialog was asked for, and nothing else.
        EXPECT_EQ(int(dialogs->messages().size()) + dialogs->execCount(),
                  boxes + (c.closes ? 1 : 2));
    }
}

TEST(SchemeList, ActiveSchemeRules) {
    kvrtest::TestFolder folder;
    // Two schemes are marked active on purpose: the first in file order, B, is the one reported.
    platform::IniFile ini(folder.write("z.ini", "[SCHEMES]\r\nA=0\r\nB=1\r\nC=1\r\n"));
    comunits::TSchemeList schemes(ini);
    EXPECT_EQ(schemes.GetActiveScheme(), "B");
    schemes.SetActiveScheme("C");
    EXPECT_EQ(folder.read("z.ini"), "[SCHEMES]\r\nA=0\r\nB=0\r\nC=1\r\n");
    // D is not in the file yet: activating it clears C and appends D as the last key.
    schemes.SetActiveScheme("D");
    EXPECT_EQ(folder.read("z.ini"), "[SCHEMES]\r\nA=0\r\nB=0\r\nC=0\r\nD=1\r\n");
    try {
        // Written as a key, the name would give the line "a=b=0", which reads back as key "a" with
        // the value "b=0".
        schemes.AddScheme("a=b", false);
        ADD_FAILURE() << "a name with \"=\" was written";
    } catch (const comunits::TAppError& e) {
        EXPECT_EQ(e.message(),
                  "Схема \"a=b\": имя не может содержать \"=\" или перевод строки и "
                  "не может начинаться с \"[\", \";\" или \"#\".");
    }
}

}  // namespace
