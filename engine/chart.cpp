#include "engine/chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/extended.h"

namespace stipendo {
namespace {

// Figures that no amount text can show (10^38 and more, infinities, NaN) are refused before
// any check: the checks and the step loop are not made for them.
bool IsAmountFigure(double value) { return std::fabs(value) < 1e38; }

// One step back from a wage: the wage of the row before it, as the step loop would have had it.
double StepBack(double wage, double increment) { return static_cast<double>(static_cast<Extended>(wage) - increment); }

// The increment field: an amount, read as every field is read, or a percentage, a figure read
// whole and a "%" after it (blanks may stand between). A "%" anywhere else, two of them, or one
// with no figure is no readable increment.
struct IncrementField {
    double value;
    bool percent;
    bool readable;
};
IncrementField ReadIncrement(std::string_view text) {
    const std::size_t sign = text.find('%');
    if (sign == std::string_view::npos) return {ParseAmount(text), false, true};
    const std::string_view figure = text.substr(0, sign);
    const std::string_view after = text.substr(sign + 1);
    const bool readable = IsWholeFigure(figure) && after.find_first_not_of(" \t") == std::string_view::npos;
    return {readable ? ParseAmount(figure) : 0.0, readable, readable};
}

// Whole cents of an amount text as FormatAmount writes it ("1234.50" is 123450).
std::int64_t CentsOf(std::string_view plain) {
    std::int64_t cents = 0;
    for (const char c : plain) {
        if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
    }
    return cents;
}

// The amount of a number of cents: the double nearest to its decimal value.
double AmountOfCents(std::int64_t cents) {
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, cents / 100).ptr;
    *end++ = '.';
    *end++ = static_cast<char>('0' + cents % 100 / 10);
    *end++ = static_cast<char>('0' + cents % 10);
    return ParseAmount(std::string_view(text, static_cast<std::size_t>(end - text)));
}

// A row raised by a percentage, in whole cents exactly as pay tables round: p hundredths of a
// percent raise c cents to (c * (10000 + p) + 5000) div 10000, halves going up.
std::int64_t RaisedCents(std::int64_t cents, std::int64_t percent) {
    return (cents * (10000 + percent) + 5000) / 10000;
}

// The chart's rows as the list shows them, each amount in its column: widened, and every row
// written again, in the rare chart where an amount is wider than its column.
void WriteRowTexts(Chart& chart) {
    char text[kPayPeriodCount * kMaxColumnTextLength];
    std::vector<std::size_t> widest(chart.columns.size(), 0);
    bool overflowed = false;
    for (ChartRow& row : chart.rows) {
        char* at = text;
        for (std::size_t i = 0; i < chart.columns.size(); ++i) {
            const ChartColumn& column = chart.columns[i];
            char* const next = WriteChartRow(at, row.amounts, std::span(&column, 1));
            const std::size_t length = static_cast<std::size_t>(next - at) - column.blanks;
            widest[i] = std::max(widest[i], length);
            overflowed = overflowed || length > column.width;
            at = next;
        }
        row.text.assign(text, static_cast<std::size_t>(at - text));  // into the row's old storage
    }
    if (!overflowed) return;
    for (std::size_t i = 0; i < chart.columns.size(); ++i) {
        chart.columns[i].width = std::max(chart.columns[i].width, widest[i]);
    }
    for (ChartRow& row : chart.rows) {
        row.text.assign(text, static_cast<std::size_t>(WriteChartRow(text, row.amounts, chart.columns) - text));
    }
}

// The end a number of rows reaches from the start: the wage of the last of them.
double EndAfterSteps(const ChartInputs& inputs, std::int64_t percent, std::size_t count) {
    if (inputs.percent) {
        std::int64_t cents = CentsOf(FormatAmount(inputs.start));
        for (std::size_t i = 1; i < count && percent > 0; ++i) cents = RaisedCents(cents, percent);
        return AmountOfCents(cents);
    }
    double wage = inputs.start;
    for (std::size_t i = 1; i < count; ++i) wage = static_cast<double>(static_cast<Extended>(inputs.increment) + wage);
    return wage;
}

template <typename AddRow>
void AmountSteps(Chart& chart, AddRow addRow) {
    const Extended limit = static_cast<Extended>(chart.inputs.end) + static_cast<Extended>(kStepTolerance);
    double current = chart.inputs.start;
    while (!(static_cast<Extended>(current) > limit)) {
        if (!addRow(current)) {
            chart.truncated = true;
            chart.nextWage = current;
            break;
        }
        current = static_cast<double>(static_cast<Extended>(chart.inputs.increment) + current);
    }
}

template <typename AddRow>
void PercentSteps(Chart& chart, std::int64_t percent, AddRow addRow) {
    const std::int64_t last = CentsOf(chart.endText);
    for (std::int64_t cents = CentsOf(chart.startText); cents <= last; cents = RaisedCents(cents, percent)) {
        const double wage = AmountOfCents(cents);
        if (!addRow(wage)) {
            chart.truncated = true;
            chart.nextWage = wage;
            break;
        }
    }
}

}  // namespace

std::string WageRangeMessage(std::optional<PayPeriod> type) {
    // A type the program does not know is only refused for figures no type accepts; show the
    // widest bounds any type has.
    const std::string_view name = type ? InfoOf(*type).title : "";
    const std::string_view minimum = type ? InfoOf(*type).range.minimumText : "0.00";
    const std::string_view maximum = type ? InfoOf(*type).range.maximumText : "99,999,999.00";
    std::string message = "Start and/or End Wage out of range.\n\n1) ";
    message.append(name).append(" Wage range is ");
    message.append(minimum).append(" to ").append(maximum);
    message.append("\n2) Start wage must be less than end wage\n\nPlease re-enter wages.");
    return message;
}

std::string WageRangeRefusal(double start, double end, std::optional<PayPeriod> type) {
    if (start == 0.0 && end == 0.0) return {};
    if (!type) return {};
    const WageRange& range = InfoOf(*type).range;
    // Written so that NaN fails every comparison and is refused.
    const bool accepted = start >= range.lowestStart && end >= start && end <= range.highestEnd;
    return accepted ? std::string() : WageRangeMessage(type);
}

std::string IncrementRefusal(double start, double end, double increment) {
    if (start == 0.0 && end == 0.0 && increment == 0.0) return kAllZeroMessage;
    if (!(increment >= kMinimumIncrement && increment <= kMaximumIncrement)) return kIncrementRangeMessage;
    return {};
}

ChartRequest RequestOf(const Chart& chart, const PayBasis& basis, std::span<const PayPeriod> columns) {
    return {chart.startField, chart.endField, chart.incrementField, chart.type, basis, columns, chart.steps};
}

Chart ComputeChart(const ChartRequest& request) {
    Chart chart;
    ComputeChart(request, chart);
    return chart;
}

void ComputeChart(const ChartRequest& request, Chart& chart) {
    std::vector<ChartRow> rows = std::move(chart.rows);
    chart = Chart{};
    chart.type = request.type;
    chart.basis = Tidied(request.basis);
    chart.periods.assign(request.columns.begin(), request.columns.end());
    chart.columns = ColumnsOf(chart.periods);
    chart.steps = request.steps;
    chart.startField = request.startText;
    chart.endField = request.endText;
    chart.incrementField = request.incrementText;

    const IncrementField increment = ReadIncrement(request.incrementText);
    const double start = ParseAmount(request.startText);
    double end = request.endText.empty() ? start : ParseAmount(request.endText);
    if (end == 0.0) end = start;  // a blank or zero end asks for one row at the start wage
    const double step = increment.percent ? TidiedFigure(increment.value) : increment.value;
    chart.inputs = {start, end, step, increment.percent};
    // A percentage in hundredths of a percent, as its field shows it; 0 when out of range.
    const bool percentInRange = increment.percent && step >= kMinimumPercent && step <= kMaximumPercent;
    const std::int64_t percent = percentInRange ? CentsOf(FormatAmount(step)) : 0;
    if (request.steps && IsAmountFigure(start) && IsAmountFigure(step)) {
        chart.inputs.end = end = EndAfterSteps(chart.inputs, percent, *request.steps);
    }
    chart.startText = FormatAmount(start);
    chart.endText = FormatAmount(end);
    chart.incrementText = FormatAmount(step) + (increment.percent ? "%" : "");
    chart.lastWageText = chart.endText;

    if (std::string basisRefusal = PayBasisRefusal(chart.basis); !basisRefusal.empty()) {
        chart.refusal = std::move(basisRefusal);  // a basis no check has passed is never used
    } else if (!IsAmountFigure(start) || !IsAmountFigure(end)) {
        chart.refusal = WageRangeMessage(request.type);
    } else if (!increment.readable) {
        chart.refusal = kIncrementRangeMessage;  // what is wrong is the increment
    } else if (!IsAmountFigure(step)) {
        chart.refusal = increment.percent ? kIncrementPercentRangeMessage : kIncrementRangeMessage;
    } else {
        chart.refusal = WageRangeRefusal(start, end, request.type);
        if (chart.refusal.empty() && increment.percent) {
            if (!percentInRange) {
                chart.refusal = kIncrementPercentRangeMessage;
            } else if (const std::int64_t cents = CentsOf(chart.startText); RaisedCents(cents, percent) == cents) {
                // The chart would repeat one amount.
                chart.refusal = "An increment of " + chart.incrementText + " does not raise " + chart.startText +
                                " by a cent.\n\nPlease enter a larger increment.";
            }
        } else if (chart.refusal.empty()) {
            chart.refusal = IncrementRefusal(start, end, step);
        }
    }
    if (chart.refused()) {
        rows.clear();
        chart.rows = std::move(rows);
        return;
    }

    WageAmounts amounts{};
    std::size_t count = 0;
    const auto addRow = [&](double wage) {
        if (count == kMaxChartRows) return false;
        amounts = ConvertWage(wage, request.type, chart.basis, amounts);
        ChartRow& row = count < rows.size() ? rows[count] : rows.emplace_back();
        row.wage = wage;
        row.amounts = amounts;
        ++count;
        return true;
    };
    if (increment.percent) {
        PercentSteps(chart, percent, addRow);
    } else {
        AmountSteps(chart, addRow);
    }
    rows.resize(count);
    chart.rows = std::move(rows);
    WriteRowTexts(chart);
    chart.lastWageText = chart.truncated && !increment.percent ? FormatAmount(StepBack(chart.nextWage, step))
                         : chart.rows.empty()                  ? chart.endText
                                                               : FormatAmount(chart.rows.back().wage);
}

std::string Chart::lastWageTextKeeping(std::size_t kept) const {
    if (kept == 0) return endText;
    if (kept < rows.size()) {
        return inputs.percent ? FormatAmount(rows[kept - 1].wage)
                              : FormatAmount(StepBack(rows[kept].wage, inputs.increment));
    }
    return lastWageText;
}

std::string ChartTitle(const Chart& chart) {
    const std::string_view name = chart.type ? InfoOf(*chart.type).title : "";
    std::string title(name);
    title += " wages between " + FormatAmountGrouped(chart.inputs.start) + " and ";
    title += FormatAmountGrouped(chart.inputs.end) + " incremented by " + FormatAmountGrouped(chart.inputs.increment);
    if (chart.inputs.percent) return title + "%";
    title += "/";
    if (chart.type) title += InfoOf(*chart.type).unit;
    return title;
}

std::string ChartHeader(const Chart& chart) { return ColumnHeader(chart.columns); }

std::string ChartListHeader(const Chart& chart) { return ListHeader(chart.columns); }

std::string BasisLine(const PayBasis& basis, std::span<const PayPeriod> columns) {
    const bool overtime = std::any_of(columns.begin(), columns.end(), [](PayPeriod period) {
        const auto& link = InfoOf(period).link;
        return link && link->factor.figure == &PayBasis::overtimeRate;
    });
    if (ConvertsAsDefault(basis) && !overtime) return {};
    return PayBasisLine(basis, overtime);
}

std::string ChartBasisLine(const Chart& chart) { return BasisLine(chart.basis, chart.periods); }

}  // namespace stipendo
