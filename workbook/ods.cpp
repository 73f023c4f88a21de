/*
 * Builds an OpenDocument spreadsheet in memory from a Workbook. Write first checks the workbook
 * with workbook_text::Problem. It then builds the manifest, content, styles, meta and settings XML
 * as strings and packs them with libzip behind a stored mimetype part. MemoryZip must be opened,
 * filled and closed in that order, and each part's text must outlive Close, because libzip reads
 * the parts while closing. OdsBytes clears both outputs, runs Write and turns an allocation
 * failure into a message; on every false return bytes is empty and failure holds the reason.
 */
#include "workbook/ods.h"

#include <zip.h>

#include <charconv>
#include <new>
#include <string_view>

#include "workbook/workbook_text.h"

namespace stipendo {
namespace {

using workbook_text::AppendEscaped;
using workbook_text::XmlSafe;

// Written twice: as the stored first part of the archive, and as the media type of the root entry
// in the manifest.
constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.spreadsheet";

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Shared by content.xml and styles.xml; meta, settings and manifest each declare only the
// namespaces they use.
constexpr std::string_view kOfficeNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " office:version=\"1.2\"";

// A column's width for so many characters: a digit of the default 10-point sans face is about
// 0.196 cm wide, and wider faces' digits stay under 0.2 cm.
constexpr double kCentimetresPerCharacter = 0.2;

// Writes number in decimal; 24 characters hold any 64-bit value (at most 20 digits), so to_chars
// always has room.
void AppendNumber(std::string& out, std::size_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

void AppendCentimetres(std::string& out, double centimetres) {
    char digits[32];
    // Fixed notation with three decimals: 12 characters give 0.2 * 12, written as "2.400cm".
    const auto end = std::to_chars(digits, digits + sizeof digits, centimetres, std::chars_format::fixed, 3).ptr;
    out.append(digits, end);
    out += "cm";
}

// A paragraph of text as ODF keeps it: a reader collapses runs of spaces and drops spaces at
// either end, so every space but a single one between words is written as <text:s/>; tabs and
// line breaks are elements of their own (a CR LF pair is one break).
void AppendParagraph(std::string& out, std::string_view text) {
    out += "<text:p>";
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Example: " a  b " becomes "<text:s/>a <text:s/>b<text:s/>". The leading and trailing
        // single spaces are not between words, so each becomes an element; the pair between the
        // words keeps one plain space and one element.
        if (c == ' ') {
            std::size_t run = 1;
            while (i + run < text.size() && text[i + run] == ' ') ++run;
            // A run counts as between words only when text comes both before it and after it.
            const bool between = i > 0 && i + run < text.size();
            if (between) out += ' ';
            // Three spaces between words give " <text:s text:c=\"2\"/>"; one space between words
            // gives only the plain space, since kept is 0.
            const std::size_t kept = between ? run - 1 : run;
            if (kept == 1) {
                out += "<text:s/>";
            } else if (kept > 1) {
                out += "<text:s text:c=\"";
                AppendNumber(out, kept);
                out += "\"/>";
            }
            i += run;
            continue;
        }
        if (c == '\t') {
            out += "<text:tab/>";
        } else if (c == '\n' || c == '\r') {
            out += "<text:line-break/>";
            // The LF of a CR LF pair is skipped here, and ++i below skips the CR, so the pair
            // yields one break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            // A word runs up to the next space, tab or line break and is escaped in one call.
            std::size_t end = i;
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' &&
                   text[end] != '\r') {
                ++end;
            }
            AppendEscaped(out, text.substr(i, end - i));
            i = end;
            continue;
        }
        ++i;
    }
    out += "</text:p>";
}

// A text cell; an empty text leaves the cell empty, as it does in XLSX.
void AppendTextCell(std::string& out, std::string_view text, std::string_view style) {
    out += "<table:table-cell";
    if (!style.empty()) {
        out += " table:style-name=\"";
        out += style;
        out += '"';
    }
    // Emptiness is judged after XmlSafe, on the text that would actually be written.
    const std::string safe = XmlSafe(text);
    if (safe.empty()) {
        out += "/>";
        return;
    }
    out += " office:value-type=\"string\">";
    AppendParagraph(out, safe);
    out += "</table:table-cell>";
}

// The sheet: one column style per column (its width), the bold header style ("header") and the
// amounts' style ("amount", number style "grouped2": #,##0.00).
std::string ContentXml(const Workbook& workbook) {
    const std::size_t columns = workbook.columnNames.size();
    std::string out;
    // A size estimate only: 2048 bytes of fixed text plus 160 per cell over the header and data
    // rows; the string grows past it if needed.
    out.reserve(2048 + 160 * columns * (workbook.rows.size() + 1));
    out += kXmlDeclaration;
    out += "<office:document-content";
    out += kOfficeNamespaces;
    out += "><office:automatic-styles>";
    out +=
        "<number:number-style style:name=\"grouped2\"><number:number number:decimal-places=\"2\""
        " number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>";
    // Column styles are numbered from 1 (column1, column2, ...), and the table-column elements
    // below refer to the same names. A column of 12 characters is 2.400cm wide.
    for (std::size_t column = 0; column < columns; ++column) {
        out += "<style:style style:name=\"column";
        AppendNumber(out, column + 1);
        out += "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"";
        AppendCentimetres(
            out, kCentimetresPerCharacter * static_cast<double>(workbook_text::ColumnCharacters(workbook, column)));
        out += "\"/></style:style>";
    }
    out +=
        "<style:style style:name=\"header\" style:family=\"table-cell\" style:parent-style-name=\"Default\">"
        "<style:text-properties fo:font-weight=\"bold\" style:font-weight-asian=\"bold\""
        " style:font-weight-complex=\"bold\"/></style:style>"
        "<style:style style:name=\"amount\" style:family=\"table-cell\" style:parent-style-name=\"Default\""
        " style:data-style-name=\"grouped2\"/>"
        "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"";
    // The sheet name is also written into settings.xml, where it names the table the view settings
    // belong to.
    AppendEscaped(out, XmlSafe(workbook.sheetName));
    out += "\">";

    // A table has at least one column and every row a cell, so a workbook without columns still has them.
    for (std::size_t column = 0; column < columns; ++column) {
        out += "<table:table-column table:style-name=\"column";
        AppendNumber(out, column + 1);
        out += "\"/>";
    }
    if (columns == 0) out += "<table:table-column/>";
    // Each title row is one unstyled text cell in the first column.
    for (const std::string& text : workbook.titleRows) {
        out += "<table:table-row>";
        AppendTextCell(out, text, {});
        out += "</table:table-row>";
    }
    // The header row, frozen in settings.xml.
    out += "<table:table-row>";
    // Each header cell uses "header", the bold style defined above.
    for (const std::string& name : workbook.columnNames) AppendTextCell(out, name, "header");
    if (columns == 0) out += "<table:table-cell/>";
    out += "</table:table-row>";
    for (const auto& amounts : workbook.rows) {
        out += "<table:table-row>";
        for (const WorkbookAmount& amount : amounts) {
            // The plain text is the exact decimal (checked by workbook_text::Problem).
            out += "<table:table-cell table:style-name=\"amount\" office:value-type=\"float\" office:value=\"";
            // office:value holds the number a reader computes with, and the paragraph below holds
            // the text as the program shows it.
            out += amount.plain;
            out += "\">";
            AppendParagraph(out, XmlSafe(amount.shown));
            out += "</table:table-cell>";
        }
        // A row without amounts still gets one empty cell.
        if (amounts.empty()) out += "<table:table-cell/>";
        out += "</table:table-row>";
    }
    out += "</table:table></office:spreadsheet></office:body></office:document-content>";
    return out;
}

// The default cell style the sheet's styles are based on.
std::string StylesXml() {
    // "Default" is the parent that the "header" and "amount" styles in content.xml name.
    std::string out{kXmlDeclaration};
    out += "<office:document-styles";
    out += kOfficeNamespaces;
    out += "><office:styles><style:style style:name=\"Default\" style:family=\"table-cell\"/></office:styles>";
    out += "</office:document-styles>";
    return out;
}

std::string MetaXml(const Workbook& workbook) {
    std::string out{kXmlDeclaration};
    out +=
        "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
        " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.2\"><office:meta>";
    // An empty title or creator, judged after XmlSafe, leaves out its elements; the creator is
    // written as both the initial and the current creator.
    const std::string title = XmlSafe(workbook.title);
    const std::string creator = XmlSafe(workbook.creator);
    if (!title.empty()) {
        out += "<dc:title>";
        AppendEscaped(out, title);
        out += "</dc:title>";
    }
    if (!creator.empty()) {
        out += "<meta:initial-creator>";
        AppendEscaped(out, creator);
        out += "</meta:initial-creator><dc:creator>";
        AppendEscaped(out, creator);
        out += "</dc:creator>";
    }
    out += "</office:meta></office:document-meta>";
    return out;
}

// The view: the rows down to the header frozen (split mode 2) above the rest, in the items
// spreadsheets read for it; the active pane is the lower one.
std::string SettingsXml(const Workbook& workbook) {
    const std::string name = XmlSafe(workbook.sheetName);
    // The title rows plus the header row: with two title rows, rows is "3", both as the split
    // position and as the first row of the lower pane.
    const std::size_t frozenRows = workbook.titleRows.size() + 1;
    const auto item = [](std::string& out, std::string_view itemName, std::string_view type, std::string_view value) {
        out += "<config:config-item config:name=\"";
        out += itemName;
        out += "\" config:type=\"";
        out += type;
        out += "\">";
        out += value;
        out += "</config:config-item>";
    };
    std::string rows;
    AppendNumber(rows, frozenRows);

    std::string out{kXmlDeclaration};
    out +=
        "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" office:version=\"1.2\">"
        "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
        "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>";
    item(out, "ViewId", "string", "view1");
    out += "<config:config-item-map-named config:name=\"Tables\"><config:config-item-map-entry config:name=\"";
    AppendEscaped(out, name);
    out += "\">";
    // Columns are not split; only the rows are frozen.
    item(out, "HorizontalSplitMode", "short", "0");
    item(out, "VerticalSplitMode", "short", "2");
    item(out, "HorizontalSplitPosition", "int", "0");
    item(out, "VerticalSplitPosition", "int", rows);
    item(out, "ActiveSplitRange", "short", "2");
    item(out, "PositionLeft", "int", "0");
    item(out, "PositionRight", "int", "0");
    item(out, "PositionTop", "int", "0");
    item(out, "PositionBottom", "int", rows);
    out += "</config:config-item-map-entry></config:config-item-map-named>";
    out += "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">";
    AppendEscaped(out, name);
    out += "</config:config-item>";
    out += "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>";
    out += "</office:settings></office:document-settings>";
    return out;
}

// Lists the root entry with the spreadsheet media type and the four XML parts; mimetype itself
// gets no entry.
std::string ManifestXml() {
    std::string out{kXmlDeclaration};
    out +=
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
        " manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"";
    out += kMimeType;
    out += "\"/>";
    for (const char* part : {"content.xml", "styles.xml", "meta.xml", "settings.xml"}) {
        out += "<manifest:file-entry manifest:full-path=\"";
        out += part;
        out += "\" manifest:media-type=\"text/xml\"/>";
    }
    out += "</manifest:manifest>";
    return out;
}

// Puts libzip's text for the error after a fixed prefix, so failure always names the zip step.
std::string ZipFailure(zip_error_t* error) {
    return std::string("the ODS zip library failed: ") + zip_error_strerror(error);
}

// The archive in memory: zip_close writes into `buffer`, which outlives the archive (kept), and
// is read back from there.
class MemoryZip {
public:
    MemoryZip() = default;
    MemoryZip(const MemoryZip&) = delete;
    MemoryZip& operator=(const MemoryZip&) = delete;
    // archive_ is non-null here only when Close did not succeed, so an unfinished archive is
    // discarded. buffer_ is released through the reference kept in Open.
    ~MemoryZip() {
        if (archive_ != nullptr) zip_discard(archive_);
        if (buffer_ != nullptr) zip_source_free(buffer_);
    }

    bool Open(std::string& failure) {
        zip_error_t error;
        zip_error_init(&error);
        // An empty buffer source that grows as zip_close writes the archive into it.
        buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (buffer_ != nullptr) {
            zip_source_keep(buffer_);  // one reference for the archive, one for reading back
            // ZIP_TRUNCATE starts an empty archive on the buffer. If the buffer could not be made,
            // archive_ stays null and error holds the cause.
            archive_ = zip_open_from_source(buffer_, ZIP_TRUNCATE, &error);
        }
        if (archive_ == nullptr) failure = ZipFailure(&error);
        zip_error_fini(&error);
        return archive_ != nullptr;
    }

    // Adds a part whose text lives until Close; `stored` leaves it uncompressed.
    bool Add(const char* name, std::string_view text, bool stored, std::string& failure) {
        // With freep 0 the archive never frees text; it reads the caller's string, which is why
        // the parts must outlive Close.
        zip_source_t* source = zip_source_buffer(archive_, text.data(), text.size(), 0);
        const zip_int64_t index = source == nullptr ? -1 : zip_file_add(archive_, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source the archive did not accept is still ours to free; once zip_file_add
            // succeeds, the archive owns it.
            if (source != nullptr) zip_source_free(source);
        } else if (!stored ||
                   zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0) {
            return true;
        }
        failure = ZipFailure(zip_get_error(archive_));
        return false;
    }

    bool Close(std::string& bytes, std::string& failure) {
        // When closing fails, archive_ is left set, so the destructor discards the archive.
        if (zip_close(archive_) != 0) {
            failure = ZipFailure(zip_get_error(archive_));
            return false;
        }
        // A successful zip_close frees the archive, so the pointer is dropped to keep the
        // destructor from discarding it again.
        archive_ = nullptr;
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size comes from the stat; the source must then be opened before it can be read.
        if (zip_source_stat(buffer_, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
            zip_source_open(buffer_) != 0) {
            failure = ZipFailure(zip_source_error(buffer_));
            return false;
        }
        bytes.resize(static_cast<std::size_t>(stat.size));
        const zip_int64_t read = zip_source_read(buffer_, bytes.data(), stat.size);
        // A short read also fails. The source is closed either way, and the result rests on
        // failure being empty on entry, which OdsBytes and Write ensure.
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) failure = ZipFailure(zip_source_error(buffer_));
        zip_source_close(buffer_);
        return failure.empty();
    }

private:
    zip_source_t* buffer_ = nullptr;
    zip_t* archive_ = nullptr;
};

bool Write(const Workbook& workbook, std::string& bytes, std::string& failure) {
    // An invalid workbook is refused with Problem's message before any XML or zip work.
    if (std::string problem = workbook_text::Problem(workbook); !problem.empty()) {
        failure = std::move(problem);
        return false;
    }
    // The parts are built before the zip and live in this scope until after Close, as Add
    // requires.
    const std::string manifest = ManifestXml();
    const std::string content = ContentXml(workbook);
    const std::string styles = StylesXml();
    const std::string meta = MetaXml(workbook);
    const std::string settings = SettingsXml(workbook);

    // The mimetype first and stored, so that a reader knows the file from its first bytes.
    MemoryZip zip;
    // Short-circuiting stops at the first failing step, whose message is left in failure; the
    // MemoryZip destructor then releases the archive and the buffer.
    if (!zip.Open(failure) || !zip.Add("mimetype", kMimeType, true, failure) ||
        !zip.Add("META-INF/manifest.xml", manifest, false, failure) ||
        !zip.Add("content.xml", content, false, failure) || !zip.Add("styles.xml", styles, false, failure) ||
        !zip.Add("meta.xml", meta, false, failure) || !zip.Add("settings.xml", settings, false, failure)) {
        return false;
    }
    if (zip.Close(bytes, failure)) return true;
    // Bytes read in part before the failure are not returned.
    bytes.clear();
    return false;
}

}  // namespace

bool OdsBytes(const Workbook& workbook, std::string& bytes, std::string& failure) {
    // Both outputs start empty, so failure is set only by a failing step.
    bytes.clear();
    failure.clear();
    try {
        return Write(workbook, bytes, failure);
    } catch (const std::bad_alloc&) {
        bytes.clear();
        failure = "out of memory";
        return false;
    }
}

}  // namespace stipendo
