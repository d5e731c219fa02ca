// The window framework: the common base window's text table, picker formats and phrase
// capture key; the data window's construction order, closing guard, state saving, session and
// scheme binding with their bilingual errors, busy mode; the main-style window's commit on
// every close and the dialog's centred buttons.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "DbTestSupport.h"
#include "comunits/forms/uBeep.h"
#include "comunits/forms/uComBaseForm.h"
#include "comunits/forms/uDlgBaseForm.h"
#include "comunits/forms/uMainBaseForm.h"
#include "comunits/uProcessObjects.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TScrollDateTime.h"
#include "db/Query.h"
#include "db/Session.h"
#include "platform/system/ProgramFolder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/UserInput.h"
#include "support/WindowCase.h"
#include "support/WithLocale.h"

namespace {

using comunits::TComBaseForm;

using kvrtest::WithLocale;

// A control of our own that reads its texts from its window's table.
class SourcedLabel final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* SourceReference MEMBER reference)

public:
    using QWidget::QWidget;
    QString text(int id) const {
        auto* ref = qobject_cast<comunits::TDKLSourcesReference*>(reference);
        return ref && ref->Sources() ? ref->Sources()->Source(id) : QStringLiteral("<none>");
    }
    // Written from outside through the SourceReference property, so the writer needs to know the
    // property's name but not this class. The label does not own the object.
    QObject* reference = nullptr;
};

// Places its pickers at different depths: the time picker is a direct child of the window, while
// the others sit in a frame inside a group box. A search that stopped at the window's own children
// would miss those.
class PickerWindow final : public TComBaseForm {
public:
    PickerWindow() {
        auto* layout = new QVBoxLayout(this);
        auto* box = new QGroupBox(this);
        layout->addWidget(box);
        auto* inner = new QVBoxLayout(box);
        auto* frame = new QFrame(box);
        inner->addWidget(frame);
        auto* deep = new QVBoxLayout(frame);
        date = new QDateEdit(frame);
        // The starting formats matter, because their letters tell which locale format a picker
        // gets: date letters here, time letters for the next picker and both kinds for the third.
        date->setDisplayFormat("dd.MM.yyyy");
        time = new QTimeEdit(this);
        time->setDisplayFormat("hh:mm");
        both = new QDateTimeEdit(frame);
        both->setDisplayFormat("dd.MM.yyyy HH:mm");
        label = new SourcedLabel(frame);
        range = new comunits::TScrollDateTime(frame);
        deep->addWidget(date);
        deep->addWidget(both);
        deep->addWidget(label);
        deep->addWidget(range);
        layout->addWidget(time);
    }
    // Plain pointers, since Qt's parent and child tree owns the controls. They are valid as long
    // as the window lives.
    QDateEdit* date;
    QTimeEdit* time;
    QDateTimeEdit* both;
    SourcedLabel* label;
    comunits::TScrollDateTime* range;
};

class Framework : public kvrtest::WindowCase {
protected:
    Framework() : WindowCase(Resources::BuildBinaries) {}
    void SetUp() override { WindowCase::SetUp(); }
    // Creating a window with a session makes that session the default one, and the tests keep
    // their sessions in local variables. Without this reset the default would point at a destroyed
    // session when the next test starts.
    void TearDown() override {
        db::Session::setDefaultSession(nullptr);
        WindowCase::TearDown();
    }
};

TEST_F(Framework, PickersNestedAnywhereGetTheLocaleFormatOfWhatTheyShow) {
    // The default locale belongs to the whole process, so it is switched before the window is made
    // and set back to C at the end for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto window = TComBaseForm::Create<PickerWindow>();
    EXPECT_EQ(window->date->displayFormat(), TComBaseForm::GetLocaleDateFormat());
    EXPECT_EQ(window->time->displayFormat(), TComBaseForm::GetLocaleTimeFormat());
    EXPECT_EQ(window->both->displayFormat(), TComBaseForm::GetLocaleDateTimeFormat());
    // Guards the comparisons above: if the date and time formats were equal, a picker given the
    // wrong one would still pass.
    EXPECT_NE(TComBaseForm::GetLocaleDateFormat(), TComBaseForm::GetLocaleTimeFormat());
    // The choice reads the letters without regard to case.
    EXPECT_EQ(TComBaseForm::LocaleFormatFor("h:mm"), TComBaseForm::GetLocaleTimeFormat());
    // Day, month and year letters together with a single hour letter are enough to count as date
    // and time; no minutes are needed. The next line has no time letters, so its capital M is read
    // as a month and the result is the date format.
    EXPECT_EQ(TComBaseForm::LocaleFormatFor("d.M.yy h"), TComBaseForm::GetLocaleDateTimeFormat());
    EXPECT_EQ(TComBaseForm::LocaleFormatFor("MM/yyyy"), TComBaseForm::GetLocaleDateFormat());
    QLocale::setDefault(QLocale::c());
}

// Pickers show local times: the locale's date and time, no time zone after them.
TEST_F(Framework, PickersShowTheLocalesDateAndTimeWithoutTheZone) {
    // Minutes and seconds are both 24, so "24:24" appears in the text whether the locale writes
    // 23:24:24 or 11:24:24 PM. One search string therefore serves all three locales.
    const QDateTime at(QDate(2026, 11, 18), QTime(23, 24, 24));
    const QString zone = at.timeZoneAbbreviation();
    // Every string contains the empty string, so an empty abbreviation would make the checks below
    // fail for a reason that has nothing to do with the pickers.
    ASSERT_FALSE(zone.isEmpty());
    for (const QLocale& locale : {QLocale(QLocale::Russian, QLocale::Russia),
                                  QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        QLocale::setDefault(locale);
        auto window = TComBaseForm::Create<PickerWindow>();
        window->both->setDateTime(at);
        window->time->setTime(at.time());
        // Begin and end get the same moment, which lets one pair of expectations cover both inner
        // pickers of the range.
        window->range->SetRange(at, at);
        for (const QDateTimeEdit* edit :
             {static_cast<QDateTimeEdit*>(window->both), static_cast<QDateTimeEdit*>(window->time),
              &kvrtest::child<QDateTimeEdit>(*window->range, "dtpBegin"),
              &kvrtest::child<QDateTimeEdit>(*window->range, "dtpEnd")}) {
            EXPECT_FALSE(edit->text().contains(zone))
                << locale.name().toStdString() << ": " << edit->text().toStdString();
            // The pickers were built with formats that stop at minutes. Finding the seconds here
            // shows that the locale's format has replaced the original one.
            EXPECT_TRUE(edit->text().contains(QStringLiteral("24:24")))
                << locale.name().toStdString() << ": " << edit->text().toStdString();
        }
        // Exact texts are compared for Russian alone; the other two locales are held to the
        // general checks above.
        if (locale.language() == QLocale::Russian) {
            EXPECT_EQ(window->both->text(), "18.11.2026 23:24:24");
            EXPECT_EQ(kvrtest::child<QDateTimeEdit>(*window->range, "dtpBegin").text(),
                      "18.11.2026 23:24:24");
            EXPECT_EQ(window->time->text(), "23:24:24");
        }
    }
    QLocale::setDefault(QLocale::c());
}

TEST_F(Framework, OwnControlsFindTheTextTableOfTheirWindow) {
    auto window = TComBaseForm::Create<PickerWindow>();
    EXPECT_EQ(window->label->text(101), QString::fromUtf8("Ошибка с сообщением: \"%s\""));
    EXPECT_EQ(window->label->text(98), "16711680");
    EXPECT_EQ(window->label->text(99), "16711680");
    EXPECT_EQ(window->label->text(145), QString::fromUtf8("Квартал"));
    EXPECT_EQ(window->label->text(120), "");
    EXPECT_EQ(window->label->text(146), "");
}

TEST_F(Framework, PhraseCaptureKeyTellsWhetherItsLibraryIsThere) {
    auto window = TComBaseForm::Create<PickerWindow>();
    // The key is pressed in a picker nested two levels down, so the test also covers the way from
    // the focused control up to the window.
    ASSERT_TRUE(kvrtest::activate(*window, window->date));
    kvrtest::press(*window->date, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    EXPECT_TRUE(dialogs->messages().isEmpty());

    // An empty file will do, because the key reports on the file's presence and not on what is in
    // it.
    folder.write("DBG.dll", "");
    // The answer is queued before the key press, since the message box asks for it while the press
    // is still being handled.
    dialogs->answerMessage(comunits::ModalResult::OK);
    kvrtest::press(*window->date, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    ASSERT_EQ(dialogs->messages().size(), 1);
    // The middle of the message is the path of the temporary folder, which differs from run to
    // run, so the two ends are compared separately.
    EXPECT_TRUE(dialogs->messages()[0].text.startsWith(QString::fromUtf8("Библиотека \"")));
    EXPECT_TRUE(dialogs->messages()[0].text.endsWith(QString::fromUtf8("DBG.dll\" загружена")));
}

// A data window that writes down what runs when.
class LoggingWindow : public comunits::TBaseForm {
public:
    // The log is kept by reference and has to outlive the window. The query and grid made here
    // exist before any hook runs, in contrast to the query that FormCreate adds later.
    LoggingWindow(QStringList& log, const QString& shema, db::Session* session,
                  bool closeInCreate = false)
        : TBaseForm(nullptr, shema, session), FLog(log), FCloseInCreate(closeInCreate) {
        setObjectName("fmTest");
        auto* layout = new QVBoxLayout(this);
        query = new db::Query(this);
        query->setName("oqTest");
        // The &shema macro is what the binding step fills in. The tests read its value to see
        // which scheme reached the query.
        query->setSql("select 1 as id from &shema.t");
        grid = new comunits::TDBGrid(this);
        grid->setObjectName("grdTest");
        grid->setQuery(query);
        layout->addWidget(grid);
    }
    db::Query* query;
    // Null until FormCreate has run.
    db::Query* added = nullptr;
    comunits::TDBGrid* grid;
    int saves = 0;
    // Optional counter outside the window. It lets a test see a save that happens during
    // destruction, when the window's own count can no longer be read.
    int* saveCounter = nullptr;

protected:
    void FillAccessList() override { Note("FillAccessList"); }
    void FormCreate() override {
        TBaseForm::FormCreate();
        Note("FormCreate");
        // Made inside the handler to show that a query which did not exist when the constructor
        // ended is still given the session and the scheme.
        added = new db::Query(this);
        added->setName("oqAdded");
        added->setSql("select 2 from &shema.u");
        // Asks for a close at a moment when construction is not finished, which the window is
        // expected to refuse.
        if (FCloseInCreate) {
            close();
        }
    }
    void LoadImages() override {
        TBaseForm::LoadImages();
        Note("LoadImages");
    }
    void SetTexts() override {
        TBaseForm::SetTexts();
        Note("SetTexts");
    }
    void AfterComplete() override { Note("AfterComplete"); }
    void SettDBGrid(QTableView& g) override {
        TBaseForm::SettDBGrid(g);
        Note("SettDBGrid " + g.objectName());
    }
    void PrepareQueryMacros(db::Query& q, db::Macro& macro) override {
        Note("macro " + q.name() + "." + macro.name());
    }
    // Counts calls and stores nothing, so a second save of the same window shows up as 2.
    void DoSaveState() override {
        ++saves;
        if (saveCounter) {
            ++*saveCounter;
        }
    }

private:
    // Adds a suffix as soon as either flag is set. A step that runs during construction must leave
    // an entry without it, so one search for "(constructed)" finds a flag raised too early.
    void Note(const QString& what) {
        FLog << what + (IsConstructed() || CanClose() ? " (constructed)" : "");
    }
    QStringList& FLog;
    bool FCloseInCreate;
};

TEST_F(Framework, ConstructionRunsPreparationCreateHandlersHooksAndCompletionInOrder) {
    QStringList log;
    db::Session session;
    session.setUserName("kvr_user");
    // The scheme is passed with blanks around it and differs from the user name. The expectations
    // below thus show both that it is trimmed and that a given scheme wins over the name.
    auto window = TComBaseForm::Create<LoggingWindow>(log, " VARDOMEX5 ", &session);
    // Matches whole entries and gives -1 for a missing one. With the first position known to be 0
    // or more, the chain of comparisons also catches absent steps: a missing FormCreate would make
    // the check 0 < -1, which fails.
    const auto at = [&log](const char* what) { return log.indexOf(QString::fromLatin1(what)); };
    ASSERT_GE(at("FillAccessList"), 0) << log.join(", ").toStdString();
    EXPECT_LT(at("FillAccessList"), at("FormCreate"));
    // The query the create handler made is bound and gets its macro pass at once.
    EXPECT_LT(at("FormCreate"), at("macro oqAdded.shema"));
    EXPECT_LT(at("macro oqAdded.shema"), at("LoadImages"));
    EXPECT_LT(at("LoadImages"), at("SetTexts"));
    EXPECT_LT(at("SetTexts"), at("AfterComplete"));
    // The two queries are treated at different times. The one made in FormCreate has its macro
    // pass right after that handler, while the one from the constructor waits until AfterComplete
    // has run, and the grid is set up after that.
    EXPECT_LT(at("AfterComplete"), at("macro oqTest.shema"));
    EXPECT_LT(at("macro oqTest.shema"), at("SettDBGrid grdTest"));
    EXPECT_FALSE(log.filter("(constructed)").size()) << log.join(", ").toStdString();
    EXPECT_TRUE(window->IsConstructed());
    EXPECT_TRUE(window->CanClose());

    EXPECT_EQ(window->GetShema(), "VARDOMEX5");
    EXPECT_EQ(window->query->macroByName("shema").value(), "VARDOMEX5");
    EXPECT_EQ(window->added->macroByName("shema").value(), "VARDOMEX5");
    EXPECT_EQ(window->added->session(), &session);
    // The window's session also becomes the process default, which is why the fixture clears it
    // after each test.
    EXPECT_EQ(db::Session::defaultSession(), &session);
}

TEST_F(Framework, SchemeFallsBackToTheUserNameAndBindsOnlyWithBoth) {
    QStringList log;
    db::Session named;
    // The blanks check that a scheme taken from the user name is trimmed in the same way as one
    // passed in.
    named.setUserName(" ABC ");
    auto byUser = TComBaseForm::Create<LoggingWindow>(log, "", &named);
    EXPECT_EQ(byUser->GetShema(), "ABC");
    EXPECT_TRUE(byUser->BindOnCreate());

    db::Session anonymous;
    // A scheme of blanks counts as no scheme, and this session has no user name to fall back on.
    // The window is still made, but nothing is bound and the macro keeps an empty value.
    auto unbound = TComBaseForm::Create<LoggingWindow>(log, "  ", &anonymous);
    EXPECT_FALSE(unbound->BindOnCreate());
    EXPECT_EQ(unbound->query->macroByName("shema").value(), "");
}

TEST_F(Framework, MissingSessionAndSchemeAreToldInTheSystemsLanguage) {
    struct Case {
        int locale;
        const char* session;
        const char* scheme;
    };
    const Case cases[] = {
        {25, "TBaseForm.GetSession: Сессия не определена!",
         "TBaseForm.GetShema: Схема не определена!"},
        {34, "TBaseForm.GetSession: Сессия не определена!",
         "TBaseForm.GetShema: Схема не определена!"},
        {9, "TBaseForm.GetSession: Session is not defined!",
         "TBaseForm.GetShema: Scheme is not defined!"},
    };
    for (const Case& c : cases) {
        WithLocale locale(c.locale);
        // A new set of dialogs for each locale, so the message count starts from zero in every
        // round.
        kvrtest::ScriptedDialogs boxes;
        QStringList log;
        auto window = TComBaseForm::Create<LoggingWindow>(log, "", nullptr);
        // The answers are queued after the window is made: construction without a session and
        // scheme asks nothing, and each of the two getters below then shows one box.
        boxes->answerMessage(comunits::ModalResult::OK);
        boxes->answerMessage(comunits::ModalResult::OK);
        // After telling the user, the getter still returns, with null here and an empty string for
        // the scheme. Callers have to check the result and cannot count on an exception.
        EXPECT_EQ(window->GetSession(), nullptr);
        EXPECT_EQ(window->GetShema(), "");
        ASSERT_EQ(boxes->messages().size(), 2);
        EXPECT_EQ(boxes->messages()[0].text, QString::fromUtf8(c.session));
        EXPECT_EQ(boxes->messages()[0].title, QString::fromUtf8("Отчеты"));
        EXPECT_EQ(boxes->messages()[0].kind, comunits::MsgKind::Error);
        EXPECT_EQ(boxes->messages()[1].text, QString::fromUtf8(c.scheme));
    }
}

TEST_F(Framework, ClosingWhileConstructingIsRefusedInTheSystemsLanguage) {
    struct Case {
        int locale;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {25, "Закрытие окна", "TBaseForm.Create: Приложение занято"},
        {35, "Закрытие окна", "TBaseForm.Create: Приложение занято"},
        {9, "Closing of the window", "TBaseForm.Create: The application occupied"},
    };
    for (const Case& c : cases) {
        WithLocale locale(c.locale);
        kvrtest::ScriptedDialogs boxes;
        // Queued before Create, because the refusal is shown while the window is still being
        // constructed.
        boxes->answerMessage(comunits::ModalResult::OK);
        QStringList log;
        auto window = TComBaseForm::Create<LoggingWindow>(log, "S", nullptr, true);
        ASSERT_EQ(boxes->messages().size(), 1);
        EXPECT_EQ(boxes->messages()[0].title, QString::fromUtf8(c.caption));
        EXPECT_EQ(boxes->messages()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes->messages()[0].kind, comunits::MsgKind::Warning);
        // A refused close must leave no trace. If the closing flag stayed set or the state were
        // saved here, a later real close would start from a wrong position.
        EXPECT_FALSE(window->IsClosing());
        EXPECT_EQ(window->saves, 0);
    }
}

TEST_F(Framework, StateIsSavedOnceWhetherClosedOrOnlyDestroyed) {
    QStringList log;
    int saves = 0;
    {
        auto window = TComBaseForm::Create<LoggingWindow>(log, "S", nullptr);
        // The counter is declared outside the block, so it can be read again after the window is
        // gone. It must still be 1 then: the destructor does not repeat the save made by close.
        window->saveCounter = &saves;
        window->show();
        window->close();
        EXPECT_TRUE(window->StateSaved());
        EXPECT_EQ(saves, 1);
    }
    EXPECT_EQ(saves, 1);

    saves = 0;
    {
        // Here the window is neither shown nor closed, so the single save has to come from its
        // destruction.
        auto window = TComBaseForm::Create<LoggingWindow>(log, "S", nullptr);
        window->saveCounter = &saves;
        EXPECT_EQ(saves, 0);
    }
    EXPECT_EQ(saves, 1);
}

TEST_F(Framework, BusyModeDisablesTheWindowUntilSwitchedOff) {
    QStringList log;
    auto window = TComBaseForm::Create<LoggingWindow>(log, "S", nullptr);
    window->show();
    window->SetBusy(true);
    // Switching on twice needs one switch off. Busy mode is a plain state and not a nesting count,
    // so two calls with true are undone by a single false.
    window->SetBusy(true);
    EXPECT_FALSE(window->isEnabled());
    window->SetBusy(false);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->IsBusy());
}

TEST_F(Framework, PlaceholderSessionConnectingIsToldWithTheDataSetsOnIt) {
    WithLocale locale(9);
    QStringList log;
    auto window = TComBaseForm::Create<LoggingWindow>(log, "S", nullptr);
    // The server name reappears in the message, which ties the text to this session and not to
    // another one.
    window->MainSession->setServer("nowhere");
    dialogs->answerMessage(comunits::ModalResult::OK);
    // The message does not replace the failure: the attempt is reported first and connect still
    // throws.
    EXPECT_ANY_THROW(window->MainSession->connect());
    ASSERT_EQ(dialogs->messages().size(), 1);
    // The list names the data set that sits on the placeholder session. The window's own oqTest is
    // not in it, although this window created it.
    EXPECT_EQ(dialogs->messages()[0].text,
              "ATTENTION: fmTest. Superfluous connection (TOraSession = MainSession, Server = "
              "nowhere),\nfor data sets: \nOraQuery1\n");
}

// A right click: the press focuses, the platform then asks for the context menu.
void rightClick(QWidget& widget) {
    const QPoint at = widget.rect().center();
    QTest::mouseClick(&widget, Qt::RightButton, Qt::NoModifier, at);
    // QTest delivers just the press and release, so the menu request that a real platform adds is
    // built by hand at the same point, with the global position a menu needs for its place.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &menu);
}

TEST_F(Framework, PopupMenuOpensOnlyOverAGrid) {
    QStringList log;
    auto window = TComBaseForm::Create<LoggingWindow>(log, "S", nullptr);
    auto* other = new QPushButton("other", window.get());
    window->layout()->addWidget(other);
    ASSERT_TRUE(kvrtest::activate(*window, other));
    rightClick(*other);
    EXPECT_FALSE(kvrtest::child<QMenu>(*window, "PopupMenu1").isVisible());
    // A table view gets its mouse events through its viewport, so the click has to go there and
    // not to the grid widget itself.
    rightClick(*window->grid->viewport());
    EXPECT_TRUE(kvrtest::child<QMenu>(*window, "PopupMenu1").isVisible());
    // An open popup takes the input of the whole application, so it is closed before the window is
    // destroyed.
    kvrtest::child<QMenu>(*window, "PopupMenu1").hide();
}

// A window with access items, made with an access mode.
class AccessWindow final : public comunits::TBaseForm {
public:
    explicit AccessWindow(const QString& mode) : TBaseForm(nullptr, "S", nullptr, mode) {
        // The actions are made in the constructor, because FillAccessList runs later and needs
        // them ready. A virtual call during the base constructor could not reach the override
        // below.
        for (const char* name : {"acOne", "acTwo"}) {
            auto* action = new QAction(QString::fromLatin1(name), this);
            items << action;
        }
    }
    QList<QAction*> items;

protected:
    void FillAccessList() override {
        // The order of this list matters, as it decides which character of the access mode belongs
        // to which action.
        for (QAction* action : items) {
            FuncAccessList() << action;
        }
    }
};

TEST_F(Framework, AccessModesEnableTheirItemsOrStopTheConstruction) {
    // With two items the mode has three characters: the first stands for no item, the second is 0
    // and switches acOne off, the third is 1 and leaves acTwo on.
    auto granted = TComBaseForm::Create<AccessWindow>("101");
    EXPECT_FALSE(granted->items[0]->isEnabled());
    EXPECT_TRUE(granted->items[1]->isEnabled());

    try {
        // Four characters for two items is one too many. Construction stops with an exception, so
        // no half-restricted window comes back.
        TComBaseForm::Create<AccessWindow>("1011");
        ADD_FAILURE() << "a mode of the wrong length was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QString::fromUtf8("Некорректный список прав доступа\n"
                                    "Выполните процедуру перерегистрации сервиса"));
    }

    dialogs->answerMessage(comunits::ModalResult::OK);
    // The length fits but the first character is not an accepted one. This is milder than a wrong
    // length: the user gets a message and the window is still completed.
    auto odd = TComBaseForm::Create<AccessWindow>("x11");
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text,
              QString::fromUtf8("Неверный режим доступа: FMode = \"x11\""));
    EXPECT_TRUE(odd->IsConstructed());
}

// Edits as a window shows them: one only to read, one switched off.
class EditWindow final : public comunits::TBaseForm {
public:
    EditWindow() : TBaseForm(nullptr, "S", nullptr) {
        auto* layout = new QVBoxLayout(this);
        readOnly = new QLineEdit("text", this);
        readOnly->setReadOnly(true);
        disabled = new QLineEdit(this);
        disabled->setEnabled(false);
        normal = new QLineEdit(this);
        layout->addWidget(readOnly);
        layout->addWidget(disabled);
        layout->addWidget(normal);
    }
    QLineEdit* readOnly;
    QLineEdit* disabled;
    QLineEdit* normal;
};

TEST_F(Framework, ReadOnlyEditsBeepAtTypingAndDisabledOnesLookLikeButtons) {
    int beeps = 0;
    // The handler is shared by the process and refers to a local counter, so the previous one is
    // put back at the end of the test, before the counter goes away.
    const auto previous = comunits::SetBeepHandler([&beeps] { ++beeps; });
    auto window = TComBaseForm::Create<EditWindow>();
    ASSERT_TRUE(kvrtest::activate(*window, window->readOnly));
    QTest::keyClick(window->readOnly, Qt::Key_A);
    QTest::keyClick(window->readOnly, Qt::Key_Backspace);
    QTest::keyClick(window->readOnly, Qt::Key_Left);
    // The letter and Backspace would change the text and beep once each. The Left key moves the
    // cursor without changing anything and stays silent, which makes 2 and not 3.
    EXPECT_EQ(beeps, 2);
    window->normal->setFocus();
    QTest::keyClick(window->normal, Qt::Key_A);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(window->normal->text(), "a");
    // The colours are compared with each other and not with fixed values, so the test holds under
    // any desktop palette.
    EXPECT_EQ(window->disabled->palette().color(QPalette::Base),
              window->disabled->palette().color(QPalette::Button));
    comunits::SetBeepHandler(previous);
}

TEST_F(Framework, AMaximisedWindowTakesTheRoomBelowTheMainWindow) {
    QStringList log;
    auto window = TComBaseForm::Create<LoggingWindow>(log, "S", nullptr);
    const QRect area = window->screen()->availableGeometry();
    // With no main window shown, the geometry falls back to a fixed top of 500 and height of 600,
    // while left edge and width come from the screen.
    EXPECT_EQ(window->MaximisedGeometry(), QRect(area.left(), 500, area.width(), 600));

    QMainWindow main;
    main.setGeometry(area.left() + 10, area.top() + 20, 400, 100);
    main.show();
    // QRect::bottom() is the last row inside the rectangle, so the first free row is one further.
    // A frame with top 20 and height 100 ends at row 119, and the next window starts at 120.
    const int top = main.frameGeometry().bottom() + 1;
    window->showMaximized();
    EXPECT_EQ(window->geometry().top(), top);
    EXPECT_EQ(window->geometry().bottom(), area.bottom());
}

class MainWindow final : public comunits::TMainBaseForm {
public:
    MainWindow(db::Session* session) : TMainBaseForm(nullptr, "S", session) {
        setObjectName("fmMain");
    }
};

class Dialog final : public comunits::TDlgBaseForm {
public:
    Dialog() : TDlgBaseForm(nullptr, 0, false, "S", nullptr) { setObjectName("fmDialog"); }
};

// What a second connection sees of rows the window's session wrote in a transaction.
int CommittedRows(const char* way) {
    return dbtest::superExec(
               QStringLiteral("select count(*) from public.kvrt_bases_commit where way = '%1'")
                   .arg(QLatin1String(way)))
        .toInt();
}

TEST_F(Framework, MainStyleWindowCommitsOnEveryWayOfClosing) {
    // The table may remain from an earlier run, so creation tolerates it and the delete that
    // follows empties it. Both are done before any transaction of the test begins.
    dbtest::superExec("create table if not exists public.kvrt_bases_commit (way text)");
    dbtest::superExec("delete from public.kvrt_bases_commit");
    const std::pair<const char*, std::function<void(MainWindow&)>> ways[] = {
        {"button",
         [](MainWindow& w) {
             QTest::mouseClick(&kvrtest::child<QPushButton>(w, "OkBtn"), Qt::LeftButton);
         }},
        {"system", [](MainWindow& w) { w.close(); }},
    };
    for (const auto& [way, closeIt] : ways) {
        auto session = dbtest::superSession();
        auto window = TComBaseForm::Create<MainWindow>(session.get());
        ASSERT_TRUE(kvrtest::activate(*window, &kvrtest::child<QPushButton>(*window, "OkBtn")));
        session->startTransaction();
        db::Query insert;
        insert.setSession(session.get());
        insert.setSql(QStringLiteral("insert into public.kvrt_bases_commit values ('%1')")
                          .arg(QLatin1String(way)));
        insert.execute();
        // Checked before closing to prove that the row is really pending. Without it, a session
        // that commits each statement by itself would pass the final check as well.
        ASSERT_EQ(CommittedRows(way), 0) << way;
        closeIt(*window);
        EXPECT_FALSE(window->isVisible()) << way;
        EXPECT_FALSE(session->inTransaction()) << way;
        EXPECT_EQ(CommittedRows(way), 1) << way;
    }
}

// Escape is a dialog's Cancel; a list window stays, wherever the focus is, and commits nothing.
TEST_F(Framework, EscapeLeavesAMainStyleWindowOpen) {
    auto session = dbtest::superSession();
    auto window = TComBaseForm::Create<MainWindow>(session.get());
    auto* grid = new QTableView(&kvrtest::child<QWidget>(*window, "ClientArea"));
    // The focus goes to the button, to a grid and to the window itself, since a focused control
    // may handle Escape before the window sees it.
    for (QWidget* focus : std::initializer_list<QWidget*>{
             &kvrtest::child<QPushButton>(*window, "OkBtn"), grid, window.get()}) {
        ASSERT_TRUE(kvrtest::activate(*window, focus));
        session->startTransaction();
        kvrtest::press(*focus, QKeySequence(Qt::Key_Escape));
        EXPECT_TRUE(window->isVisible()) << focus->metaObject()->className();
        EXPECT_TRUE(session->inTransaction()) << focus->metaObject()->className();
        // Ends the transaction that the key press had to leave open, so the next round can start
        // its own.
        session->rollback();
    }
}

TEST_F(Framework, MainStyleWindowWithoutSessionTellsItAtCloseAndCommitsNothing) {
    WithLocale locale(25);
    auto window = TComBaseForm::Create<MainWindow>(nullptr);
    EXPECT_EQ(kvrtest::child<QPushButton>(*window, "OkBtn").text(), QString::fromUtf8("Выход"));
    ASSERT_TRUE(kvrtest::activate(*window, &kvrtest::child<QPushButton>(*window, "OkBtn")));
    dialogs->answerMessage(comunits::ModalResult::OK);
    QTest::mouseClick(&kvrtest::child<QPushButton>(*window, "OkBtn"), Qt::LeftButton);
    // The missing session is reported but does not hold the window: it closes with the normal
    // result after one message.
    EXPECT_EQ(window->result(), QDialog::Accepted);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].text,
              QString::fromUtf8("TBaseForm.GetSession: Сессия не определена!"));
}

// The expected places follow from half the width. OK stands at half minus 20, rounded, minus 100,
// and Cancel at half plus 20, rounded. For 340 that is 150 - 100 = 50 and 190; for 343 the halves
// 151.5 and 191.5 round to 152 and 192.
TEST_F(Framework, DialogButtonsAreCentredWhenTheyFit) {
    struct Case {
        int width;
        int ok;
        int cancel;
    };
    const Case cases[] = {
        {232, 8, 116},  // a - 100 = -4: the template's places stay
        {340, 50, 190},
        {341, 50, 190},  // 150.5 and 190.5 go to the even neighbours
        {343, 52, 192},
    };
    for (const Case& c : cases) {
        auto dialog = TComBaseForm::Create<Dialog>();
        dialog->resize(c.width, 120);
        dialog->show();
        // Confirms that the dialog took the requested width. A minimum size that widened it would
        // make the expected positions meaningless.
        EXPECT_EQ(dialog->width(), c.width);
        EXPECT_EQ(kvrtest::child<QPushButton>(*dialog, "OkBtn").x(), c.ok) << c.width;
        EXPECT_EQ(kvrtest::child<QPushButton>(*dialog, "CancelBtn").x(), c.cancel) << c.width;
    }
}

TEST_F(Framework, DialogEndsWithCancelOnEscapeAndHasNoNavigation) {
    auto dialog = TComBaseForm::Create<Dialog>();
    ASSERT_TRUE(kvrtest::activate(*dialog, &kvrtest::child<QPushButton>(*dialog, "OkBtn")));
    EXPECT_FALSE(kvrtest::child<QAction>(*dialog, "pFirst").isVisible());
    EXPECT_FALSE(kvrtest::child<QAction>(*dialog, "pRefresh").isVisible());
    EXPECT_TRUE(kvrtest::child<QAction>(*dialog, "pFind").isVisible());
    // The key goes to the dialog itself while OK has the focus, and the result must still be
    // Rejected.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

}  // namespace

#include "BaseFormTest.moc"
