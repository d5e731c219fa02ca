// A platform without a service manager the console can talk to: no service is installed.
#include "services/ServiceControl.h"

namespace platform::services {

namespace {

class TNoServices final : public TSvcBackend {
public:
    TSvcInfo Query(const std::string&, const std::string&) override { return {}; }
    bool SetStartType(const std::string&, const std::string&, TSvcRunType,
                      std::string& reason) override {
        reason = "no service manager on this platform";
        return false;
    }
    std::unique_ptr<TSvcConnection> Open(const std::string&, const std::string&,
                                         TSvcRequest) override {
        return nullptr;
    }
};

}  // namespace

std::shared_ptr<TSvcBackend> makeServiceBackend() {
    return std::make_shared<TNoServices>();
}

}  // namespace platform::services
