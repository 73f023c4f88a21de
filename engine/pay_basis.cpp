/*
 * Tidies, checks and puts into words a pay basis by walking kPayBasisFigures, whose entries point
 * at the PayBasis fields, so every figure is handled in the table's order. Tidying rounds each
 * figure through its two-decimal amount text. The refusal is the warning of the first figure out
 * of its range. The basis line says each figure that has a unit, with the overtime rate appended
 * on request.
 */
#include "engine/pay_basis.h"

#include <cmath>

#include "engine/amount.h"

namespace stipendo {

double TidiedFigure(double value) {
    // An amount text has no sign: the figure keeps its own, so that a negative one stays refused.
    return std::copysign(ParseAmount(FormatAmount(value)), value);
}

PayBasis Tidied(const PayBasis& basis) {
    PayBasis tidied = basis;
    for (const PayBasisFigure& figure : kPayBasisFigures) tidied.*figure.field = TidiedFigure(basis.*figure.field);
    return tidied;
}

std::string FigureRangeText(const PayBasisFigure& figure) {
    return FormatAmountGrouped(figure.lowest) + " to " + FormatAmountGrouped(figure.highest);
}

std::string PayBasisFigureRefusal(const PayBasisFigure& figure, double value) {
    // NaN fails both comparisons and so gets the warning.
    if (value >= figure.lowest && value <= figure.highest) return {};  // (not a number is refused)
    const std::string name(figure.name);
    std::string lower = name;
    // Lowercases the name's first letter, taken as an uppercase letter, for the closing sentence.
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    return name + " out of range.\n\n" + name + " range is " + FigureRangeText(figure) + "\nPlease re-enter " + lower +
           ".";
}

std::string PayBasisRefusal(const PayBasis& basis) {
    for (const PayBasisFigure& figure : kPayBasisFigures) {
        // The first failing figure in table order is the one reported.
        std::string refusal = PayBasisFigureRefusal(figure, basis.*figure.field);
        if (!refusal.empty()) return refusal;
    }
    return {};
}

std::string BasisFigureText(double value) {
    std::string text = FormatAmount(value);
    while (text.ends_with('0')) text.pop_back();
    if (text.ends_with('.')) text.pop_back();
    return text;
}

bool ConvertsAsDefault(const PayBasis& basis) {
    // A default-constructed PayBasis is the default; the overtime rate is not compared.
    const PayBasis standard;
    return basis.hoursPerWeek == standard.hoursPerWeek && basis.weeksPerYear == standard.weeksPerYear &&
           basis.daysPerWeek == standard.daysPerWeek;
}

std::string PayBasisLine(const PayBasis& basis, bool withOvertime, bool inFull) {
    const PayBasis standard;
    std::string line;
    for (const PayBasisFigure& figure : kPayBasisFigures) {
        const double value = basis.*figure.field;
        if (figure.unit.empty()) continue;
        // The hours and weeks are always said; the days only when they are not the default.
        if (!inFull && figure.field == &PayBasis::daysPerWeek && value == standard.*figure.field) continue;
        if (!line.empty()) line += ", ";
        // The unit is plural unless the value is exactly 1.
        line += BasisFigureText(value) + " " + std::string(figure.unit) + (value == 1 ? "" : "s");
        line += figure.perPeriod;
    }
    if (withOvertime) line += ", overtime at " + BasisFigureText(basis.overtimeRate) + " times the hourly wage";
    return line;
}

}  // namespace stipendo
