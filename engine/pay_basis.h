// The pay basis a chart converts on: hours in a working week, paid weeks in a year, working
// days in a week (for the daily amount) and the overtime rate (for the overtime column). Each
// figure has its name, the key its settings line uses, its range and its default in one table.
#pragma once

#include <string>
#include <string_view>

namespace stipendo {

struct PayBasis {
    double hoursPerWeek = 40.0;
    double weeksPerYear = 52.0;
    double daysPerWeek = 5.0;
    double overtimeRate = 1.5;

    friend bool operator==(const PayBasis&, const PayBasis&) = default;
};

// One figure of the basis.
struct PayBasisFigure {
    double PayBasis::*field;
    std::string_view name;       // "Hours per week", as warnings and the dialog name it
    std::string_view key;        // "hours-per-week": the settings file and the command line
    std::string_view unit;       // "hour" (singular), for the line in words; empty: said otherwise
    std::string_view perPeriod;  // " a week"
    double lowest;
    double highest;
};
inline constexpr PayBasisFigure kPayBasisFigures[] = {
    {&PayBasis::hoursPerWeek, "Hours per week", "hours-per-week", "hour", " a week", 0.01, 168.0},
    {&PayBasis::weeksPerYear, "Weeks per year", "weeks-per-year", "week", " a year", 1.0, 53.0},
    {&PayBasis::daysPerWeek, "Days per week", "days-per-week", "day", " a week", 1.0, 7.0},
    {&PayBasis::overtimeRate, "Overtime rate", "overtime-rate", "", "", 1.0, 3.0},
};

// The figure as a field shows it, and as the chart converts on it: taken to two decimals, as
// "37.125" shows "37.12" (halves to even, from the exact binary value).
double TidiedFigure(double value);

// The basis with every figure tidied.
PayBasis Tidied(const PayBasis& basis);

// A figure's range in words, the one wording every surface uses: "0.01 to 168.00".
std::string FigureRangeText(const PayBasisFigure& figure);

// The warning for a figure outside its range ("Hours per week out of range. ..."), or empty.
std::string PayBasisFigureRefusal(const PayBasisFigure& figure, double value);

// The warning for the first figure of the basis outside its range, or empty to accept it.
std::string PayBasisRefusal(const PayBasis& basis);

// A figure as the line in words writes it: its decimals without trailing zeros ("37.5", "52").
std::string BasisFigureText(double value);

// Whether a chart on this basis converts as on the default one: the hours, weeks and days (the
// overtime rate matters only where the overtime column is shown).
bool ConvertsAsDefault(const PayBasis& basis);

// The basis in words, as the caption and the printed pages say it: "37.5 hours a week, 52
// weeks a year", the days when they are not 5, and with `withOvertime` the rate ("overtime at
// 1.5 times the hourly wage"); `inFull` says every figure, the days too.
std::string PayBasisLine(const PayBasis& basis, bool withOvertime = false, bool inFull = false);

}  // namespace stipendo
