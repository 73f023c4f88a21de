// Printing the chart on a recording printer context: the page drawing, pages and copies, the
// progress box and Cancel, and the failures of a job.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

#include "app/calculate_chart.h"
#include "app/print_command.h"
#include "engine/chart.h"
#include "print/print_chart.h"
#include "print/print_progress.h"
#include "res/identity.h"
#include "res/ids.h"
#include "tests/gui/program_fixture.h"

namespace stipendo::testing {
namespace {

using platform::testing::CreateRecordingPrinterContext;
using platform::testing::PrinterRecording;
using platform::testing::RecordedOperation;
using platform::testing::RecordingOptions;
using Kind = RecordedOperation::Kind;

class PrintChartTest : public ProgramTest {
protected:
    // The print dialog handler is cleared after each test, so no later test gets a printer it did
    // not choose.
    void TearDown() override {
        platform::testing::SetPrintDialogHandler(nullptr);
        ProgramTest::TearDown();
    }

    // The Print dialog answers with a recording printer, the copies and collation given.
    void ChoosePrinter(WORD copies = 1, bool collate = false, const RecordingOptions& options = {}) {
        // The handler captures this, so it reads the recording member when the dialog is answered.
        // That is why a test can swap in a fresh recording before each job.
        platform::testing::SetPrintDialogHandler([=, this](PRINTDLG& request) {
            ++dialogsShown;
            request.hDC = CreateRecordingPrinterContext(options, recording);
            request.nCopies = copies;
            // PD_COLLATE is set or cleared to match collate, whatever the request held before.
            request.Flags = collate ? request.Flags | PD_COLLATE : request.Flags & ~PD_COLLATE;
            return TRUE;
        });
    }

    // The page line of each page printed, in order.
    std::vector<std::string> PageLines() const {
        std::vector<std::string> lines;
        for (const auto& page : recording->pages) {
            for (const auto& operation : page) {
                // Only the page line of each page is kept, so the order of pages and copies can be
                // compared in one vector.
                if (operation.text.starts_with("Wage Chart - Page")) lines.push_back(operation.text);
            }
        }
        return lines;
    }

    // How many chart rows a printed page holds.
    static int RowsOn(const std::vector<RecordedOperation>& page) {
        int rows = 0;
        // Chart rows are the text drawn from y = 600 down. The column heading at 550 and the lines
        // above it are not counted.
        for (const auto& operation : page) rows += operation.kind == Kind::Text && operation.y >= 600 ? 1 : 0;
        return rows;
    }

    bool Has(Kind kind) const {
        // This searches every recorded operation, not just those on finished pages, so it also
        // sees the document-level calls.
        for (const auto& operation : recording->operations) {
            if (operation.kind == kind) return true;
        }
        return false;
    }

    // The press and release are posted, not sent, so they wait in the queue until the print job
    // next processes events.
    static void PostClick(QWidget* button) {
        const QPointF at(button->width() / 2.0, button->height() / 2.0);
        const QPointF global = button->mapToGlobal(at);
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
    }

    // The recording is shared with the printer context that ChoosePrinter makes, so it still holds
    // the operations after the context is deleted.
    std::shared_ptr<PrinterRecording> recording = std::make_shared<PrinterRecording>();
    int dialogsShown = 0;
};

TEST_F(PrintChartTest, OnePageDrawnStepByStep) {
    ChoosePrinter();
    RunProgram([&](HWND main) {
        Calculate(main, "5", "10", "1");
        // The number of open dialogs is counted before printing, so the check after printing shows
        // the progress box was closed.
        const std::size_t open = platform::testing::OpenDialogs().size();
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);
        // Afterwards the main window takes input again and the box is gone.
        EXPECT_TRUE(Widget(main)->isEnabled());
        EXPECT_EQ(platform::testing::OpenDialogs().size(), open);
    });
    // HORZRES 2400, VERTRES 3150, W 30, H 50: K 80, X 1200, L 46.
    const std::vector<std::tuple<Kind, int, int, UINT, std::string>> expected = {
        {Kind::Rectangle, 60, 100, 0, ""},
        {Kind::Text, 90, 125, TA_LEFT, "Stipendo v1.0a [14-Jan-1994]"},
        {Kind::Text, 2310, 125, TA_RIGHT, "Wage Chart - Page 1 of 1"},
        {Kind::Text, 1200, 200, TA_CENTER, kCopyrightLine},
        {Kind::Text, 1200, 275, TA_CENTER,
         "Released by Quorvane Software - Internet E-Mail: support@quorvane.example.com"},
        {Kind::Text, 1200, 400, TA_CENTER, "Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour"},
        {Kind::Text, 1200, 450, TA_CENTER, "(All amounts are approximate)"},
        {Kind::Text, 1200, 550, TA_CENTER, "   Hourly          Weekly         Monthly           Yearly  "},
        {Kind::Text, 1200, 600, TA_CENTER, "       5.00          200.00          866.67        10,400.00"},
        {Kind::Text, 1200, 650, TA_CENTER, "       6.00          240.00        1,040.00        12,480.00"},
        {Kind::Text, 1200, 700, TA_CENTER, "       7.00          280.00        1,213.33        14,560.00"},
        {Kind::Text, 1200, 750, TA_CENTER, "       8.00          320.00        1,386.67        16,640.00"},
        {Kind::Text, 1200, 800, TA_CENTER, "       9.00          360.00        1,560.00        18,720.00"},
        {Kind::Text, 1200, 850, TA_CENTER, "      10.00          400.00        1,733.33        20,800.00"},
    };
    ASSERT_EQ(recording->pages.size(), 1u);
    const auto& page = recording->pages[0];
    ASSERT_EQ(page.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [kind, x, y, align, text] = expected[i];
        EXPECT_EQ(page[i].kind, kind) << i;
        EXPECT_EQ(page[i].x, x) << i;
        EXPECT_EQ(page[i].y, y) << i;
        if (kind == Kind::Text) {
            EXPECT_EQ(page[i].align, align) << i;
            EXPECT_EQ(page[i].text, text) << i;
        }
    }
    EXPECT_EQ(page[0].right, 2340);
    EXPECT_EQ(page[0].bottom, 350);
    // The document around the page, then the context is deleted.
    const auto& operations = recording->operations;
    // StartDoc comes first and carries the job's document name.
    EXPECT_EQ(operations.front().kind, Kind::StartDoc);
    EXPECT_EQ(operations.front().text, "Stipendo - Printing Wage Chart");
    const std::vector<Kind> tail = {Kind::NewFrame, Kind::EndDoc, Kind::Delete};
    ASSERT_GE(operations.size(), 3u);
    // The only page ends with NewFrame, then EndDoc ends the document, and the context is deleted
    // last.
    EXPECT_EQ(std::vector<Kind>({operations[operations.size() - 3].kind, operations[operations.size() - 2].kind,
                                 operations.back().kind}),
              tail);
    // The abort procedure is called at least once during the job.
    EXPECT_GE(recording->abortCalls, 1);
}

TEST_F(PrintChartTest, RowsPerPageAndPageCounts) {
    struct Case {
        const char* start;
        const char* end;
        std::vector<int> rowsPerPage;
    };
    const Case cases[] = {
        {"1", "46", {46}},                    // N = L: one page
        {"1", "47", {46, 1}},                 // N = L + 1: the second page holds one row, in slot 0
        {"0", "1000", {46, 46, 46, 46, 16}},  // 200 rows (truncated) in five pages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        // Each case gets its own recording, so pages from an earlier case are not counted.
        recording = std::make_shared<PrinterRecording>();
        ChoosePrinter();
        RunProgram([&](HWND main) {
            Calculate(main, c.start, c.end, "1");
            messageBoxes.clear();
            EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);
        });
        std::vector<int> rows;
        for (const auto& page : recording->pages) rows.push_back(RowsOn(page));
        EXPECT_EQ(rows, c.rowsPerPage);
        const auto& last = recording->pages.back();
        // The rows are the last operations drawn on a page, so this index picks out the page's
        // first row. That row must sit in slot 0 at y = 600.
        EXPECT_EQ(last[last.size() - static_cast<std::size_t>(RowsOn(last))].y, 600);  // slot 0
    }
    // This check runs after the loop, so it sees only the last case's recording, the five pages of
    // the truncated chart.
    EXPECT_EQ(PageLines(), (std::vector<std::string>{"Wage Chart - Page 1 of 5", "Wage Chart - Page 2 of 5",
                                                     "Wage Chart - Page 3 of 5", "Wage Chart - Page 4 of 5",
                                                     "Wage Chart - Page 5 of 5"}));
}

TEST_F(PrintChartTest, CopiesCollatedOrPageByPage) {
    for (const bool collate : {true, false}) {
        recording = std::make_shared<PrinterRecording>();
        ChoosePrinter(3, collate);
        RunProgram([&](HWND main) {
            Calculate(main, "1", "47", "1");  // two pages
            EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);
        });
        const std::string one = "Wage Chart - Page 1 of 2";
        const std::string two = "Wage Chart - Page 2 of 2";
        // Collated copies repeat the whole document. Uncollated copies repeat each page before the
        // next one.
        const std::vector<std::string> expected = collate ? std::vector<std::string>{one, two, one, two, one, two}
                                                          : std::vector<std::string>{one, one, one, two, two, two};
        EXPECT_EQ(PageLines(), expected) << (collate ? "collated" : "not collated");
    }
}

TEST_F(PrintChartTest, TheTitleIsTheChartsOwnWhateverTheTypeListShowsNow) {
    RunProgram([&](HWND main) {
        Calculate(main, "5", "10", "1");
        EXPECT_EQ(ChartTitle(ShownChart(main)), "Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour");
        // The type changed after Calculate: the pages still describe the hourly rows they print.
        SendDlgItemMessage(main, IDC_WAGE_TYPE, CB_SETCURSEL, 3, 0);
        EXPECT_EQ(ChartTitle(ShownChart(main)), "Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour");
        Calculate(main, "20000", "100000", "5000", 3);
        EXPECT_EQ(ChartTitle(ShownChart(main)),
                  "Yearly wages between 20,000.00 and 100,000.00 incremented by 5,000.00/Year");
        Calculate(main, "1.73", "100", "100", 2);
        EXPECT_EQ(ChartTitle(ShownChart(main)), "Monthly wages between 1.73 and 100.00 incremented by 100.00/Month");
        // A truncated chart names the end that was asked for.
        Calculate(main, "0", "1000", "1");
        EXPECT_EQ(ChartTitle(ShownChart(main)), "Hourly wages between 0.00 and 1,000.00 incremented by 1.00/Hour");
    });
    // And so do the printed pages.
    ChoosePrinter();
    RunProgram([&](HWND main) {
        Calculate(main, "5", "10", "1");
        SendDlgItemMessage(main, IDC_WAGE_TYPE, CB_SETCURSEL, 3, 0);
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);
    });
    ASSERT_EQ(recording->pages.size(), 1u);
    // Index 5 on the page is the title line, the text drawn at y = 400 in the one-page test.
    EXPECT_EQ(recording->pages[0][5].text, "Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour");
}

TEST_F(PrintChartTest, PercentagesOfTheChartDone) {
    // Each case checks that the percentage is row × 100 / rows, truncated. For example 48 × 100 /
    // 49 = 97.96 gives 97, and 1 × 100 / 200 = 0.5 gives 0.
    const std::tuple<int, int, int> cases[] = {
        {0, 200, 0}, {1, 200, 0}, {2, 200, 1}, {199, 200, 99}, {0, 3, 0}, {1, 3, 33}, {2, 3, 66}, {48, 49, 97},
    };
    for (const auto& [row, rows, percent] : cases) EXPECT_EQ(PrintedPercent(row, rows), percent) << row << "/" << rows;
}

TEST_F(PrintChartTest, EmptyChartIsRefusedWithoutADialog) {
    ChoosePrinter();
    RunProgram([&](HWND main) {
        // With no chart calculated, PrintChart returns 0 without showing the print dialog or a
        // message box.
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 0);
        Calculate(main, "10", "5", "1");  // refused: the chart stays empty
        messageBoxes.clear();
        // The Print button does show the warning, which is the single message box checked below.
        QTest::mouseClick(Control(main, IDM_PRINT), Qt::LeftButton);
    });
    EXPECT_EQ(dialogsShown, 0);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, "You must Calculate wages before\nyou can print a Wage Chart");
    EXPECT_EQ(messageBoxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(recording->operations.empty());
}

TEST_F(PrintChartTest, DismissedDialogPrintsNothing) {
    // Returning FALSE from the handler acts as the user dismissing the Print dialog.
    platform::testing::SetPrintDialogHandler([&](PRINTDLG&) {
        ++dialogsShown;
        return FALSE;
    });
    RunProgram([&](HWND main) {
        Calculate(main, "5", "10", "1");
        // A dismissed dialog still returns 1, with no message box and nothing printed.
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);
        EXPECT_TRUE(Widget(main)->isEnabled());
    });
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(PrintChartTest, RefusedDocumentAndFailingPage) {
    RecordingOptions refused;
    // StartDoc is refused, so no page is started and no EndDoc follows, but the context is still
    // deleted.
    refused.startDocResult = SP_ERROR;
    ChoosePrinter(1, false, refused);
    RunProgram([&](HWND main) {
        Calculate(main, "0", "1000", "1");
        messageBoxes.clear();
        const std::size_t open = platform::testing::OpenDialogs().size();
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 0);
        EXPECT_EQ(platform::testing::OpenDialogs().size(), open);  // the box opened and closed again
        EXPECT_TRUE(Widget(main)->isEnabled());
    });
    EXPECT_TRUE(recording->pages.empty());
    EXPECT_FALSE(Has(Kind::EndDoc));
    EXPECT_TRUE(recording->deleted);
    EXPECT_TRUE(messageBoxes.empty());

    recording = std::make_shared<PrinterRecording>();
    RecordingOptions failing;
    // NewFrame fails on page 2, so only page 1 is recorded, and no later page or copy is printed.
    failing.failNewFrameOnPage = 2;
    ChoosePrinter(2, true, failing);
    RunProgram([&](HWND main) {
        Calculate(main, "0", "1000", "1");
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 0);
        EXPECT_TRUE(Widget(main)->isEnabled());
    });
    EXPECT_EQ(recording->pages.size(), 1u);  // the job stopped at the failing page
    EXPECT_FALSE(Has(Kind::EndDoc));
    EXPECT_TRUE(recording->deleted);
}

TEST_F(PrintChartTest, CancelDuringPageTwoOfFive) {
    RecordingOptions options;
    HWND box = nullptr;
    // The callback runs while a page is being output. Posting the click there puts it in the
    // queue, and the job handles it the next time it processes events.
    options.whileOutputting = [&box](int page) {
        // The user presses Cancel while page 2 goes to the printer.
        box = NewestDialog();
        if (page == 2) PostClick(Widget(GetDlgItem(box, IDC_PROGRESS_CANCEL)));
    };
    ChoosePrinter(3, true, options);
    // A pointer to this job's recording is kept, because recording is replaced inside the run for
    // the second job.
    std::shared_ptr<PrinterRecording> cancelled = recording;
    RunProgram([&](HWND main) {
        Calculate(main, "0", "1000", "1");
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 0);
        // NewestDialog returned the progress box, not the main window.
        EXPECT_NE(box, main);
        EXPECT_FALSE(IsWindow(box));             // the box went on the cancel
        EXPECT_TRUE(Widget(main)->isEnabled());  // and enabled the main window as it went

        // The next job starts afresh, with a new box.
        recording = std::make_shared<PrinterRecording>();
        ChoosePrinter();
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);
        EXPECT_EQ(recording->pages.size(), 5u);
    });
    // Page 2 was drawn to its end and its NEWFRAME issued (and abandoned); no further page or
    // copy followed, and the document was not ended.
    int newFrames = 0;
    for (const auto& operation : cancelled->operations) newFrames += operation.kind == Kind::NewFrame ? 1 : 0;
    EXPECT_EQ(newFrames, 2);
    ASSERT_EQ(cancelled->pages.size(), 1u);
    int rowsOnPageTwo = 0;
    const auto& operations = cancelled->operations;
    // Every text row drawn after the first NewFrame belongs to page 2, so counting them shows page
    // 2 was drawn in full, with all 46 rows.
    for (auto it =
             std::find_if(operations.begin(), operations.end(), [](const auto& o) { return o.kind == Kind::NewFrame; });
         it != operations.end(); ++it) {
        rowsOnPageTwo += it->kind == Kind::Text && it->y >= 600 ? 1 : 0;
    }
    EXPECT_EQ(rowsOnPageTwo, 46);
    EXPECT_TRUE(
        std::none_of(operations.begin(), operations.end(), [](const auto& o) { return o.kind == Kind::EndDoc; }));
    EXPECT_TRUE(cancelled->deleted);
}

TEST_F(PrintChartTest, ProgressBoxCancelsOnEnterAndEscape) {
    // Return and Escape cancel through the dialog's keys, and Space presses the focused Cancel
    // button. Each cancels on page 1, so no page is recorded.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
        recording = std::make_shared<PrinterRecording>();
        RecordingOptions options;
        options.whileOutputting = [key](int page) {
            if (page != 1) return;
            HWND box = NewestDialog();
            EXPECT_EQ(platform::testing::WidgetOf(box)->windowTitle(), "Stipendo");
            QWidget* cancel = platform::testing::WidgetOf(GetDlgItem(box, IDC_PROGRESS_CANCEL));
            // Cancel is the box's first tab stop, so it has the focus and gets the key events.
            EXPECT_EQ(platform::testing::WidgetOf(box)->focusWidget(), cancel);  // its first tab stop
            QCoreApplication::postEvent(
                cancel, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : ""));
            QCoreApplication::postEvent(
                cancel, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : ""));
        };
        ChoosePrinter(1, false, options);
        RunProgram([&](HWND main) {
            Calculate(main, "0", "1000", "1");
            EXPECT_EQ(PrintChart(main, ShownChart(main)), 0) << key;
        });
        EXPECT_TRUE(recording->pages.empty()) << key;
    }
}

TEST_F(PrintChartTest, AbortProcedureLeavesTheQueueAloneAfterACancel) {
    // With nothing queued and no cancel, the abort procedure lets the job go on at once.
    PrintJobState job;
    const auto data = reinterpret_cast<LPARAM>(&job);
    // A fresh PrintJobState is not aborted, so the abort procedure answers TRUE.
    EXPECT_EQ(PRINTABORTPROC(nullptr, data), TRUE);
    // After a cancel it answers 0 and leaves the queue alone.
    bool delivered = false;
    QObject receiver;
    // The single-shot timer puts an event in the queue. Whether it has fired shows whether the
    // abort procedure processed the queue.
    QTimer::singleShot(0, &receiver, [&] { delivered = true; });
    job.aborted = 1;
    // With aborted set, the procedure answers FALSE and does not process the queue, so the timer
    // has not fired.
    EXPECT_EQ(PRINTABORTPROC(nullptr, data), FALSE);
    EXPECT_FALSE(delivered);
    job.aborted = 0;
    // Cleared again, the procedure processes pending events, which fires the timer, and answers
    // TRUE.
    EXPECT_EQ(PRINTABORTPROC(nullptr, data), TRUE);
    EXPECT_TRUE(delivered);
}

TEST_F(PrintChartTest, ProgressShowsThePercentage) {
    RunProgram([&](HWND main) {
        const HWND box = CreateDialog(nullptr, "PrinterAbort", main, PRINTDLGPROC);
        ASSERT_NE(box, nullptr);
        char text[16];
        GetDlgItemText(box, IDC_PROGRESS_PERCENT, text, sizeof text);
        EXPECT_STREQ(text, "0");
        // The percentage is shown as a signed number, so −1 appears as "-1".
        for (const auto& [percent, shown] : {std::pair{33, "33"}, {99, "99"}, {-1, "-1"}}) {
            ShowPrintProgress(box, static_cast<std::int16_t>(percent));
            GetDlgItemText(box, IDC_PROGRESS_PERCENT, text, sizeof text);
            EXPECT_STREQ(text, shown);
        }
        EXPECT_TRUE(Widget(box)->isVisible());
        DestroyWindow(box);
        // Writing to no box, or to one that is gone, reaches no other box.
        const HWND next = CreateDialog(nullptr, "PrinterAbort", main, PRINTDLGPROC);
        // A null box, or a box already destroyed, must leave the new box's percentage at its
        // starting "0".
        ShowPrintProgress(nullptr, 50);
        ShowPrintProgress(box, 10);
        GetDlgItemText(next, IDC_PROGRESS_PERCENT, text, sizeof text);
        EXPECT_STREQ(text, "0");
        DestroyWindow(next);
    });
}

}  // namespace
}  // namespace stipendo::testing
