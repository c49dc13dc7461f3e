/*
 * Works out which reward day may be claimed, and converts dates to and from plain day numbers.
 * ParseDate and LocalToday turn dates into integers first, so the claim rules need only compare
 * them and add 1. Nothing is kept between calls: the caller passes in both the record and today,
 * and both must count local calendar days for the comparison to hold.
 */
#include "packages/daily_rewards/RewardCalendar.h"

#include <cstdio>
#include <ctime>

namespace packages::daily_rewards {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` indexes the table, so it must be 1 to 12; ParseDate tests the month before it calls
// this.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool ReadDigits(std::string_view text, int& out) {
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // The callers pass two or four digits, so the value stays far below the limit of an int.
        out = out * 10 + (c - '0');
    }
    return !text.empty();
}

}  // namespace

int RewardCalendar::ClaimableDay(const ClaimRecord& record, int today) {
    if (!record.lastClaimDate) return 1;
    const int last = *record.lastClaimDate;
    if (today <= last) return 0;
    // The modulo wraps the week: after day 3 comes 3 % 7 + 1 = 4, after day 7 comes 7 % 7 + 1 = 1.
    if (today == last + 1 && record.lastClaimedDay) return *record.lastClaimedDay % kDays + 1;
    return 1;
}

int RewardCalendar::ClaimedDaysShown(const ClaimRecord& record, int today) {
    const int claimable = ClaimableDay(record, today);
    // With day 7 claimed today the tiles show 7; tomorrow day 1 is claimable, so they show 0.
    if (claimable > 0) return claimable - 1;
    // Nothing to claim: the streak as it stands after the last claim.
    return record.lastClaimedDay.value_or(0);
}

int RewardCalendar::DaysFromDate(int year, int month, int day) {
    // Howard Hinnant's days-from-civil: March-based years put the leap day last.
    const int y = year - (month <= 2 ? 1 : 0);
    // Integer division truncates toward zero, so negative years are shifted to round down: -1
    // gives -400 / 400 = -1.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01, y is 1969, era 4 and dayOfEra 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

std::string RewardCalendar::FormatDate(int days) {
    // The inverse of DaysFromDate.
    const int z = days + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int dayOfEra = z - era * 146097;
    // Taking out the leap days leaves 365 days a year. The last term keeps day 146096, the era's
    // final leap day, in year 399 instead of 400.
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int mp = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    const int year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::optional<int> RewardCalendar::ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int year = 0, month = 0, day = 0;
    if (!ReadDigits(text.substr(0, 4), year) || !ReadDigits(text.substr(5, 2), month) ||
        !ReadDigits(text.substr(8, 2), day))
        return std::nullopt;
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    return DaysFromDate(year, month, day);
}

int RewardCalendar::LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return static_cast<int>(now / 86400);  // no zone known: the UTC date
    return DaysFromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace packages::daily_rewards
