/*
 * Runs the chart and print commands from the command line. CommandLineProblem checks a command
 * line without running it: first the command name, then ReadRequest, which fills a Request by
 * matching each argument against the Options table, whose apply functions check and store the
 * values, then UnreadFigures, which demands every figure be read whole. RunCommandLine repeats
 * that check, answers help and version, reads the request again and refuses output a terminal
 * cannot take. It then computes the chart and either writes it in the chosen format or prints it
 * while catching stop signals.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/output_formats.h"
#include "engine/chart.h"
#include "platform/services.h"
#include "print/print_chart.h"
#include "res/identity.h"

#ifndef STIPENDO_BUILD_DATE
// A build that does not define the date shows "unknown" after "built" in --version's text.
#define STIPENDO_BUILD_DATE "unknown"
#endif

namespace stipendo {
namespace {

// Bit values, so an option's commands can hold both and a match is tested with &.
enum Command : unsigned { kChart = 1, kPrint = 2 };

struct Request {
    Command command = kChart;
    std::vector<std::string> figures;  // START [END]
    PayPeriod type = kPayPeriods.front();
    std::optional<std::string> increment;
    // The pay basis as typed, a figure each in the order of kPayBasisFigures (none: default).
    std::optional<std::string> basis[std::size(kPayBasisFigures)];
    std::vector<PayPeriod> columns{kDefaultColumns.begin(), kDefaultColumns.end()};
    // Set only by --steps, which stands in for END; ReadRequest refuses both together.
    std::optional<std::size_t> steps;
    const OutputFormat* format = FormatOfKey("text");
    std::optional<std::string> output;
    // ApplyPdf refuses an empty value, so an empty pdf means --pdf was not given.
    std::string pdf;
    std::optional<std::string> printer;
    // ApplyCopies keeps it from 1 to 65535, so it fits the WORD that PrintChartDocument takes.
    long copies = 1;
    bool collate = false;
};

// ---- The options, each once: its name, its value, the commands that take it, what the usage
// says of it, and how it is applied to the request (the reason when its value is refused).

struct Option {
    std::string name;   // "--type"
    std::string value;  // "TYPE"; empty: the option takes no value
    unsigned commands;  // kChart, kPrint or both
    std::string help;   // the usage's line
    // Checks and stores the value and answers the reason it is refused, or empty when it is taken;
    // an option without a value gets empty text.
    std::string (*apply)(Request& request, const std::string& value, std::size_t figure);
    std::size_t figure = 0;  // which figure of the pay basis a basis option sets
};

bool OnCommandLine(const OutputFormat& format) { return format.onCommandLine; }

std::string ApplyType(Request& request, const std::string& value, std::size_t) {
    const auto type = PayPeriodOfKey(value);
    // A known period that is no wage type is refused like an unknown key.
    if (!type || !InfoOf(*type).wageType) {
        return "unknown wage type " + QuotedText(value) + " (" + KeysInWords(WageTypePeriod) + ")";
    }
    request.type = *type;
    return {};
}

std::string ApplyIncrement(Request& request, const std::string& value, std::size_t) {
    // Stored as typed; UnreadFigures checks it once all arguments are read.
    request.increment = value;
    return {};
}

std::string ApplySteps(Request& request, const std::string& value, std::size_t) {
    std::size_t steps = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), steps);
    // The number must fill the whole text: "12x" stops before "x" and is refused, as are "0",
    // anything above kMaxChartRows, and a number too large for from_chars.
    if (error != std::errc() || end != value.data() + value.size() || steps < 1 || steps > kMaxChartRows) {
        return "--steps takes a number from 1 to " + std::to_string(kMaxChartRows) + ", not " + QuotedText(value);
    }
    request.steps = steps;
    return {};
}

std::string ApplyBasis(Request& request, const std::string& value, std::size_t figure) {
    request.basis[figure] = value;
    return {};
}

std::string ApplyColumns(Request& request, const std::string& value, std::size_t) {
    // The list replaces the default columns rather than adding to them.
    request.columns.clear();
    std::string_view rest = value;
    while (true) {
        const std::string name(rest.substr(0, rest.find(',')));
        const auto period = PayPeriodOfKey(name);
        if (!period) {
            return "unknown pay period " + QuotedText(name) + " in --columns (" + KeysInWords(AnyPeriod) + ")";
        }
        if (std::find(request.columns.begin(), request.columns.end(), *period) != request.columns.end()) {
            return "--columns names " + QuotedText(name) + " twice";
        }
        request.columns.push_back(*period);
        // Names are split at commas: "a,b" reads "a", then the rest after the comma, "b", and
        // stops once no comma is left; an unknown or repeated name refuses the whole option.
        if (rest.find(',') == std::string_view::npos) return {};
        rest.remove_prefix(rest.find(',') + 1);
    }
}

std::string ApplyFormat(Request& request, const std::string& value, std::size_t) {
    const OutputFormat* format = FormatOfKey(value);
    if (format == nullptr || !format->onCommandLine) {
        return "unknown format " + QuotedText(value) + " (" + FormatKeysInWords(OnCommandLine) + ")";
    }
    request.format = format;
    return {};
}

std::string ApplyOutput(Request& request, const std::string& value, std::size_t) {
    if (value.empty()) return "--output needs a file";
    request.output = value;
    return {};
}

std::string ApplyPdf(Request& request, const std::string& value, std::size_t) {
    if (value.empty()) return "--pdf needs a file";
    request.pdf = value;
    return {};
}

std::string ApplyPrinter(Request& request, const std::string& value, std::size_t) {
    if (value.empty()) return "--printer needs a print queue";
    request.printer = value;
    return {};
}

std::string ApplyCopies(Request& request, const std::string& value, std::size_t) {
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), request.copies);
    // from_chars writes straight into the request; the bounds match the WORD cast made when
    // printing.
    if (error != std::errc() || end != value.data() + value.size() || request.copies < 1 || request.copies > 0xFFFF) {
        return "--copies takes a number from 1 to 65535, not " + QuotedText(value);
    }
    return {};
}

std::string ApplyCollate(Request& request, const std::string&, std::size_t) {
    request.collate = true;
    return {};
}

std::string DefaultIncrements() {
    std::string text;
    for (const PayPeriodInfo& info : kPayPeriodTable) {
        if (!info.wageType) continue;
        // Builds "key increment" pairs joined by ", " for the wage types only, in the table's
        // order, for --increment's help.
        text += (text.empty() ? "" : ", ") + std::string(info.key) + " " + std::string(info.defaultIncrement);
    }
    return text;
}

const std::vector<Option>& Options() {
    // Built once on first use and kept for FindOption and the usage alike.
    static const std::vector<Option> options = [] {
        std::vector<Option> table = {
            {"--type", "TYPE", kChart | kPrint,
             "the wage type START and END are: " + KeysInWords(WageTypePeriod) + " (default hourly)", ApplyType},
            {"--increment", "STEP", kChart | kPrint,
             "the step from row to row: an amount, or a percentage (\"2.5%\"), each row the one before raised "
             "by it in whole cents; default the type's (" +
                 DefaultIncrements() + ")",
             ApplyIncrement},
            {"--steps", "N", kChart | kPrint,
             "N rows (1 to " + std::to_string(kMaxChartRows) + ") from START, in place of END", ApplySteps},
        };
        for (std::size_t i = 0; i < std::size(kPayBasisFigures); ++i) {
            const PayBasisFigure& figure = kPayBasisFigures[i];
            std::string name(figure.name);
            // Lowercases ASCII capitals by hand so the figure's name reads inside a help sentence;
            // the option's name comes from the key, not the name.
            for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            table.push_back(
                {"--" + std::string(figure.key), "FIGURE", kChart | kPrint,
                 name + ", " + FigureRangeText(figure) + " (default " + BasisFigureText(PayBasis{}.*figure.field) + ")",
                 ApplyBasis, i});
        }
        std::string defaults;
        for (const PayPeriod period : kDefaultColumns) {
            if (!defaults.empty()) defaults += ',';
            defaults += InfoOf(period).key;
        }
        table.push_back({"--columns", "LIST", kChart | kPrint,
                         "the columns and their order, comma-separated, from " + KeysInWords(AnyPeriod) + " (default " +
                             defaults + ")",
                         ApplyColumns});
        table.push_back(
            {"--format", "FORMAT", kChart, FormatKeysInWords(OnCommandLine) + " (default text)", ApplyFormat});
        table.push_back({"--output", "FILE", kChart,
                         "the file to write, whole, in place of standard output (xlsx and ods need it on a terminal)",
                         ApplyOutput});
        table.push_back({"--pdf", "FILE", kPrint, "print to this PDF file (\"-\": standard output)", ApplyPdf});
        table.push_back({"--printer", "NAME", kPrint, "print on this print queue (default: the default destination)",
                         ApplyPrinter});
        table.push_back({"--copies", "N", kPrint, "copies, 1 to 65535 (default 1)", ApplyCopies});
        table.push_back(
            {"--collate", "", kPrint, "the whole chart once per copy, not each page in a row", ApplyCollate});
        return table;
    }();
    return options;
}

const Option* FindOption(std::string_view name) {
    for (const Option& option : Options()) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// An option's lines in the usage: its name and value, then its help wrapped at 96 characters,
// every line after the first indented under the first.
std::string OptionLines(const Option& option) {
    constexpr std::size_t kIndent = 28;
    constexpr std::size_t kWidth = 96;
    std::string lines = "  " + option.name + (option.value.empty() ? "" : " " + option.value);
    // Pads the name to column 28, or by two spaces when it is longer: "  --type TYPE" (13
    // characters) grows to 28 and the help starts there.
    lines.resize(std::max(lines.size() + 2, kIndent), ' ');
    std::size_t column = lines.size();
    std::string_view rest = option.help;
    while (!rest.empty()) {
        const std::size_t end = rest.find(' ');
        const std::string_view word = rest.substr(0, end);
        // A word is always placed when the line holds only the indent, whatever its length, so
        // each pass of the loop consumes one word.
        if (column > kIndent && column + 1 + word.size() > kWidth) {
            lines += "\n" + std::string(kIndent, ' ');
            column = kIndent;
        } else if (column > kIndent) {
            lines += ' ';
            ++column;
        }
        lines += word;
        column += word.size();
        // After the last word find answers npos and the rest becomes empty, which ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return lines + "\n";
}

std::string MakeUsage() {
    std::string usage =
        "Usage:\n"
        "  stipendo                      the window\n"
        "  stipendo --help | -h          this text\n"
        "  stipendo --version            the version and the build's date\n"
        "  stipendo chart START [END] [OPTION...]\n"
        "  stipendo print START [END] [OPTION...]\n"
        "\n"
        "chart writes the wage chart from START to END (one row without END) to standard output\n"
        "or a file; print prints its pages, as the window's Print does, to a PDF file, a print\n"
        "queue or the default printer. START, END and amounts are read as the window reads its\n"
        "fields, but whole: text that is not part of the number (\"1,5\", \"5abc\") is refused.\n"
        "After --, every argument is a figure (for figures that start with -). The window's\n"
        "remembered pay basis and columns are not read. Ctrl+C, SIGTERM or SIGHUP stops a print\n"
        "and leaves nothing behind.\n";
    const std::pair<unsigned, const char*> sections[] = {
        {kChart | kPrint, "Options of chart and print"}, {kChart, "Options of chart"}, {kPrint, "Options of print"}};
    for (const auto& [commands, heading] : sections) {
        usage += std::string("\n") + heading + ":\n";
        for (const Option& option : Options()) {
            // An exact match, so each option is listed in one section only: both commands, chart
            // only, or print only.
            if (option.commands != commands) continue;
            usage += OptionLines(option);
        }
    }
    usage +=
        "\n"
        "Exit codes: 0 done (a chart cut at 200 rows too, with a warning), 1 the print failed or\n"
        "the output could not be written, 2 the figures were refused or the command line could\n"
        "not be read, 130 the print was cancelled (143 and 129: stopped by SIGTERM or SIGHUP).\n";
    return usage;
}

const std::string& Usage() {
    // Built once; CommandLineUsage hands out its c_str, which stays valid because the string is
    // static.
    static const std::string usage = MakeUsage();
    return usage;
}

// The reason a figure cannot be used on the command line, where it is read whole, or empty: a
// figure is a number and nothing more (white space around it aside).
std::string UnreadFigure(std::string_view figure, std::string_view what) {
    if (IsWholeFigure(figure)) return {};
    std::size_t read = AmountTextLength(figure);
    // An exponent with no digits after it is no part of the number read.
    while (read > 0 && std::string_view("eE+-").find(figure[read - 1]) != std::string_view::npos) --read;
    // When nothing but white space, or only a sign or exponent that the loop stripped, was read,
    // the message names no read part.
    if (read == 0 || figure.substr(0, read).find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) {
        return "cannot read " + QuotedText(figure) + " as " + std::string(what);
    }
    return "cannot read " + QuotedText(figure) + " as " + std::string(what) + " (read up to " +
           QuotedText(figure.substr(0, read)) + ")";
}

// An increment is an amount, or a figure and a "%" after it.
std::string UnreadIncrement(std::string_view increment) {
    const std::size_t sign = increment.find('%');
    // With no "%" the increment must be a whole amount.
    if (sign == std::string_view::npos) return UnreadFigure(increment, "an amount");
    const std::string_view after = increment.substr(sign + 1);
    // After "%" only spaces and tabs may follow, and what stands before it must be a whole figure:
    // "2.5%" passes, "2.5%x" does not.
    if (after.find_first_not_of(" \t") != std::string_view::npos || !IsWholeFigure(increment.substr(0, sign))) {
        return "cannot read " + QuotedText(increment) + " as an amount or a percentage";
    }
    return {};
}

// Reads the arguments after the command; the reason when they cannot be read. "--" ends the
// options: what follows is figures, even when it starts with "-".
std::string ReadRequest(int argc, const char* const* argv, Request& request) {
    bool optionsEnded = false;
    // argv[0] is the program and argv[1] the command, so options and figures start at 2.
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A negative figure, "-.5", "-INF" and "-NAN" are figures, read as the window reads them.
        const bool figure = optionsEnded || !argument.starts_with("-") || argument.size() == 1 ||
                            std::string_view("0123456789.IN").find(argument[1]) != std::string_view::npos;
        if (figure) {
            // A third figure is refused at once, naming it.
            if (request.figures.size() >= 2) {
                return "one start and one end wage at most: " + QuotedText(argument) + " is one too many";
            }
            request.figures.push_back(argument);
            continue;
        }
        std::optional<std::string> value;
        // Only long options take "=value": "--steps=5" splits into "--steps" and "5", and an empty
        // value after "=" is kept, so ApplyOutput can refuse "--output=".
        if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.resize(equals);
        }
        const Option* option = FindOption(argument);
        // An option of the other command, or a valueless option given "=value", is reported as
        // unknown for this command.
        if (option == nullptr || (option->commands & request.command) == 0 || (option->value.empty() && value)) {
            return "unknown option " + QuotedText(argv[i]) + " for " + (request.command == kChart ? "chart" : "print");
        }
        if (!option->value.empty() && !value) {
            if (i + 1 >= argc) return option->name + " needs " + option->value;
            // The next argument is taken as the value even when it starts with "-", so "--pdf -"
            // reaches ApplyPdf with "-".
            value = argv[++i];
        }
        if (std::string reason = option->apply(request, value.value_or(""), option->figure); !reason.empty()) {
            return reason;
        }
    }
    // Checks that need every argument read come after the loop, in this order.
    if (request.figures.empty())
        return std::string(request.command == kChart ? "chart" : "print") + " needs a start wage";
    if (request.steps && request.figures.size() > 1) return "END and --steps cannot both be given";
    if (!request.pdf.empty() && request.printer) return "--pdf and --printer cannot both be given";
    return {};
}

// The figures, read whole: the reason one of them has text that would not be read, or empty.
std::string UnreadFigures(const Request& request) {
    for (const std::string& figure : request.figures) {
        if (std::string problem = UnreadFigure(figure, "an amount"); !problem.empty()) return problem;
    }
    if (request.increment) {
        if (std::string problem = UnreadIncrement(*request.increment); !problem.empty()) return problem;
    }
    for (const std::optional<std::string>& figure : request.basis) {
        if (!figure) continue;
        if (std::string problem = UnreadFigure(*figure, "a figure"); !problem.empty()) return problem;
    }
    return {};
}

// The basis the request names: the default's figures where it names none. The command line
// never reads the window's remembered basis, so a script gets the same output on any account.
PayBasis BasisOf(const Request& request) {
    PayBasis basis;
    for (std::size_t i = 0; i < std::size(kPayBasisFigures); ++i) {
        // Each figure named is parsed and tidied; figures not named keep PayBasis's own values.
        if (request.basis[i]) basis.*kPayBasisFigures[i].field = TidiedFigure(ParseAmount(*request.basis[i]));
    }
    return basis;
}

// The chart of the request. Unlike a field, an argument has no length limit to cut it: it is
// read whole, so that no digit typed is ever dropped.
Chart ComputeRequested(const Request& request) {
    const std::string& start = request.figures[0];
    // Without END an empty end text goes to the engine: one row, or --steps rows.
    const std::string end = request.figures.size() > 1 ? request.figures[1] : std::string();
    const std::string increment = request.increment.value_or(std::string(InfoOf(request.type).defaultIncrement));
    return ComputeChart({start, end, increment, request.type, BasisOf(request), request.columns, request.steps});
}

// Writes the whole of `text` to `out`; false (with errno set) when it could not.
bool WriteAll(std::FILE* out, std::string_view text) {
    // errno is cleared first so that a failure reported afterwards is this write's own.
    errno = 0;
    // The fflush makes bytes still buffered count now, so a failure to deliver them is reported
    // here.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
    // A short write that left errno unset is reported as EIO, so OutputFailed always has a reason
    // to print.
    if (!written && errno == 0) errno = EIO;
    return written;
}

// Output that could not be written is a failed command, said on standard error.
int OutputFailed(std::FILE* err) {
    std::fprintf(err, "stipendo: cannot write the output: %s\n", std::strerror(errno));
    return kExitFailed;
}

int WriteChart(const Request& request, const Chart& chart, std::FILE* out, std::FILE* err) {
    std::string bytes;
    std::string failure;
    // The format's writer encodes the chart into bytes; its failure text is printed as it comes.
    if (!request.format->write(chart, bytes, failure)) {
        std::fprintf(err, "stipendo: %s\n", failure.c_str());
        return kExitFailed;
    }
    if (request.output) {
        char reason[4096 + 512] = {};
        // The file is written whole from the bytes in memory; `reason` receives the failure text
        // to print.
        if (WriteWholeFile(request.output->c_str(), bytes.data(), static_cast<DWORD>(bytes.size()), reason,
                           sizeof reason)) {
            return kExitDone;
        }
        std::fprintf(err, "stipendo: %s\n", reason);
        return kExitFailed;
    }
    return WriteAll(out, bytes) ? kExitDone : OutputFailed(err);
}

// Ctrl+C, a hangup or a request to end while printing: the page in progress is the last, the
// job is thrown away (nothing of it is left), and the program ends as that signal ends it.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Written by Interrupt and read by the abort procedure and the observer, hence volatile
// sig_atomic_t.
volatile std::sig_atomic_t interrupted = 0;  // the signal that came, 0 while none has

void Interrupt(int signal) { interrupted = signal; }

// An abort procedure that answers FALSE stops the job once any stop signal has come.
BOOL KeepPrinting(HDC, LPARAM) { return interrupted ? FALSE : TRUE; }

// Catches the stop signals while it lives (from before the printer is set up, as the print
// service's libraries leave files of their own behind when killed), then puts back what was.
class StopSignalsCaught {
public:
    StopSignalsCaught() {
        // Cleared so that a signal from an earlier print does not cancel this one.
        interrupted = 0;
        struct sigaction action {};
        action.sa_handler = Interrupt;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &action, &previous_[i]);
    }
    ~StopSignalsCaught() {
        // Puts back each signal's earlier action saved in previous_.
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &previous_[i], nullptr);
    }
    // Not copyable, so the saved actions are put back exactly once.
    StopSignalsCaught(const StopSignalsCaught&) = delete;
    StopSignalsCaught& operator=(const StopSignalsCaught&) = delete;

private:
    struct sigaction previous_[std::size(kStopSignals)]{};
};

int PrintRequested(const Request& request, const Chart& chart, std::FILE* err) {
    // Lives to the end of the function, so the signals stay caught until after DeleteDC.
    const StopSignalsCaught stopSignals;
    const std::string printer = request.printer.value_or("");
    // The printer name is empty when --printer was not given; an output file is passed only with
    // --pdf.
    const HDC context =
        CreateDC(nullptr, printer.c_str(), request.pdf.empty() ? nullptr : request.pdf.c_str(), nullptr);
    if (context == nullptr) {
        std::fprintf(err, "stipendo: no printer could be set up\n");
        return kExitFailed;
    }

    // Progress is shown only when standard error is a terminal, so a redirected log gets no
    // carriage-return lines.
    const bool showProgress = isatty(fileno(err)) != 0;
    PrintObserver observer;
    if (showProgress) {
        observer.pageStarting = [err](int page, int pages, int copy, int copies) {
            // Pages and copies arrive counted from 0, hence the + 1; "\r" rewrites the same line
            // for each page.
            std::fprintf(err, "\rPrinting page %d of %d, copy %d of %d", page + 1, pages, copy + 1, copies);
            std::fflush(err);
        };
    }
    observer.cancelled = [] { return interrupted != 0; };
    const ABORTPROC abortProcedure = KeepPrinting;
    // The abort procedure is handed over by address through SETABORTPROC.
    Escape(context, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&abortProcedure), nullptr);
    const int delivered =
        PrintChartDocument(context, chart, static_cast<WORD>(request.copies), request.collate, observer);
    DeleteDC(context);
    if (showProgress) std::fprintf(err, "\n");
    // A signal that came after the document was delivered stopped nothing.
    if (interrupted && !delivered) {
        std::fprintf(err, "stipendo: printing cancelled; nothing was printed\n");
        // With the usage's exit codes, SIGINT (2) gives 130, SIGTERM (15) 143 and SIGHUP (1) 129.
        return kExitSignalled + interrupted;
    }
    return delivered ? kExitDone : kExitFailed;  // the reason is on standard error already
}

bool IsHelpOrVersion(std::string_view argument) {
    return argument == "--help" || argument == "-h" || argument == "--version";
}

// What cannot be carried out with the request, read but not yet run: output that must not go to
// a terminal.
std::string Unrunnable(const Request& request, std::FILE* out) {
    // A binary format goes only to --output's file or to a non-terminal standard output; the key
    // is uppercased for the message, so "xlsx" reads "an XLSX workbook".
    if (request.command == kChart && request.format->binary && !request.output && isatty(fileno(out))) {
        std::string name(request.format->key);
        for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        return "an " + name +
               " workbook is not written to a terminal: give --output FILE, or send the output to a file or a pipe";
    }
    // "-" sends the PDF to standard output, which must then not be a terminal.
    if (request.command == kPrint && request.pdf == "-" && isatty(fileno(out))) {
        return "a PDF is not written to a terminal: send the output to a file or a pipe";
    }
    return {};
}

}  // namespace

const char* CommandLineUsage() { return Usage().c_str(); }

std::string CommandLineProblem(int argc, const char* const* argv) {
    // With no argument after the program the empty name is reported as an unknown command.
    const std::string command = argc > 1 ? argv[1] : "";
    if (IsHelpOrVersion(command)) {
        // Help and version take no other arguments.
        if (argc > 2)
            return "stipendo: " + command + " takes nothing after it, not " + QuotedText(argv[2]) + "\n\n" + Usage();
        return {};
    }
    if (command != "chart" && command != "print") {
        return "stipendo: unknown command " + QuotedText(command) + "\n\n" + Usage();
    }
    Request request;
    request.command = command == "chart" ? kChart : kPrint;
    if (const std::string problem = ReadRequest(argc, argv, request); !problem.empty()) {
        return "stipendo: " + problem + "\n\n" + Usage();
    }
    // A figure that cannot be read gets its reason without the usage, since the arguments
    // themselves were understood.
    if (const std::string problem = UnreadFigures(request); !problem.empty()) return "stipendo: " + problem + "\n";
    return {};
}

int RunCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (const std::string problem = CommandLineProblem(argc, argv); !problem.empty()) {
        std::fputs(problem.c_str(), err);
        // Every problem found before running, in the arguments or in the figures, exits as
        // refused.
        return kExitRefused;
    }
    if (command == "--help" || command == "-h") return WriteAll(out, Usage()) ? kExitDone : OutputFailed(err);
    if (command == "--version") {
        const std::string version =
            std::string(kProgramName) + " " + kProgramVersion + "\nbuilt " STIPENDO_BUILD_DATE "\n";
        return WriteAll(out, version) ? kExitDone : OutputFailed(err);
    }
    Request request;
    request.command = command == "chart" ? kChart : kPrint;
    // These arguments already passed CommandLineProblem, so this second reading finds no problem
    // and its answer is not needed.
    ReadRequest(argc, argv, request);
    if (const std::string problem = Unrunnable(request, out); !problem.empty()) {
        std::fprintf(err, "stipendo: %s\n\n%s", problem.c_str(), Usage().c_str());
        return kExitRefused;
    }

    const Chart chart = ComputeRequested(request);
    if (chart.refused()) {
        std::fprintf(err, "%s\n", chart.refusal.c_str());
        return kExitRefused;
    }
    // A truncated chart is still written or printed; the warning goes to standard error and the
    // exit code stays done.
    if (chart.truncated) std::fprintf(err, "%s\n", kTruncatedMessage);
    if (request.command == kChart) return WriteChart(request, chart, out, err);
    return PrintRequested(request, chart, err);
}

}  // namespace stipendo
