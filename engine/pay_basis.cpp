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

namespace {

// The settings file's names of the figures, in the order of kPayBasisFigures.
constexpr std::string_view kSettingNames[] = {"hours-per-week", "weeks-per-year", "days-per-week"};

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

}  // namespace

std::string PayBasisSettingsText(const PayBasis& basis) {
    std::string text = "# Stipendo's pay basis, as set in its Pay Basis dialog.\n";
    for (std::size_t i = 0; i < std::size(kPayBasisFigures); ++i) {
        text += std::string(kSettingNames[i]) + " = " + BasisFigureText(basis.*kPayBasisFigures[i].field) + "\n";
    }
    return text;
}

std::optional<PayBasis> ReadPayBasisSettings(std::string_view text, std::string& problem) {
    PayBasis basis;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem = where + "expected a name = a figure";
            return std::nullopt;
        }
        const std::string_view name = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        std::size_t figure = 0;
        while (figure < std::size(kSettingNames) && kSettingNames[figure] != name) ++figure;
        if (figure == std::size(kSettingNames)) {
            problem = where + "unknown setting \"" + std::string(name) + "\"";
            return std::nullopt;
        }
        if (value.empty() || AmountTextLength(value) != value.size()) {
            problem = where + "\"" + std::string(value) + "\" is not a figure";
            return std::nullopt;
        }
        const PayBasisFigure& range = kPayBasisFigures[figure];
        const double number = ParseAmount(value);
        if (!(number >= range.lowest && number <= range.highest)) {
            problem = where + std::string(range.name) + " must be " + BasisFigureText(range.lowest) + " to " +
                      BasisFigureText(range.highest) + ", not " + std::string(value);
            return std::nullopt;
        }
        basis.*range.field = number;
    }
    return basis;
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
