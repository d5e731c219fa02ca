// A logged-in case with systemd's manager simulated on a private bus: service commands run
// against it with short waits and no wait windows, and the case ends when every command
// thread has.
#pragma once

#include <QTest>

#include "ClientTestSupport.h"
#include "MockSystemd.h"
#include "comunits/services/uSvcThreadControler.h"
#include "comunits/services/uWaitThread.h"
#include "platform/services/ServiceControl.h"

namespace exchangetest {

class ServicesCase : public clienttest::LoggedIn {
protected:
    void SetUp() override {
        namespace svc = platform::services;
        svc::setServiceBackend(svc::makeServiceBackend());
        svc::setWaitStep(20);
        LoggedIn::SetUp();
        svc::setWaitPresenter([](const std::string&, std::uint32_t, svc::TSvcStatus,
                                 svc::TSvcLabelSet, const svc::TWaitEnd&) {});
    }
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return comunits::services::TSvcThreadControler::Running() == 0 &&
                       comunits::services::TWaitThread::Running() == 0;
            },
            60000));
        LoggedIn::TearDown();
        platform::services::setWaitStep(1000);
        platform::services::setServiceBackend(nullptr);
    }

    kvrtest::MockSystemd mock;
};

}  // namespace exchangetest
