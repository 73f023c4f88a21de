#include "app/command_line.h"

#include <csignal>
#include <cstdlib>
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
    "  stipendo chart START [END] [--type TYPE] [--increment AMOUNT] [--format text|csv|json]\n"
    "  stipendo print START [END] [--type TYPE] [--increment AMOUNT]\n"
    "                 [--pdf FILE | --printer NAME] [--copies N] [--collate]\n"
    "\n"
    "chart writes the wage chart from START to END (one row without END) to standard output;\n"
    "print prints its pages, as the window's Print does, to the PDF file, the named print queue\n"
    "or the default printer. START, END and AMOUNT are read as the window reads its fields.\n"
    "TYPE is hourly (the default), weekly, monthly or yearly; AMOUNT defaults to the type's\n"
    "increment (1.00, 10.00, 100.00, 1000.00). text is the chart as the window lists it, csv\n"
    "has plain amounts (\"10400.00\"), json an object per row. Copies are made by the program,\n"
    "collated or page by page. Ctrl+C, SIGTERM or SIGHUP stops a print and leaves nothing\n"
    "behind.\n"
    "\n"
    "Exit codes: 0 done (a chart cut at 200 rows too, with a warning), 1 the print failed,\n"
    "2 the figures were refused or the command line could not be read, 130 the print was\n"
    "cancelled (143 and 129: stopped by SIGTERM or SIGHUP).\n";

struct Request {
    std::string command;
    std::vector<std::string> figures;  // START [END]
    std::string typeName = "Hourly";
    int typePosition = 1;
    std::string increment;
    bool incrementGiven = false;
    std::string format = "text";
    std::string pdf;
    std::string printer;
    bool printerGiven = false;
    long copies = 1;
    bool collate = false;
};

// A field's text as the window reads it: its first `length` characters (never half of one).
std::string Cut(std::string_view text, std::size_t length) {
    std::size_t end = std::min(text.size(), length);
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

// A command line that cannot be read: the reason in one line, then the usage.
int Unreadable(std::FILE* err, const std::string& reason) {
    std::fprintf(err, "stipendo: %s\n\n%s", reason.c_str(), kUsage);
    return kExitRefused;
}

// Reads the arguments after the command; the reason when they cannot be read.
std::string ReadRequest(int argc, const char* const* argv, Request& request) {
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        std::string value;
        bool hasValue = false;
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
                if (lstrcmpi(std::string(WageTypeName(position)).c_str(), value.c_str()) == 0) request.typePosition = position;
            }
            if (request.typePosition == 0) {
                return "unknown wage type \"" + value + "\" (hourly, weekly, monthly or yearly)";
            }
            request.typeName = WageTypeName(request.typePosition);
        } else if (argument == "--increment") {
            if (!takeValue()) return "--increment needs an amount";
            request.increment = value;
            request.incrementGiven = true;
        } else if (argument == "--format" && !print) {
            if (!takeValue()) return "--format needs text, csv or json";
            request.format.clear();
            for (const char* format : {"text", "csv", "json"}) {
                if (lstrcmpi(format, value.c_str()) == 0) request.format = format;
            }
            if (request.format.empty()) return "unknown format \"" + value + "\" (text, csv or json)";
        } else if (argument == "--pdf" && print) {
            if (!takeValue() || value.empty()) return "--pdf needs a file";
            request.pdf = value;
        } else if (argument == "--printer" && print) {
            if (!takeValue() || value.empty()) return "--printer needs a print queue";
            request.printer = value;
            request.printerGiven = true;
        } else if (argument == "--copies" && print) {
            if (!takeValue()) return "--copies needs a number";
            char* end = nullptr;
            request.copies = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || request.copies < 1 || request.copies > 0xFFFF) {
                return "--copies takes a number from 1 to 65535, not \"" + value + "\"";
            }
        } else if (argument == "--collate" && print && !hasValue) {
            request.collate = true;
        } else if (argument.starts_with("-") && argument.size() > 1 &&
                   std::string_view("0123456789.IN").find(argument[1]) == std::string_view::npos) {
            // (a negative figure, "-.5", "-INF" and "-NAN" are figures, read as the window reads them)
            return "unknown option \"" + std::string(argv[i]) + "\" for " + request.command;
        } else if (request.figures.size() < 2) {
            request.figures.push_back(argument);
        } else {
            return "one start and one end wage at most: \"" + argument + "\" is one too many";
        }
    }
    if (request.figures.empty()) return request.command + " needs a start wage";
    if (!request.pdf.empty() && request.printerGiven) return "--pdf and --printer cannot both be given";
    return {};
}

Chart ComputeRequested(const Request& request) {
    const std::string start = Cut(request.figures[0], kWageFieldLength);
    const std::string end = request.figures.size() > 1 ? Cut(request.figures[1], kWageFieldLength) : std::string();
    const std::string increment = Cut(request.incrementGiven ? request.increment
                                                             : std::string(DefaultIncrement(request.typePosition)),
                                      kIncrementFieldLength);
    return ComputeChart({start, end, increment, request.typeName});
}

int WriteChart(const Request& request, const Chart& chart, std::FILE* out) {
    std::string text;
    if (request.format == "csv") {
        text = ChartCsv(chart);
    } else if (request.format == "json") {
        text = ChartJson(chart);
    } else {
        text = std::string(kChartColumnHeader) + '\n' + ChartRowsText(chart);
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
    return written ? kExitDone : kExitFailed;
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
    struct sigaction previous_[std::size(kStopSignals)] {};
};

int PrintRequested(const Request& request, const Chart& chart, std::FILE* err) {
    const PrintedChart printed = PrintedChartOf(chart, request.typeName);
    const StopSignalsCaught stopSignals;
    const HDC printer = CreateDC(nullptr, request.printer.c_str(), request.pdf.empty() ? nullptr : request.pdf.c_str(), nullptr);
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
    const int delivered = PrintChartDocument(printer, printed, static_cast<WORD>(request.copies), request.collate, observer);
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

int RunCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, out);
        return kExitDone;
    }
    if (command == "--version") {
        std::fprintf(out, "%s %s\nbuilt %s\n", kProgramName, kProgramVersion, STIPENDO_BUILD_DATE);
        return kExitDone;
    }
    if (command != "chart" && command != "print") return Unreadable(err, "unknown command \"" + command + "\"");
    Request request;
    request.command = command;
    const std::string problem = ReadRequest(argc, argv, request);
    if (!problem.empty()) return Unreadable(err, problem);

    const Chart chart = ComputeRequested(request);
    if (chart.refused()) {
        std::fprintf(err, "%s\n", chart.refusal.c_str());
        return kExitRefused;
    }
    if (chart.truncated) std::fprintf(err, "%s\n", kTruncatedMessage);
    return command == "chart" ? WriteChart(request, chart, out) : PrintRequested(request, chart, err);
}

}  // namespace stipendo
