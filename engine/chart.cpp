#include "engine/chart.h"

#include <algorithm>
#include <cmath>

#include "engine/extended.h"

namespace stipendo {
namespace {

// Figures that no amount text can show (10^38 and more, infinities, NaN) are refused before
// any check: the checks and the step loop are not made for them.
bool IsAmountFigure(double value) { return std::fabs(value) < 1e38; }

char TypeLetter(std::string_view typeName) { return typeName.empty() ? '\0' : typeName.front(); }

// One step back from a wage: the wage of the row before it, as the step loop would have had it.
double StepBack(double wage, double increment) { return static_cast<double>(static_cast<Extended>(wage) - increment); }

// A header line of the column names, then a line of each row's amounts, as `amount` writes
// them, between separators.
std::string DelimitedTable(const Chart& chart, std::span<const PayPeriod> columns, char separator,
                           std::string (*amount)(double), const char* lineEnd) {
    std::string table;
    for (const PayPeriod period : columns) {
        if (!table.empty()) table += separator;
        table += ColumnOf(period).name;
    }
    table += lineEnd;
    for (const ChartRow& row : chart.rows) {
        bool first = true;
        for (const PayPeriod period : columns) {
            if (!first) table += separator;
            table += amount(PeriodAmount(row.amounts, period, chart.basis));
            first = false;
        }
        table += lineEnd;
    }
    return table;
}

}  // namespace

std::string WageRangeMessage(std::string_view typeName) {
    const WageRange* range = FindWageRange(TypeLetter(typeName));
    // A name that stands for no type is only refused for figures no type accepts; show the
    // widest bounds any type has.
    const std::string_view minimum = range ? range->minimumText : "0.00";
    const std::string_view maximum = range ? range->maximumText : "99,999,999.00";
    std::string message = "Start and/or End Wage out of range.\n\n1) ";
    message.append(typeName).append(" Wage range is ");
    message.append(minimum).append(" to ").append(maximum);
    message.append("\n2) Start wage must be less than end wage\n\nPlease re-enter wages.");
    return message;
}

std::string WageRangeRefusal(double start, double end, std::string_view typeName) {
    if (start == 0.0 && end == 0.0) return {};
    const WageRange* range = FindWageRange(TypeLetter(typeName));
    if (range == nullptr) return {};
    // Written so that NaN fails every comparison and is refused.
    const bool accepted = start >= range->lowestStart && end >= start && end <= range->highestEnd;
    return accepted ? std::string() : WageRangeMessage(typeName);
}

std::string IncrementRefusal(double start, double end, double increment) {
    if (start == 0.0 && end == 0.0 && increment == 0.0) return kAllZeroMessage;
    if (!(increment >= kMinimumIncrement && increment <= kMaximumIncrement)) return kIncrementRangeMessage;
    return {};
}

Chart ComputeChart(const ChartRequest& request) {
    Chart chart;
    ComputeChart(request, chart);
    return chart;
}

void ComputeChart(const ChartRequest& request, Chart& chart) {
    std::vector<ChartRow> rows = std::move(chart.rows);
    chart = Chart{};
    const double start = ParseAmount(request.startText);
    double end = request.endText.empty() ? start : ParseAmount(request.endText);
    const double increment = ParseAmount(request.incrementText);
    if (end == 0.0) end = start;  // a blank or zero end asks for one row at the start wage
    chart.inputs = {start, end, increment};
    chart.startText = FormatAmount(start);
    chart.endText = FormatAmount(end);
    chart.incrementText = FormatAmount(increment);
    chart.lastWageText = chart.endText;
    chart.basis = request.basis;

    const std::string_view typeName = request.typeName;
    if (std::string basisRefusal = PayBasisRefusal(request.basis); !basisRefusal.empty()) {
        chart.refusal = std::move(basisRefusal);  // a basis no check has passed is never used
    } else if (!IsAmountFigure(start) || !IsAmountFigure(end)) {
        chart.refusal = WageRangeMessage(typeName);
    } else if (!IsAmountFigure(increment)) {
        chart.refusal = kIncrementRangeMessage;  // what is wrong is the increment
    } else {
        chart.refusal = WageRangeRefusal(start, end, typeName);
        if (chart.refusal.empty()) chart.refusal = IncrementRefusal(start, end, increment);
    }
    if (chart.refused()) {
        rows.clear();
        chart.rows = std::move(rows);
        return;
    }

    const char letter = TypeLetter(typeName);
    const Extended limit = static_cast<Extended>(end) + static_cast<Extended>(kStepTolerance);
    double current = start;
    WageAmounts amounts{};
    std::size_t count = 0;
    while (!(static_cast<Extended>(current) > limit)) {
        if (count == kMaxChartRows) {
            chart.truncated = true;
            chart.nextWage = current;
            break;
        }
        amounts = ConvertWage(current, letter, amounts, request.basis.hoursPerWeek, request.basis.weeksPerYear);
        char text[kMaxChartRowLength];
        const char* const textEnd = WriteChartRow(text, amounts);
        ChartRow& row = count < rows.size() ? rows[count] : rows.emplace_back();
        row.wage = current;
        row.amounts = amounts;
        row.text.assign(text, static_cast<std::size_t>(textEnd - text));  // into the row's old storage
        ++count;
        current = static_cast<double>(static_cast<Extended>(increment) + current);
    }
    rows.resize(count);
    chart.rows = std::move(rows);
    chart.lastWageText = chart.truncated      ? FormatAmount(StepBack(chart.nextWage, increment))
                         : chart.rows.empty() ? chart.endText
                                              : FormatAmount(chart.rows.back().wage);
}

std::string Chart::lastWageTextKeeping(std::size_t kept) const {
    if (kept == 0) return endText;
    if (kept < rows.size()) return FormatAmount(StepBack(rows[kept].wage, inputs.increment));
    return lastWageText;
}

std::string ChartTitle(std::string_view typeName, const ChartInputs& inputs) {
    const std::string_view name = typeName.substr(0, kTypeNameLength);
    std::string title(name);
    title += " wages between " + FormatAmountGrouped(inputs.start) + " and ";
    title += FormatAmountGrouped(inputs.end) + " incremented by " + FormatAmountGrouped(inputs.increment);
    title += "/";
    title += name;
    // The unit is the type name less its last two letters: Hour, Week, Month, Year. A name too
    // short for that loses what it has, never a digit of the increment.
    title.resize(title.size() - std::min<std::size_t>(2, name.size()));
    return title;
}

std::string ChartRowsText(const Chart& chart) {
    std::string text;
    for (const ChartRow& row : chart.rows) text += row.text + '\n';
    return text;
}

std::string ChartTabText(const Chart& chart) {
    return DelimitedTable(chart, kChartPeriods, '\t', FormatAmountGrouped, "\n");
}

std::string ChartText(const Chart& chart, std::span<const PayPeriod> columns) {
    std::string text = ColumnHeaderLine(columns) + '\n';
    for (const ChartRow& row : chart.rows) text += FormatPeriodsRow(row.amounts, columns, chart.basis) + '\n';
    return text;
}

namespace {

// One amount as a table cell: the text the chart shows, and its value in the locale-free forms
// spreadsheets read from a paste (sdval with a two-decimal sdnum format, x:num), so that the
// cell is a number shown with two decimals whatever the spreadsheet's locale.
void AppendAmountCell(std::string& html, double amount) {
    html += "<td";
    if (std::isfinite(amount)) {
        const std::string value = FormatAmount(amount);
        const char* sign = std::signbit(amount) && amount != 0 ? "-" : "";
        html += " sdval=\"" + (sign + value) + "\" sdnum=\"1033;0;#,##0.00\" x:num=\"" + (sign + value) + "\"";
    }
    html += ">" + FormatAmountGrouped(amount) + "</td>";
}

}  // namespace

std::string ChartHtml(const Chart& chart) {
    // Amount texts and column names hold nothing that HTML would read as markup.
    std::string html = "<table>\n<tr>";
    for (const ChartColumn& column : kChartColumns) html += "<th>" + std::string(column.name) + "</th>";
    html += "</tr>\n";
    for (const ChartRow& row : chart.rows) {
        const WageAmounts& a = row.amounts;
        html += "<tr>";
        for (const double amount : {a.hourly, a.weekly, a.monthly, a.yearly}) AppendAmountCell(html, amount);
        html += "</tr>\n";
    }
    html += "</table>\n";
    return html;
}

std::string ChartCsv(const Chart& chart, std::span<const PayPeriod> columns) {
    return DelimitedTable(chart, columns, ',', FormatAmount, "\r\n");
}

std::string ChartJson(const Chart& chart, std::span<const PayPeriod> columns) {
    std::string json = "[";
    const char* separator = "\n  ";
    for (const ChartRow& row : chart.rows) {
        json += separator;
        const char* before = "{";
        for (const PayPeriod period : columns) {
            json += before;
            json += "\"" + std::string(PayPeriodName(period)) +
                    "\": " + FormatAmount(PeriodAmount(row.amounts, period, chart.basis));
            before = ", ";
        }
        json += columns.empty() ? "{}" : "}";
        separator = ",\n  ";
    }
    json += chart.rows.empty() ? "]\n" : "\n]\n";
    return json;
}

}  // namespace stipendo
