// The chart's workbooks, XLSX and ODS, read back by readers that are not ours: openpyxl and odfpy
// (tests/workbook/read_workbook.py, which prints what it finds), and LibreOffice where it is
// installed, which must show every amount as a number in the reader's own locale.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/amount.h"
#include "engine/workbook.h"
#include "workbook/ods.h"
#include "workbook/xlsx.h"

extern char** environ;

namespace stipendo {
namespace {

namespace fs = std::filesystem;

// ---- Helpers: a private folder, files, programs -------------------------------------------------

// A fresh folder of the test's own, removed with its contents at the end.
class TestFolder {
public:
    TestFolder() {
        const char* tmpdir = std::getenv("TMPDIR");
        std::string pattern = std::string(tmpdir != nullptr && *tmpdir ? tmpdir : "/tmp") + "/workbook-test-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
        return names;
    }

private:
    fs::path path_;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets an environment variable for one scope, and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

struct ProgramRun {
    int exitCode = -1;   // -1: killed, timed out or not started
    std::string output;  // stdout and stderr together
};

// Runs a program in a process group of its own with the given environment; after `seconds` the
// group is killed. What it printed is collected in `outputFile`.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                      const fs::path& outputFile, int seconds) {
    ProgramRun run;
    std::vector<char*> argv, envp;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        run.output = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.output = arguments[0] + " did not finish within " + std::to_string(seconds) + " s\n";
            run.output += ReadFile(outputFile);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFile(outputFile);
    return run;
}

std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) variables.emplace_back(*variable);
    return variables;
}

// The environment with these variables set (NAME=VALUE) or removed (NAME alone).
std::vector<std::string> Changed(std::vector<std::string> environment, const std::vector<std::string>& changes) {
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(environment,
                      [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos) environment.push_back(change);
    }
    return environment;
}

// ---- The readers' view ------------------------------------------------------------------------

enum class Format { kXlsx, kOds };
const char* Extension(Format format) { return format == Format::kXlsx ? "xlsx" : "ods"; }

bool Write(Format format, const Workbook& workbook, std::string& bytes, std::string& failure) {
    return format == Format::kXlsx ? XlsxBytes(workbook, bytes, failure) : OdsBytes(workbook, bytes, failure);
}

// What read_workbook.py prints for one file, with the column widths apart (they are checked
// against the texts, not compared).
struct Reading {
    ProgramRun run;
    std::string facts;                            // every line but the widths
    std::vector<std::pair<char, double>> widths;  // column letter, width in characters
};

Reading ReadBack(const fs::path& file, const fs::path& folder) {
    Reading reading;
    reading.run = RunProgram({STIPENDO_READER_PYTHON, STIPENDO_READ_WORKBOOK, file.string()}, CurrentEnvironment(),
                             folder / "reader.out", 120);
    std::istringstream lines(reading.run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("width ", 0) == 0 && line.size() > 8) {
            double width = 0;
            const char* start = line.data() + 8;
            const auto parsed = std::from_chars(start, line.data() + line.size(), width);
            reading.widths.emplace_back(line[6], parsed.ec == std::errc{} ? width : -1.0);
            continue;
        }
        reading.facts += line + "\n";
    }
    return reading;
}

// A text as Python's json.dumps(text, ensure_ascii=False) writes it.
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// A number as Python's repr(float) writes it (shortest text that reads back the same; the
// amounts here are far below the 10^16 where it turns to exponents).
std::string PythonFloat(double value) {
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string text(digits, end);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string Cell(std::size_t column, std::size_t row) {
    return std::string(1, static_cast<char>('A' + column)) + std::to_string(row);
}

// What the readers must find in the workbook: its sheet, the title rows as texts in column A
// (as `titles`, the texts after the writer made them fit for XML), the bold header, the amounts
// as numbers shown as #,##0.00, the header frozen, the title and the creator.
std::string ExpectedFacts(const Workbook& workbook, const std::vector<std::string>& titles) {
    std::string out = "sheets 1\nsheet " + workbook.sheetName + "\n";
    std::size_t row = 1;
    for (const std::string& title : titles) {
        if (!title.empty()) out += Cell(0, row) + " text " + Json(title) + "\n";
        ++row;
    }
    for (std::size_t column = 0; column < workbook.columnNames.size(); ++column) {
        out += Cell(column, row) + " bold text " + Json(workbook.columnNames[column]) + "\n";
    }
    ++row;
    for (const auto& amounts : workbook.rows) {
        for (std::size_t column = 0; column < amounts.size(); ++column) {
            out += Cell(column, row) + " number " + PythonFloat(amounts[column].value) + " \"#,##0.00\"\n";
        }
        ++row;
    }
    out += "frozen A" + std::to_string(titles.size() + 2) + "\n";
    out += "title " + workbook.title + "\ncreator " + workbook.creator + "\n";
    return out;
}

// The characters of a column's widest text: its header name or one of its amounts as shown.
double WidestText(const Workbook& workbook, std::size_t column) {
    const auto characters = [](const std::string& text) {
        return static_cast<double>(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    double widest = characters(workbook.columnNames[column]);
    for (const auto& amounts : workbook.rows) widest = std::max(widest, characters(amounts[column].shown));
    return widest;
}

// ---- Workbooks ---------------------------------------------------------------------------------

// An amount with the chart's own texts for it.
WorkbookAmount Amount(double value) { return {value, FormatAmount(value), FormatAmountGrouped(value)}; }

Workbook ChartWorkbook(std::size_t rows, std::vector<std::string> columns) {
    Workbook workbook;
    workbook.titleRows = {"Hourly wages between 5.00 and 204.00 incremented by 1.00/Hour",
                          "(All amounts are approximate)", "37.5 hours a week, 52 weeks a year"};
    workbook.columnNames = std::move(columns);
    workbook.creator = "Stipendo 1.0a";
    // Amounts of every size from 0.00 up to 99,999,999.00, to the cent.
    for (std::size_t row = 0; row < rows; ++row) {
        std::vector<WorkbookAmount> amounts;
        for (std::size_t column = 0; column < workbook.columnNames.size(); ++column) {
            const std::size_t cell = row * workbook.columnNames.size() + column;
            const long long cents = static_cast<long long>((cell * 7919 * 7919 + cell * 13) % 10'000'000'000ULL);
            amounts.push_back(Amount(static_cast<double>(cents >> (column * 3)) / 100));
        }
        workbook.rows.push_back(std::move(amounts));
    }
    if (rows > 0) {
        workbook.rows.front().front() = Amount(0);
        workbook.rows.back().back() = Amount(99999999);
        workbook.rows.back().front() = Amount(10400);
        workbook.rows.front().back() = Amount(48076.92);
    }
    return workbook;
}

const std::vector<std::string> kNineColumns = {"Hourly",  "Daily",     "Weekly", "Biweekly", "Semimonthly",
                                               "Monthly", "Quarterly", "Yearly", "Overtime"};
const std::vector<std::string> kFourColumns = {"Hourly", "Weekly", "Monthly", "Yearly"};

struct WorkbookCase {
    const char* name;
    Workbook workbook;
    std::vector<std::string> titles;  // the title rows as the readers must see them
};

std::vector<WorkbookCase> WorkbookCases() {
    std::vector<WorkbookCase> cases;
    const auto add = [&](const char* name, Workbook workbook, std::vector<std::string> titles = {}) {
        if (titles.empty()) titles = workbook.titleRows;
        cases.push_back({name, std::move(workbook), std::move(titles)});
    };
    add("200 rows of nine columns", ChartWorkbook(200, kNineColumns));

    Workbook window = ChartWorkbook(0, kFourColumns);
    window.titleRows = {"Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour",
                        "(All amounts are approximate)"};
    for (double hourly = 5; hourly <= 10; ++hourly) {
        window.rows.push_back({Amount(hourly), Amount(hourly * 40),
                               Amount(std::round(hourly * 40 * 52 / 12 * 100) / 100), Amount(hourly * 40 * 52)});
    }
    add("the window's chart of 5 to 10 an hour", window);

    add("no rows", ChartWorkbook(0, kFourColumns));

    Workbook escaped = ChartWorkbook(3, kFourColumns);
    escaped.sheetName = "Löhne & <Gehälter>";
    escaped.titleRows = {"Wages <&> \"quoted\" & 'single'", "Stundenlöhne – Übersicht: 5,00 € bis 10,00 € · 時給",
                         "  two  spaces,  then a tab\tand a\nline break "};
    escaped.columnNames = {"Stündlich", "Wöchentlich", "<Monthly>", "Yearly & \"more\""};
    escaped.title = "Wage Chart <&> \"1\"";
    escaped.creator = "Stipendo 1.0a – Ü";
    add("texts XML must escape, and other scripts", escaped);

    // Control characters XML 1.0 cannot carry are dropped; bytes that are not UTF-8 become U+FFFD.
    Workbook unsafe = ChartWorkbook(1, kFourColumns);
    unsafe.titleRows = {std::string("bell\a and escape\x1b[0m here"), "broken \xff\xfe UTF-8 \xc3", "\x01\x02",
                        "nul \x01\x02 ok"};
    add("control characters and broken UTF-8", unsafe,
        {"bell and escape[0m here", "broken \xEF\xBF\xBD\xEF\xBF\xBD UTF-8 \xEF\xBF\xBD", "", "nul  ok"});
    return cases;
}

// ---- Tests ------------------------------------------------------------------------------------

class WorkbookTest : public ::testing::Test {
protected:
    TestFolder folder_;
};

TEST_F(WorkbookTest, ReadersFindTheSheetTheHeaderTheNumbersAndTheProperties) {
    ASSERT_FALSE(folder_.Path().empty());
    for (const WorkbookCase& test : WorkbookCases()) {
        for (const Format format : {Format::kXlsx, Format::kOds}) {
            SCOPED_TRACE(std::string(test.name) + " as " + Extension(format));
            std::string bytes, failure;
            ASSERT_TRUE(Write(format, test.workbook, bytes, failure)) << failure;
            EXPECT_EQ(failure, "");
            const fs::path file = folder_.Path() / (std::string("chart.") + Extension(format));
            WriteFile(file, bytes);
            const Reading reading = ReadBack(file, folder_.Path());
            ASSERT_EQ(reading.run.exitCode, 0) << reading.run.output;
            EXPECT_EQ(reading.facts, ExpectedFacts(test.workbook, test.titles));

            // Every column is as wide as its widest text at least.
            ASSERT_EQ(reading.widths.size(), test.workbook.columnNames.size()) << reading.run.output;
            for (std::size_t column = 0; column < reading.widths.size(); ++column) {
                EXPECT_EQ(reading.widths[column].first, static_cast<char>('A' + column));
                EXPECT_GE(reading.widths[column].second, WidestText(test.workbook, column))
                    << "column " << reading.widths[column].first;
            }
        }
    }
}

// The ODF container: the mimetype first, stored, without an extra field, so that its text
// stands at byte 38 of the file, where programs look for it.
TEST_F(WorkbookTest, OdsStartsWithItsMimeTypeStored) {
    std::string bytes, failure;
    ASSERT_TRUE(OdsBytes(ChartWorkbook(2, kFourColumns), bytes, failure)) << failure;
    ASSERT_GT(bytes.size(), 84u);
    EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(bytes[8] | bytes[9], 0) << "the mimetype is compressed";
    EXPECT_EQ(bytes[28] | bytes[29], 0) << "the mimetype has an extra field";
    EXPECT_EQ(bytes.substr(30, 8), "mimetype");
    EXPECT_EQ(bytes.substr(38, 46), "application/vnd.oasis.opendocument.spreadsheet");
}

// A workbook neither format can hold is refused by both, with the reason, and nothing written.
TEST_F(WorkbookTest, BothWritersRefuseWhatASheetCannotHold) {
    struct Refusal {
        const char* what;
        void (*spoil)(Workbook&);
        const char* reason;
    };
    const Refusal refusals[] = {
        {"an empty sheet name", [](Workbook& w) { w.sheetName = ""; }, "is not 1 to 31 characters long"},
        {"a sheet name of 32 characters", [](Workbook& w) { w.sheetName = std::string(32, 'x'); },
         "is not 1 to 31 characters long"},
        {"a sheet name with a colon", [](Workbook& w) { w.sheetName = "Wages: 2026"; }, "holds one of the characters"},
        {"a sheet name in apostrophes", [](Workbook& w) { w.sheetName = "'Wages'"; }, "apostrophe"},
        {"a row short of an amount", [](Workbook& w) { w.rows[1].pop_back(); }, "row 2 has 3 amounts for 4 columns"},
        {"an amount that is not a number", [](Workbook& w) { w.rows[0][2].value = std::nan(""); },
         "row 1 has an amount that is not a finite number"},
        {"an infinite amount", [](Workbook& w) { w.rows[0][0].value = HUGE_VAL; }, "not a finite number"},
        {"a grouped plain text", [](Workbook& w) { w.rows[1][3].plain = "1,733.33"; },
         "row 2 has the amount text \"1,733.33\", which is not a number"},
        {"an empty plain text", [](Workbook& w) { w.rows[0][0].plain = ""; }, "which is not a number"},
    };
    // 31 characters of which several take more than a byte are a valid name.
    Workbook longName = ChartWorkbook(2, kFourColumns);
    longName.sheetName = "Übersicht der Stundenlöhne 2026";
    for (const Format format : {Format::kXlsx, Format::kOds}) {
        std::string bytes, failure;
        EXPECT_TRUE(Write(format, longName, bytes, failure)) << Extension(format) << ": " << failure;
        for (const Refusal& refusal : refusals) {
            SCOPED_TRACE(std::string(refusal.what) + " as " + Extension(format));
            Workbook workbook = ChartWorkbook(2, kFourColumns);
            refusal.spoil(workbook);
            bytes = "left over";
            EXPECT_FALSE(Write(format, workbook, bytes, failure));
            EXPECT_NE(failure.find(refusal.reason), std::string::npos) << failure;
            EXPECT_EQ(bytes, "");
        }
    }
}

// XLSX goes through a private folder under $TMPDIR: where none can be made the writer says so,
// and whatever happens the folder goes again.
TEST_F(WorkbookTest, XlsxReportsAFolderItCannotUseAndLeavesNothing) {
    const Workbook workbook = ChartWorkbook(5, kFourColumns);
    std::string bytes, failure;

    const fs::path missing = folder_.Path() / "missing";
    const fs::path notAFolder = folder_.Path() / "a-file";
    WriteFile(notAFolder, "not a folder");
    const fs::path readOnly = folder_.Path() / "read-only";
    fs::create_directory(readOnly);
    chmod(readOnly.c_str(), 0500);
    std::vector<std::pair<fs::path, const char*>> unusable = {{missing, "No such file or directory"},
                                                              {notAFolder, "Not a directory"}};
    // Only where the permissions hold (not for root).
    if (access(readOnly.c_str(), W_OK) != 0) unusable.emplace_back(readOnly, "Permission denied");
    for (const auto& [tmpdir, reason] : unusable) {
        SCOPED_TRACE(tmpdir.string());
        const ScopedVariable variable("TMPDIR", tmpdir.string());
        bytes = "left over";
        EXPECT_FALSE(XlsxBytes(workbook, bytes, failure));
        EXPECT_EQ(failure, "cannot make a temporary folder in " + tmpdir.string() + ": " + reason);
        EXPECT_EQ(bytes, "");
    }
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(fs::is_empty(readOnly));
    chmod(readOnly.c_str(), 0700);

    // A usable folder is left as empty as it was, after a file and after a refusal alike.
    const fs::path scratch = folder_.Path() / "scratch";
    fs::create_directory(scratch);
    const ScopedVariable variable("TMPDIR", scratch.string());
    EXPECT_TRUE(XlsxBytes(workbook, bytes, failure)) << failure;
    EXPECT_EQ(bytes.substr(0, 2), "PK");
    EXPECT_TRUE(fs::is_empty(scratch));
    Workbook refused = workbook;
    refused.rows[0][0].value = std::nan("");
    EXPECT_FALSE(XlsxBytes(refused, bytes, failure));
    EXPECT_TRUE(fs::is_empty(scratch));
}

// The locales the tests compile into the build tree (tests/CMakeLists.txt), where they were.
bool LocaleCompiled(const std::string& locale) {
    return fs::exists(fs::path(STIPENDO_TEST_LOCALES_DIR) / locale / "LC_CTYPE");
}

// A program under a German locale (as Qt sets it from the desktop's) still writes numbers a
// reader takes for numbers: 1733.33, never "1733,33".
TEST_F(WorkbookTest, AmountsAreNumbersWhateverTheWritersLocale) {
    if (!LocaleCompiled("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 was not compiled (package locales)";
    const ScopedVariable locales("LOCPATH", STIPENDO_TEST_LOCALES_DIR);
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 1733.33);
    const std::string underGerman = probe;

    const Workbook workbook = ChartWorkbook(20, kFourColumns);
    std::string xlsx, ods, failure;
    const bool xlsxWritten = XlsxBytes(workbook, xlsx, failure);
    const bool odsWritten = OdsBytes(workbook, ods, failure);
    std::snprintf(probe, sizeof probe, "%.2f", 1733.33);
    const std::string afterwards = probe;
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(underGerman, "1733,33") << "the locale does not change printf: the test shows nothing";
    EXPECT_EQ(afterwards, "1733,33") << "the writer left its thread's locale changed";
    ASSERT_TRUE(xlsxWritten && odsWritten) << failure;
    for (const auto& [name, bytes] : {std::pair{"chart.xlsx", &xlsx}, std::pair{"chart.ods", &ods}}) {
        SCOPED_TRACE(name);
        WriteFile(folder_.Path() / name, *bytes);
        const Reading reading = ReadBack(folder_.Path() / name, folder_.Path());
        ASSERT_EQ(reading.run.exitCode, 0) << reading.run.output;
        EXPECT_EQ(reading.facts, ExpectedFacts(workbook, workbook.titleRows));
    }
}

// ---- LibreOffice -------------------------------------------------------------------------------

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        const fs::path candidate = fs::path(folder) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// The cells of a tab-separated file as LibreOffice writes it (text in quotes, "" for a quote).
std::vector<std::vector<std::string>> ReadTabSeparated(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                rows.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                rows.back().back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\t') {
            rows.back().emplace_back();
        } else if (c == '\n') {
            rows.emplace_back(1);
        } else if (c != '\r') {
            rows.back().back() += c;
        }
    }
    if (rows.back().size() == 1 && rows.back().front().empty()) rows.pop_back();
    return rows;
}

// The amount as a reader under the locale sees it: 10,400.00 under en_US, 10.400,00 under de_DE.
std::string ShownUnder(const std::string& locale, const std::string& shown) {
    if (locale.rfind("de_DE", 0) != 0) return shown;
    std::string out = shown;
    for (char& c : out) c = c == ',' ? '.' : c == '.' ? ',' : c;
    return out;
}

TEST_F(WorkbookTest, LibreOfficeShowsTheAmountsInTheReadersLocale) {
    const std::string soffice = FindOnPath("soffice");
    if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not on PATH: apt-get install libreoffice-calc-nogui";

    Workbook workbook = ChartWorkbook(0, kFourColumns);
    workbook.titleRows = {"Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour",
                          "(All amounts are approximate)", "  two  spaces at the start, Löhne in €"};
    for (const double hourly : {5.0, 10.0, 48076.92}) {
        workbook.rows.push_back({Amount(hourly), Amount(hourly * 40),
                                 Amount(std::round(hourly * 40 * 52 / 12 * 100) / 100), Amount(hourly * 40 * 52)});
    }
    workbook.rows.push_back({Amount(0), Amount(0.01), Amount(1733.33), Amount(99999999)});
    std::string xlsx, ods, failure;
    ASSERT_TRUE(XlsxBytes(workbook, xlsx, failure)) << failure;
    ASSERT_TRUE(OdsBytes(workbook, ods, failure)) << failure;
    WriteFile(folder_.Path() / "from-xlsx.xlsx", xlsx);
    WriteFile(folder_.Path() / "from-ods.ods", ods);

    const std::vector<std::string> locales = {"en_US.UTF-8", "de_DE.UTF-8"};
    for (const std::string& locale : locales) {
        if (!LocaleCompiled(locale))
            GTEST_SKIP() << locale << " was not compiled into the build tree (package locales)";
    }
    for (const std::string& locale : locales) {
        SCOPED_TRACE(locale);
        // Its own profile, home, configuration, runtime folder and no session bus: nothing of
        // the desktop's (or of another LibreOffice running) is used.
        const fs::path home = folder_.Path() / ("home-" + locale);
        const fs::path out = folder_.Path() / ("csv-" + locale);
        fs::create_directories(home / "runtime");
        fs::permissions(home / "runtime", fs::perms::owner_all);
        fs::create_directories(out);
        const auto environment =
            Changed(CurrentEnvironment(),
                    {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                     "XDG_CACHE_HOME=" + (home / "cache").string(), "XDG_DATA_HOME=" + (home / "data").string(),
                     "XDG_RUNTIME_DIR=" + (home / "runtime").string(), "TMPDIR=" + home.string(),
                     "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-bus").string(), "DISPLAY", "WAYLAND_DISPLAY",
                     "LOCPATH=" STIPENDO_TEST_LOCALES_DIR, "LANG=" + locale, "LC_ALL=" + locale, "LANGUAGE"});
        // Tab-separated, quoted text, UTF-8, each cell as it is shown.
        const ProgramRun run = RunProgram(
            {soffice, "-env:UserInstallation=file://" + (home / "profile").string(), "--headless", "--norestore",
             "--convert-to", "csv:Text - txt - csv (StarCalc):9,34,76,1,,,,,true", "--outdir", out.string(),
             (folder_.Path() / "from-xlsx.xlsx").string(), (folder_.Path() / "from-ods.ods").string()},
            environment, folder_.Path() / "soffice.out", 180);
        ASSERT_EQ(run.exitCode, 0) << run.output;

        std::vector<std::vector<std::string>> expected;
        for (const std::string& title : workbook.titleRows) {
            expected.push_back({title});
            expected.back().resize(workbook.columnNames.size());
        }
        expected.push_back(workbook.columnNames);
        for (const auto& amounts : workbook.rows) {
            expected.emplace_back();
            for (const WorkbookAmount& amount : amounts) expected.back().push_back(ShownUnder(locale, amount.shown));
        }
        for (const char* name : {"from-xlsx.csv", "from-ods.csv"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(fs::exists(out / name)) << run.output;
            EXPECT_EQ(ReadTabSeparated(ReadFile(out / name)), expected);
        }
    }
}

}  // namespace
}  // namespace stipendo
