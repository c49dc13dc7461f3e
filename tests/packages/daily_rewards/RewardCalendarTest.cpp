/*
 * Checks the date and streak rules on plain values, without a runtime or a panel. A claim record
 * holds an optional date and an optional day, and an empty one stands for a missing or damaged
 * value. Dates are day counts that must survive the trip to text and back. Only the time zone test
 * touches process state, and a guard restores it.
 */
#include "packages/daily_rewards/RewardCalendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using packages::daily_rewards::ClaimRecord;
using packages::daily_rewards::RewardCalendar;

constexpr int kToday = 20000;  // 2024-10-04

TEST(RewardCalendarTest, WhichDayCanBeClaimed) {
    struct Case {
        const char* name;
        ClaimRecord record;
        int claimable;
        int ticked;  // days shown as claimed
    };
    // A claim dated after today gives 0 but keeps its ticks. Day 7 claimed yesterday gives day 1
    // with no ticks, because a new week begins.
    const Case cases[] = {
        {"first claim ever", {}, 1, 0},
        {"claimed today already", {kToday, 3}, 0, 3},
        {"claimed yesterday continues", {kToday - 1, 3}, 4, 3},
        {"day 6 yesterday gives day 7", {kToday - 1, 6}, 7, 6},
        {"day 7 yesterday starts again", {kToday - 1, 7}, 1, 0},
        {"one day missed", {kToday - 2, 3}, 1, 0},
        {"a month missed", {kToday - 31, 5}, 1, 0},
        {"clock set back a day", {kToday + 1, 2}, 0, 2},
        {"clock set back a year", {kToday + 365, 4}, 0, 4},
        {"damaged day, claimed today", {kToday, std::nullopt}, 0, 0},
        {"damaged day, claimed yesterday", {kToday - 1, std::nullopt}, 1, 0},
        {"day without a date", {std::nullopt, 4}, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RewardCalendar::ClaimableDay(c.record, kToday), c.claimable) << c.name;
        EXPECT_EQ(RewardCalendar::ClaimedDaysShown(c.record, kToday), c.ticked) << c.name;
    }
}

TEST(RewardCalendarTest, DatesRoundTripAcrossLeapYearsAndCenturies) {
    EXPECT_EQ(RewardCalendar::DaysFromDate(1970, 1, 1), 0);
    EXPECT_EQ(RewardCalendar::DaysFromDate(2000, 3, 1), 11017);
    EXPECT_EQ(RewardCalendar::FormatDate(kToday), "2024-10-04");
    // 2024 has a 29 February, so the gap is two days; 2100 is divisible by 100 but not by 400, so
    // there it is one.
    EXPECT_EQ(RewardCalendar::DaysFromDate(2024, 3, 1) - RewardCalendar::DaysFromDate(2024, 2, 28), 2);
    EXPECT_EQ(RewardCalendar::DaysFromDate(2100, 3, 1) - RewardCalendar::DaysFromDate(2100, 2, 28), 1);
    for (int day = 0; day < 200 * 366; day += 13) {
        const std::string text = RewardCalendar::FormatDate(day);
        EXPECT_EQ(RewardCalendar::ParseDate(text), day) << text;
    }
}

TEST(RewardCalendarTest, OnlyRealDatesParse) {
    // The entries starting with a plus sign or a space have the right length, but a lenient number
    // parser would accept them. 1969-12-31 is a real date that falls before day 0.
    const char* bad[] = {"",           "2024-02-30", "2023-02-29", "2100-02-29", "2024-13-01", "2024-00-10",
                         "2024-01-00", "2024-1-01",  "1969-12-31", "abcd-ef-gh", "2024-02-29x", "+024-01-01",
                         "2024/01/01", " 024-01-01"};
    for (const char* text : bad) EXPECT_FALSE(RewardCalendar::ParseDate(text)) << text;
    EXPECT_EQ(RewardCalendar::ParseDate("2024-02-29"), RewardCalendar::DaysFromDate(2024, 2, 29));
    EXPECT_EQ(RewardCalendar::ParseDate("9999-12-31"), RewardCalendar::DaysFromDate(9999, 12, 31));
}

// Sets the process's time zone for one test and puts the old one back.
class TimeZoneGuard {
public:
    TimeZoneGuard() {
        if (const char* tz = std::getenv("TZ")) old_ = tz;
    }
    ~TimeZoneGuard() {
        // An empty old_ means TZ was not set at all, which is not the same as set to an empty
        // text.
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    void Set(const char* zone) {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(RewardCalendarTest, TodayIsTheLocalDateNotTheUtcOne) {
    TimeZoneGuard zone;
    // 26 hours apart (POSIX zones count west as positive), so their dates always differ.
    zone.Set("UTC-14");
    const int east = RewardCalendar::LocalToday();
    zone.Set("UTC+12");
    const int west = RewardCalendar::LocalToday();
    // At 11:00 UTC the east has 01:00 tomorrow and the west 23:00 yesterday, two dates apart; at
    // 20:00 UTC they are one apart.
    EXPECT_GE(east - west, 1);
    EXPECT_LE(east - west, 2);
}

}  // namespace
