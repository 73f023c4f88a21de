#include "workbook/xlsx.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <system_error>

#include <locale.h>

#include "workbook/workbook_text.h"

namespace stipendo {
namespace {

using workbook_text::XmlSafe;

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// A folder of our own (mkdtemp: mode 0700, a fresh name) under $TMPDIR, or /tmp without it,
// removed with everything in it when this goes out of scope. libxlsxwriter (1.1.4) writes only
// to a named file, and keeps its own scratch files in the folder it is given: this one.
class PrivateFolder {
public:
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder() {
        if (path_.empty()) return;
        try {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        } catch (...) {}
    }

    bool Make(std::string& failure) {
        const char* tmpdir = std::getenv("TMPDIR");
        const std::string parent = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
        std::string pattern = parent + "/stipendo-xlsx-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            const int error = errno;
            failure = "cannot make a temporary folder in " + XmlSafe(parent) + ": " + ErrnoText(error);
            return false;
        }
        path_ = pattern;
        return true;
    }

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// libxlsxwriter writes numbers with printf, which takes its decimal point from the locale: a
// program running under de_DE would write "1733,33" into the sheet, which no reader takes for
// 1733.33. While this lives, the calling thread works under the C locale.
class CLocaleInThisThread {
public:
    CLocaleInThisThread() : c_(newlocale(LC_ALL_MASK, "C", locale_t{})) {
        if (c_ != locale_t{}) previous_ = uselocale(c_);
    }
    CLocaleInThisThread(const CLocaleInThisThread&) = delete;
    CLocaleInThisThread& operator=(const CLocaleInThisThread&) = delete;
    ~CLocaleInThisThread() {
        if (c_ == locale_t{}) return;
        uselocale(previous_);
        freelocale(c_);
    }

    bool Active() const { return c_ != locale_t{}; }

private:
    locale_t c_;
    locale_t previous_{};
};

// A workbook given up before it is written.
struct FreeWorkbook {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

std::string LibraryFailure(lxw_error error) { return std::string("the XLSX library failed: ") + lxw_strerror(error); }

// Puts the workbook into libxlsxwriter's: the properties, the sheet, its cells, the frozen
// header and the column widths.
lxw_error Fill(lxw_workbook* book, const Workbook& workbook) {
    const std::string title = XmlSafe(workbook.title);
    const std::string creator = XmlSafe(workbook.creator);
    lxw_doc_properties properties{};
    properties.title = title.empty() ? nullptr : const_cast<char*>(title.c_str());
    properties.author = creator.empty() ? nullptr : const_cast<char*>(creator.c_str());
    if (const lxw_error error = workbook_set_properties(book, &properties)) return error;

    // The name was checked (workbook_text::Problem): only memory can fail here.
    lxw_worksheet* sheet = workbook_add_worksheet(book, XmlSafe(workbook.sheetName).c_str());
    lxw_format* bold = workbook_add_format(book);
    lxw_format* amount = workbook_add_format(book);
    if (sheet == nullptr || bold == nullptr || amount == nullptr) return LXW_ERROR_MEMORY_MALLOC_FAILED;
    format_set_bold(bold);
    format_set_num_format(amount, "#,##0.00");

    lxw_row_t row = 0;
    for (const std::string& text : workbook.titleRows) {
        if (const lxw_error error = worksheet_write_string(sheet, row++, 0, XmlSafe(text).c_str(), nullptr)) {
            return error;
        }
    }
    for (std::size_t column = 0; column < workbook.columnNames.size(); ++column) {
        const std::string name = XmlSafe(workbook.columnNames[column]);
        if (const lxw_error error =
                worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column), name.c_str(), bold)) {
            return error;
        }
    }
    worksheet_freeze_panes(sheet, ++row, 0);
    for (const auto& amounts : workbook.rows) {
        for (std::size_t column = 0; column < amounts.size(); ++column) {
            const lxw_col_t col = static_cast<lxw_col_t>(column);
            if (const lxw_error error = worksheet_write_number(sheet, row, col, amounts[column].value, amount)) {
                return error;
            }
        }
        ++row;
    }
    for (std::size_t column = 0; column < workbook.columnNames.size(); ++column) {
        const lxw_col_t col = static_cast<lxw_col_t>(column);
        const double width = static_cast<double>(workbook_text::ColumnCharacters(workbook, column));
        if (const lxw_error error = worksheet_set_column(sheet, col, col, width, nullptr)) return error;
    }
    return LXW_NO_ERROR;
}

bool ReadWhole(const std::string& file, std::string& bytes, std::string& failure) {
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size >= 0) {
            bytes.resize(static_cast<std::size_t>(size));
            if (in.read(bytes.data(), size)) return true;
        }
    }
    const int error = errno;
    bytes.clear();
    failure = "cannot read the XLSX file back: " + (error != 0 ? ErrnoText(error) : std::string("read error"));
    return false;
}

bool Write(const Workbook& workbook, std::string& bytes, std::string& failure) {
    if (std::string problem = workbook_text::Problem(workbook); !problem.empty()) {
        failure = std::move(problem);
        return false;
    }
    PrivateFolder folder;
    if (!folder.Make(failure)) return false;
    const std::string file = folder.Path() + "/workbook.xlsx";

    const CLocaleInThisThread cLocale;
    if (!cLocale.Active()) {
        failure = "cannot use the C locale for numbers: " + ErrnoText(errno);
        return false;
    }
    lxw_workbook_options options{};
    std::string scratch = folder.Path();
    options.tmpdir = scratch.data();
    std::unique_ptr<lxw_workbook, FreeWorkbook> book(workbook_new_opt(file.c_str(), &options));
    if (book == nullptr) {
        failure = "out of memory";
        return false;
    }
    if (const lxw_error error = Fill(book.get(), workbook)) {
        failure = LibraryFailure(error);
        return false;
    }
    if (const lxw_error error = workbook_close(book.release())) {  // frees the workbook, written or not
        failure = LibraryFailure(error);
        return false;
    }
    return ReadWhole(file, bytes, failure);
}

}  // namespace

bool XlsxBytes(const Workbook& workbook, std::string& bytes, std::string& failure) {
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
