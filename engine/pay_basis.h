// The pay basis a chart converts on: hours in a working week and paid weeks in a year (40 and 52
// unless the user set others), and the working days of a week for the daily figure. Months in
// a year stay 12. Beside the chart's four amounts, the further pay periods people are paid in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/wage.h"

namespace stipendo {

struct PayBasis {
    double hoursPerWeek = kHoursPerWeek;
    double weeksPerYear = kWeeksPerYear;
    double daysPerWeek = 5.0;

    bool isDefault() const { return *this == PayBasis{}; }
    friend bool operator==(const PayBasis&, const PayBasis&) = default;
};

// One figure of the basis: its name as the user reads it and the range it accepts.
struct PayBasisFigure {
    double PayBasis::*field;
    std::string_view name;  // "Hours per week"
    double lowest;
    double highest;
};
inline constexpr PayBasisFigure kPayBasisFigures[] = {
    {&PayBasis::hoursPerWeek, "Hours per week", 0.01, 168.0},
    {&PayBasis::weeksPerYear, "Weeks per year", 1.0, 53.0},
    {&PayBasis::daysPerWeek, "Days per week", 1.0, 7.0},
};

// The warning for a figure outside its range ("Hours per week out of range. ..."), or empty.
std::string PayBasisFigureRefusal(const PayBasisFigure& figure, double value);

// The warning for the first figure of the basis outside its range, or empty to accept it.
std::string PayBasisRefusal(const PayBasis& basis);

// The basis in words, as the window and the printed pages say it when it is not the default:
// "37.5 hours a week, 52 weeks a year" (and the days, when they are not 5).
std::string PayBasisLine(const PayBasis& basis);

// A figure of the basis as the line writes it: its decimals without trailing zeros ("37.5", "52").
std::string BasisFigureText(double value);

// The basis as the user's settings file holds it, a line a figure:
//   hours-per-week = 37.5
//   weeks-per-year = 52
//   days-per-week = 5
std::string PayBasisSettingsText(const PayBasis& basis);

// Reads a settings file's text back: the basis (the default's figures for lines it lacks), or
// nothing, with the problem naming its line, when any line is not one of those three with a
// figure in range (blank lines and lines starting with # aside).
std::optional<PayBasis> ReadPayBasisSettings(std::string_view text, std::string& problem);

// The pay periods a chart can show, in the order of a year's calendar.
enum class PayPeriod { Hourly, Daily, Weekly, Biweekly, Semimonthly, Monthly, Quarterly, Yearly };

inline constexpr PayPeriod kPayPeriods[] = {PayPeriod::Hourly,    PayPeriod::Daily,       PayPeriod::Weekly,
                                            PayPeriod::Biweekly,  PayPeriod::Semimonthly, PayPeriod::Monthly,
                                            PayPeriod::Quarterly, PayPeriod::Yearly};

// "hourly", "daily", ... as the command line and JSON name them.
std::string_view PayPeriodName(PayPeriod period);

// The amount for a period: the chart's own four as they are, the others each from a stored
// amount, in extended precision: daily = weekly / days per week, biweekly = weekly x 2,
// semimonthly = yearly / 24, quarterly = yearly / 4.
double PeriodAmount(const WageAmounts& amounts, PayPeriod period, const PayBasis& basis);

}  // namespace stipendo
