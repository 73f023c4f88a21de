// The chart out of the window: the clipboard's two forms, CSV and PDF files, and the print
// preview, each the same chart the list shows and Print prints.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

#include "app/calculate_chart.h"
#include "app/chart_commands.h"
#include "app/print_command.h"
#include "engine/chart.h"
#include "engine/chart_writers.h"
#include "print/print_chart.h"
#include "res/ids.h"
#include "tests/gui/print_dialog_driver.h"
#include "tests/gui/program_fixture.h"
#include "tests/support/save_targets.h"
#include "tests/support/when_modal.h"

namespace stipendo::testing {
namespace {

using stipendo::testing::SaveTarget;

class ChartOutputsTest : public ProgramTest {
protected:
    // The Save dialog handler is cleared so one test's answer cannot answer a later test.
    void TearDown() override {
        platform::testing::SetSaveDialogHandler(nullptr);
        ProgramTest::TearDown();
    }

    // The Save dialog answers `name`; records the folder and name it offered.
    void AnswerSaveDialog(const QString& name) {
        // The handler records the folder and name offered and returns name as the choice; its int
        // argument is ignored. Each call replaces the previous handler, so a test can answer
        // differently between saves.
        platform::testing::SetSaveDialogHandler(
            [this, name](const std::string& folder, const std::string& offered, int) {
                offeredFolder = QString::fromStdString(folder);
                offeredName = QString::fromStdString(offered);
                return name.toStdString();
            });
    }

    // A file that cannot be opened reads as empty, so a missing output fails as a mismatch and the
    // test carries on.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The folder and name the last Save dialog offered, set by the handler and read after a save.
    QString offeredFolder;
    QString offeredName;
};

TEST_F(ChartOutputsTest, CopyPutsTextAndATableOnTheClipboard) {
    RunProgram([&](HWND main) {
        // 5 to 7 in steps of 1: three rows.
        Calculate(main, "5", "7", "1");
        QWidget* chart = Control(main, ChartList);
        // Ctrl+C acts on the focused control, so the chart must have focus after Calculate.
        ASSERT_EQ(QApplication::focusWidget(), chart);
        // Cleared first, so text left on the clipboard from before cannot pass.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(chart, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr);
        // Plain text is the title row and each row, tab-separated, with the amounts grouped as the
        // list shows them.
        EXPECT_EQ(copied->text(),
                  "Hourly\tWeekly\tMonthly\tYearly\n"
                  "5.00\t200.00\t866.67\t10,400.00\n"
                  "6.00\t240.00\t1,040.00\t12,480.00\n"
                  "7.00\t280.00\t1,213.33\t14,560.00\n");
        EXPECT_EQ(copied->html(), QString::fromStdString(ChartHtml(ShownChart(main))));  // the table as HTML
        EXPECT_TRUE(copied->html().contains(">10,400.00</td>"));

        // A cut chart copies the 200 rows it shows, from the system menu's entry as well.
        Calculate(main, "0", "1000", "1");  // 200 rows, cut at 199.00
        SendMessage(main, WM_SYSCOMMAND, SystemId(IDM_COPY), 0);
        copied = QGuiApplication::clipboard()->mimeData();
        EXPECT_EQ(copied->text().count(QLatin1Char('\n')), 201);
        EXPECT_TRUE(copied->text().endsWith("199.00\t7,960.00\t34,493.33\t413,920.00\n"));
        // The HTML also has 201 rows, the title row and the 200 amounts.
        EXPECT_EQ(copied->html().count(QStringLiteral("<tr>")), 201);

        // In an edit field, Ctrl+C copies the field's own selection.
        auto* start = qobject_cast<QLineEdit*>(Control(main, IDC_START_WAGE));
        start->setFocus();
        start->setText("12.50");
        start->selectAll();
        QTest::keyClick(start, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "12.50");
        // With the focus in an edit field, no system menu entry is greyed.
        for (const auto& entry : platform::testing::SystemMenuEntries(main)) EXPECT_FALSE(entry.grayed) << entry.text;
    });
}

TEST_F(ChartOutputsTest, SaveAsCsvWritesTheAmountsAsPlainNumbers) {
    QTemporaryDir folder;
    RunProgram([&](HWND main) {
        Calculate(main, "5", "7", "1");
        // The answer has no extension, so the CSV pattern's ".csv" is added and the file is
        // chart.csv.
        AnswerSaveDialog(folder.filePath("chart"));  // no extension: the CSV pattern's
        QTest::keyClick(Control(main, ChartList), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(offeredName, "wage-chart.csv");
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The first Save offers the Documents folder if it exists, and the home folder if not.
        EXPECT_EQ(offeredFolder, QDir(documents).exists() ? documents : QDir::homePath());
        // The CSV has CRLF line ends and ungrouped amounts, such as 10400.00, so that a
        // spreadsheet reads them as numbers.
        EXPECT_EQ(Read(folder.filePath("chart.csv")),
                  "Hourly,Weekly,Monthly,Yearly\r\n"
                  "5.00,200.00,866.67,10400.00\r\n"
                  "6.00,240.00,1040.00,12480.00\r\n"
                  "7.00,280.00,1213.33,14560.00\r\n");
        // The next Save starts in the folder of the last one; 200 rows make 201 lines.
        Calculate(main, "0", "1000", "1");  // 200 rows, cut at 199.00
        // The truncation warning is cleared here so that the final check sees only boxes from the
        // save.
        messageBoxes.clear();               // the truncation warning
        // A bare name is taken in the folder offered, which is now the last save's folder; the
        // upper-case extension counts as CSV, so no second ".csv" is added.
        AnswerSaveDialog("long.CSV");
        SendMessage(main, WM_SYSCOMMAND, SystemId(IDM_SAVE), 0);
        EXPECT_EQ(QDir(offeredFolder), QDir(folder.path()));
        EXPECT_EQ(Read(folder.filePath("long.CSV")).count("\r\n"), 201);
    });
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(ChartOutputsTest, SaveAsWorkbooksOfEveryColumnWithNumbersInTheirCells) {
    QTemporaryDir folder;
    // The first save is answered with chart.xlsx before the program starts; the second is answered
    // with chart.ods between the saves.
    platform::testing::SetSaveDialogHandler(
        [&](const std::string&, const std::string&, int) { return folder.filePath("chart.xlsx").toStdString(); });
    RunProgram([&](HWND main) {
        // All nine periods are made the shown columns directly in the window's state.
        State(main).shown.columns.assign(kPayPeriods.begin(), kPayPeriods.end());
        Calculate(main, "0", "1000", "1");  // 200 rows of nine columns
        messageBoxes.clear();               // the truncation warning
        SendMessage(main, WM_COMMAND, IDM_SAVE, 0);
        AnswerSaveDialog(folder.filePath("chart.ods"));
        SendMessage(main, WM_COMMAND, IDM_SAVE, 0);
    });
    EXPECT_TRUE(messageBoxes.empty());
    for (const QString name : {"chart.xlsx", "chart.ods"}) {
        SCOPED_TRACE(name.toStdString());
        // A Python script, whose path is fixed when the test is built, prints one line for each
        // cell: its address, bold or number, the value and its number format. The title row is row
        // 4, so the 200 rows run from 5 to 204. A204 is 199, H204 the yearly 413,920 and I204
        // overtime 199 × 1.5 = 298.5; there is no row 205, and there are 200 × 9 number cells.
        QProcess reader;
        reader.start(QStringLiteral(STIPENDO_READER_PYTHON),
                     {QStringLiteral(STIPENDO_READ_WORKBOOK), folder.filePath(name)});
        reader.waitForFinished(120000);
        const QString facts = QString::fromUtf8(reader.readAllStandardOutput() + reader.readAllStandardError());
        EXPECT_TRUE(facts.contains("A4 bold text \"Hourly\"\n")) << facts.left(2000).toStdString();
        EXPECT_TRUE(facts.contains("I4 bold text \"Overtime\"\n"));
        EXPECT_TRUE(facts.contains("A204 number 199.0 \"#,##0.00\"\n"));
        EXPECT_TRUE(facts.contains("H204 number 413920.0 \"#,##0.00\"\n"));
        EXPECT_TRUE(facts.contains("I204 number 298.5 \"#,##0.00\"\n"));
        EXPECT_FALSE(facts.contains("A205 "));
        EXPECT_EQ(facts.count(" number "), 200 * 9);
    }
}

TEST_F(ChartOutputsTest, AFailedSaveSaysWhyAndLeavesWhatWasThere) {
    QTemporaryDir folder;
    // A folder named like the chosen file, holding a file, must block the save and come through
    // unchanged; a path inside a folder that does not exist must fail too.
    ASSERT_TRUE(QDir(folder.path()).mkdir("taken.csv"));  // a folder by the chosen name
    QFile inside(folder.filePath("taken.csv/keep.txt"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("kept");
    inside.close();
    const QStringList names = {folder.filePath("taken.csv"), folder.filePath("missing/chart.csv")};
    RunProgram([&](HWND main) {
        Calculate(main, "5", "7", "1");
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            messageBoxes.clear();
            AnswerSaveDialog(name);
            SendMessage(main, WM_COMMAND, IDM_SAVE, 0);
            ASSERT_EQ(messageBoxes.size(), 1u);
            // rfind at position 0 is a starts-with check: the quoted name and a blank line come
            // first, then the reason.
            EXPECT_EQ(messageBoxes[0].text.rfind("Could not save \"" + name.toStdString() + "\".\n\n", 0), 0u)
                << messageBoxes[0].text;
            EXPECT_GT(messageBoxes[0].text.size(), name.size() + 20);  // and the reason
            EXPECT_EQ(messageBoxes[0].caption, "Stipendo");
        }
    });
    EXPECT_EQ(Read(folder.filePath("taken.csv/keep.txt")), "kept");
    // Only taken.csv may remain: neither failed save may leave a partial or temporary file behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"taken.csv"})
        << "a temporary file was left";
}

TEST_F(ChartOutputsTest, SavingOntoAPipeADeviceOrALoopIsRefusedAndAFileKeepsItsOwnerAndMode) {
    QTemporaryDir folder;
    QStringList made;
    RunProgram([&](HWND main) {
        Calculate(main, "5", "7", "1");
        // SaveTargets gives kinds of existing paths, each tried as a CSV and as a PDF. A target
        // that cannot be made for this user is skipped. A target with a reason must be refused
        // with exactly that text and stay as it was; one with an empty reason is an ordinary file,
        // which is overwritten.
        for (const SaveTarget& target : SaveTargets()) {
            for (const char* extension : {".csv", ".pdf"}) {
                const QString name = QString::fromLatin1(target.name) + QString::fromLatin1(extension);
                const QString path = folder.filePath(name);
                SCOPED_TRACE(name.toStdString());
                if (!MakeTarget(target.kind, path)) continue;  // not for this user
                made << name;
                const QString before = DescribeTarget(path);
                messageBoxes.clear();
                AnswerSaveDialog(path);
                SendMessage(main, WM_COMMAND, IDM_SAVE, 0);
                if (*target.reason) {
                    ASSERT_EQ(messageBoxes.size(), 1u);
                    EXPECT_EQ(messageBoxes[0].text,
                              "Could not save \"" + path.toStdString() + "\".\n\n" + target.reason);
                    EXPECT_EQ(DescribeTarget(path), before);
                } else {
                    EXPECT_TRUE(messageBoxes.empty());
                    // The chart, with the old file's owner and mode.
                    const QString after = DescribeTarget(path);
                    // The text before " holding " in DescribeTarget must match before and after,
                    // which is how owner and mode are compared; the text after it is the start of
                    // the new contents.
                    EXPECT_EQ(after.section(" holding ", 0, 0), before.section(" holding ", 0, 0));
                    EXPECT_TRUE(after.endsWith(extension == QLatin1String(".csv") ? " holding Hourly,Weekly,Mo"
                                                                                  : " holding %PDF-1.4"))
                        << after.toStdString();
                }
            }
        }
    });
    // At least six targets must have been made, so that the test checks something.
    EXPECT_GE(made.size(), 6);
    made.sort();
    // The folder must hold exactly the names made, sorted by name, with nothing else left by any
    // save.
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              made)
        << "something else was left";
}

TEST_F(ChartOutputsTest, TheSaveDialogSaysWhyANameCannotBeUsedAndStaysOpen) {
    QTemporaryDir folder;
    // 600 "folder/" parts make the path longer than PATH_MAX while every single name stays short.
    const QString longPath = folder.filePath(QString("folder/").repeated(600) + "chart.csv");
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {folder.filePath("wage\nchart.csv"),
         "A file name cannot hold control characters, such as a line break or a tab."},
        {folder.filePath(QString(300, QLatin1Char('w')) + ".csv"),
         "The file name is too long: it is 304 bytes, and a name can be at most 255 bytes."},
        {folder.filePath(QString(300, QLatin1Char('f')) + "/chart.csv"),
         "A folder name in the path is too long: it is 300 bytes, and a name can be at most 255 bytes."},
        {longPath, QString("The path is too long: it is %1 bytes, and a path can be at most %2 bytes.")
                       .arg(QFile::encodeName(longPath).size())
                       .arg(PATH_MAX - 1)},
    };
    // This folder, line break and all, is there before the dialog opens; the last name is saved
    // inside it.
    ASSERT_TRUE(QDir(folder.path()).mkdir("odd\nfolder"));
    QStringList warnings;
    std::vector<bool> saveOffered;
    bool stayedOpen = true;
    bool warningsFit = true;
    RunProgram([&](HWND main) {
        Calculate(main, "5", "7", "1");
        // WhenModal runs the lambda once the Save dialog is open, and with null if none appeared.
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            ASSERT_NE(dialog, nullptr) << "no Save dialog";
            // The dialog reads its folder in the background and then shows the name offered
            // again: names are typed once it has settled.
            QTest::qWait(300);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(name != nullptr && buttons != nullptr);
            QPushButton* save = buttons->button(QDialogButtonBox::Save);
            for (const Case& c : cases) {
                // Pasted into the name field, as a name with a line break comes.
                QGuiApplication::clipboard()->setText(c.path);
                name->clear();
                name->setFocus();
                QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
                // Save must stay enabled for each name, so that clicking it brings up the reason.
                saveOffered.push_back(save->isEnabled());
                // This is set up before the click because the warning is modal and the click
                // returns only once it is closed. It records the title and text (empty if no box
                // came), checks that the box fits on its screen, and accepts it.
                WhenModal<QMessageBox>([&](QMessageBox* box) {
                    warnings << (box ? box->windowTitle() + ": " + box->text() : QString());
                    if (box == nullptr) return;
                    warningsFit = warningsFit && box->screen()->availableGeometry().contains(box->frameGeometry());
                    box->accept();
                });
                QTest::mouseClick(save, Qt::LeftButton);
                // After each warning the Save dialog must still be open.
                stayedOpen = stayedOpen && dialog->isVisible();
            }
            // A folder that is there already is as it is, line break and all.
            name->setText(folder.filePath("odd\nfolder/chart.csv"));
            QTest::mouseClick(save, Qt::LeftButton);
        });
        SendMessage(main, WM_COMMAND, IDM_SAVE, 0);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(saveOffered, std::vector<bool>(std::size(cases), true)) << "Save was greyed for a name it could explain";
    EXPECT_TRUE(warningsFit) << "a warning did not fit on the screen";
    ASSERT_EQ(warnings.size(), std::size(cases));
    // The name quoted as every message quotes one, a line break escaped, then the reason.
    EXPECT_EQ(warnings[0],
              "Stipendo: Could not save \"" + folder.filePath("wage\\nchart.csv") + "\".\n\n" + cases[0].reason);
    for (std::size_t i = 1; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // A name or path too long for the box is cut, with its length.
        const QString& warning = warnings[static_cast<qsizetype>(i)];
        EXPECT_TRUE(warning.startsWith("Stipendo: Could not save \"" + folder.path())) << warning.toStdString();
        // The cut name ends with "..." and its length in bytes, then the closing quote, a full
        // stop and a blank line.
        EXPECT_TRUE(warning.contains(QRegularExpression("\"\\.\\.\\. \\(\\d+ bytes\\)\\.\\n\\n")))
            << warning.toStdString();
        EXPECT_TRUE(warning.endsWith(cases[i].reason)) << warning.toStdString();
    }
    // Nothing was created for the refused names; only the folder made earlier remains.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"odd\nfolder"});
    EXPECT_TRUE(QFile::exists(folder.filePath("odd\nfolder/chart.csv")));
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(ChartOutputsTest, TheSavedPdfAndThePreviewHoldThePagesPrintPrints) {
    QTemporaryDir folder;
    const QString saved = folder.filePath("saved.pdf");
    const QString printed = folder.filePath("printed.pdf");
    int previewPages = -1;
    bool dialogSeen = false;
    RunProgram([&](HWND main) {
        // 200 rows run over more than one page.
        Calculate(main, "0", "1000", "1");  // 200 rows, cut at 199.00
        messageBoxes.clear();               // the truncation warning
        AnswerSaveDialog(saved);
        SendMessage(main, WM_COMMAND, IDM_SAVE, 0);
        // The print dialog is answered with the PDF file to print to and one copy.
        AnswerPrintDialog({printed, 1, false}, &dialogSeen);
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);

        // The preview shows as many pages; its Print is the Print command, dialog and all.
        QFile::remove(printed);
        // The preview is modal: the handler reads its page count, answers the next print dialog
        // with two copies, and triggers the preview's Print action, which must bring up that
        // dialog.
        WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
            ASSERT_NE(preview, nullptr) << "no preview";
            auto* pages = preview->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(pages, nullptr);
            previewPages = pages->pageCount();
            AnswerPrintDialog({printed, 2, true}, &dialogSeen);
            for (QAction* action : preview->findChildren<QAction*>()) {
                if (action->text() == "Print") {
                    action->trigger();
                    break;
                }
            }
        });
        SendMessage(main, WM_SYSCOMMAND, SystemId(IDM_PREVIEW), 0);
    });
    const PdfContents fromSave = ReadPdf(saved);
    const PdfContents fromPrintTwoCopies = ReadPdf(printed);
    ASSERT_GT(fromSave.pages, 1);
    EXPECT_EQ(previewPages, fromSave.pages);
    // Two copies double the page count and repeat the text in order.
    EXPECT_EQ(fromPrintTwoCopies.pages, 2 * fromSave.pages);
    EXPECT_EQ(fromPrintTwoCopies.text, fromSave.text + fromSave.text);
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(ChartOutputsTest, TheCommandLinePrintsThePagesTheWindowPrints) {
    QTemporaryDir folder;
    const QString fromWindow = folder.filePath("window.pdf");
    const QString fromCommandLine = folder.filePath("command-line.pdf");
    bool dialogSeen = false;
    RunProgram([&](HWND main) {
        // Weekly 200 to 4,000 in steps of 25 gives 153 rows, more than one page.
        Calculate(main, "200", "4000", "25", 1);  // Weekly
        AnswerPrintDialog({fromWindow, 1, false}, &dialogSeen);
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);
    });
    QProcess commandLine;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With DISPLAY and QT_QPA_PLATFORM removed, the program must print from its arguments without
    // any display.
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    commandLine.setProcessEnvironment(environment);
    commandLine.start(QStringLiteral(STIPENDO_PROGRAM),
                      {"print", "200", "4000", "--type", "weekly", "--increment", "25", "--pdf", fromCommandLine});
    // The run is given up to 60 seconds.
    ASSERT_TRUE(commandLine.waitForFinished(60000));
    ASSERT_EQ(commandLine.exitCode(), 0) << commandLine.readAllStandardError().toStdString();
    const PdfContents window = ReadPdf(fromWindow);
    const PdfContents command = ReadPdf(fromCommandLine);
    ASSERT_GT(window.pages, 1);
    EXPECT_EQ(command.pages, window.pages);
    // Both prints must have the same number of pages and the same text.
    EXPECT_EQ(command.text, window.text);
}

}  // namespace
}  // namespace stipendo::testing
