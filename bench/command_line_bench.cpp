// The command line, whole processes as a script runs them, against minimal programs in the same
// run: `stipendo chart 0 199 --format csv` against one that writes 200 prepared lines (goal at
// most 1.3x), and `stipendo print 0 199 --pdf FILE` against one that draws the same four pages
// with QPdfWriter (goal at most 1.2x).
#include <QTemporaryDir>

#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/ratio_report.h"

extern char** environ;

namespace {

// Runs a program to its end with its output thrown away; false when it failed.
bool RunToEnd(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& arguments) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!RunToEnd(arguments)) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

std::string PdfFile() {
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("chart.pdf")).toStdString();
}

void BM_ChartCsv(benchmark::State& state) {
    Measure(state, {STIPENDO_PROGRAM, "chart", "0", "199", "--format", "csv"});
}
void BM_PreparedLines(benchmark::State& state) { Measure(state, {MINIMAL_LINES_PROGRAM}); }
void BM_PrintPdf(benchmark::State& state) {
    Measure(state, {STIPENDO_PROGRAM, "print", "0", "199", "--pdf", PdfFile()});
}
void BM_QPdfWriterPages(benchmark::State& state) { Measure(state, {MINIMAL_PDF_PROGRAM, PdfFile()}); }

BENCHMARK(BM_PreparedLines)
    ->UseManualTime()
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartCsv)
    ->UseManualTime()
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPdfWriterPages)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPdf)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    unsetenv("DISPLAY");  // as over ssh: no display
    return stipendo::bench::RunWithRatios(argc, argv,
                                          {
                                              {"BM_ChartCsv", "BM_PreparedLines", 1.3},
                                              {"BM_PrintPdf", "BM_QPdfWriterPages", 1.2},
                                          },
                                          true);
}
