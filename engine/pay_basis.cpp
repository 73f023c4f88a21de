#include "engine/pay_basis.h"

#include "engine/amount.h"
#include "engine/extended.h"

namespace stipendo {

std::string PayBasisFigureRefusal(const PayBasisFigure& figure, double value) {
    if (value >= figure.lowest && value <= figure.highest) return {};  // (not a number is refused)
    const std::string name(figure.name);
    std::string lower = name;
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    return name + " out of range.\n\n" + name + " range is " + FormatAmountGrouped(figure.lowest) + " to " +
           FormatAmountGrouped(figure.highest) + "\nPlease re-enter " + lower + ".";
}

std::string PayBasisRefusal(const PayBasis& basis) {
    for (const PayBasisFigure& figure : kPayBasisFigures) {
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

std::string PayBasisLine(const PayBasis& basis) {
    std::string line = BasisFigureText(basis.hoursPerWeek) + (basis.hoursPerWeek == 1 ? " hour" : " hours") +
                       " a week, " + BasisFigureText(basis.weeksPerYear) +
                       (basis.weeksPerYear == 1 ? " week" : " weeks") + " a year";
    if (basis.daysPerWeek != PayBasis{}.daysPerWeek) {
        line += ", " + BasisFigureText(basis.daysPerWeek) + (basis.daysPerWeek == 1 ? " day" : " days") + " a week";
    }
    return line;
}

std::string_view PayPeriodName(PayPeriod period) {
    switch (period) {
        case PayPeriod::Hourly: return "hourly";
        case PayPeriod::Daily: return "daily";
        case PayPeriod::Weekly: return "weekly";
        case PayPeriod::Biweekly: return "biweekly";
        case PayPeriod::Semimonthly: return "semimonthly";
        case PayPeriod::Monthly: return "monthly";
        case PayPeriod::Quarterly: return "quarterly";
        case PayPeriod::Yearly: return "yearly";
    }
    return {};
}

double PeriodAmount(const WageAmounts& amounts, PayPeriod period, const PayBasis& basis) {
    const auto wide = [](double value) { return static_cast<Extended>(value); };
    switch (period) {
        case PayPeriod::Hourly: return amounts.hourly;
        case PayPeriod::Weekly: return amounts.weekly;
        case PayPeriod::Monthly: return amounts.monthly;
        case PayPeriod::Yearly: return amounts.yearly;
        case PayPeriod::Daily: return static_cast<double>(wide(amounts.weekly) / wide(basis.daysPerWeek));
        case PayPeriod::Biweekly: return static_cast<double>(wide(amounts.weekly) * 2);
        case PayPeriod::Semimonthly: return static_cast<double>(wide(amounts.yearly) / 24);
        case PayPeriod::Quarterly: return static_cast<double>(wide(amounts.yearly) / 4);
    }
    return 0.0;
}

}  // namespace stipendo
