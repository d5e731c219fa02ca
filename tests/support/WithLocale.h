// The system's locale as a test needs it: a language id the platform reports while the guard
// lives.
#pragma once

#include <memory>
#include <string>

#include "platform/system/PlatformRegistry.h"
#include "platform/system/SystemInfo.h"

namespace kvrtest {

class WithLocale {
public:
    explicit WithLocale(int languageId) : previous_(platform::platformRegistry().systemInfo) {
        platform::platformRegistry().systemInfo = std::make_shared<Fixed>(languageId);
    }
    ~WithLocale() { platform::platformRegistry().systemInfo = previous_; }
    WithLocale(const WithLocale&) = delete;
    WithLocale& operator=(const WithLocale&) = delete;

private:
    class Fixed final : public platform::SystemInfo {
    public:
        explicit Fixed(int languageId) : languageId_(languageId) {}
        std::string computerName() const override { return "TESTPC"; }
        int localeLanguageId() const override { return languageId_; }

    private:
        int languageId_;
    };
    std::shared_ptr<platform::SystemInfo> previous_;
};

}  // namespace kvrtest
