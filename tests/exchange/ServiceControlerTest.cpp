// The service controller, its actions and the page "Службы" over the systemd backend, against
// systemd's manager simulated on a private bus: actions enabled from the service's state,
// commands on worker threads one after another, the wait windows, the start-type list.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <mutex>
#include <vector>

#include "ConfigTestSupport.h"
#include "MockSystemd.h"
#include "comunits/services/uFmWait.h"
#include "comunits/services/uSvcActionSet.h"
#include "comunits/services/uSvcControler.h"
#include "comunits/services/uSvcThreadControler.h"
#include "comunits/services/uWaitThread.h"
#include "comunits/uProcessObjects.h"
#include "comunits/widgets/TDKLEdit.h"
#include "exchange/uFormConfig.h"
#include "exchange/uServicesPage.h"
#include "platform/services/ServiceControl.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/UserInput.h"

namespace svc = platform::services;
using comunits::services::TfmWait;
using comunits::services::TSvcActionSet;
using comunits::services::TSvcControler;
using comunits::services::TSvcThreadControler;
using comunits::services::TWaitThread;

namespace {

// The operator opens the page "Службы" from the side bar.
void OpenServicesPage(exchange::TfmConfig& window) {
    auto& tabs = kvrtest::child<QListWidget>(window, "sbTabs");
    const auto items = tabs.findItems(QString::fromUtf8("Службы"), Qt::MatchExactly);
    // The caption must match one entry, otherwise the click below would have no definite target. A
    // failed assertion leaves this helper but not the test that called it.
    ASSERT_EQ(items.size(), 1);
    kvrtest::clickCell(tabs, tabs.indexFromItem(items.value(0)));
    ASSERT_EQ(kvrtest::child<QTabWidget>(window, "pgcConfig").currentIndex(),
              exchange::TfmConfig::pgServices);
}

// The simulated manager knows the units by these names. The controllers are given
// "srvKVROCOutSrvc" and "srvKVROCInSrvc", so the tests also cover the change to lower case and the
// added suffix.
constexpr const char* kOut = "srvkvrocoutsrvc.service";
constexpr const char* kIn = "srvkvrocinsrvc.service";

// Every command thread and wait window of the case has ended.
bool AllDone() {
    // Waits with the event loop running, since wait windows and timers need it while the worker
    // threads finish. The result is false if something is still running after 60 seconds.
    return QTest::qWaitFor(
        [] { return TSvcThreadControler::Running() == 0 && TWaitThread::Running() == 0; }, 60000);
}

// For states that arrive through the controller's polling: the event loop keeps running, and the
// wait ends as soon as the condition holds, or with false after 30 seconds.
bool Eventually(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 30000);
}

// A controller with all four actions and a label, as a window holds them.
struct TWatched {
    TWatched() {
        // Starts with the actions enabled, so a '-' in Enabled shows that the controller switched
        // the action off.
        for (QAction* action : {&Start, &Restart, &Stop, &Pause}) {
            action->setEnabled(true);
        }
        Actions.SetStart(&Start);
        Actions.SetRestart(&Restart);
        Actions.SetStop(&Stop);
        Actions.SetPause(&Pause);
        // The actions and the label are attached before a test sets the service name, so
        // SetServiceName fills them and they can be read right after it.
        Controler.SetActions(&Actions);
        Controler.SetServiceLabel(&Label);
        Controler.SetRunTypeInLabel(true);
        Controler.SetLabelSet(svc::slsEnglish);
    }
    // Start, Restart, Stop, Pause as S, R, T, P where enabled, '-' where not.
    std::string Enabled() const {
        std::string flags;
        // The letters stand in the same order as the actions in the loop below; the two lists must
        // be changed together.
        const char letters[] = {'S', 'R', 'T', 'P'};
        int i = 0;
        for (const QAction* action : {&Start, &Restart, &Stop, &Pause}) {
            flags += action->isEnabled() ? letters[i] : '-';
            ++i;
        }
        return flags;
    }

    QAction Start;
    QAction Restart;
    QAction Stop;
    QAction Pause;
    QLabel Label;
    TSvcActionSet Actions;
    // Declared last and so destroyed first, while the actions and the label it works on still
    // exist.
    TSvcControler Controler;
};

class ServiceControler : public ::testing::Test {
protected:
    ServiceControler() {
        // The mock is a member and is constructed before this body runs, so the simulated manager
        // is there when the backend is made.
        svc::setServiceBackend(svc::makeServiceBackend());
        // A shorter step than the 1000 the destructor restores, so that the waits of the tests end
        // quickly.
        svc::setWaitStep(20);
    }
    ~ServiceControler() override {
        // The worker threads use the backend, and the noting presenter writes into this fixture,
        // so both must stay until the last thread has ended.
        EXPECT_TRUE(AllDone());
        svc::setWaitStep(1000);
        svc::setServiceBackend(nullptr);
    }

    // The wait windows noted in the order asked for instead of shown.
    void NoteWaits() {
        // Commands call this from their worker threads, hence the lock. An entry is the status
        // text followed by the description, such as "Stop pending Out"; the wait hint and the end
        // condition are not noted.
        svc::setWaitPresenter([this](const std::string& text, std::uint32_t, svc::TSvcStatus status,
                                     svc::TSvcLabelSet labels, const svc::TWaitEnd&) {
            const std::lock_guard<std::mutex> lock(FMutex);
            FWaits.push_back(svc::StatusText(labels, status) + std::string(" ") + text);
        });
    }
    // Returns a copy made under the lock, so a test can compare it while a worker adds further
    // entries.
    std::vector<std::string> Waits() {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FWaits;
    }

    kvrtest::MockSystemd mock;
    kvrtest::ConfigHost host;

private:
    std::mutex FMutex;
    std::vector<std::string> FWaits;
};

TEST_F(ServiceControler, ActionsAndLabelFollowTheService) {
    const struct {
        const char* Settings;  // null: no such unit
        // The start type comes from the unit file: "enabled" reads as Auto, "disabled" or no value
        // as Manual, and "masked" as Disabled. A failed unit counts as stopped.
        const char* Label;
        // A running service offers restart, stop and pause. CanStop false takes away restart and
        // stop, and CanFreeze false takes away pause. A frozen service offers start in place of
        // pause, even when it cannot be stopped.
        const char* Enabled;
    } cases[] = {
        {nullptr, "Disabled - Not Installed", "----"},
        {R"({"UnitFileState":"masked"})", "Disabled - Stopped", "----"},
        {R"({"UnitFileState":"disabled"})", "Manual - Stopped", "S---"},
        {R"({"ActiveState":"failed","UnitFileState":"enabled"})", "Auto - Stopped", "S---"},
        {R"({"ActiveState":"active","UnitFileState":"enabled"})", "Auto - Started", "-RTP"},
        {R"({"ActiveState":"active","CanFreeze":false})", "Manual - Started", "-RT-"},
        {R"({"ActiveState":"active","CanStop":false,"CanFreeze":false})", "Manual - Started",
         "----"},
        {R"({"ActiveState":"active","FreezerState":"frozen","UnitFileState":"enabled"})",
         "Auto - Paused", "SRT-"},
        {R"({"ActiveState":"active","FreezerState":"frozen","CanStop":false})", "Manual - Paused",
         "S---"},
        {R"({"ActiveState":"activating","UnitFileState":"enabled"})", "Auto - Start pending",
         "----"},
        {R"({"ActiveState":"deactivating"})", "Manual - Stop pending", "----"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Settings ? c.Settings : "no unit");
        // The case without a unit has to stay first: the later ones add the unit to the same mock,
        // and none removes it.
        if (c.Settings) {
            mock.AddService(kOut, c.Settings);
        }
        TWatched watched;
        watched.Controler.SetServiceName("srvKVROCOutSrvc");
        EXPECT_EQ(watched.Label.text().toStdString(), c.Label);
        EXPECT_EQ(watched.Enabled(), c.Enabled);
    }
}

// The polling shows changes made outside the console, and a new label set at once.
TEST_F(ServiceControler, PollingFollowsChangesOfTheService) {
    mock.AddService(kOut, R"({"UnitFileState":"enabled"})");
    TWatched watched;
    watched.Controler.SetServiceName("srvKVROCOutSrvc");
    ASSERT_EQ(watched.Enabled(), "S---");
    // Changes the unit behind the controller's back. Nothing here asks for a refresh, so the new
    // state can arrive only by polling.
    mock.SetService(kOut, R"({"ActiveState":"active"})");
    EXPECT_TRUE(Eventually([&] { return watched.Enabled() == "-RTP"; })) << watched.Enabled();
    watched.Controler.SetLabelSet(svc::slsRussian);
    // Checked without waiting: a new label set or run-type setting must redraw the label by
    // itself, not at the next poll.
    EXPECT_EQ(watched.Label.text(), "Авто - Запущена");
    watched.Controler.SetRunTypeInLabel(false);
    EXPECT_EQ(watched.Label.text(), "Запущена");
}

// A poll that finds the service as it was writes nothing: what the window put into the label
// and the actions meanwhile stays until the service changes.
TEST_F(ServiceControler, APollWithoutAChangeLeavesTheLabelAndActionsAlone) {
    mock.AddService(kOut, R"({"UnitFileState":"enabled"})");
    TWatched watched;
    watched.Controler.SetServiceName("srvKVROCOutSrvc");
    ASSERT_EQ(watched.Enabled(), "S---");
    // These two lines play the window's own changes, which differ from what the controller last
    // wrote.
    watched.Label.setText("saving");
    watched.Start.setEnabled(false);
    // One refresh called directly, so the check does not depend on when the timer fires.
    watched.Controler.RefreshStatus();
    EXPECT_EQ(watched.Label.text(), "saving");
    // Start was the one enabled action and the test switched it off. A refresh that wrote the
    // state again would bring back "S---".
    EXPECT_EQ(watched.Enabled(), "----");
    // A real change of the service overrides both the text and the disabled action.
    mock.SetService(kOut, R"({"ActiveState":"active"})");
    EXPECT_TRUE(Eventually([&] { return watched.Enabled() == "-RTP"; })) << watched.Enabled();
    EXPECT_EQ(watched.Label.text(), "Auto - Started");
}

TEST_F(ServiceControler, TheStartTypeListShowsAndChangesTheStartType) {
    mock.AddService(kOut, R"({"UnitFileState":"disabled"})");
    TWatched watched;
    QComboBox list;
    // The list is attached before the service name, so it is filled and has its selection when
    // SetServiceName returns.
    watched.Controler.SetComboRunType(&list);
    watched.Controler.SetServiceName("srvKVROCOutSrvc");
    const auto items = [&] {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i) {
            texts << list.itemText(i);
        }
        return texts;
    };
    EXPECT_EQ(items(), QStringList({"Auto", "Manual", "Disabled"}));
    // The unit file state "disabled" means that the service is not started by itself, which the
    // list calls Manual, at index 1.
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_TRUE(list.isEnabled());

    // The operator picks "Disabled" with the arrow key.
    ASSERT_TRUE(kvrtest::activate(list, &list));
    // One step down from Manual at index 1 reaches Disabled at index 2. A key press is used
    // because it changes the list as an operator would.
    QTest::keyClick(&list, Qt::Key_Down);
    // The choice must reach the unit file, not just the list; Disabled is stored there as
    // "masked".
    EXPECT_EQ(mock.Property(kOut, "FileStateOnDisk"), "masked");
    EXPECT_EQ(watched.Controler.RunType(), svc::srtDisabled);
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(watched.Enabled(), "----");
    // The start type it has: nothing goes to the manager.
    const std::size_t changes = mock.Changes().size();
    watched.Controler.SetRunType(svc::srtDisabled);
    EXPECT_EQ(mock.Changes().size(), changes);

    watched.Controler.SetServiceName("srvKVROCMissing");
    // The fourth entry appears for a service without a unit. It is selected and the list is
    // disabled, so no start type can be picked.
    EXPECT_EQ(items(), QStringList({"Auto", "Manual", "Disabled", "Not Installed"}));
    EXPECT_EQ(list.currentIndex(), 3);
    EXPECT_FALSE(list.isEnabled());
}

// Start on a paused service thaws it; the start events come around the command with the
// polling stopped.
TEST_F(ServiceControler, StartOfAPausedServiceContinuesIt) {
    NoteWaits();
    mock.AddService(kOut, R"({"Description":"Out","ActiveState":"active","FreezerState":"frozen",
                              "FreezeDelay":200})");
    TWatched watched;
    std::vector<std::string> events;
    // Each event notes whether the poll timer is active at that moment. The expected entries are
    // the bare words, so " polling" in either one would fail the comparison.
    watched.Controler.OnBeforeSvcStart = [&](QObject* sender) {
        events.push_back(std::string("before") +
                         (watched.Controler.Timer()->isActive() ? " polling" : ""));
        EXPECT_EQ(sender, &watched.Controler);
    };
    watched.Controler.OnAfterSvcStart = [&](QObject*) {
        events.push_back(std::string("after") +
                         (watched.Controler.Timer()->isActive() ? " polling" : ""));
    };
    watched.Controler.SetServiceName("srvKVROCOutSrvc");
    ASSERT_TRUE(kvrtest::trigger(&watched.Start));
    // Compared directly after the trigger: both events have come by then, although the command
    // itself may still be running on its thread.
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
    EXPECT_TRUE(watched.Controler.Timer()->isActive());
    ASSERT_TRUE(AllDone());
    EXPECT_EQ(mock.Property(kOut, "FreezerState"), "running");
    EXPECT_EQ(mock.CallCount("ThawUnit"), 1);
    // Starting a unit that is already active would not thaw it, so StartUnit must not be sent.
    EXPECT_EQ(mock.CallCount("StartUnit"), 0);
    EXPECT_EQ(Waits(), std::vector<std::string>{"Continue pending Out"});
    EXPECT_TRUE(Eventually([&] { return watched.Enabled() == "-RTP"; })) << watched.Enabled();
}

// The restart's start comes before the start given after it on another service.
TEST_F(ServiceControler, RestartIsOneCommandBeforeAQueuedOne) {
    NoteWaits();
    mock.AddService(kOut, R"({"Description":"Out","ActiveState":"active","StopDelay":200,
                              "StartDelay":200})");
    mock.AddService(kIn, R"({"Description":"In","StartDelay":100})");
    TWatched out;
    TWatched in;
    out.Controler.SetServiceName("srvKVROCOutSrvc");
    in.Controler.SetServiceName("srvKVROCInSrvc");
    ASSERT_TRUE(kvrtest::trigger(&out.Restart));
    // The restart holds the command lock once its stop went out.
    ASSERT_TRUE(Eventually([&] { return !Waits().empty(); }));
    // Given after the restart's first wait was noted. Without that wait this start could take the
    // command lock first, and the expected order would depend on chance.
    ASSERT_TRUE(kvrtest::trigger(&in.Start));
    ASSERT_TRUE(AllDone());
    // If the lock were released between the stop and the start of the restart, "Start pending In"
    // could come second.
    EXPECT_EQ(Waits(), (std::vector<std::string>{"Stop pending Out", "Start pending Out",
                                                 "Start pending In"}));
    EXPECT_EQ(mock.Property(kOut, "ActiveState"), "active");
    EXPECT_EQ(mock.Property(kIn, "ActiveState"), "active");
}

// Restarts given one after the other run in that order, each stopping, pausing 500 ms and
// starting, as the connection file's restarts do for the export and the import service.
TEST_F(ServiceControler, RestartsRunInTheOrderGivenWithTheirPause) {
    NoteWaits();
    const char* settings = R"({"Description":"%1","ActiveState":"active","StopDelay":100,
                              "StartDelay":100})";
    // The same JSON serves both units; arg puts the description in place of %1.
    mock.AddService(kOut, QString::fromLatin1(settings).arg("Out").toStdString());
    mock.AddService(kIn, QString::fromLatin1(settings).arg("In").toStdString());
    TWatched out;
    TWatched in;
    out.Controler.SetServiceName("srvKVROCOutSrvc");
    in.Controler.SetServiceName("srvKVROCInSrvc");
    ASSERT_TRUE(kvrtest::trigger(&out.Restart));
    // Given at once, without waiting for the first restart to get going, so the order must come
    // from the order of the triggers.
    ASSERT_TRUE(kvrtest::trigger(&in.Restart));
    ASSERT_TRUE(AllDone());

    std::vector<kvrtest::MockSystemd::TChange> jobs;
    for (const kvrtest::MockSystemd::TChange& change : mock.Changes()) {
        // Leaves just the stop and start calls, so any other recorded change cannot shift the
        // indexes used below.
        if (change.Method == "StopUnit" || change.Method == "StartUnit") {
            jobs.push_back(change);
        }
    }
    std::vector<std::string> order;
    for (const auto& job : jobs) {
        order.push_back(job.Method + " " + job.Unit);
    }
    // An assertion rather than an expectation, because the loop below indexes jobs up to 3.
    ASSERT_EQ(order, (std::vector<std::string>{
                         std::string("StopUnit ") + kOut, std::string("StartUnit ") + kOut,
                         std::string("StopUnit ") + kIn, std::string("StartUnit ") + kIn}));
    // Indexes 0 and 2 are the two stops, and the entry after each is the start of the same unit.
    // The times are in seconds, so 0.5 is the pause of 500 ms.
    for (std::size_t stop : {0u, 2u}) {
        EXPECT_GE(jobs[stop + 1].At - jobs[stop].At, 0.5) << jobs[stop].Unit;
    }
    EXPECT_EQ(mock.Property(kOut, "ActiveState"), "active");
    EXPECT_EQ(mock.Property(kIn, "ActiveState"), "active");
}

// With systemd the wait hint is the unit's timeout, 90 s by default: the window closes when
// the service is up, long before its bar is full.
TEST_F(ServiceControler, TheWaitWindowClosesWhenTheServiceIsUp) {
    mock.AddService(kOut, R"({"Description":"Out","StartDelay":300})");
    kvrtest::ScriptedDialogs dialogs;
    int maximum = 0;
    int reached = 0;
    // Begins with a status the service does not have here, so an answer that never ran shows up in
    // the last check.
    svc::TSvcStatus statusAtClose = svc::svsNotInstalled;
    dialogs->answerExec([&](QDialog& dialog) {
        auto& window = dynamic_cast<TfmWait&>(dialog);
        // Runs the real window instead of replacing it, so it has to close by itself; the bar is
        // read after that.
        const int result = window.exec();
        maximum = kvrtest::child<QProgressBar>(window, "pb1").maximum();
        reached = kvrtest::child<QProgressBar>(window, "pb1").value();
        // Asks the manager directly, since the controller's own status may lag behind by one poll.
        statusAtClose = svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status;
        return result;
    });
    TWatched out;
    out.Controler.SetServiceName("srvKVROCOutSrvc");
    ASSERT_TRUE(kvrtest::trigger(&out.Start));
    ASSERT_TRUE(AllDone());
    // The default timeout of 90 s as the bar counts it, in milliseconds.
    EXPECT_EQ(maximum, 90000);
    EXPECT_LT(reached, maximum);
    EXPECT_EQ(statusAtClose, svc::svsStarted);
}

// Two starts given at once: one service starts when the other is not starting, and one wait
// window opens when the other closed.
TEST_F(ServiceControler, CommandsOfTwoControlersRunOneAfterTheOther) {
    // The timeout is in microseconds: 400000 are 400 ms, a little above the start delay of 300, so
    // the services come up within it.
    const char* settings = R"({"Description":"%1","StartDelay":300,"TimeoutStartUSec":400000})";
    mock.AddService(kOut, QString::fromLatin1(settings).arg("Out").toStdString());
    mock.AddService(kIn, QString::fromLatin1(settings).arg("In").toStdString());
    kvrtest::ScriptedDialogs dialogs;
    std::vector<std::string> windows;
    // Counts the wait windows inside exec. Were a second one opened before the first closed, its
    // text would gain " over another" and miss the expected list.
    int open = 0;
    // One answer for each of the two windows. They are the same because it is not known which
    // service's window comes first.
    for (int i = 0; i < 2; ++i) {
        dialogs->answerExec([&](QDialog& dialog) {
            auto& window = dynamic_cast<TfmWait&>(dialog);
            windows.push_back(kvrtest::child<QLabel>(window, "lbl1").text().toStdString() +
                              (open ? " over another" : ""));
            ++open;
            const int result = window.exec();
            --open;
            return result;
        });
    }
    TWatched out;
    TWatched in;
    // What the other service really is while one is seen starting.
    std::vector<svc::TSvcStatus> outWhileInStarts;
    std::vector<svc::TSvcStatus> inWhileOutStarts;
    // The other service is asked at the moment this one is seen starting. The answers are
    // collected here and judged at the end.
    in.Controler.OnAfterStatusUpdate = [&](QObject*, svc::TSvcStatus status) {
        if (status == svc::svsStartPending) {
            outWhileInStarts.push_back(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status);
        }
    };
    out.Controler.OnAfterStatusUpdate = [&](QObject*, svc::TSvcStatus status) {
        if (status == svc::svsStartPending) {
            inWhileOutStarts.push_back(svc::QueryServiceInfo("", "srvKVROCInSrvc").Status);
        }
    };
    out.Controler.SetServiceName("srvKVROCOutSrvc");
    in.Controler.SetServiceName("srvKVROCInSrvc");
    ASSERT_TRUE(kvrtest::trigger(&out.Start));
    ASSERT_TRUE(kvrtest::trigger(&in.Start));
    ASSERT_TRUE(AllDone());
    // The threads have ended, but the controller learns of the last start from a later poll.
    EXPECT_TRUE(Eventually([&] { return in.Controler.Status() == svc::svsStarted; }));

    // Which of the two goes first is not fixed; they never overlap.
    std::sort(windows.begin(), windows.end());
    EXPECT_EQ(windows,
              (std::vector<std::string>{"Start pending\r\n\r\nIn", "Start pending\r\n\r\nOut"}));
    // With nothing collected the loop below would pass without having compared anything.
    ASSERT_FALSE(outWhileInStarts.empty());
    ASSERT_FALSE(inWhileOutStarts.empty());
    for (const auto* seen : {&outWhileInStarts, &inWhileOutStarts}) {
        for (svc::TSvcStatus status : *seen) {
            EXPECT_NE(status, svc::svsStartPending) << "both services starting at once";
        }
    }
}

// The page of the settings window: the buttons follow both services, and a start saves the
// settings shown first.
TEST_F(ServiceControler, ThePageFollowsTheServicesAndSavesTheSettingsBeforeAStart) {
    NoteWaits();
    mock.AddService(kOut, R"({"Description":"Out","StartDelay":200})");
    mock.AddService(kIn, R"({"Description":"In","ActiveState":"active","UnitFileState":"enabled",
                             "StopDelay":200})");
    std::unique_ptr<exchange::TfmConfig> window = host.create(3);
    window->ShowSettings(exchange::TExchConfigParams{});
    std::vector<QString> saved;
    window->SetSaveCallback(
        [&](const exchange::TExchConfigParams& p) { saved.push_back(p.Shema); });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    OpenServicesPage(*window);
    // Typed after ShowSettings, so the saved value proves that the window's present content is
    // collected, not the settings it was given.
    kvrtest::child<QLineEdit>(*window, "edShema").setText(QStringLiteral("VARDOMEX7"));
    exchange::TServicesPage& page = kvrtest::child<exchange::TServicesPage>(*window, "tsServices");

    // The four signs stand for start and stop of the export service, then start and stop of the
    // import service.
    const auto buttons = [&] {
        std::string flags;
        for (QToolButton* button : {&kvrtest::child<QToolButton>(page, "btnOcOutStart"),
                                    &kvrtest::child<QToolButton>(page, "btnOcOutStop"),
                                    &kvrtest::child<QToolButton>(page, "btnOcInStart"),
                                    &kvrtest::child<QToolButton>(page, "btnOcInStop")}) {
            flags += button->isEnabled() ? '+' : '-';
        }
        return flags;
    };
    EXPECT_EQ(kvrtest::child<comunits::services::TSvcControler>(page, "scOcOut").ServiceName(),
              "srvKVROCOutSrvc");
    EXPECT_EQ(kvrtest::child<comunits::services::TSvcControler>(page, "scOcIn").ServiceName(),
              "srvKVROCInSrvc");
    // The export service is stopped, so its start is enabled; the import service runs, so its stop
    // is.
    EXPECT_EQ(buttons(), "+--+");

    QTest::mouseClick(&kvrtest::child<QToolButton>(page, "btnOcOutStart"), Qt::LeftButton);
    // Checked right after the click: the settings are saved before the click returns, while the
    // start goes on in its own thread.
    EXPECT_EQ(saved, std::vector<QString>{"VARDOMEX7"});
    EXPECT_TRUE(Eventually([&] { return buttons() == "-+-+"; })) << buttons();
    QTest::mouseClick(&kvrtest::child<QToolButton>(page, "btnOcInStop"), Qt::LeftButton);
    EXPECT_TRUE(Eventually([&] { return buttons() == "-++-"; })) << buttons();
    // Still one save: stopping a service does not store the settings.
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_EQ(Waits(), (std::vector<std::string>{"Start pending Out", "Stop pending In"}));
}

// Settings that cannot be collected are told, and nothing starts.
TEST_F(ServiceControler, ASettingThatCannotBeSavedStopsTheStart) {
    mock.AddService(kOut, R"({"Description":"Out"})");
    std::unique_ptr<exchange::TfmConfig> window = host.create(3);
    window->ShowSettings(exchange::TExchConfigParams{});
    int saves = 0;
    window->SetSaveCallback([&](const exchange::TExchConfigParams&) { ++saves; });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    OpenServicesPage(*window);
    // The port field accepts this text, but it is no number, so collecting the settings fails.
    kvrtest::child<comunits::TDKLEdit>(*window, "edSMTPPort").setText(QStringLiteral("25a"));
    exchange::TServicesPage& page = kvrtest::child<exchange::TServicesPage>(*window, "tsServices");
    // Makes sure that the missing start further down comes from the refused settings and not from
    // a button that was disabled anyway.
    ASSERT_TRUE(kvrtest::child<QToolButton>(page, "btnOcOutStart").isEnabled());

    kvrtest::ScriptedDialogs dialogs;
    // Prepared before the click, because the error message is shown while the click is being
    // handled.
    dialogs->answerMessage(comunits::ModalResult::OK);
    QTest::mouseClick(&kvrtest::child<QToolButton>(page, "btnOcOutStart"), Qt::LeftButton);
    // An assertion, since the next two lines read the first message.
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages()[0].kind, comunits::MsgKind::Error);
    EXPECT_TRUE(dialogs->messages()[0].text.contains("25a"));
    // The failure has to come before both steps: nothing is saved, and no start reaches the
    // manager.
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(mock.CallCount("StartUnit"), 0);
    // The polling stops around a start, so a refused start must leave the timer running, or the
    // page would no longer follow the service.
    EXPECT_TRUE(
        kvrtest::child<comunits::services::TSvcControler>(page, "scOcOut").Timer()->isActive());
}

}  // namespace
