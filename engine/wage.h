// The four wage types, the fixed basis on which they convert into one another, and the range
// of figures each accepts.
#pragma once

#include <optional>
#include <string_view>

namespace stipendo {

// Always listed in this order; inside the engine a type is known by its name's first letter.
enum class WageType { Hourly, Weekly, Monthly, Yearly };

inline constexpr int kWageTypeCount = 4;

// One chart row: the same pay as hourly, weekly, monthly and yearly amounts.
struct WageAmounts {
    double hourly;
    double weekly;
    double monthly;
    double yearly;
};

// The default conversion basis, held as single-precision constants (all exact); a chart can be
// converted on other hours and weeks (engine/pay_basis.h).
inline constexpr float kHoursPerWeek = 40.0f;
inline constexpr float kWeeksPerYear = 52.0f;
inline constexpr float kMonthsPerYear = 12.0f;

// The figures a wage type accepts. The compared bounds are 0.001 wider than the texts shown
// (except the hourly minimum, exactly zero); a start equal to the lowest start, or an end equal
// to the highest end, is accepted.
struct WageRange {
    double lowestStart;
    double highestEnd;
    std::string_view minimumText;
    std::string_view maximumText;
};

// The type a letter stands for: 'H', 'W', 'M' or 'Y'; any other letter stands for none.
std::optional<WageType> WageTypeFromLetter(char letter);

// The range table looked up by letter; nullptr for a letter that names no type.
const WageRange* FindWageRange(char letter);

// The four names by position, 1 (Hourly) to 4 (Yearly); empty for any other position.
std::string_view WageTypeName(int position);

// The increment each type starts with, by position 1 to 4: "1.00", "10.00", "100.00",
// "1000.00"; empty for any other position.
std::string_view DefaultIncrement(int position);

// The four amounts of `amount` taken as a wage of the type named by typeLetter, on a basis of
// `hoursPerWeek` and `weeksPerYear` (12 months a year). Each derived amount is computed in
// extended precision from the already stored (double) amount before it. A letter that names no
// type changes nothing: the amounts of `previous` (the row before) come back.
WageAmounts ConvertWage(double amount, char typeLetter, const WageAmounts& previous = {},
                        double hoursPerWeek = kHoursPerWeek, double weeksPerYear = kWeeksPerYear);

}  // namespace stipendo
