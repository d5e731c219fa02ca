// The one source of "now" of the process; tests install a clock of their own.
#pragma once

#include <chrono>
#include <memory>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
};

class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override {
        return std::chrono::system_clock::now();
    }
};

// A clock that stands still until it is moved.
class FixedClock final : public Clock {
public:
    explicit FixedClock(std::chrono::system_clock::time_point at) : at_(at) {}
    std::chrono::system_clock::time_point now() const override { return at_; }
    void set(std::chrono::system_clock::time_point at) { at_ = at; }
    void advance(std::chrono::system_clock::duration by) { at_ += by; }

private:
    std::chrono::system_clock::time_point at_;
};

const Clock& clock();
// Installs a clock for the process; nullptr restores the system clock.
void setClock(std::shared_ptr<const Clock> clock);

}  // namespace platform
