// The service functions over systemd, against the manager simulated on a private bus.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "MockSystemd.h"
#include "platform/services/ServiceControl.h"
#include "platform/services/SystemdBackend.h"
#include "platform/system/ServiceManager.h"

namespace svc = platform::services;

namespace {

// The tests ask for "srvKVROCOutSrvc"; the backend has to lower the case and add the suffix to
// reach this unit.
constexpr const char* kOut = "srvkvrocoutsrvc.service";

// One call of the wait presenter. EndedWhenShown is the flag's value at that moment, while End
// keeps the handle to it, so a test can look again after the command has returned.
struct TShownWait {
    std::string Text;
    std::uint32_t WaitMs;
    svc::TSvcStatus Status;
    svc::TWaitEnd End;
    bool EndedWhenShown;
    // What the service was when the window was asked for.
    svc::TSvcStatus Actual;
};

// Every test has a daemon and a simulated manager of its own. The mock is a member, so the bus
// address is already in the environment when SetUp makes the backend.
class SystemdBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        svc::setServiceBackend(svc::makeServiceBackend());
        // A short step lets the waits notice a change quickly; TearDown sets 1000 again for
        // whatever runs next in the process.
        svc::setWaitStep(10);
        svc::setWaitPresenter([this](const std::string& text, std::uint32_t waitMs,
                                     svc::TSvcStatus status, svc::TSvcLabelSet,
                                     const svc::TWaitEnd& end) {
            // Asked before the lock is taken, so the mutex is not held during a bus call. The lock
            // is needed because some tests run the command on a worker and read the list from the
            // test's thread.
            const svc::TSvcStatus actual = svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status;
            const std::lock_guard<std::mutex> lock(FShownMutex);
            FShown.push_back({text, waitMs, status, end, end && *end, actual});
        });
    }
    void TearDown() override {
        // The presenter holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        svc::setWaitPresenter({});
        svc::setWaitStep(1000);
    }
    // Hands out a copy, so a test can go through it while the presenter adds more. The mutex is
    // not recursive: do not call this while holding it.
    std::vector<TShownWait> Shown() {
        const std::lock_guard<std::mutex> lock(FShownMutex);
        return FShown;
    }

    kvrtest::MockSystemd mock;
    std::mutex FShownMutex;
    std::vector<TShownWait> FShown;
};

TEST_F(SystemdBackendTest, StatusAndStartTypeFollowTheUnit) {
    struct Case {
        const char* Settings;
        svc::TSvcStatus Status;
        svc::TSvcRunType RunType;
    };
    // Status comes from ActiveState, refined by FreezerState while the unit is active; the run
    // type comes from UnitFileState alone. The ninth case, unit8, is active, frozen and an alias,
    // and so reads as svsPaused with srtAuto.
    const Case cases[] = {
        {R"({"ActiveState":"inactive","UnitFileState":"disabled"})", svc::svsStopped,
         svc::srtManual},
        {R"({"ActiveState":"failed","UnitFileState":"static"})", svc::svsStopped, svc::srtManual},
        {R"({"ActiveState":"maintenance","UnitFileState":"indirect"})", svc::svsStopped,
         svc::srtManual},
        {R"({"ActiveState":"activating","UnitFileState":"linked"})", svc::svsStartPending,
         svc::srtManual},
        {R"({"ActiveState":"deactivating","UnitFileState":"transient"})", svc::svsStopPending,
         svc::srtManual},
        {R"({"ActiveState":"active","UnitFileState":"enabled"})", svc::svsStarted, svc::srtAuto},
        {R"({"ActiveState":"reloading","UnitFileState":"enabled-runtime"})", svc::svsStarted,
         svc::srtAuto},
        {R"({"ActiveState":"active","FreezerState":"freezing","UnitFileState":"generated"})",
         svc::svsPausePending, svc::srtAuto},
        {R"({"ActiveState":"active","FreezerState":"frozen","UnitFileState":"alias"})",
         svc::svsPaused, svc::srtAuto},
        {R"({"ActiveState":"active","FreezerState":"thawing","UnitFileState":"enabled"})",
         svc::svsContinuePending, svc::srtAuto},
        {R"({"ActiveState":"inactive","UnitFileState":"masked"})", svc::svsStopped,
         svc::srtDisabled},
        {R"({"ActiveState":"inactive","UnitFileState":"masked-runtime"})", svc::svsStopped,
         svc::srtDisabled},
    };
    // All units exist before the first query, so each answer also has to come from the right one
    // among twelve.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        mock.AddService("unit" + std::to_string(i) + ".service", cases[i].Settings);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Settings);
        const svc::TSvcInfo info = svc::QueryServiceInfo("", "unit" + std::to_string(i));
        EXPECT_EQ(info.Status, cases[i].Status);
        EXPECT_EQ(info.RunType, cases[i].RunType);
    }
}

TEST_F(SystemdBackendTest, AcceptedControlsComeFromCanStopAndCanFreeze) {
    struct Case {
        const char* Settings;
        svc::TSvcAccesses Accesses;
    };
    const Case cases[] = {
        {R"({"CanStop":true,"CanFreeze":true})", {svc::scaStop, svc::scaPauseContinue}},
        {R"({"CanStop":true,"CanFreeze":false})", {svc::scaStop}},
        {R"({"CanStop":false,"CanFreeze":true})", {svc::scaPauseContinue}},
        {R"({"CanStop":false,"CanFreeze":false})", {}},
    };
    // The same unit is set up anew for each case. Both flags are spelled out each time, so no case
    // leans on a default or on the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Settings);
        mock.AddService(kOut, c.Settings);
        EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Accesses, c.Accesses);
    }
}

TEST_F(SystemdBackendTest, ConfigurationAndNamesInAnyCase) {
    mock.AddService(kOut, R"({"Description":"Передача данных","ExecStart":"/opt/kvr/bin/out",
                              "User":"kvr-oc"})");
    mock.AddService("srvkvrocinsrvc.service", R"({"ExecStart":"/opt/kvr/bin/in","User":""})");
    // Mixed case, capitals and the full unit name must all lead to the same unit; the suffix is
    // not added a second time.
    for (const char* name : {"srvKVROCOutSrvc", "SRVKVROCOUTSRVC", "srvkvrocoutsrvc.service"}) {
        SCOPED_TRACE(name);
        const svc::TSvcInfo info = svc::QueryServiceInfo("", name);
        EXPECT_EQ(info.ExePath, "/opt/kvr/bin/out");
        EXPECT_EQ(info.DisplayName, "Передача данных");
        EXPECT_EQ(info.AccountName, "kvr-oc");
    }
    // This unit has an empty User, which systemd runs as root, and the query reports that name
    // instead of an empty one.
    EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCInSrvc").AccountName, "root");
    // Only this computer's manager is asked.
    EXPECT_EQ(svc::QueryServiceInfo("OTHER-PC", "srvKVROCOutSrvc").Status, svc::svsNotInstalled);

    // The console's test of an installed service asks the same backend.
    const auto manager = platform::makeServiceManager();
    EXPECT_EQ(manager->imagePath("srvKVROCInSrvc"), "/opt/kvr/bin/in");
    // A service that does not exist has an empty image path; this is how the console tells the two
    // apart.
    EXPECT_EQ(manager->imagePath("srvKVROCMissing"), "");
}

TEST_F(SystemdBackendTest, AMissingUnitIsNotInstalledAndRefusesEverything) {
    const svc::TSvcInfo info = svc::QueryServiceInfo("", "srvKVROCOutSrvc");
    EXPECT_EQ(info.Status, svc::svsNotInstalled);
    EXPECT_EQ(info.RunType, svc::srtDisabled);
    EXPECT_EQ(info.Accesses, svc::TSvcAccesses{});
    EXPECT_EQ(info.ExePath, "");
    EXPECT_FALSE(svc::StartServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    EXPECT_FALSE(svc::SetServiceStartType("", "srvKVROCOutSrvc", svc::srtAuto));
    // The refusal comes before the wait: no window is shown, and the manager never receives a
    // StartUnit call.
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(mock.CallCount("StartUnit"), 0);
}

TEST_F(SystemdBackendTest, NoBusMeansNotInstalled) {
    // The variable changes after SetUp has made the backend, but before its first query. A failed
    // connection must read as a service that is not installed, and a command must return false.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kvr-bus", 1);
    EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status, svc::svsNotInstalled);
    EXPECT_FALSE(svc::StartServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    setenv("DBUS_SYSTEM_BUS_ADDRESS", mock.address().c_str(), 1);
}

// The console keeps polling across a restart of the bus: the query after it already answers.
TEST_F(SystemdBackendTest, AQueryOutlivesARestartOfTheBus) {
    mock.AddService(kOut, R"({"ActiveState":"active"})");
    // This query opens the connection that the restart then drops. Without it the next query would
    // simply connect for the first time and the test would prove nothing.
    ASSERT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status, svc::svsStarted);
    mock.RestartBus();
    // The new manager knows no units, so the unit is added again. Its state is now inactive, which
    // tells a fresh answer from a remembered "active".
    mock.AddService(kOut, R"({"ActiveState":"inactive"})");
    EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status, svc::svsStopped);
}

// Start and stop go through a queued job and the pending state. The wait hints are the unit's
// timeouts, so each window is told when its change ended.
TEST_F(SystemdBackendTest, CommandsWaitThroughThePendingStates) {
    // The two timeouts are in microseconds and the windows count in milliseconds: 45000000 becomes
    // 45000 for the start, and 30000000 becomes 30000 for the stop.
    mock.AddService(kOut, R"({"Description":"Out","QueueDelay":150,"StartDelay":200,
                              "StopDelay":200,"FreezeDelay":150,
                              "TimeoutStartUSec":45000000,"TimeoutStopUSec":30000000})");
    // The order matters: each command needs the state that the one before it reached, from
    // inactive through active, frozen and running back to inactive.
    EXPECT_TRUE(svc::StartServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    EXPECT_EQ(mock.Property(kOut, "ActiveState"), "active");
    EXPECT_TRUE(svc::PauseServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status, svc::svsPaused);
    EXPECT_TRUE(svc::ContinueServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    EXPECT_EQ(mock.Property(kOut, "FreezerState"), "running");
    EXPECT_TRUE(svc::StopServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status, svc::svsStopped);

    const std::vector<TShownWait> shown = Shown();
    ASSERT_EQ(shown.size(), 4u);
    // Only text, status and hint are compared with this table. A hint of 0 means that it is not
    // checked here; the last three values are fillers.
    const TShownWait expected[] = {{"Out", 45000, svc::svsStartPending, {}, false, {}},
                                   {"Out", 0, svc::svsPausePending, {}, false, {}},
                                   {"Out", 0, svc::svsContinuePending, {}, false, {}},
                                   {"Out", 30000, svc::svsStopPending, {}, false, {}}};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].Text, expected[i].Text);
        EXPECT_EQ(shown[i].Status, expected[i].Status);
        if (expected[i].WaitMs != 0) {
            EXPECT_EQ(shown[i].WaitMs, expected[i].WaitMs);
        }
        EXPECT_FALSE(shown[i].EndedWhenShown);
        // The handle must be there and read false when the window came up, then true now that the
        // command has returned. Four commands make four windows, in this order.
        ASSERT_NE(shown[i].End, nullptr) << "a timeout does not keep the window up";
        EXPECT_TRUE(*shown[i].End);
    }
}

// Freeze and thaw answer when they are done: their window comes up while they run, with the
// unit's timeout, and ends when they are done.
TEST_F(SystemdBackendTest, ThePauseWindowShowsWhileTheFreezeRuns) {
    // The expected hints show which timeout counts: a pause takes the stop timeout, 30000 ms, and
    // a continue takes the start timeout, 45000 ms.
    const struct {
        const char* State;
        bool (*Change)(const std::string&, const std::string&, svc::TSvcLabelSet);
        svc::TSvcStatus Pending;
        std::uint32_t WaitMs;
        svc::TSvcStatus Reached;
    } cases[] = {
        {"running", svc::PauseServiceAndWait, svc::svsPausePending, 30000, svc::svsPaused},
        {"frozen", svc::ContinueServiceAndWait, svc::svsContinuePending, 45000, svc::svsStarted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.State);
        // Held until the case finishes it.
        mock.AddService(kOut, std::string(R"({"ActiveState":"active","FreezeDelay":-1,
                              "TimeoutStartUSec":45000000,"TimeoutStopUSec":30000000,
                              "FreezerState":")") +
                                  c.State + "\"}");
        std::atomic<bool> reached{false};
        // The command blocks until the change is finished, so it runs on a worker while this
        // thread watches for the window.
        std::thread worker([&] { reached = c.Change("", "srvKVROCOutSrvc", svc::slsEnglish); });
        // The deadline turns a window that never comes into a failed check below instead of an
        // endless loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Shown().empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Copied before Finish, so the list holds only what was shown while the change was still
        // held.
        const std::vector<TShownWait> whileHeld = Shown();
        // Finishing and joining come before the first ASSERT: an ASSERT returns from the test, and
        // destroying a thread that is still joinable ends the whole program.
        mock.Finish(kOut);
        worker.join();
        EXPECT_TRUE(reached);
        ASSERT_EQ(whileHeld.size(), 1u) << "no window while the change ran";
        EXPECT_EQ(whileHeld[0].Status, c.Pending);
        // The presenter's own query saw the pending state, so the backend still answers queries
        // while the freeze call is open.
        EXPECT_EQ(whileHeld[0].Actual, c.Pending);
        EXPECT_EQ(whileHeld[0].WaitMs, c.WaitMs);
        ASSERT_NE(whileHeld[0].End, nullptr);
        // The copy was taken while the change was held, but its handle leads to the same flag,
        // which must be true by now.
        EXPECT_TRUE(*whileHeld[0].End);
        EXPECT_EQ(Shown().size(), 1u);
        EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status, c.Reached);
        // Empties the list for the next case, which again expects exactly one window. The lock is
        // taken after the last call of Shown(), which would otherwise deadlock.
        const std::lock_guard<std::mutex> lock(FShownMutex);
        FShown.clear();
    }
}

// A start that fails, or falls back to inactive, ends the wait and its window well before the
// unit's timeout.
TEST_F(SystemdBackendTest, AFailedStartEndsTheWait) {
    // In the first case the start fails by itself after its delay. In the second the unit stays
    // activating until the test sets it back to inactive.
    for (const char* settings :
         {R"({"StartDelay":100,"StartFails":true})", R"({"QueueDelay":100,"StartDelay":-1})"}) {
        SCOPED_TRACE(settings);
        mock.AddService(kOut, settings);
        // Begins as true, so a false afterwards can only come from the command.
        std::atomic<bool> started{true};
        std::thread worker(
            [&] { started = svc::StartServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish); });
        if (std::string(settings).find("-1") != std::string::npos) {
            // Activating until the manager gives up on it.
            while (svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status != svc::svsStartPending) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Job number 0 with the path "/" is how systemd says that no job is pending, so the
            // wait has nothing left to hope for.
            mock.SetService(kOut, R"({"ActiveState":"inactive","Job":[0,"/"]})");
        }
        worker.join();
        EXPECT_FALSE(started);
        EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status, svc::svsStopped);
        const std::vector<TShownWait> shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        // Neither case names a timeout, and the hint is then 90000 ms. The delays are only 100, so
        // a command that returns early did not simply run out of time.
        EXPECT_EQ(shown[0].WaitMs, 90000u);
        EXPECT_TRUE(shown[0].End && *shown[0].End);
        const std::lock_guard<std::mutex> lock(FShownMutex);
        FShown.clear();
    }
}

TEST_F(SystemdBackendTest, AWaitHintOfZeroEndsTheWaitAfterOneStep) {
    // The start takes far longer than the test may last, so only the hint of 0 can end the wait.
    mock.AddService(kOut, R"({"StartDelay":600000,"TimeoutStartUSec":0})");
    EXPECT_FALSE(svc::StartServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    // False means that the state was not reached in time, not that the start was undone: the unit
    // is still activating.
    EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status, svc::svsStartPending);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].WaitMs, 0u);
}

TEST_F(SystemdBackendTest, InfiniteTimeoutsWaitNinetySeconds) {
    // The value is the largest unsigned 64-bit number, which systemd uses for "infinity". Turned
    // into milliseconds it would be no usable hint, so 90000 is expected instead.
    mock.AddService(kOut, R"({"StartDelay":100,"TimeoutStartUSec":18446744073709551615})");
    EXPECT_TRUE(svc::StartServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].WaitMs, 90000u);
}

TEST_F(SystemdBackendTest, RefusedCommandsChangeNothing) {
    mock.AddService(kOut, R"({"ActiveState":"active","UnitFileState":"enabled"})");
    // A second, stopped unit is needed for the start: on the running one, a refused start could
    // not be told from one with nothing to do.
    mock.AddService("srvkvrocinsrvc.service", R"({"ActiveState":"inactive"})");
    mock.SetAccessDenied(true);
    EXPECT_FALSE(svc::StopServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    EXPECT_FALSE(svc::PauseServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    EXPECT_FALSE(svc::StartServiceAndWait("", "srvKVROCInSrvc", svc::slsEnglish));
    EXPECT_FALSE(svc::SetServiceStartType("", "srvKVROCOutSrvc", svc::srtDisabled));
    // Refused commands return before the wait, so no window appears.
    EXPECT_TRUE(Shown().empty());
    const svc::TSvcInfo out = svc::QueryServiceInfo("", "srvKVROCOutSrvc");
    EXPECT_EQ(out.Status, svc::svsStarted);
    EXPECT_EQ(out.RunType, svc::srtAuto);
    EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCInSrvc").Status, svc::svsStopped);

    // Controls the unit does not accept are refused by the manager the same way.
    mock.SetAccessDenied(false);
    // SetService changes only the settings it is given. The unit stays active, so both refusals
    // come from the two flags.
    mock.SetService(kOut, R"({"CanStop":false,"CanFreeze":false})");
    EXPECT_FALSE(svc::StopServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    EXPECT_FALSE(svc::PauseServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status, svc::svsStarted);
}

TEST_F(SystemdBackendTest, StartTypeChangesReachTheManager) {
    struct Case {
        const char* From;
        svc::TSvcRunType To;
        const char* FileState;
    };
    // The manual type shows as "disabled" and the disabled type as "masked". From "masked" to
    // srtManual takes two changes: the mask goes, and the enabled unit beneath it is disabled.
    const Case cases[] = {
        {"disabled", svc::srtAuto, "enabled"},   {"masked", svc::srtAuto, "enabled"},
        {"enabled", svc::srtManual, "disabled"}, {"masked", svc::srtManual, "disabled"},
        {"enabled", svc::srtDisabled, "masked"}, {"static", svc::srtDisabled, "masked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.From) + " -> " + std::to_string(c.To));
        // A masked unit was enabled before: unmasking alone would leave it enabled.
        mock.AddService(kOut, R"({"UnitFileState":"enabled"})");
        // Set in a second step, on top of the enabled unit, so that a mask covers something.
        mock.SetService(kOut, std::string(R"({"UnitFileState":")") + c.From + "\"}");
        EXPECT_TRUE(svc::SetServiceStartType("", "srvKVROCOutSrvc", c.To));
        // FileStateOnDisk is what the files say and UnitFileState what the manager has loaded;
        // they agree only after a reload.
        EXPECT_EQ(mock.Property(kOut, "FileStateOnDisk"), c.FileState);
        // Reloaded: the manager's own view follows the files.
        EXPECT_EQ(mock.Property(kOut, "UnitFileState"), c.FileState);
        EXPECT_EQ(mock.Property(kOut, "NeedDaemonReload"), "false");
        EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").RunType, c.To);
    }
    // A masked unit, reloaded, cannot start.
    EXPECT_FALSE(svc::StartServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish));
    EXPECT_EQ(mock.Property(kOut, "ActiveState"), "inactive");
}

// Counts the calls that touch unit files, whatever their outcome is called: EnableUnitFiles and
// UnmaskUnitFiles both contain "UnitFiles", and Reload is matched whole. StartUnit and the like
// add 0.
int FileChanges(kvrtest::MockSystemd& mock) {
    int count = 0;
    for (const kvrtest::MockSystemd::TChange& change : mock.Changes()) {
        count += change.Method.find("UnitFiles") != std::string::npos || change.Method == "Reload";
    }
    return count;
}

// A refused step leaves the unit files as they were, on disk and in the manager.
TEST_F(SystemdBackendTest, AStartTypeChangeIsAllOrNothing) {
    // Each case refuses one step of the change. When Reload is refused, the files have already
    // been changed, so the backend must put them back.
    const struct {
        const char* From;  // masked units were enabled before
        svc::TSvcRunType To;
        const char* Refused;
    } cases[] = {
        {"masked", svc::srtAuto, "UnmaskUnitFiles"},    {"masked", svc::srtAuto, "Reload"},
        {"disabled", svc::srtAuto, "EnableUnitFiles"},  {"disabled", svc::srtAuto, "Reload"},
        {"masked", svc::srtManual, "DisableUnitFiles"}, {"enabled", svc::srtManual, "Reload"},
        {"enabled", svc::srtDisabled, "MaskUnitFiles"}, {"enabled", svc::srtDisabled, "Reload"},
        {"static", svc::srtDisabled, "Reload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.From) + " -> " + std::to_string(c.To) + ", " + c.Refused +
                     " refused");
        mock.AddService(kOut, R"({"UnitFileState":"enabled"})");
        mock.SetService(kOut, std::string(R"({"UnitFileState":")") + c.From + "\"}");
        mock.Refuse(c.Refused);
        std::string reason;
        // The refusal is still in force when this returns, so the undoing has to manage without
        // the refused method. The reason must carry the manager's error name.
        EXPECT_FALSE(svc::SetServiceStartType("", "srvKVROCOutSrvc", c.To, &reason));
        EXPECT_NE(reason.find("AccessDenied"), std::string::npos) << reason;
        // An empty name lifts the refusal, so the changes further down can go through.
        mock.Refuse("");
        EXPECT_EQ(mock.Property(kOut, "FileStateOnDisk"), c.From);
        EXPECT_EQ(mock.Property(kOut, "UnitFileState"), c.From);
        // What the files hold besides: masked back, the unit it was before the mask.
        if (std::string(c.From) == "masked") {
            // Manual, disabled and manual again takes the mask off, puts it back and takes it off.
            // The result must be "disabled": the first step disabled the unit, and a mask in
            // between must not bring "enabled" back.
            ASSERT_TRUE(svc::SetServiceStartType("", "srvKVROCOutSrvc", svc::srtManual));
            ASSERT_TRUE(svc::SetServiceStartType("", "srvKVROCOutSrvc", svc::srtDisabled));
            ASSERT_TRUE(svc::SetServiceStartType("", "srvKVROCOutSrvc", svc::srtManual));
            EXPECT_EQ(mock.Property(kOut, "FileStateOnDisk"), "disabled");
        }
    }
}

// A unit without an [Install] section cannot be enabled: told, and nothing is sent.
TEST_F(SystemdBackendTest, AStaticUnitDoesNotStartAutomatically) {
    mock.AddService(kOut, R"({"UnitFileState":"static"})");
    std::string reason;
    EXPECT_FALSE(svc::SetServiceStartType("", "srvKVROCOutSrvc", svc::srtAuto, &reason));
    EXPECT_NE(reason.find("[Install]"), std::string::npos) << reason;
    // No call reached the unit files, so nothing had to be undone, and the unit still reads as
    // manual.
    EXPECT_EQ(FileChanges(mock), 0);
    EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").RunType, svc::srtManual);
}

TEST_F(SystemdBackendTest, SettingTheStartTypeItHasSendsNothing) {
    const struct {
        const char* State;
        svc::TSvcRunType RunType;
    } cases[] = {{"enabled", svc::srtAuto},
                 {"disabled", svc::srtManual},
                 {"static", svc::srtManual},
                 {"masked", svc::srtDisabled}};
    // "static" and "disabled" both read as srtManual. Asking for srtManual on a static unit is
    // therefore no change, and its file state must stay "static".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.State);
        mock.AddService(kOut, std::string(R"({"UnitFileState":")") + c.State + "\"}");
        EXPECT_TRUE(svc::SetServiceStartType("", "srvKVROCOutSrvc", c.RunType));
        EXPECT_EQ(mock.Property(kOut, "FileStateOnDisk"), c.State);
    }
    // Checked once after the loop, so a single call in one of the four cases is enough to fail it.
    EXPECT_EQ(FileChanges(mock), 0);
}

TEST_F(SystemdBackendTest, BootAndSystemStartTypesAreRefused) {
    mock.AddService(kOut, R"({"UnitFileState":"enabled"})");
    // Both types belong to Windows drivers and have no unit file state to match, so the backend
    // returns false.
    for (svc::TSvcRunType runType : {svc::srtBoot, svc::srtSystem}) {
        EXPECT_FALSE(svc::SetServiceStartType("", "srvKVROCOutSrvc", runType));
    }
    // Call counts are not negative, so a sum of 0 means that none of these four methods was
    // called.
    EXPECT_EQ(mock.CallCount("DisableUnitFiles") + mock.CallCount("EnableUnitFiles") +
                  mock.CallCount("MaskUnitFiles") + mock.CallCount("Reload"),
              0);
    EXPECT_EQ(mock.Property(kOut, "FileStateOnDisk"), "enabled");
}

// Each thread has a connection of its own; a command on a worker does not disturb the
// queries of another thread.
TEST_F(SystemdBackendTest, ThreadsUseConnectionsOfTheirOwn) {
    // The delay keeps the worker inside its wait while this thread sends queries.
    mock.AddService(kOut, R"({"StartDelay":300})");
    std::atomic<bool> finished{false};
    bool started = false;
    std::thread worker([&] {
        // A plain bool is enough here, because it is read only after join. The finished flag is
        // read while the worker runs and has to be atomic.
        started = svc::StartServiceAndWait("", "srvKVROCOutSrvc", svc::slsEnglish);
        finished = true;
    });
    int failedQueries = 0;
    // Queries run without a pause, so that many of them fall into the worker's wait. The loop ends
    // when the command returns, whether it succeeded or not.
    while (!finished) {
        // A failed connection also reads as svsNotInstalled. The unit exists throughout, so this
        // answer can only mean a query that went wrong.
        if (svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status == svc::svsNotInstalled) {
            ++failedQueries;
        }
    }
    worker.join();
    EXPECT_TRUE(started);
    EXPECT_EQ(failedQueries, 0);
    EXPECT_EQ(svc::QueryServiceInfo("", "srvKVROCOutSrvc").Status, svc::svsStarted);
}

}  // namespace
