// The whole print path to a PDF file: the real Print dialog, the printer context, the pages.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/calculate_chart.h"
#include "app/print_command.h"
#include "print/print_chart.h"
#include "res/ids.h"
#include "tests/gui/print_dialog_driver.h"
#include "tests/gui/program_fixture.h"

namespace stipendo::testing {
namespace {

class PrintPdfTest : public ProgramTest {};

// Prints twice in one program run, both times to the same file with two collated copies. `first`
// and `second` record what each dialog offered before the driver changed it, and the file checked
// is the one left by the second print.
TEST_F(PrintPdfTest, TwoCollatedCopiesOfATwoHundredRowChart) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("chart.pdf"));
    bool dialogSeen = false;
    PrintOffer first, second;
    RunProgram([&](HWND main) {
        Calculate(main, "0", "1000", "1");  // 200 rows, cut at 199.00
        messageBoxes.clear();
        AnswerPrintDialog({pdf, 2, true}, &dialogSeen, &first);
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);
        // Nothing carries over: the next Print dialog offers one copy, not collated, again.
        AnswerPrintDialog({pdf, 2, true}, &dialogSeen, &second);
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);
    });
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(first.copies, 1);
    EXPECT_FALSE(first.collate);
    EXPECT_EQ(second.copies, 1);
    EXPECT_FALSE(second.collate);
    ASSERT_TRUE(QFile::exists(pdf));
    const PdfContents contents = ReadPdf(pdf);
    ASSERT_GT(contents.pages, 0);
    ASSERT_EQ(contents.pages % 2, 0);  // two copies of the same pages
    // The page count of one copy.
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
    // The last row, worked out: 199 × 40 = 7,960 a week, 7,960 × 52 = 413,920 a year, and 413,920
    // / 12 = 34,493.33 a month.
    EXPECT_EQ(
        contents.text.count(QRegularExpression(QStringLiteral("199\\.00 +7,960\\.00 +34,493\\.33 +413,920\\.00"))), 2);
}

// Two targets that cannot be written: a path in a missing folder, whose message must name "No such
// file or directory", and the temporary folder itself. Its reason is empty, and find("") matches
// any text, so for it only the message's opening is checked. Each must give PrintChart 0, one
// warning box, a main window enabled again and no file left behind.
TEST_F(PrintPdfTest, AFileThatCannotBeWrittenIsOneWarningAndAFailedJob) {
    QTemporaryDir folder;
    struct Case {
        QString file;
        const char* reason;
    };
    const Case cases[] = {
        {folder.filePath(QStringLiteral("missing/chart.pdf")), "No such file or directory"},
        {folder.path(), ""},  // a folder, not a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        bool dialogSeen = false;
        RunProgram([&](HWND main) {
            Calculate(main, "0", "1000", "1");  // 200 rows, cut at 199.00
            messageBoxes.clear();
            AnswerPrintDialog({c.file, 1, false}, &dialogSeen);
            EXPECT_EQ(PrintChart(main, ShownChart(main)), 0);
            EXPECT_TRUE(Widget(main)->isEnabled());
        });
        ASSERT_EQ(messageBoxes.size(), 1u);
        EXPECT_EQ(messageBoxes[0].caption, "Stipendo");
        EXPECT_EQ(messageBoxes[0].type, MB_OK | MB_ICONEXCLAMATION);
        // rfind at position 0 returning 0 means the text begins with this prefix.
        EXPECT_EQ(messageBoxes[0].text.rfind("Could not save \"" + c.file.toStdString() + "\".\n\n", 0), 0u)
            << messageBoxes[0].text;
        EXPECT_NE(messageBoxes[0].text.find(c.reason), std::string::npos) << messageBoxes[0].text;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "a file was left";
    }
}

}  // namespace
}  // namespace stipendo::testing
