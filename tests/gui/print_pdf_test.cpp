// The whole print path to a PDF file: the real Print dialog, the printer context, the pages.
#include <QFile>
#include <QTemporaryDir>

#include "print/print_chart.h"
#include "res/ids.h"
#include "tests/gui/print_dialog_driver.h"
#include "tests/gui/program_fixture.h"

namespace stipendo::testing {
namespace {

class PrintPdfTest : public ProgramTest {};

TEST_F(PrintPdfTest, TwoCollatedCopiesOfATwoHundredRowChart) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("chart.pdf"));
    bool dialogSeen = false;
    RunProgram([&](HWND main) {
        CalculateTwoHundredRows(main);
        messageBoxes.clear();
        AnswerPrintDialog({pdf, 2, true}, &dialogSeen);
        EXPECT_EQ(PrintChart(main), 1);
    });
    ASSERT_TRUE(dialogSeen);
    ASSERT_TRUE(QFile::exists(pdf));
    const PdfContents contents = ReadPdf(pdf);
    ASSERT_GT(contents.pages, 0);
    ASSERT_EQ(contents.pages % 2, 0);  // two copies of the same pages
    const int pages = contents.pages / 2;
    // Collated: page 1 to the last, twice, each page carrying its own number.
    int found = 0;
    qsizetype from = 0;
    for (int copy = 0; copy < 2; ++copy) {
        for (int page = 1; page <= pages; ++page) {
            const QString line = QStringLiteral("Wage Chart - Page %1 of %2").arg(page).arg(pages);
            const qsizetype at = contents.text.indexOf(line, from);
            EXPECT_GE(at, 0) << line.toStdString();
            if (at >= 0) {
                from = at + 1;
                ++found;
            }
        }
    }
    EXPECT_EQ(found, 2 * pages);
    EXPECT_EQ(contents.text.count(QStringLiteral("Stipendo v1.0a [14-Jan-1994]")), 2 * pages);
    EXPECT_EQ(contents.text.count(QStringLiteral("Hourly wages between 0.00 and 1,000.00 incremented by 1.00/Hour")),
              2 * pages);
    EXPECT_EQ(contents.text.count(QStringLiteral("(All amounts are approximate)")), 2 * pages);
    EXPECT_TRUE(contents.text.contains(QRegularExpression(QStringLiteral("Hourly +Weekly +Monthly +Yearly"))));
    // Every row, first and last, in both copies.
    EXPECT_EQ(contents.text.count(QRegularExpression(QStringLiteral("\\b0\\.00 +0\\.00 +0\\.00 +0\\.00"))), 2);
    EXPECT_EQ(contents.text.count(QRegularExpression(QStringLiteral("199\\.00 +7,960\\.00 +34,493\\.33 +413,920\\.00"))),
              2);
}

}  // namespace
}  // namespace stipendo::testing
