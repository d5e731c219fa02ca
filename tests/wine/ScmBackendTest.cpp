// The service backend against the service control manager of Wine: a test service is
// registered, then queried, started, paused, continued, stopped and reconfigured through
// the service functions, and deleted at the end.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/encoding/WideText_win.h"
#include "platform/services/ServiceControl.h"
#include "platform/system/ServiceManager.h"

namespace {

using namespace platform::services;

const std::string kService = "KvrScmTest";
// Cyrillic text, so the equality checks on the display name also cover the conversion to wide
// characters at registration and back at the query.
const std::string kDisplayName = "Тестовая служба обмена";
// A configuration larger than the first buffer the backend reads it into.
const std::string kLongService = "KvrScmTestLong";
// Stays pause pending, past its wait hint, until it is stopped.
const std::string kStallingService = "KvrScmTestStall";
// Its pause reports a checkpoint that goes down, and is paused later within its wait hint.
const std::string kCheckpointService = "KvrScmTestCheckpoint";
// Never registered, so calls on this name meet a service the manager does not know.
const std::string kMissing = "KvrScmTestMissing";

// The arguments of one call of the wait presenter, kept so that a test can check them after the
// call under test has returned.
struct TShownWait {
    std::string Text;
    std::uint32_t WaitMs;
    TSvcStatus Status;
    TSvcLabelSet Labels;
    TWaitEnd End;
};

// The test service is built next to this suite.
std::string ServiceExe() {
    // GetModuleFileNameW returns the length without the terminator, so the path is built from
    // exactly n characters and the zeros in the rest of the buffer stay out.
    std::vector<wchar_t> buffer(32768);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    const std::filesystem::path self(std::wstring(buffer.data(), n));
    return platform::fromWide((self.parent_path() / L"kvr_test_service.exe").c_str());
}

// The services are registered once and shared by all the tests here, while the presenter and its
// records belong to one test. A test that starts a service or changes its start type therefore has
// to leave it stopped and manual for the next one.
class ScmBackend : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(Manager, nullptr) << "the service control manager cannot be opened";
        // Services left by an interrupted run would make CreateServiceW fail because the name
        // exists, so the names are cleared before they are registered.
        Remove(kService);
        Remove(kLongService);
        Remove(kStallingService);
        Remove(kCheckpointService);
        // The quotes keep a path with spaces in one piece, so that a word appended after it
        // reaches the service as argv[1]. They are part of the stored value, and the tests compare
        // it with them.
        ExePath = "\"" + ServiceExe() + "\"";
        LongExePath = ExePath + " " + std::string(3000, 'x');
        Register(kService, kDisplayName, ExePath);
        Register(kLongService, kDisplayName + " (long)", LongExePath);
        Register(kStallingService, kDisplayName + " (stalling)", ExePath + " stall-pause");
        Register(kCheckpointService, kDisplayName + " (checkpoint)", ExePath + " checkpoint-down");
    }

    static void TearDownTestSuite() {
        // A failed test may leave a service running; a running service is not deleted.
        for (const std::string& name : {kService, kStallingService, kCheckpointService}) {
            // This relies on the order of the enum: a status that sorts above svsStopped is taken
            // as one to stop. The long service is not in the list because no test starts it.
            if (QueryServiceInfo({}, name).Status > svsStopped) {
                StopServiceAndWait({}, name, slsEnglish);
            }
        }
        Remove(kService);
        Remove(kLongService);
        Remove(kStallingService);
        Remove(kCheckpointService);
        // Closed last, since Remove opens each service through this handle.
        CloseServiceHandle(Manager);
    }

    void SetUp() override {
        // The lambda holds this, so TearDown has to clear the presenter before the fixture object
        // is destroyed.
        setWaitPresenter([this](const std::string& text, std::uint32_t waitMs, TSvcStatus status,
                                TSvcLabelSet labels, const TWaitEnd& end) {
            const std::lock_guard<std::mutex> lock(FMutex);
            FShown.push_back({text, waitMs, status, labels, end});
        });
    }
    void TearDown() override { setWaitPresenter(nullptr); }

    // Hands over the records and empties the list, so a second call returns only the waits shown
    // since the first. The step loop depends on this to find one record per step.
    std::vector<TShownWait> Shown() {
        const std::lock_guard<std::mutex> lock(FMutex);
        return std::exchange(FShown, {});
    }

    static void Register(const std::string& name, const std::string& displayName,
                         const std::string& exePath) {
        // The null account makes the service run as LocalSystem, which the queries expect as
        // AccountName, and SERVICE_DEMAND_START is what they read back as srtManual.
        const SC_HANDLE service = CreateServiceW(
            Manager, platform::toWide(name).c_str(), platform::toWide(displayName).c_str(),
            SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
            SERVICE_ERROR_NORMAL, platform::toWide(exePath).c_str(), nullptr, nullptr, nullptr,
            nullptr, nullptr);
        ASSERT_NE(service, nullptr) << name << " cannot be registered: " << GetLastError();
        CloseServiceHandle(service);
    }

    static void Remove(const std::string& name) {
        // A name that is not registered gives a null handle and nothing is done, so this can be
        // called whether or not the service exists.
        if (const SC_HANDLE service =
                OpenServiceW(Manager, platform::toWide(name).c_str(), DELETE)) {
            // DeleteService only marks the service; the manager drops it once it is stopped and
            // the last handle to it is closed.
            DeleteService(service);
            CloseServiceHandle(service);
        }
    }

    static inline SC_HANDLE Manager = nullptr;
    static inline std::string ExePath;
    static inline std::string LongExePath;

private:
    std::mutex FMutex;
    std::vector<TShownWait> FShown;
};

TEST_F(ScmBackend, QueryReadsConfigurationAndStatusOfAStoppedService) {
    const TSvcInfo info = QueryServiceInfo({}, kService);
    EXPECT_EQ(info.Status, svsStopped);
    EXPECT_EQ(info.RunType, srtManual);
    EXPECT_EQ(info.Accesses, TSvcAccesses{});
    EXPECT_EQ(info.ExePath, ExePath);
    EXPECT_EQ(info.DisplayName, kDisplayName);
    EXPECT_EQ(info.AccountName, "LocalSystem");
    EXPECT_EQ(platform::makeServiceManager()->imagePath(kService), ExePath);

    // One more than the longest name, for the terminator. Asking by the computer's own name must
    // find the same service as the empty machine name above.
    std::vector<wchar_t> computer(MAX_COMPUTERNAME_LENGTH + 1);
    DWORD size = static_cast<DWORD>(computer.size());
    ASSERT_TRUE(GetComputerNameW(computer.data(), &size));
    const TSvcInfo named = QueryServiceInfo(platform::fromWide(computer.data()), kService);
    EXPECT_EQ(named.Status, svsStopped);
    EXPECT_EQ(named.DisplayName, kDisplayName);

    // Comparing the whole path of over 3000 characters would reveal a truncated read.
    const TSvcInfo longInfo = QueryServiceInfo({}, kLongService);
    EXPECT_EQ(longInfo.ExePath, LongExePath);
    EXPECT_EQ(longInfo.DisplayName, kDisplayName + " (long)");
    EXPECT_EQ(longInfo.Status, svsStopped);
}

TEST_F(ScmBackend, StartPauseContinueStopWaitForEachTargetState) {
    struct TStep {
        const char* Name;
        bool (*Change)(const std::string&, const std::string&, TSvcLabelSet);
        TSvcStatus Shown;
        TSvcStatus Reached;
    };
    // The order matters: each step starts from the state the one before reached, and the last
    // leaves the service stopped for the other tests.
    const TStep steps[] = {
        {"start", StartServiceAndWait, svsStartPending, svsStarted},
        {"pause", PauseServiceAndWait, svsPausePending, svsPaused},
        {"continue", ContinueServiceAndWait, svsContinuePending, svsStarted},
        {"stop", StopServiceAndWait, svsStopPending, svsStopped},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        ASSERT_TRUE(step.Change({}, kService, slsRussian));
        const TSvcInfo info = QueryServiceInfo({}, kService);
        EXPECT_EQ(info.Status, step.Reached);
        const TSvcAccesses running{scaStop, scaPauseContinue};
        // The test service accepts the same controls when paused as when running, so one set
        // serves both states.
        EXPECT_EQ(info.Accesses, step.Reached == svsStopped ? TSvcAccesses{} : running);
        const std::vector<TShownWait> shown = Shown();
        // One window per change is expected, even for the start, which passes through two
        // checkpoints.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Text, kDisplayName);
        EXPECT_EQ(shown[0].WaitMs, 3000u) << "the wait hint the service reported";
        EXPECT_EQ(shown[0].End, nullptr) << "an estimate keeps the window up for the hint";
        EXPECT_EQ(shown[0].Status, step.Shown);
        EXPECT_EQ(shown[0].Labels, slsRussian);
    }
}

TEST_F(ScmBackend, TheWaitEndsWhenThePendingStateOutlastsItsWaitHint) {
    ASSERT_TRUE(StartServiceAndWait({}, kStallingService, slsEnglish));
    // The service stays at checkpoint 1 with a hint of 1000 ms, so the wait has to give up by
    // itself and answer false.
    EXPECT_FALSE(PauseServiceAndWait({}, kStallingService, slsEnglish));
    EXPECT_EQ(QueryServiceInfo({}, kStallingService).Status, svsPausePending);
    // The service accepts a stop while pause pending, which is its only way out of the stall.
    EXPECT_TRUE(StopServiceAndWait({}, kStallingService, slsEnglish));
    EXPECT_EQ(QueryServiceInfo({}, kStallingService).Status, svsStopped);
}

// A checkpoint lower than the one before means the service reports no progress: the wait
// ends there, though the wait hint has time left and the service gets paused later.
TEST_F(ScmBackend, ACheckpointThatGoesDownEndsTheWait) {
    ASSERT_TRUE(StartServiceAndWait({}, kCheckpointService, slsEnglish));
    // The service reports checkpoint 5, then 2 after 200 ms, and is paused 2500 ms later. A wait
    // that ran on through the 10000 ms hint would see the paused state and answer true.
    EXPECT_FALSE(PauseServiceAndWait({}, kCheckpointService, slsEnglish));
    EXPECT_EQ(QueryServiceInfo({}, kCheckpointService).Status, svsPausePending);
    // At least 30 seconds of polling (300 times 100 ms) before giving up; the check after the loop
    // decides. Stopping earlier would let the service's late paused report overwrite its stop
    // pending state.
    for (int i = 0; i < 300 && QueryServiceInfo({}, kCheckpointService).Status != svsPaused; ++i) {
        Sleep(100);
    }
    EXPECT_EQ(QueryServiceInfo({}, kCheckpointService).Status, svsPaused);
    EXPECT_TRUE(StopServiceAndWait({}, kCheckpointService, slsEnglish));
}

TEST_F(ScmBackend, RefusedRequestsShowNoWaitAndAnswerFalse) {
    // The service is stopped: it takes no control.
    EXPECT_FALSE(StopServiceAndWait({}, kService, slsEnglish));
    EXPECT_FALSE(PauseServiceAndWait({}, kService, slsEnglish));
    EXPECT_FALSE(ContinueServiceAndWait({}, kService, slsEnglish));
    // The presenter must not be called for a control that was refused.
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(QueryServiceInfo({}, kService).Status, svsStopped);
}

TEST_F(ScmBackend, StartTypeChangesOnlyTheStartType) {
    // Manual comes last, which puts back the start type the service was registered with.
    for (const TSvcRunType runType : {srtAuto, srtDisabled, srtManual}) {
        SCOPED_TRACE(runType);
        ASSERT_TRUE(SetServiceStartType({}, kService, runType));
        const TSvcInfo info = QueryServiceInfo({}, kService);
        EXPECT_EQ(info.RunType, runType);
        EXPECT_EQ(info.ExePath, ExePath);
        EXPECT_EQ(info.DisplayName, kDisplayName);
        EXPECT_EQ(info.AccountName, "LocalSystem");
    }
}

TEST_F(ScmBackend, ADisabledServiceDoesNotStart) {
    ASSERT_TRUE(SetServiceStartType({}, kService, srtDisabled));
    EXPECT_FALSE(StartServiceAndWait({}, kService, slsEnglish));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(QueryServiceInfo({}, kService).Status, svsStopped);
    // Back to manual, or the tests that start this service would be refused. The checks above are
    // EXPECTs, so a failed one still lets this line run.
    ASSERT_TRUE(SetServiceStartType({}, kService, srtManual));
}

TEST_F(ScmBackend, AMissingServiceIsNotInstalledAndRefusesEverything) {
    const TSvcInfo info = QueryServiceInfo({}, kMissing);
    EXPECT_EQ(info.Status, svsNotInstalled);
    // There is no configuration to read here: srtDisabled is the answer expected for a service
    // that is not installed.
    EXPECT_EQ(info.RunType, srtDisabled);
    EXPECT_EQ(info.Accesses, TSvcAccesses{});
    EXPECT_TRUE(info.ExePath.empty());
    EXPECT_TRUE(info.DisplayName.empty());
    EXPECT_TRUE(info.AccountName.empty());
    EXPECT_EQ(platform::makeServiceManager()->imagePath(kMissing), "");
    EXPECT_FALSE(SetServiceStartType({}, kMissing, srtAuto));
    EXPECT_FALSE(StartServiceAndWait({}, kMissing, slsEnglish));
    EXPECT_FALSE(StopServiceAndWait({}, kMissing, slsEnglish));
    EXPECT_FALSE(PauseServiceAndWait({}, kMissing, slsEnglish));
    EXPECT_FALSE(ContinueServiceAndWait({}, kMissing, slsEnglish));
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
