#include "app/command_line.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "engine/chart.h"
#include "print/print_chart.h"
#include "res/identity.h"

#ifndef STIPENDO_BUILD_DATE
#define STIPENDO_BUILD_DATE "unknown"
#endif

namespace stipendo {
namespace {

const char kUsage[] =
    "Usage:\n"
    "  stipendo                      the window\n"
    "  stipendo --help | -h          this text\n"
    "  stipendo --version            the version and the build's date\n"
    "  stipendo chart START [END] [--type TYPE] [--increment AMOUNT] [BASIS]\n"
    "                 [--format text|csv|json] [--columns LIST]\n"
    "  stipendo print START [END] [--type TYPE] [--increment AMOUNT] [BASIS]\n"
    "                 [--pdf FILE | --printer NAME] [--copies N] [--collate]\n"
    "\n"
    "chart writes the wage chart from START to END (one row without END) to standard output;\n"
    "print prints its pages, as the window's Print does, to the PDF file, the named print queue\n"
    "or the default printer. START, END and AMOUNT are read as the window reads its fields,\n"
    "but whole: text that is not part of the number (\"1,5\", \"5abc\") is refused. After --,\n"
    "every argument is a figure (for figures that start with -).\n"
    "TYPE is hourly (the default), weekly, monthly or yearly; AMOUNT defaults to the type's\n"
    "increment (1.00, 10.00, 100.00, 1000.00). text is the chart as the window lists it, csv\n"
    "has plain amounts (\"10400.00\"), json an object per row. Copies are made by the program,\n"
    "collated or page by page. Ctrl+C, SIGTERM or SIGHUP stops a print and leaves nothing\n"
    "behind.\n"
    "\n"
    "BASIS is the pay week the chart converts on: --hours-per-week H (0.01 to 168, default\n"
    "40), --weeks-per-year W (1 to 53, default 52) and --days-per-week D (1 to 7, default 5;\n"
    "for the daily figure); the window's remembered basis is not read. LIST chooses the\n"
    "columns and their order from hourly, daily, weekly, biweekly, semimonthly, monthly,\n"
    "quarterly and yearly, comma-separated (default hourly,weekly,monthly,yearly).\n"
    "\n"
    "Exit codes: 0 done (a chart cut at 200 rows too, with a warning), 1 the print failed or\n"
    "the output could not be written, 2 the figures were refused or the command line could\n"
    "not be read, 130 the print was cancelled (143 and 129: stopped by SIGTERM or SIGHUP).\n";

struct Request {
    std::string command;
    std::vector<std::string> figures;  // START [END]
    std::string typeName = "Hourly";
    int typePosition = 1;
    std::string increment;
    bool incrementGiven = false;
    // The pay basis, as typed: hours per week, weeks per year, days per week (empty: default).
    std::string basis[3];
    std::vector<PayPeriod> columns{std::begin(kChartPeriods), std::end(kChartPeriods)};
    std::string format = "text";
    std::string pdf;
    std::string printer;
    bool printerGiven = false;
    long copies = 1;
    bool collate = false;
};

// An argument as a message quotes it: what could act on a terminal or hide what the text says
// (control characters, escape sequences, bidirectional overrides, bytes that are not UTF-8) is
// written as an escape, and a long argument is cut, so that a message stays one short line.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShownCharacters = 64;
    std::string shown = "\"";
    std::size_t characters = 0;
    std::size_t i = 0;
    char escape[16];
    while (i < text.size() && characters < kShownCharacters) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The length and code point of a well-formed UTF-8 sequence, or 0 for a stray byte.
        std::size_t length = byte < 0x80           ? 1
                             : (byte >> 5) == 0x6  ? 2
                             : (byte >> 4) == 0xE  ? 3
                             : (byte >> 3) == 0x1E ? 4
                                                   : 0;
        char32_t point = length == 1 ? byte : length == 2 ? byte & 0x1Fu : length == 3 ? byte & 0x0Fu : byte & 0x07u;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
            if ((next & 0xC0u) != 0x80u) length = 0;
            point = (point << 6) | (next & 0x3Fu);
        }
        const bool overlong =
            (length == 2 && point < 0x80) || (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
        if (length == 0 || overlong || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
            i += 1;
        } else if (point == '\n' || point == '\t' || point == '\\' || point == '"') {
            shown += point == '\n' ? "\\n" : point == '\t' ? "\\t" : point == '\\' ? "\\\\" : "\\\"";
            i += length;
        } else if (point < 0x20 || (point >= 0x7F && point < 0xA0) || (point >= 0x200E && point <= 0x200F) ||
                   (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069)) {
            std::snprintf(escape, sizeof escape, point < 0x100 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(point));
            shown += escape;
            i += length;
        } else {
            shown.append(text.substr(i, length));
            i += length;
        }
        ++characters;
    }
    shown += '"';
    if (i < text.size()) shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

// The reason a figure cannot be used on the command line, where it is read whole, or empty: a
// figure is a number and nothing more (white space around it aside).
std::string UnreadFigure(std::string_view figure) {
    const std::size_t read = AmountTextLength(figure);
    const std::string_view rest = figure.substr(read);
    if (rest.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) return {};
    if (read == 0 || figure.substr(0, read).find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) {
        return "cannot read " + Shown(figure) + " as an amount";
    }
    return "cannot read " + Shown(figure) + " as an amount (read up to " + Shown(figure.substr(0, read)) + ")";
}

// Writes the whole of `text` to `out`; false (with errno set) when it could not.
bool WriteAll(std::FILE* out, std::string_view text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
    if (!written && errno == 0) errno = EIO;
    return written;
}

// Output that could not be written is a failed command, said on standard error.
int OutputFailed(std::FILE* err) {
    std::fprintf(err, "stipendo: cannot write the output: %s\n", std::strerror(errno));
    return kExitFailed;
}

// Reads the arguments after the command; the reason when they cannot be read. "--" ends the
// options: what follows is figures, even when it starts with "-".
std::string ReadRequest(int argc, const char* const* argv, Request& request) {
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        std::string value;
        bool hasValue = false;
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded) {
            if (request.figures.size() >= 2)
                return "one start and one end wage at most: " + Shown(argument) + " is one too many";
            request.figures.push_back(argument);
            continue;
        }
        if (argument.starts_with("--")) {
            const std::size_t equals = argument.find('=');
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
                argument.resize(equals);
                hasValue = true;
            }
        }
        const bool print = request.command == "print";
        const auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (argument == "--type") {
            if (!takeValue()) return "--type needs a type";
            request.typePosition = 0;
            for (int position = 1; position <= kWageTypeCount; ++position) {
                if (lstrcmpi(std::string(WageTypeName(position)).c_str(), value.c_str()) == 0)
                    request.typePosition = position;
            }
            if (request.typePosition == 0) {
                return "unknown wage type " + Shown(value) + " (hourly, weekly, monthly or yearly)";
            }
            request.typeName = WageTypeName(request.typePosition);
        } else if (argument == "--increment") {
            if (!takeValue()) return "--increment needs an amount";
            request.increment = value;
            request.incrementGiven = true;
        } else if (argument == "--hours-per-week" || argument == "--weeks-per-year" || argument == "--days-per-week") {
            if (!takeValue()) return argument + " needs a number";
            const std::size_t figure = argument == "--hours-per-week" ? 0 : argument == "--weeks-per-year" ? 1 : 2;
            request.basis[figure] = value.empty() ? std::string(" ") : value;  // given empty: read as 0, refused
        } else if (argument == "--columns" && !print) {
            if (!takeValue()) return "--columns needs a list of pay periods";
            request.columns.clear();
            std::string_view rest = value;
            while (true) {
                const std::string name(rest.substr(0, rest.find(',')));
                const PayPeriod* found = nullptr;
                for (const PayPeriod& period : kPayPeriods) {
                    if (lstrcmpi(std::string(PayPeriodName(period)).c_str(), name.c_str()) == 0) found = &period;
                }
                if (found == nullptr) {
                    return "unknown pay period " + Shown(name) +
                           " in --columns (hourly, daily, weekly, biweekly, semimonthly, monthly, quarterly or yearly)";
                }
                request.columns.push_back(*found);
                if (rest.find(',') == std::string_view::npos) break;
                rest.remove_prefix(rest.find(',') + 1);
            }
        } else if (argument == "--format" && !print) {
            if (!takeValue()) return "--format needs text, csv or json";
            request.format.clear();
            for (const char* format : {"text", "csv", "json"}) {
                if (lstrcmpi(format, value.c_str()) == 0) request.format = format;
            }
            if (request.format.empty()) return "unknown format " + Shown(value) + " (text, csv or json)";
        } else if (argument == "--pdf" && print) {
            if (!takeValue() || value.empty()) return "--pdf needs a file";
            request.pdf = value;
        } else if (argument == "--printer" && print) {
            if (!takeValue() || value.empty()) return "--printer needs a print queue";
            request.printer = value;
            request.printerGiven = true;
        } else if (argument == "--copies" && print) {
            if (!takeValue()) return "--copies needs a number";
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), request.copies);
            if (error != std::errc() || end != value.data() + value.size() || request.copies < 1 ||
                request.copies > 0xFFFF) {
                return "--copies takes a number from 1 to 65535, not " + Shown(value);
            }
        } else if (argument == "--collate" && print && !hasValue) {
            request.collate = true;
        } else if (argument.starts_with("-") && argument.size() > 1 &&
                   std::string_view("0123456789.IN").find(argument[1]) == std::string_view::npos) {
            // (a negative figure, "-.5", "-INF" and "-NAN" are figures, read as the window reads them)
            return "unknown option " + Shown(argv[i]) + " for " + request.command;
        } else if (request.figures.size() < 2) {
            request.figures.push_back(argument);
        } else {
            return "one start and one end wage at most: " + Shown(argument) + " is one too many";
        }
    }
    if (request.figures.empty()) return request.command + " needs a start wage";
    if (!request.pdf.empty() && request.printerGiven) return "--pdf and --printer cannot both be given";
    return {};
}

// The figures, read whole: the reason one of them has text that would not be read, or empty.
std::string UnreadFigures(const Request& request) {
    for (const std::string& figure : request.figures) {
        if (std::string problem = UnreadFigure(figure); !problem.empty()) return problem;
    }
    if (request.incrementGiven) {
        if (std::string problem = UnreadFigure(request.increment); !problem.empty()) return problem;
    }
    for (const std::string& figure : request.basis) {
        if (std::string problem = UnreadFigure(figure); !problem.empty()) return problem;
    }
    return {};
}

// The basis the request names: the default's figures where it names none. The command line never
// reads the window's remembered basis, so a script gets the same output on any account.
PayBasis BasisOf(const Request& request) {
    PayBasis basis;
    for (std::size_t i = 0; i < std::size(kPayBasisFigures); ++i) {
        if (!request.basis[i].empty()) basis.*kPayBasisFigures[i].field = ParseAmount(request.basis[i]);
    }
    return basis;
}

// The chart of the request. Unlike a field, an argument has no length limit to cut it: it is
// read whole, so that no digit typed is ever dropped.
Chart ComputeRequested(const Request& request) {
    const std::string& start = request.figures[0];
    const std::string end = request.figures.size() > 1 ? request.figures[1] : std::string();
    const std::string increment =
        request.incrementGiven ? request.increment : std::string(DefaultIncrement(request.typePosition));
    return ComputeChart({start, end, increment, request.typeName, BasisOf(request)});
}

int WriteChart(const Request& request, const Chart& chart, std::FILE* out) {
    std::string text;
    if (request.format == "csv") {
        text = ChartCsv(chart, request.columns);
    } else if (request.format == "json") {
        text = ChartJson(chart, request.columns);
    } else {
        text = ChartText(chart, request.columns);
    }
    return WriteAll(out, text) ? kExitDone : kExitFailed;
}

// Ctrl+C, a hangup or a request to end while printing: the page in progress is the last, the
// job is thrown away (nothing of it is left), and the program ends as that signal ends it.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t interrupted = 0;  // the signal that came, 0 while none has

void Interrupt(int signal) { interrupted = signal; }

BOOL KeepPrinting(HDC, int) { return interrupted ? FALSE : TRUE; }

// Catches the stop signals while it lives (from before the printer is set up, as the print
// service's libraries leave files of their own behind when killed), then puts back what was.
class StopSignalsCaught {
public:
    StopSignalsCaught() {
        interrupted = 0;
        struct sigaction action {};
        action.sa_handler = Interrupt;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &action, &previous_[i]);
    }
    ~StopSignalsCaught() {
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &previous_[i], nullptr);
    }
    StopSignalsCaught(const StopSignalsCaught&) = delete;
    StopSignalsCaught& operator=(const StopSignalsCaught&) = delete;

private:
    struct sigaction previous_[std::size(kStopSignals)]{};
};

int PrintRequested(const Request& request, const Chart& chart, std::FILE* err) {
    const PrintedChart printed = PrintedChartOf(chart, request.typeName);
    const StopSignalsCaught stopSignals;
    const HDC printer =
        CreateDC(nullptr, request.printer.c_str(), request.pdf.empty() ? nullptr : request.pdf.c_str(), nullptr);
    if (printer == nullptr) {
        std::fprintf(err, "stipendo: no printer could be set up\n");
        return kExitFailed;
    }

    const bool showProgress = isatty(fileno(err)) != 0;
    PrintObserver observer;
    if (showProgress) {
        observer.pageStarting = [err](int page, int pages, int copy, int copies) {
            std::fprintf(err, "\rPrinting page %d of %d, copy %d of %d", page + 1, pages, copy + 1, copies);
            std::fflush(err);
        };
    }
    observer.cancelled = [] { return interrupted != 0; };
    const ABORTPROC abortProcedure = KeepPrinting;
    Escape(printer, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&abortProcedure), nullptr);
    const int delivered =
        PrintChartDocument(printer, printed, static_cast<WORD>(request.copies), request.collate, observer);
    DeleteDC(printer);
    if (showProgress) std::fprintf(err, "\n");
    // A signal that came after the document was delivered stopped nothing.
    if (interrupted && !delivered) {
        std::fprintf(err, "stipendo: printing cancelled; nothing was printed\n");
        return kExitSignalled + interrupted;
    }
    return delivered ? kExitDone : kExitFailed;  // the reason is on standard error already
}

}  // namespace

const char* CommandLineUsage() { return kUsage; }

std::string CommandLineProblem(int argc, const char* const* argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h" || command == "--version") return {};
    if (command != "chart" && command != "print") {
        return "stipendo: unknown command " + Shown(command) + "\n\n" + kUsage;
    }
    Request request;
    request.command = command;
    if (const std::string problem = ReadRequest(argc, argv, request); !problem.empty()) {
        return "stipendo: " + problem + "\n\n" + kUsage;
    }
    if (const std::string problem = UnreadFigures(request); !problem.empty()) return "stipendo: " + problem + "\n";
    return {};
}

int RunCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h") return WriteAll(out, kUsage) ? kExitDone : OutputFailed(err);
    if (command == "--version") {
        const std::string version =
            std::string(kProgramName) + " " + kProgramVersion + "\nbuilt " STIPENDO_BUILD_DATE "\n";
        return WriteAll(out, version) ? kExitDone : OutputFailed(err);
    }
    if (const std::string problem = CommandLineProblem(argc, argv); !problem.empty()) {
        std::fputs(problem.c_str(), err);
        return kExitRefused;
    }
    Request request;
    request.command = command;
    ReadRequest(argc, argv, request);

    const Chart chart = ComputeRequested(request);
    if (chart.refused()) {
        std::fprintf(err, "%s\n", chart.refusal.c_str());
        return kExitRefused;
    }
    if (chart.truncated) std::fprintf(err, "%s\n", kTruncatedMessage);
    if (command == "chart") return WriteChart(request, chart, out) == kExitDone ? kExitDone : OutputFailed(err);
    return PrintRequested(request, chart, err);
}

}  // namespace stipendo
