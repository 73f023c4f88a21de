/*
 * Converts a wage among the four types hourly, weekly, monthly and yearly, each named by a letter.
 * kWageTypes lists its rows in WageType order, so an enum value cast to a size indexes its row.
 * Names and default increments are looked up by 1-based position. ConvertWage stores each step's
 * result as a double before the next step widens it again.
 */
#include "engine/wage.h"

#include <array>

#include "engine/extended.h"

namespace stipendo {
namespace {

struct WageTypeEntry {
    char letter;
    std::string_view name;
    WageRange range;
    std::string_view defaultIncrement;
};

// The rows must stay in the order of WageType, because both the letter lookup and the position
// lookups rely on it.
constexpr std::array<WageTypeEntry, kWageTypeCount> kWageTypes = {{
    {'H', "Hourly", {0.0, 48076.921, "0.00", "48,076.92"}, "1.00"},
    {'W', "Weekly", {0.399, 1923076.001, "0.40", "1,923,076.00"}, "10.00"},
    {'M', "Monthly", {1.729, 8333333.001, "1.73", "8,333,333.00"}, "100.00"},
    {'Y', "Yearly", {20.799, 99999999.001, "20.80", "99,999,999.00"}, "1000.00"},
}};

// The result of one conversion step, stored to double before the next step uses it.
double Stored(Extended value) { return static_cast<double>(value); }
// Each stored amount is widened again before the next step, so rounding to double happens between
// every two steps.
Extended Wide(double value) { return static_cast<Extended>(value); }

}  // namespace

std::optional<WageType> WageTypeFromLetter(char letter) {
    for (std::size_t i = 0; i < kWageTypes.size(); ++i) {
        if (kWageTypes[i].letter == letter) return static_cast<WageType>(i);
    }
    return std::nullopt;
}

const WageRange* FindWageRange(char letter) {
    const auto type = WageTypeFromLetter(letter);
    return type ? &kWageTypes[static_cast<std::size_t>(*type)].range : nullptr;
}

// Positions are 1-based, so 0 or 5 gives an empty name.
std::string_view WageTypeName(int position) {
    if (position < 1 || position > kWageTypeCount) return {};
    return kWageTypes[static_cast<std::size_t>(position - 1)].name;
}

std::string_view DefaultIncrement(int position) {
    if (position < 1 || position > kWageTypeCount) return {};
    return kWageTypes[static_cast<std::size_t>(position - 1)].defaultIncrement;
}

WageAmounts ConvertWage(double amount, char typeLetter, const WageAmounts& previous, double hoursPerWeek,
                        double weeksPerYear) {
    const auto type = WageTypeFromLetter(typeLetter);
    if (!type) return previous;

    // Monthly amounts always pass through the yearly one, hourly through the weekly one.
    const Extended hours = Wide(hoursPerWeek);
    const Extended weeks = Wide(weeksPerYear);
    WageAmounts a = previous;
    // Monthly is always derived from yearly, never from weekly. With hourly 20 on 40 hours and 52
    // weeks: weekly 800, yearly 41,600, monthly 3,466.666… stored as a double. Without a type
    // nothing is recomputed, so `previous` comes back unchanged.
    switch (*type) {
        case WageType::Hourly:
            a.hourly = amount;
            a.weekly = Stored(Wide(a.hourly) * hours);
            a.yearly = Stored(Wide(a.weekly) * weeks);
            a.monthly = Stored(Wide(a.yearly) / kMonthsPerYear);
            break;
        case WageType::Weekly:
            a.weekly = amount;
            a.hourly = Stored(Wide(a.weekly) / hours);
            a.yearly = Stored(Wide(a.weekly) * weeks);
            a.monthly = Stored(Wide(a.yearly) / kMonthsPerYear);
            break;
        case WageType::Monthly:
            a.monthly = amount;
            a.yearly = Stored(Wide(a.monthly) * kMonthsPerYear);
            a.weekly = Stored(Wide(a.yearly) / weeks);
            a.hourly = Stored(Wide(a.weekly) / hours);
            break;
        case WageType::Yearly:
            a.yearly = amount;
            a.monthly = Stored(Wide(a.yearly) / kMonthsPerYear);
            a.weekly = Stored(Wide(a.yearly) / weeks);
            a.hourly = Stored(Wide(a.weekly) / hours);
            break;
    }
    return a;
}

}  // namespace stipendo
