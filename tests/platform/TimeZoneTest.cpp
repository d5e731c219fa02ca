// Pinning the local time zone: an unset TZ comes to name the system's zone file, with the same
// local times as before; a TZ that is set stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/system/TimeZone.h"

namespace {

// The epoch seconds of a local time of that day (noon and 03:30), as mktime reads them.
std::time_t localSeconds(int month, int hour, int minute) {
    std::tm at{};
    at.tm_year = 2026 - 1900;
    at.tm_mon = month - 1;
    at.tm_mday = 15;
    at.tm_hour = hour;
    at.tm_min = minute;
    at.tm_isdst = -1;
    return std::mktime(&at);
}

TEST(TimeZone, AnUnsetZoneNamesTheSystemFileAndKeepsLocalTimes) {
    if (!std::filesystem::exists("/etc/localtime")) {
        GTEST_SKIP() << "no /etc/localtime";
    }
    ::unsetenv("TZ");
    ::tzset();
    const std::time_t winter = localSeconds(1, 12, 0);
    const std::time_t summer = localSeconds(7, 3, 30);
    platform::PinLocalTimeZone();
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_EQ(std::string(std::getenv("TZ")), ":/etc/localtime");
    EXPECT_EQ(localSeconds(1, 12, 0), winter);
    EXPECT_EQ(localSeconds(7, 3, 30), summer);
}

TEST(TimeZone, ASetZoneStays) {
    ::setenv("TZ", "Europe/Moscow", 1);
    platform::PinLocalTimeZone();
    EXPECT_EQ(std::string(std::getenv("TZ")), "Europe/Moscow");
}

}  // namespace
