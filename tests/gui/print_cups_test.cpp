// One real print through CUPS: the program's print path to a scheduler of the test's own, whose
// default queue sends the job to a "printer" the test listens on.
#include <QFile>
#include <QTemporaryDir>

#include <cups/cups.h>

#include "app/calculate_chart.h"
#include "app/print_command.h"
#include "print/print_chart.h"
#include "res/ids.h"
#include "tests/gui/print_dialog_driver.h"
#include "tests/gui/program_fixture.h"
#include "tests/support/private_cups.h"

namespace stipendo::testing {
namespace {

class PrintCupsTest : public ProgramTest {};

TEST_F(PrintCupsTest, TwoCollatedCopiesReachThePrinter) {
    if (!PrivateCups::schedulerInstalled()) {
        GTEST_SKIP() << "no CUPS scheduler is installed (scripts/install-deps installs one)";
    }
    PrivateCups cups;
    ASSERT_TRUE(cups.start()) << cups.error().toStdString();
    // This program's CUPS client talks to the private scheduler only.
    qputenv("CUPS_SERVER", cups.serverSocket().toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    cupsSetServer(nullptr);

    bool dialogSeen = false;
    RunProgram([&](HWND main) {
        Calculate(main, "0", "1000", "1");  // 200 rows, cut at 199.00
        messageBoxes.clear();
        AnswerPrintDialog({QString(), 2, true}, &dialogSeen);  // the default printer
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);
    });
    ASSERT_TRUE(dialogSeen);
    const QByteArray job = cups.waitForJob(30000);
    ASSERT_FALSE(job.isEmpty()) << "the printer received nothing\n" << cups.logTail().toStdString();
    ASSERT_TRUE(job.startsWith("%PDF")) << "the printer was not sent a PDF";

    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("job.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(job);
    file.close();
    const PdfContents contents = ReadPdf(file.fileName());
    ASSERT_GT(contents.pages, 0);
    ASSERT_EQ(contents.pages % 2, 0) << "two copies of the same pages";
    const int pages = contents.pages / 2;
    // 200 rows on pages of L rows each.
    EXPECT_GE(pages, 2);
    qsizetype from = 0;
    for (int copy = 0; copy < 2; ++copy) {
        for (int page = 1; page <= pages; ++page) {
            const QString line = QStringLiteral("Wage Chart - Page %1 of %2").arg(page).arg(pages);
            const qsizetype at = contents.text.indexOf(line, from);
            ASSERT_GE(at, 0) << line.toStdString() << " of copy " << copy + 1;
            from = at + 1;
        }
    }
    EXPECT_EQ(contents.text.count(QStringLiteral("Stipendo v1.0a [14-Jan-1994]")), contents.pages);
    EXPECT_EQ(contents.text.count(QStringLiteral("Released by Quorvane Software - Internet E-Mail:")), contents.pages);
    EXPECT_EQ(contents.text.count(QStringLiteral("Hourly wages between 0.00 and 1,000.00 incremented by 1.00/Hour")),
              contents.pages);
    EXPECT_EQ(contents.text.count(QRegularExpression(QStringLiteral("Hourly +Weekly +Monthly +Yearly"))),
              contents.pages);
    // Every one of the 200 rows, in both copies.
    for (int wage = 0; wage < 200; ++wage) {
        const QString row = QStringLiteral("\\b%1\\.00 +[0-9,]+\\.00 +[0-9,]+\\.[0-9]{2} +[0-9,]+\\.00\\n").arg(wage);
        EXPECT_EQ(contents.text.count(QRegularExpression(row)), 2) << "row " << wage;
    }
}

}  // namespace
}  // namespace stipendo::testing
