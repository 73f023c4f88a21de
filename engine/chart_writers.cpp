#include "engine/chart_writers.h"

#include <cmath>

namespace stipendo {
namespace {

// A header line of the column titles, then a line of each row's amounts, as `amount` writes
// them, between separators.
std::string DelimitedTable(const Chart& chart, char separator, std::string (*amount)(double), const char* lineEnd) {
    std::string table;
    for (const PayPeriod period : chart.periods) {
        if (!table.empty()) table += separator;
        table += InfoOf(period).title;
    }
    table += lineEnd;
    for (const ChartRow& row : chart.rows) {
        bool first = true;
        for (const PayPeriod period : chart.periods) {
            if (!first) table += separator;
            table += amount(row.amounts[period]);
            first = false;
        }
        table += lineEnd;
    }
    return table;
}

// One amount as a table cell: the text the chart shows, and its value in the locale-free forms
// spreadsheets read from a paste (sdval with a two-decimal sdnum format, x:num), so that the
// cell is a number shown with two decimals whatever the spreadsheet's locale.
void AppendAmountCell(std::string& html, double amount) {
    html += "<td";
    if (std::isfinite(amount)) {
        const std::string value = FormatAmount(amount);
        const char* sign = std::signbit(amount) && amount != 0 ? "-" : "";
        html.append(" sdval=\"").append(sign).append(value);
        html.append("\" sdnum=\"1033;0;#,##0.00\" x:num=\"").append(sign).append(value).append("\"");
    }
    html.append(">").append(FormatAmountGrouped(amount)).append("</td>");
}

}  // namespace

std::string ChartRowsText(const Chart& chart) {
    std::string text;
    for (const ChartRow& row : chart.rows) text += row.text + '\n';
    return text;
}

std::string ChartText(const Chart& chart) {
    std::string header = ChartHeader(chart);
    while (header.ends_with(' ')) header.pop_back();
    return header + '\n' + ChartRowsText(chart);
}

std::string ChartTabText(const Chart& chart) { return DelimitedTable(chart, '\t', FormatAmountGrouped, "\n"); }

std::string ChartHtml(const Chart& chart) {
    // Amount texts and column titles hold nothing that HTML would read as markup.
    std::string html = "<table>\n<tr>";
    for (const PayPeriod period : chart.periods) html += "<th>" + std::string(InfoOf(period).title) + "</th>";
    html += "</tr>\n";
    for (const ChartRow& row : chart.rows) {
        html += "<tr>";
        for (const PayPeriod period : chart.periods) AppendAmountCell(html, row.amounts[period]);
        html += "</tr>\n";
    }
    html += "</table>\n";
    return html;
}

std::string ChartCsv(const Chart& chart) { return DelimitedTable(chart, ',', FormatAmount, "\r\n"); }

std::string ChartJson(const Chart& chart) {
    std::string json = "[";
    const char* separator = "\n  ";
    for (const ChartRow& row : chart.rows) {
        json += separator;
        const char* before = "{";
        for (const PayPeriod period : chart.periods) {
            json += before;
            json.append("\"").append(InfoOf(period).key).append("\": ").append(FormatAmount(row.amounts[period]));
            before = ", ";
        }
        json += chart.periods.empty() ? "{}" : "}";
        separator = ",\n  ";
    }
    json += chart.rows.empty() ? "]\n" : "\n]\n";
    return json;
}

Workbook WorkbookOf(const Chart& chart, std::string creator) {
    Workbook workbook;
    workbook.titleRows = {ChartTitle(chart), kAmountsNote};
    if (std::string basis = ChartBasisLine(chart); !basis.empty()) workbook.titleRows.push_back(std::move(basis));
    for (const PayPeriod period : chart.periods) workbook.columnNames.emplace_back(InfoOf(period).title);
    workbook.rows.reserve(chart.rows.size());
    for (const ChartRow& row : chart.rows) {
        std::vector<WorkbookAmount>& cells = workbook.rows.emplace_back();
        for (const PayPeriod period : chart.periods) {
            std::string plain = FormatAmount(row.amounts[period]);
            const double toTheCent = ParseAmount(plain);
            cells.push_back({toTheCent, std::move(plain), FormatAmountGrouped(row.amounts[period])});
        }
    }
    workbook.creator = std::move(creator);
    return workbook;
}

}  // namespace stipendo
