// The pay periods: the table, and conversion from any wage type to every period, against the
// rules written out by hand in long double, bit for bit, and the examples to the cent.
#include "engine/pay_period.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/amount.h"

namespace stipendo {
namespace {

using P = PayPeriod;

std::string Shown(const WageAmounts& a, std::initializer_list<PayPeriod> periods) {
    std::string text;
    for (const PayPeriod period : periods) text.append(text.empty() ? "" : " ").append(FormatAmountGrouped(a[period]));
    return text;
}

// Every entry's key and title must be unique across the table, and its key must lead back to its
// own period; only wage types must also have a unit, a range whose start is below its end, and a
// default increment already written as FormatAmount writes it, so that parsing and formatting it
// gives the same text.
TEST(PayPeriodTest, TheTableNamesEachPeriodOnceAndItsDefaultColumnsAreTheChartsFour) {
    std::set<std::string_view> keys, titles;
    for (const PayPeriodInfo& info : kPayPeriodTable) {
        EXPECT_TRUE(keys.insert(info.key).second) << info.key;
        EXPECT_TRUE(titles.insert(info.title).second) << info.title;
        EXPECT_EQ(PayPeriodOfKey(info.key), info.period);
        if (info.wageType) {
            EXPECT_FALSE(info.unit.empty()) << info.key;
            EXPECT_LT(info.range.lowestStart, info.range.highestEnd) << info.key;
            EXPECT_EQ(FormatAmount(ParseAmount(info.defaultIncrement)), info.defaultIncrement) << info.key;
        }
    }
    // Lookup by key ignores case, as "BIWEEKLY" finds Biweekly, but it takes no other word for a
    // period and finds nothing for the empty string.
    EXPECT_EQ(PayPeriodOfKey("BIWEEKLY"), P::Biweekly);
    EXPECT_EQ(PayPeriodOfKey("fortnightly"), std::nullopt);
    EXPECT_EQ(PayPeriodOfKey(""), std::nullopt);
    EXPECT_EQ(std::vector<PayPeriod>(kDefaultColumns.begin(), kDefaultColumns.end()),
              (std::vector<PayPeriod>{P::Hourly, P::Weekly, P::Monthly, P::Yearly}));
    // The wage types in words leave Overtime out, and the last one follows "or" instead of a
    // comma.
    EXPECT_EQ(KeysInWords(WageTypePeriod),
              "hourly, daily, weekly, biweekly, semimonthly, monthly, quarterly or yearly");
}

// One example: the amount entered, its type, and the Hourly, Weekly, Monthly and Yearly amounts as
// Shown joins them.
struct ConversionCase {
    double amount;
    PayPeriod type;
    const char* hourlyWeeklyMonthlyYearly;
};

// On the default basis Hourly 10 gives weekly 10 × 40 = 400, yearly 400 × 52 = 20,800 and monthly
// 20,800 / 12 = 1,733.33; Monthly 1.73 gives yearly 20.76, not the 20.80 it came from, because
// weekly 0.3992 only shows as 0.40.
TEST(PayPeriodTest, TheFourTypesGiveTheirEquivalentAmounts) {
    const ConversionCase cases[] = {
        {10.0, P::Hourly, "10.00 400.00 1,733.33 20,800.00"},
        {1000.0, P::Monthly, "5.77 230.77 1,000.00 12,000.00"},
        {20.80, P::Yearly, "0.01 0.40 1.73 20.80"},
        {0.40, P::Weekly, "0.01 0.40 1.73 20.80"},
        {1.73, P::Monthly, "0.01 0.40 1.73 20.76"},
        {48076.92, P::Hourly, "48,076.92 1,923,076.80 8,333,332.80 99,999,993.60"},
        {99999999.0, P::Yearly, "48,076.92 1,923,076.90 8,333,333.25 99,999,999.00"},
        {0.0, P::Hourly, "0.00 0.00 0.00 0.00"},
        {0.0, P::Yearly, "0.00 0.00 0.00 0.00"},
    };
    // The two large cases take different paths to nearly the same hourly figure: 48,076.92 × 40 ×
    // 52 = 99,999,993.60, while 99,999,999 / 52 = 1,923,076.90 a week, which also shows as
    // 48,076.92 an hour.
    for (const ConversionCase& c : cases) {
        // PayBasis{} is the default basis: 40 hours, 52 weeks, 5 days, overtime at 1.5.
        const WageAmounts a = ConvertWage(c.amount, c.type, PayBasis{});
        EXPECT_EQ(Shown(a, {P::Hourly, P::Weekly, P::Monthly, P::Yearly}), c.hourlyWeeklyMonthlyYearly)
            << InfoOf(c.type).key << " " << c.amount;
    }
    // Each derived amount is computed from the stored value before it.
    EXPECT_EQ(ConvertWage(0.40, P::Weekly, PayBasis{})[P::Hourly], 0.01);
    // Yearly must be exactly the double product 1.73 × 12, not a rounded 20.76; weekly keeps the
    // unrounded 20.76 / 52, about 0.3992.
    const WageAmounts monthly = ConvertWage(1.73, P::Monthly, PayBasis{});
    EXPECT_EQ(monthly[P::Yearly], 1.73 * 12);
    EXPECT_NEAR(monthly[P::Weekly], 0.3992, 1e-4);
}

// Daily 200 gives weekly 200 × 5 = 1,000, hourly 25, yearly 52,000, semimonthly 52,000 / 24 =
// 2,166.67 and overtime 25 × 1.5 = 37.50. Biweekly 2,000 gives the same row because weekly is half
// of it. Semimonthly 2,000 gives yearly 48,000 and weekly 923.08.
TEST(PayPeriodTest, TheFurtherTypesAndOvertimeToTheCent) {
    const PayBasis basis;  // 40 hours, 52 weeks, 5 days, overtime at 1.5
    const auto all = {P::Hourly,  P::Daily,     P::Weekly, P::Biweekly, P::Semimonthly,
                      P::Monthly, P::Quarterly, P::Yearly, P::Overtime};
    EXPECT_EQ(Shown(ConvertWage(200.0, P::Daily, basis), all),
              "25.00 200.00 1,000.00 2,000.00 2,166.67 4,333.33 13,000.00 52,000.00 37.50");
    EXPECT_EQ(Shown(ConvertWage(2000.0, P::Biweekly, basis), all),
              "25.00 200.00 1,000.00 2,000.00 2,166.67 4,333.33 13,000.00 52,000.00 37.50");
    EXPECT_EQ(Shown(ConvertWage(2000.0, P::Semimonthly, basis), all),
              "23.08 184.62 923.08 1,846.15 2,000.00 4,000.00 12,000.00 48,000.00 34.62");
    EXPECT_EQ(Shown(ConvertWage(15000.0, P::Quarterly, basis), all),
              "28.85 230.77 1,153.85 2,307.69 2,500.00 5,000.00 15,000.00 60,000.00 43.27");
    EXPECT_EQ(FormatAmount(ConvertWage(20.0, P::Hourly, basis)[P::Overtime]), "30.00");
    // 18.85 × 1.5 = 28.275, which is shown as 28.28.
    EXPECT_EQ(FormatAmount(ConvertWage(18.85, P::Hourly, basis)[P::Overtime]), "28.28");
    // No type: the row before comes back unchanged.
    const WageAmounts before = ConvertWage(10.0, P::Hourly, basis);
    // With no type, the amount given (99) is ignored and the fourth argument comes back.
    EXPECT_EQ(ConvertWage(99.0, std::nullopt, basis, before)[P::Weekly], before[P::Weekly]);
}

// The conversion as the rules say it, by hand: each derived amount from the stored (double)
// amount it follows from, in long double.
WageAmounts ByHand(double amount, PayPeriod type, const PayBasis& b) {
    using L = long double;
    // stored turns each long double result back into the double that is kept, so the next step
    // starts from that stored value and not from the more precise one; this is what lets EXPECT_EQ
    // compare bit for bit.
    const auto stored = [](L value) { return static_cast<double>(value); };
    // Value-initialised, so for type Overtime, where the switch sets nothing, every amount is
    // derived from zeros.
    WageAmounts o{};
    switch (type) {
        case P::Hourly:
            o[P::Hourly] = amount;
            o[P::Weekly] = stored(L{o[P::Hourly]} * L{b.hoursPerWeek});
            o[P::Yearly] = stored(L{o[P::Weekly]} * L{b.weeksPerYear});
            break;
        case P::Daily:
            o[P::Daily] = amount;
            o[P::Weekly] = stored(L{o[P::Daily]} * L{b.daysPerWeek});
            o[P::Hourly] = stored(L{o[P::Weekly]} / L{b.hoursPerWeek});
            o[P::Yearly] = stored(L{o[P::Weekly]} * L{b.weeksPerYear});
            break;
        case P::Weekly:
            o[P::Weekly] = amount;
            o[P::Hourly] = stored(L{o[P::Weekly]} / L{b.hoursPerWeek});
            o[P::Yearly] = stored(L{o[P::Weekly]} * L{b.weeksPerYear});
            break;
        case P::Biweekly:
            o[P::Biweekly] = amount;
            o[P::Weekly] = stored(L{o[P::Biweekly]} / 2);
            o[P::Hourly] = stored(L{o[P::Weekly]} / L{b.hoursPerWeek});
            o[P::Yearly] = stored(L{o[P::Weekly]} * L{b.weeksPerYear});
            break;
        case P::Semimonthly:
        case P::Monthly:
        case P::Quarterly:
        case P::Yearly: {
            // Periods in a year: semimonthly 24, monthly 12, quarterly 4, yearly 1. For example,
            // quarterly 15,000 gives yearly 60,000, weekly 60,000 / 52 = 1,153.85 and hourly
            // 28.85.
            const L perYear = type == P::Semimonthly ? 24 : type == P::Monthly ? 12 : type == P::Quarterly ? 4 : 1;
            o[type] = amount;
            o[P::Yearly] = stored(L{o[type]} * perYear);
            o[P::Weekly] = stored(L{o[P::Yearly]} / L{b.weeksPerYear});
            o[P::Hourly] = stored(L{o[P::Weekly]} / L{b.hoursPerWeek});
            break;
        }
        case P::Overtime: break;
    }
    // The other periods are derived from weekly or yearly only after the switch has set both. The
    // given type is skipped so its amount stays as entered: monthly 1.73 would otherwise become
    // 20.76 / 12.
    if (type != P::Daily) o[P::Daily] = stored(L{o[P::Weekly]} / L{b.daysPerWeek});
    if (type != P::Biweekly) o[P::Biweekly] = stored(L{o[P::Weekly]} * 2);
    if (type != P::Semimonthly) o[P::Semimonthly] = stored(L{o[P::Yearly]} / 24);
    if (type != P::Monthly) o[P::Monthly] = stored(L{o[P::Yearly]} / 12);
    if (type != P::Quarterly) o[P::Quarterly] = stored(L{o[P::Yearly]} / 4);
    // Overtime comes last, from hourly once hourly is final, times the basis's rate.
    o[P::Overtime] = stored(L{o[P::Hourly]} * L{b.overtimeRate});
    return o;
}

// Every wage type, on every basis and at every amount, must match ByHand in every period exactly.
// The bases include 0.01 hours, 168 hours over 53 weeks and 4.5 days a week; the amounts run from
// zero to 99,999,999.
TEST(PayPeriodTest, ConversionFromEveryTypeOnEveryBasisIsTheRulesByHand) {
    const PayBasis bases[] = {{40, 52, 5, 1.5}, {37.5, 52, 5, 1.5}, {35, 52, 5, 2},   {20, 48, 4, 1},
                              {168, 53, 7, 3},  {0.01, 1, 1, 1.25}, {38, 52, 5, 1.5}, {37.5, 46, 4.5, 1.75}};
    const double amounts[] = {0.0, 0.01, 0.4, 1.73, 5.25, 18.85, 20.8, 1000.0, 12345.67, 48076.92, 99999999.0};
    for (const PayBasis& basis : bases) {
        for (const PayPeriodInfo& type : kPayPeriodTable) {
            // The Overtime entry is not a wage type and is never entered as one.
            if (!type.wageType) continue;
            for (const double amount : amounts) {
                const WageAmounts a = ConvertWage(amount, type.period, basis);
                const WageAmounts o = ByHand(amount, type.period, basis);
                for (const PayPeriodInfo& period : kPayPeriodTable) {
                    // A failure names the type, the amount, the period compared and the basis's
                    // hours.
                    EXPECT_EQ(a[period.period], o[period.period])
                        << type.key << " " << amount << " as " << period.key << " on " << basis.hoursPerWeek;
                }
            }
        }
    }
}

}  // namespace
}  // namespace stipendo
