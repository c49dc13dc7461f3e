#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace packages::daily_rewards {

// What is stored of the last claim. A value that is missing or damaged is empty.
struct ClaimRecord {
    std::optional<int> lastClaimDate;  // local calendar day, days since 1970-01-01
    std::optional<int> lastClaimedDay; // 1 to 7
};

// The rules of the seven-day calendar, on local calendar days counted from 1970-01-01.
class RewardCalendar {
public:
    static constexpr int kDays = 7;

    // The day (1 to 7) that can be claimed on `today`, or 0 when none can.
    //  - One claim per calendar day: nothing more on the day of the last claim.
    //  - The day after a claim continues the streak; day 7 is followed by day 1.
    //  - A missed day (or more), a first claim ever, or a last claim without a usable day number
    //    starts again at day 1.
    //  - While today is before the last claim's date (the clock was set back), nothing can be
    //    claimed: claiming then would let a clock moved back and forth pay again and again. The
    //    calendar goes on once the clock passes that date.
    static int ClaimableDay(const ClaimRecord& record, int today);
    // The days of the current streak already claimed, as the tiles show them: 0 to 7.
    static int ClaimedDaysShown(const ClaimRecord& record, int today);

    // Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
    static int DaysFromDate(int year, int month, int day);
    // "YYYY-MM-DD" of a day number.
    static std::string FormatDate(int days);
    // The day number of "YYYY-MM-DD" (years 1970 to 9999, a real calendar date); empty otherwise.
    static std::optional<int> ParseDate(std::string_view text);
    // Today's date in the local time zone, as a day number.
    static int LocalToday();
};

}  // namespace packages::daily_rewards
