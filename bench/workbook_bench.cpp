// The workbooks of a 200-row chart of nine columns, as ratios against bare baselines measured
// in the same run:
//   XlsxBytes  vs libxlsxwriter called directly: the same cells, formats, frozen header and
//              widths, written to a file in a temporary folder and read back    goal <= 1.3 x
//   OdsBytes   vs libzip called directly: the same parts with the same XML, zipped in memory
//                                                                                  goal <= 1.3 x
// Before the run, the baselines' sheets are compared with the writers' (read back with libzip),
// so that both sides do the same work.
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "engine/amount.h"
#include "engine/workbook.h"
#include "workbook/ods.h"
#include "workbook/xlsx.h"

namespace {

using namespace stipendo;

// Amounts of every size from 0.00 to 99,999,999.00, with the chart's texts.
const Workbook& ChartWorkbook() {
    // Built once, on the first call, and shared by every benchmark and by main's check, so
    // building the workbook is never timed.
    static const Workbook workbook = [] {
        Workbook w;
        w.titleRows = {"Hourly wages between 5.00 and 204.00 incremented by 1.00/Hour", "(All amounts are approximate)",
                       "37.5 hours a week, 52 weeks a year"};
        w.columnNames = {"Hourly",  "Daily",     "Weekly", "Biweekly", "Semimonthly",
                         "Monthly", "Quarterly", "Yearly", "Overtime"};
        w.creator = "Stipendo 1.0a";
        for (std::size_t row = 0; row < 200; ++row) {
            std::vector<WorkbookAmount> amounts;
            for (std::size_t column = 0; column < 9; ++column) {
                // The sum fits easily in 64 bits: the largest cell index is 1,799, and 1,799 ×
                // 7919 × 7919 is about 1.1e11.
                const std::size_t cell = row * 9 + column;
                // The modulo keeps every amount below 100,000,000.00. For cell 1, the cents are
                // 62,710,561 + 13 = 62,710,574.
                const auto cents = static_cast<long long>((cell * 7919 * 7919 + cell * 13) % 10'000'000'000ULL);
                // Each column shifts right by three more bits, so later columns hold smaller
                // amounts. Cell 1 is in column 1, so its cents become 62,710,574 >> 3 = 7,838,821,
                // which is 78,388.21.
                const double value = static_cast<double>(cents >> (column * 3)) / 100;
                amounts.push_back({value, FormatAmount(value), FormatAmountGrouped(value)});
            }
            w.rows.push_back(std::move(amounts));
        }
        // The last cell of the last row gets the largest amount, so the Overtime column's widest
        // text is "99,999,999.00".
        w.rows.back().back() = {99999999, "99999999.00", "99,999,999.00"};
        return w;
    }();
    return workbook;
}

// Each column's widest text with a character's margin on either side, as the writers size them.
std::vector<std::size_t> ColumnCharacters(const Workbook& w) {
    // For example, the Overtime column's name has 8 characters and its widest amount has 13, so
    // its width is 13 + 2 = 15.
    std::vector<std::size_t> widths;
    for (std::size_t column = 0; column < w.columnNames.size(); ++column) {
        std::size_t widest = w.columnNames[column].size();
        for (const auto& amounts : w.rows) widest = std::max(widest, amounts[column].shown.size());
        widths.push_back(widest + 2);
    }
    return widths;
}

// ---- XLSX ---------------------------------------------------------------------------------------

void BM_XlsxBytes(benchmark::State& state) {
    const Workbook& workbook = ChartWorkbook();
    std::string bytes, failure;
    for (auto _ : state) {
        // The byte string is reused across iterations. DoNotOptimize keeps the result from being
        // discarded.
        if (!XlsxBytes(workbook, bytes, failure)) state.SkipWithError(failure.c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_XlsxBytes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// libxlsxwriter on its own: the same sheet into a file in a fresh temporary folder, read back.
bool BareXlsx(const Workbook& w, std::string& bytes) {
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the XXXXXX in the string
    // itself, which is why folder has to be a writable std::string.
    const char* tmpdir = std::getenv("TMPDIR");
    std::string folder = std::string(tmpdir != nullptr && *tmpdir ? tmpdir : "/tmp") + "/bare-xlsx-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return false;
    const std::string file = folder + "/workbook.xlsx";
    lxw_workbook_options options{};
    // libxlsxwriter's own working files also go into this folder, the one made for this call.
    options.tmpdir = folder.data();
    lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
    lxw_doc_properties properties{};
    // The properties take char*, so the strings are cast. They belong to the workbook and outlive
    // workbook_close.
    properties.title = const_cast<char*>(w.title.c_str());
    properties.author = const_cast<char*>(w.creator.c_str());
    workbook_set_properties(book, &properties);
    lxw_worksheet* sheet = workbook_add_worksheet(book, w.sheetName.c_str());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");
    lxw_row_t row = 0;
    // The title rows take rows 0 to 2 and have no format. The header goes on row 3 in bold.
    for (const std::string& title : w.titleRows) worksheet_write_string(sheet, row++, 0, title.c_str(), nullptr);
    for (lxw_col_t column = 0; column < w.columnNames.size(); ++column) {
        worksheet_write_string(sheet, row, column, w.columnNames[column].c_str(), bold);
    }
    // ++row makes row 4 the first amount row, and the freeze keeps rows 0 to 3 in view. The ODS
    // settings freeze the same four rows.
    worksheet_freeze_panes(sheet, ++row, 0);
    for (const auto& amounts : w.rows) {
        for (lxw_col_t column = 0; column < amounts.size(); ++column) {
            // Only the numeric value is stored; the "#,##0.00" format gives it the grouped look.
            // The ODS side writes the shown text instead.
            worksheet_write_number(sheet, row, column, amounts[column].value, amount);
        }
        ++row;
    }
    const std::vector<std::size_t> widths = ColumnCharacters(w);
    for (lxw_col_t column = 0; column < widths.size(); ++column) {
        worksheet_set_column(sheet, column, column, static_cast<double>(widths[column]), nullptr);
    }
    // The file is read back, then the file and the folder are removed on every call, so each
    // iteration starts with a new, empty folder. The call succeeds only if the close succeeded and
    // the file is not empty.
    const bool written = workbook_close(book) == LXW_NO_ERROR;
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    std::filesystem::remove(folder);
    return written && !bytes.empty();
}

void BM_BareLibxlsxwriter(benchmark::State& state) {
    const Workbook& workbook = ChartWorkbook();
    std::string bytes;
    for (auto _ : state) {
        if (!BareXlsx(workbook, bytes)) state.SkipWithError("libxlsxwriter failed");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- ODS ----------------------------------------------------------------------------------------

void BM_OdsBytes(benchmark::State& state) {
    const Workbook& workbook = ChartWorkbook();
    std::string bytes, failure;
    for (auto _ : state) {
        if (!OdsBytes(workbook, bytes, failure)) state.SkipWithError(failure.c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_OdsBytes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The declaration and the namespace attributes are shared by content.xml and styles.xml.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr const char* kNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " office:version=\"1.2\"";

// The sheet's XML built the plainest way: texts that need no escaping, appended as they are.
std::string BareContent(const Workbook& w) {
    std::string out = kDeclaration;
    out += "<office:document-content";
    out += kNamespaces;
    out +=
        "><office:automatic-styles><number:number-style style:name=\"grouped2\"><number:number "
        "number:decimal-places=\"2\" number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>";
    const std::vector<std::size_t> widths = ColumnCharacters(w);
    for (std::size_t column = 0; column < widths.size(); ++column) {
        char width[32];
        *std::to_chars(width, width + sizeof width - 1, 0.2 * static_cast<double>(widths[column]),
                       std::chars_format::fixed, 3)
             .ptr = '\0';
        // The column style names run from column1 to column9, 1-based, matching the table-column
        // entries written below.
        out += "<style:style style:name=\"column" + std::to_string(column + 1) +
               "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" + width +
               "cm\"/></style:style>";
    }
    out +=
        "<style:style style:name=\"header\" style:family=\"table-cell\" style:parent-style-name=\"Default\">"
        "<style:text-properties fo:font-weight=\"bold\" style:font-weight-asian=\"bold\""
        " style:font-weight-complex=\"bold\"/></style:style>"
        "<style:style style:name=\"amount\" style:family=\"table-cell\" style:parent-style-name=\"Default\""
        " style:data-style-name=\"grouped2\"/>"
        "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"" +
        w.sheetName + "\">";
    for (std::size_t column = 0; column < widths.size(); ++column) {
        out += "<table:table-column table:style-name=\"column" + std::to_string(column + 1) + "\"/>";
    }
    // Each title row is a single string cell in the first column, like the XLSX title rows.
    for (const std::string& title : w.titleRows) {
        out += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + title +
               "</text:p></table:table-cell></table:table-row>";
    }
    out += "<table:table-row>";
    for (const std::string& name : w.columnNames) {
        out += "<table:table-cell table:style-name=\"header\" office:value-type=\"string\"><text:p>" + name +
               "</text:p></table:table-cell>";
    }
    out += "</table:table-row>";
    for (const auto& amounts : w.rows) {
        out += "<table:table-row>";
        for (const WorkbookAmount& amount : amounts) {
            // The value attribute carries the plain amount and the paragraph carries the grouped
            // text. For the last cell, these are 99999999.00 and 99,999,999.00.
            out += "<table:table-cell table:style-name=\"amount\" office:value-type=\"float\" office:value=\"";
            out += amount.plain;
            out += "\"><text:p>";
            out += amount.shown;
            out += "</text:p></table:table-cell>";
        }
        out += "</table:table-row>";
    }
    out += "</table:table></office:spreadsheet></office:body></office:document-content>";
    return out;
}

std::string BareSettings(const Workbook& w) {
    // The count is the title rows plus the header, 3 + 1 = 4. It is used both as the split
    // position and as the bottom pane's first row.
    const std::string rows = std::to_string(w.titleRows.size() + 1);
    const auto item = [](const char* name, const char* type, const std::string& value) {
        return std::string("<config:config-item config:name=\"") + name + "\" config:type=\"" + type + "\">" + value +
               "</config:config-item>";
    };
    return std::string(kDeclaration) +
           "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
           " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" office:version=\"1.2\">"
           "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
           "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>" +
           item("ViewId", "string", "view1") +
           "<config:config-item-map-named config:name=\"Tables\"><config:config-item-map-entry config:name=\"" +
           w.sheetName + "\">" + item("HorizontalSplitMode", "short", "0") + item("VerticalSplitMode", "short", "2") +
           item("HorizontalSplitPosition", "int", "0") + item("VerticalSplitPosition", "int", rows) +
           item("ActiveSplitRange", "short", "2") + item("PositionLeft", "int", "0") +
           item("PositionRight", "int", "0") + item("PositionTop", "int", "0") + item("PositionBottom", "int", rows) +
           "</config:config-item-map-entry></config:config-item-map-named>" +
           item("ActiveTable", "string", w.sheetName) +
           "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>"
           "</office:settings></office:document-settings>";
}

std::string BareMeta(const Workbook& w) {
    // The creator is written twice, as the initial creator and as the creator.
    return std::string(kDeclaration) +
           "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
           " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
           " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.2\"><office:meta><dc:title>" +
           w.title + "</dc:title><meta:initial-creator>" + w.creator + "</meta:initial-creator><dc:creator>" +
           w.creator + "</dc:creator></office:meta></office:document-meta>";
}

// "Default" is the parent named by the header and amount cell styles in content.xml.
std::string BareStyles() {
    return std::string(kDeclaration) + "<office:document-styles" + kNamespaces +
           "><office:styles><style:style style:name=\"Default\" style:family=\"table-cell\"/></office:styles>"
           "</office:document-styles>";
}

std::string BareManifest() {
    std::string out = std::string(kDeclaration) +
                      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
                      " manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
                      " manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>";
    // The manifest lists the root with the spreadsheet media type and the four XML parts.
    for (const char* part : {"content.xml", "styles.xml", "meta.xml", "settings.xml"}) {
        out +=
            std::string("<manifest:file-entry manifest:full-path=\"") + part + "\" manifest:media-type=\"text/xml\"/>";
    }
    return out + "</manifest:manifest>";
}

// libzip on its own: the same parts, the mimetype first and stored, zipped into memory.
bool BareOds(const Workbook& w, std::string& bytes) {
    // Static, so that its address is what identifies the mimetype entry in the loop below.
    static const std::string mimetype = "application/vnd.oasis.opendocument.spreadsheet";
    const std::string manifest = BareManifest(), content = BareContent(w), styles = BareStyles(), meta = BareMeta(w),
                      settings = BareSettings(w);
    // zip_source_keep adds a reference, so the buffer survives zip_close releasing the archive's
    // own reference, and the finished archive can still be read from it.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    const std::pair<const char*, const std::string*> parts[] = {
        {"mimetype", &mimetype},   {"META-INF/manifest.xml", &manifest},
        {"content.xml", &content}, {"styles.xml", &styles},
        {"meta.xml", &meta},       {"settings.xml", &settings}};
    for (const auto& [name, text] : parts) {
        // With freep 0, libzip reads the strings without owning them. They are locals that live
        // past zip_close, when the data is actually read.
        const zip_int64_t index =
            zip_file_add(archive, name, zip_source_buffer(archive, text->data(), text->size(), 0), ZIP_FL_ENC_UTF_8);
        // The mimetype entry is first in the list and stored without compression.
        if (text == &mimetype) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    const bool written = zip_close(archive) == 0;
    zip_stat_t stat;
    // After the close, the buffer holds the whole archive. Its size comes from the stat call, and
    // its bytes are read in one go. The final free releases the reference kept above.
    zip_source_stat(buffer, &stat);
    zip_source_open(buffer);
    bytes.resize(stat.size);
    zip_source_read(buffer, bytes.data(), stat.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    return written;
}

void BM_BareLibzip(benchmark::State& state) {
    const Workbook& workbook = ChartWorkbook();
    std::string bytes;
    for (auto _ : state) {
        if (!BareOds(workbook, bytes)) state.SkipWithError("libzip failed");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_BareLibzip)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- The baselines do the same work ------------------------------------------------------------

// The parts of a zip file, by name.
std::map<std::string, std::string> Parts(const std::string& bytes) {
    std::map<std::string, std::string> parts;
    // Opened read-only over the bytes. If opening fails, the source is freed here and an empty map
    // is returned, which SameSheets then reports as a difference.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    if (archive == nullptr) {
        zip_source_free(source);
        return parts;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_index(archive, index, 0, &stat);
        // Each entry is read whole into a string sized from its stat.
        std::string text(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        zip_fread(file, text.data(), stat.size);
        zip_fclose(file);
        parts[stat.name] = std::move(text);
    }
    zip_close(archive);
    return parts;
}

// Whether the parts that hold the sheet agree (the XLSX properties carry the time of writing).
bool SameSheets(const std::string& subject, const std::string& baseline, const std::vector<std::string>& names) {
    // A part missing from the writer's file counts as a difference. A part missing from the
    // baseline is compared as an empty text.
    const auto one = Parts(subject), other = Parts(baseline);
    for (const std::string& name : names) {
        if (one.count(name) == 0 || one.at(name) != (other.count(name) ? other.at(name) : std::string())) {
            std::printf("the baseline's %s differs from the writer's\n", name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Each of the four writers runs once before any benchmark. The failure text comes only from
    // XlsxBytes and OdsBytes.
    const Workbook& workbook = ChartWorkbook();
    std::string xlsx, ods, bareXlsx, bareOds, failure;
    if (!XlsxBytes(workbook, xlsx, failure) || !OdsBytes(workbook, ods, failure) || !BareXlsx(workbook, bareXlsx) ||
        !BareOds(workbook, bareOds)) {
        std::printf("the workbook cannot be written: %s\n", failure.c_str());
        return 1;
    }
    // For XLSX, only the sheet, styles and shared strings are compared. For ODS, all five XML
    // parts are compared.
    const bool same =
        SameSheets(xlsx, bareXlsx, {"xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/sharedStrings.xml"}) &&
        SameSheets(ods, bareOds, {"content.xml", "styles.xml", "meta.xml", "settings.xml", "META-INF/manifest.xml"});
    // The outcome is only printed; the benchmarks and the ratio table run either way.
    std::printf("The baselines write the same sheets: %s\n", same ? "yes" : "NO, the ratios compare different work");
    // Each goal is met when the writer takes at most 1.3 times as long as its bare baseline.
    return bench::RunWithRatios(argc, argv,
                                {
                                    {"BM_XlsxBytes", "BM_BareLibxlsxwriter", 1.3},
                                    {"BM_OdsBytes", "BM_BareLibzip", 1.3},
                                });
}
