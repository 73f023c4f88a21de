// Printing: a 200-row chart in three copies to a PDF file through the program's print path
// (PrintChart, the progress box, the abort procedure, the printer context), against a bare
// QPainter loop drawing the same texts on the same kind of QPrinter, in the same run.
// Goal: at most 1.5x.
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

#include "app/calculate_chart.h"
#include "app/main_window.h"
#include "app/print_command.h"
#include "bench/ratio_report.h"
#include "engine/chart.h"
#include "platform/drawing/device_context.h"
#include "platform/printing/printer_context.h"
#include "platform/testing.h"
#include "print/print_chart.h"
#include "res/identity.h"
#include "res/ids.h"

namespace {

using namespace stipendo;

// Each print request asks for three copies, and the bare loop draws every page three times, so
// both sides put the same number of pages into the PDF.
constexpr int kCopies = 3;

// One temporary folder lives for the whole process, so every iteration of both benchmarks
// overwrites the same chart.pdf, and the folder goes when the process exits.
QString OutputFile() {
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("chart.pdf"));
}

// The printer the Print dialog would hand over for "Print to File (PDF)".
QPrinter& ChosenPrinter() {
    // Built and set up once, on the first call; later print requests reuse it. The bare loop sets
    // up its own printer with the same format, file and 600 dpi, so both sides draw at the same
    // resolution.
    static QPrinter printer(QPrinter::HighResolution);
    static bool ready = false;
    if (!ready) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(OutputFile());
        printer.setResolution(600);
        ready = true;
    }
    return printer;
}

// The main dialog is created with a pointer to this state, and its shown chart is what both
// benchmarks print or read.
MainWindowState& State() {
    static MainWindowState state;
    return state;
}

// Creates the main dialog once. The range 0 to 199 in steps of 1 gives the 200 rows that the bare
// loop later reads back from the chart list.
HWND MainWindowWithChart() {
    static HWND main = nullptr;
    if (main == nullptr) {
        main = CreateDialogParam(nullptr, "Stipendo", nullptr, MAINDLGPROC, reinterpret_cast<LPARAM>(&State()));
        SendMessage(main, WM_TIMER, kSplashTimer, 0);
        SetDlgItemText(main, IDC_START_WAGE, "0");
        SetDlgItemText(main, IDC_END_WAGE, "199");
        SetDlgItemText(main, IDC_INCREMENT, "1");
        CalculateChart(main, State().shown);
    }
    return main;
}

void BM_PrintChartThreeCopies(benchmark::State& state) {
    const HWND main = MainWindowWithChart();
    // Print requests are answered without showing a dialog. The printer context is registered to
    // get a handle, and that handle is given back to the context, so the print code can find the
    // context through request.hDC.
    platform::testing::SetPrintDialogHandler([](PRINTDLG& request) {
        auto context = std::make_unique<platform::PrinterContext>(platform::DestinationOf(ChosenPrinter()), nullptr);
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        platform::PrinterContext* raw = context.get();
        request.hDC = platform::AddDeviceContext(std::move(context));
        raw->setHandle(request.hDC);
        request.nCopies = kCopies;
        // With collation cleared, each page comes out three times in a row; the bare loop draws
        // its pages in that order.
        request.Flags &= ~PD_COLLATE;
        return TRUE;
    });
    for (auto _ : state) {
        // The reporter drops errored runs, so a failing print job leaves this benchmark out of the
        // ratio table.
        if (PrintChart(main, State().shown.chart) != 1) state.SkipWithError("the print job failed");
    }
    // Removed after the timed loop, so the handler is installed only while this benchmark runs.
    platform::testing::SetPrintDialogHandler(nullptr);
}
BENCHMARK(BM_PrintChartThreeCopies)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same pages drawn straight with QPainter: frame, header lines, title, note, column header
// and the rows, page after page, each page three times.
void BM_BareQPainterThreeCopies(benchmark::State& state) {
    // The rows are read from the chart list before the timed loop, so only the drawing is timed.
    const HWND main = MainWindowWithChart();
    std::vector<QString> rows;
    char row[512];
    for (int i = 0; i < 200; ++i) {
        SendDlgItemMessage(main, ChartList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
        rows.push_back(QString::fromLatin1(row));
    }
    const QString title = QString::fromStdString(ChartTitle(State().shown.chart));
    const QString publisher = QString::fromLatin1(kPrintedPublisherLine);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(OutputFile());
        printer.setResolution(600);
        QPainter painter(&printer);
        const QFont font = platform::PrinterDefaultFont();
        painter.setFont(font);
        const QFontMetrics metrics(font, &printer);
        const int w = metrics.averageCharWidth();
        const int h = metrics.height() + metrics.leading();
        // k is the number of average characters across the page, and x is the middle of those k
        // characters, which is the line that centred texts are placed on.
        const int k = printer.width() / w;
        const int x = w * k / 2;
        // For example, if a page holds 67 lines, perPage is 50 and pages is (200 + 49) / 50 = 4.
        const int perPage = printer.height() / h - 17;
        const int pages = (200 + perPage - 1) / perPage;
        // y is the top of the line; adding the ascent puts the text's baseline inside that line.
        const auto centred = [&](int y, const QString& text) {
            painter.drawText(QPoint(x - metrics.horizontalAdvance(text) / 2, y + metrics.ascent()), text);
        };
        bool first = true;
        // The copies loop sits inside the pages loop, and first skips newPage only before the very
        // first page, which would otherwise be blank.
        for (int page = 0; page < pages; ++page) {
            for (int copy = 0; copy < kCopies; ++copy) {
                if (!first) printer.newPage();
                first = false;
                painter.setPen(Qt::black);
                painter.setBrush(Qt::white);
                painter.drawRect(2 * w, 2 * h, w * k - 4 * w, 5 * h);
                painter.drawText(QPoint(3 * w, 2 * h + h / 2 + metrics.ascent()),
                                 QString::fromLatin1(kPrintedVersionLine));
                const QString pageLine = QStringLiteral("Wage Chart - Page %1 of %2").arg(page + 1).arg(pages);
                painter.drawText(
                    QPoint(w * k - 3 * w - metrics.horizontalAdvance(pageLine), 2 * h + h / 2 + metrics.ascent()),
                    pageLine);
                centred(4 * h, QString::fromLatin1(kCopyrightLine));
                centred(5 * h + h / 2, publisher);
                centred(8 * h, title);
                centred(9 * h, QString::fromLatin1(kAmountsNote));
                centred(11 * h, QString::fromLatin1(kPrintedColumnHeader.data(),
                                                    static_cast<qsizetype>(kPrintedColumnHeader.size())));
                // The second bound stops the last page at row 200; with 50 rows a page, page 3
                // draws rows 150 to 199.
                for (int slot = 0; slot < perPage && perPage * page + slot < 200; ++slot) {
                    centred((12 + slot) * h, rows[static_cast<std::size_t>(perPage * page + slot)]);
                }
            }
        }
        painter.end();
    }
}
BENCHMARK(BM_BareQPainterThreeCopies)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen is used only when the caller has not chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The goal is met when the print path takes at most 1.5 times as long as the bare loop.
    return bench::RunWithRatios(argc, argv, {{"BM_PrintChartThreeCopies", "BM_BareQPainterThreeCopies", 1.5}});
}
