// The pay periods, in one table: every fact of a period (its key, title, the unit of a printed
// title, its column, its range and default increment as a wage type, and how its amount follows
// from its neighbour's) is one row here. Everything else iterates the table; a new period is a
// new row (and, for the window, a check box in the Chart Columns dialog's template).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/pay_basis.h"

namespace stipendo {

// In the order of a year's calendar; the overtime column (the hourly wage times the overtime
// rate) comes last. The values index kPayPeriodTable.
enum class PayPeriod : unsigned char {
    Hourly,
    Daily,
    Weekly,
    Biweekly,
    Semimonthly,
    Monthly,
    Quarterly,
    Yearly,
    Overtime
};

// A conversion factor: a constant, or a figure of the pay basis.
struct PeriodFactor {
    double constant;
    double PayBasis::*figure = nullptr;
    constexpr double of(const PayBasis& basis) const { return figure ? basis.*figure : constant; }
};

// How a period's amount follows from another's: amount = from x factor, or from / factor. The
// links make a tree rooted at the yearly amount, so that any period's amount converts to every
// other's along one path, each step from the stored (double) amount before it.
struct PeriodLink {
    PayPeriod from;
    bool multiplies;
    PeriodFactor factor;
};

// The figures a wage type accepts. The compared bounds are 0.001 wider than the texts shown
// (except the hourly minimum, exactly zero); a start equal to the lowest start, or an end equal
// to the highest end, is accepted.
struct WageRange {
    double lowestStart;
    double highestEnd;
    std::string_view minimumText;
    std::string_view maximumText;
};

struct PayPeriodInfo {
    PayPeriod period;
    std::string_view key;    // "biweekly": the command line, JSON and the settings file
    std::string_view title;  // "Biweekly": the Type list, column headers, the printed title
    std::string_view unit;   // "Two Weeks": what a printed title's increment is per
    std::size_t blanks;      // the column: blanks before it and the width its amounts are
    std::size_t width;       // right-aligned in (a wider amount widens it)
    bool defaultColumn;      // one of the chart's columns unless the user chooses others
    bool wageType;           // whether figures can be typed in it
    WageRange range;
    std::string_view defaultIncrement;
    std::optional<PeriodLink> link;  // none for the root of the tree
};

namespace period_detail {
inline constexpr PeriodFactor kHours{0, &PayBasis::hoursPerWeek};
inline constexpr PeriodFactor kWeeks{0, &PayBasis::weeksPerYear};
inline constexpr PeriodFactor kDays{0, &PayBasis::daysPerWeek};
inline constexpr PeriodFactor kOvertime{0, &PayBasis::overtimeRate};
}  // namespace period_detail

// clang-format off
inline constexpr PayPeriodInfo kPayPeriodTable[] = {
    // period, key, title, unit, blanks, width, default column, wage type,
    //   {lowest start, highest end, minimum text, maximum text}, default increment, link
    {PayPeriod::Hourly, "hourly", "Hourly", "Hour", 2, 9, true, true,
        {0.0, 48076.921, "0.00", "48,076.92"}, "1.00",
        PeriodLink{PayPeriod::Weekly, false, period_detail::kHours}},
    {PayPeriod::Daily, "daily", "Daily", "Day", 4, 12, false, true,
        {0.079, 384615.001, "0.08", "384,615.00"}, "10.00",
        PeriodLink{PayPeriod::Weekly, false, period_detail::kDays}},
    {PayPeriod::Weekly, "weekly", "Weekly", "Week", 4, 12, true, true,
        {0.399, 1923076.001, "0.40", "1,923,076.00"}, "10.00",
        PeriodLink{PayPeriod::Yearly, false, period_detail::kWeeks}},
    {PayPeriod::Biweekly, "biweekly", "Biweekly", "Two Weeks", 4, 12, false, true,
        {0.799, 3846152.001, "0.80", "3,846,152.00"}, "100.00",
        PeriodLink{PayPeriod::Weekly, true, {2}}},
    {PayPeriod::Semimonthly, "semimonthly", "Semimonthly", "Half Month", 4, 12, false, true,
        {0.869, 4166666.001, "0.87", "4,166,666.00"}, "100.00",
        PeriodLink{PayPeriod::Yearly, false, {24}}},
    {PayPeriod::Monthly, "monthly", "Monthly", "Month", 4, 12, true, true,
        {1.729, 8333333.001, "1.73", "8,333,333.00"}, "100.00",
        PeriodLink{PayPeriod::Yearly, false, {12}}},
    {PayPeriod::Quarterly, "quarterly", "Quarterly", "Quarter", 4, 13, false, true,
        {5.199, 24999999.001, "5.20", "24,999,999.00"}, "1000.00",
        PeriodLink{PayPeriod::Yearly, false, {4}}},
    {PayPeriod::Yearly, "yearly", "Yearly", "Year", 4, 13, true, true,
        {20.799, 99999999.001, "20.80", "99,999,999.00"}, "1000.00",
        std::nullopt},
    {PayPeriod::Overtime, "overtime", "Overtime", "", 4, 10, false, false,
        {}, "",
        PeriodLink{PayPeriod::Hourly, true, period_detail::kOvertime}},
};
// clang-format on

inline constexpr std::size_t kPayPeriodCount = std::size(kPayPeriodTable);

constexpr const PayPeriodInfo& InfoOf(PayPeriod period) { return kPayPeriodTable[static_cast<std::size_t>(period)]; }

// Every period, in the table's order.
inline constexpr std::array<PayPeriod, kPayPeriodCount> kPayPeriods = [] {
    std::array<PayPeriod, kPayPeriodCount> periods{};
    for (std::size_t i = 0; i < kPayPeriodCount; ++i) periods[i] = kPayPeriodTable[i].period;
    return periods;
}();

// The table's rows stand in the order of the enumeration, so a period indexes its own row.
static_assert([] {
    for (std::size_t i = 0; i < kPayPeriodCount; ++i) {
        if (static_cast<std::size_t>(kPayPeriodTable[i].period) != i) return false;
    }
    return true;
}());

// The chart's columns unless the user chose others: the default-column periods in order.
inline constexpr std::size_t kDefaultColumnCount = [] {
    std::size_t count = 0;
    for (const PayPeriodInfo& info : kPayPeriodTable) count += info.defaultColumn ? 1 : 0;
    return count;
}();
inline constexpr std::array<PayPeriod, kDefaultColumnCount> kDefaultColumns = [] {
    std::array<PayPeriod, kDefaultColumnCount> columns{};
    std::size_t at = 0;
    for (const PayPeriodInfo& info : kPayPeriodTable) {
        if (info.defaultColumn) columns[at++] = info.period;
    }
    return columns;
}();

// The period whose key is `key`, in capitals or not; none for any other text.
std::optional<PayPeriod> PayPeriodOfKey(std::string_view key);

// The keys of the periods that pass `filter`, as a usage text or a message lists them:
// "hourly, daily, weekly, ... or yearly".
std::string KeysInWords(bool (*filter)(const PayPeriodInfo&));
inline bool AnyPeriod(const PayPeriodInfo&) { return true; }
inline bool WageTypePeriod(const PayPeriodInfo& info) { return info.wageType; }

// One chart row: the same pay as every period's amount.
struct WageAmounts {
    std::array<double, kPayPeriodCount> amount{};
    double& operator[](PayPeriod period) { return amount[static_cast<std::size_t>(period)]; }
    double operator[](PayPeriod period) const { return amount[static_cast<std::size_t>(period)]; }
};

// Every period's amount of `amount` taken as a wage of type `type` on `basis`: the amount as it
// is in its own period, every other derived along the links, each in extended precision from
// the already stored (double) amount it follows from. With no type, nothing changes: the amounts
// of `previous` (the row before) come back.
WageAmounts ConvertWage(double amount, std::optional<PayPeriod> type, const PayBasis& basis,
                        const WageAmounts& previous = {});

}  // namespace stipendo
