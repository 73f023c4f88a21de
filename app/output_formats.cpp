/*
 * Keeps the chart's output formats in one table, looks them up by key or by a file name's
 * extension (ignoring case), and lists their keys in words. Text formats wrap a writer that
 * returns a string. Workbook formats build a workbook from the chart for the workbook writer. PDF
 * has no writer.
 */
#include "app/output_formats.h"

#include "engine/chart_writers.h"
#include "platform/win16.h"
#include "res/identity.h"
#include "workbook/workbook_writer.h"

namespace stipendo {
namespace {

// Fits a writer that cannot fail to the format's write signature: its string becomes the bytes and
// the result is always true.
template <std::string (*Writer)(const Chart&)>
bool WriteText(const Chart& chart, std::string& bytes, std::string& /*failure*/) {
    bytes = Writer(chart);
    return true;
}

// The workbook is tagged with the program's name and version; the result and any failure come from
// WriteWorkbookBytes.
template <WorkbookKind kKind>
bool WriteWorkbook(const Chart& chart, std::string& bytes, std::string& failure) {
    return WriteWorkbookBytes(kKind, WorkbookOf(chart, std::string(kProgramName) + " " + kProgramVersion), bytes,
                              failure);
}

constexpr OutputFormat kFormats[] = {
    {"text", ".txt", "", true, false, WriteText<ChartText>},
    {"csv", ".csv", "CSV (*.csv)", true, false, WriteText<ChartCsv>},
    {"json", ".json", "", true, false, WriteText<ChartJson>},
    {"pdf", ".pdf", "PDF (*.pdf)", false, true, nullptr},
    {"xlsx", ".xlsx", "Excel Workbook (*.xlsx)", true, true, WriteWorkbook<WorkbookKind::kXlsx>},
    {"ods", ".ods", "OpenDocument Spreadsheet (*.ods)", true, true, WriteWorkbook<WorkbookKind::kOds>},
};

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && lstrcmpi(std::string(a).c_str(), std::string(b).c_str()) == 0;
}

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kFormats; }

const OutputFormat* FormatOfKey(std::string_view key) {
    for (const OutputFormat& format : kFormats) {
        if (SameText(format.key, key)) return &format;
    }
    return nullptr;
}

const OutputFormat* FormatOfFileName(std::string_view name) {
    for (const OutputFormat& format : kFormats) {
        // Only formats with a Save dialog entry count: "chart.TXT" finds none, "Chart.CSV" finds
        // csv.
        if (!format.filter.empty() && name.size() >= format.extension.size() &&
            SameText(name.substr(name.size() - format.extension.size()), format.extension)) {
            return &format;
        }
    }
    return nullptr;
}

std::string FormatKeysInWords(bool (*filter)(const OutputFormat&)) {
    std::string words;
    std::size_t count = 0;
    for (const OutputFormat& format : kFormats) count += filter(format) ? 1 : 0;
    std::size_t at = 0;
    for (const OutputFormat& format : kFormats) {
        if (!filter(format)) continue;
        // The count taken first marks the last key: with three keys, at becomes 1, 2, 3, joining
        // with ", " then " or ".
        if (at > 0)
            words += ++at == count ? " or " : ", ";
        else
            ++at;
        words += format.key;
    }
    return words;
}

}  // namespace stipendo
