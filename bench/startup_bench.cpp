// Start-up: from starting the process to its main window being shown, and the peak memory by
// then, for Stipendo against a minimal Qt dialog program, measured in the same run.
// Goals: at most 1.1x the wall time and 1.1x the peak memory of the minimal program.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>

#include "bench/ratio_report.h"

namespace {

// Whether the program listening in the runtime folder reports a main window.
bool Shown(const QString& runtimeFolder) {
    QLocalSocket socket;
    socket.connectToServer(QDir(runtimeFolder).filePath(QStringLiteral("stipendo.socket")));
    if (!socket.waitForConnected(50)) return false;
    socket.write("FIND Stipendo\n");
    socket.flush();
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(1000)) return false;
    }
    return socket.readLine().startsWith("WINDOW");
}

// Peak resident memory of a process, in kilobytes.
double PeakKilobytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

void MeasureStartUp(benchmark::State& state, const char* program) {
    double peak = 0;
    for (auto _ : state) {
        QTemporaryDir runtime;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        process.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        process.start(QString::fromLocal8Bit(program), QStringList());
        while (!Shown(runtime.path())) {
            if (process.state() == QProcess::NotRunning || clock.elapsed() > 30000) {
                state.SkipWithError("the program did not show its window");
                return;
            }
            QThread::usleep(500);
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        peak += PeakKilobytes(process.processId());
        process.kill();
        process.waitForFinished();
    }
    state.counters["peak_kB"] = benchmark::Counter(peak / static_cast<double>(state.iterations()));
}

void BM_StipendoStartUp(benchmark::State& state) { MeasureStartUp(state, STIPENDO_PROGRAM); }
void BM_MinimalDialogStartUp(benchmark::State& state) { MeasureStartUp(state, MINIMAL_DIALOG_PROGRAM); }

// Process start-up is noisy: several repetitions of each, the medians compared.
BENCHMARK(BM_MinimalDialogStartUp)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StipendoStartUp)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return stipendo::bench::RunWithRatios(argc, argv,
                                          {
                                              {"BM_StipendoStartUp", "BM_MinimalDialogStartUp", 1.1},
                                              {"BM_StipendoStartUp", "BM_MinimalDialogStartUp", 1.1, "peak_kB"},
                                          },
                                          true);
}
