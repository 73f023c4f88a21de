// The pay basis in the window: the Pay Basis dialog and its checks, the basis kept between runs
// in the user's configuration folder (and a damaged file met calmly), and the chart, its
// caption, Copy, CSV and the printed pages on a basis that is not the default.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

#include "app/calculate_chart.h"
#include "app/chart_commands.h"
#include "app/print_command.h"
#include "engine/chart.h"
#include "engine/chart_writers.h"
#include "platform/handles.h"
#include "print/print_chart.h"
#include "res/ids.h"
#include "tests/gui/program_fixture.h"

namespace stipendo::testing {
namespace {

using platform::testing::CreateRecordingPrinterContext;
using platform::testing::PrinterRecording;

class PayBasisTest : public ProgramTest {
protected:
    // Each test starts with no kept pay basis, so the program opens on the default basis unless
    // the test writes the file first.
    void SetUp() override {
        ProgramTest::SetUp();
        QFile::remove(SettingsFile());
    }
    // The file is removed again so that no test's basis reaches the next one, and the print dialog
    // handler that one test installs is cleared.
    void TearDown() override {
        QFile::remove(SettingsFile());
        platform::testing::SetPrintDialogHandler(nullptr);
        ProgramTest::TearDown();
    }

    static QString SettingsFile() { return SettingsPath("pay-basis"); }
    static void WriteSettings(const QByteArray& text) { WriteSettingsFile("pay-basis", text); }
    static QByteArray ReadSettings() { return ReadSettingsFile("pay-basis"); }

    // This finds a visible top-level window by its title, and returns null when none is showing,
    // so a test can check both that the dialog opened and that it has closed.
    static HWND OpenBox(const QString& title) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const HWND handle = platform::HandleOfWidget(widget);
            if (IsWindow(handle) && widget->isVisible() && widget->windowTitle() == title) return handle;
        }
        return nullptr;
    }

    // WM_GETTEXT copies at most 255 characters and a terminating NUL into the zeroed buffer, which
    // is enough for any caption checked here.
    static std::string Caption(HWND main) {
        char caption[256] = {};
        SendMessage(main, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption));
        return caption;
    }
};

// With the default basis of 40 hours and 52 weeks, an hourly rate of 20 gives 20 × 40 = 800 a
// week, 800 × 52 = 41,600 a year and 41,600 / 12 = 3,466.67 a month.
TEST_F(PayBasisTest, TheDialogChecksEachFigureKeepsTheBasisAndCalculatesAgain) {
    RunProgram([&](HWND main) {
        Calculate(main, "20", "21", "1");
        EXPECT_EQ(Row(main, 0), "      20.00          800.00        3,466.67        41,600.00");
        EXPECT_EQ(Caption(main), "Stipendo");
        // The lambda is queued before the SendMessage below opens the Pay Basis dialog, and it
        // finds the box open, so it runs while that dialog is showing.
        Soon([&] {
            const HWND box = OpenBox("Pay Basis");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(GetParent(box), main);
            EXPECT_EQ(Text(box, IDC_BASIS_HOURS), "40.00");
            EXPECT_EQ(Text(box, IDC_BASIS_WEEKS), "52.00");
            EXPECT_EQ(Text(box, IDC_BASIS_DAYS), "5.00");
            // Each figure out of its range: one warning naming it, the figure tidied, the focus
            // on it, and the dialog stays.
            struct Case {
                int field;
                const char* typed;
                const char* tidied;
                const char* warning;
            };
            // Each figure that reads as a number but is out of range comes back in the field with
            // two decimals. Text that is not a figure stays exactly as it was typed. A comma is
            // not read as a decimal point.
            const Case refused[] = {
                {IDC_BASIS_HOURS, "169", "169.00",
                 "Hours per week out of range.\n\nHours per week range is 0.01 to 168.00\nPlease re-enter hours per "
                 "week."},
                {IDC_BASIS_WEEKS, "0.5", "0.50",
                 "Weeks per year out of range.\n\nWeeks per year range is 1.00 to 53.00\nPlease re-enter weeks per "
                 "year."},
                {IDC_BASIS_DAYS, "0", "0.00",
                 "Days per week out of range.\n\nDays per week range is 1.00 to 7.00\nPlease re-enter days per week."},
                {IDC_BASIS_OVERTIME, "3.5", "3.50",
                 "Overtime rate out of range.\n\nOvertime rate range is 1.00 to 3.00\nPlease re-enter overtime rate."},
                // Text that is no figure is refused as typed, naming its figure.
                {IDC_BASIS_DAYS, "EIGHT", "EIGHT",
                 "Days per week cannot be read from \"EIGHT\": it is not a figure.\n\nPlease re-enter days per week."},
                {IDC_BASIS_HOURS, "37,5", "37,5",
                 "Hours per week cannot be read from \"37,5\": it is not a figure.\n\nPlease re-enter hours per "
                 "week."},
            };
            for (const Case& c : refused) {
                SCOPED_TRACE(c.typed);
                // Defaults is pressed before each case so that the figure under test is the only
                // one out of range, and the single warning can only name that figure.
                SendMessage(box, WM_COMMAND, IDC_BASIS_DEFAULTS, 0);
                messageBoxes.clear();
                SetDlgItemText(box, c.field, c.typed);
                SendMessage(box, WM_COMMAND, IDC_BASIS_OK, 0);
                ASSERT_EQ(messageBoxes.size(), 1u);
                EXPECT_EQ(messageBoxes[0].text, c.warning);
                // The warning is owned by the dialog, not the main window, so the dialog is still
                // open and active afterwards.
                EXPECT_EQ(messageBoxes[0].owner, box);
                EXPECT_EQ(Text(box, c.field), c.tidied);
                EXPECT_EQ(Widget(box)->focusWidget(), Widget(GetDlgItem(box, c.field)));
                EXPECT_TRUE(IsWindow(box));
            }
            // Defaults fills in 40, 52 and 5; then 37.5 hours is accepted.
            SendMessage(box, WM_COMMAND, IDC_BASIS_DEFAULTS, 0);
            EXPECT_EQ(Text(box, IDC_BASIS_DAYS), "5.00");
            // 37.5 lies within the hours range of 0.01 to 168.00, so OK brings up no warning and
            // the dialog closes.
            SetDlgItemText(box, IDC_BASIS_HOURS, "37.5");
            messageBoxes.clear();
            SendMessage(box, WM_COMMAND, IDC_BASIS_OK, 0);
            EXPECT_TRUE(messageBoxes.empty());
        });
        // The dialog is opened here through the system menu command, while the Cancel check below
        // opens it with WM_COMMAND. Both routes reach the same dialog.
        SendMessage(main, WM_SYSCOMMAND, SystemId(IDM_BASIS), 0);
        EXPECT_EQ(OpenBox("Pay Basis"), nullptr);
        EXPECT_EQ(State(main).shown.basis, (PayBasis{37.5, 52, 5}));
        // The caption names the hours and weeks only when they differ from the default basis; on
        // the default basis it is just "Stipendo".
        EXPECT_EQ(Caption(main), "Stipendo - 37.5 hours a week, 52 weeks a year");
        // The chart shown is calculated again on the new basis, and kept for the next run.
        EXPECT_EQ(Row(main, 0), "      20.00          750.00        3,250.00        39,000.00");
        // The file gets a comment header and all four figures, the overtime rate included, even
        // though only the hours changed.
        EXPECT_EQ(ReadSettings(),
                  "# Stipendo's pay basis, as set in its Pay Basis dialog.\n"
                  "hours-per-week = 37.5\nweeks-per-year = 52\ndays-per-week = 5\novertime-rate = 1.5\n");
        // Cancel changes nothing.
        Soon([&] {
            const HWND box = OpenBox("Pay Basis");
            ASSERT_NE(box, nullptr);
            // The field shows the basis in force, 37.5 kept from the OK above, with two decimals.
            EXPECT_EQ(Text(box, IDC_BASIS_HOURS), "37.50");
            SetDlgItemText(box, IDC_BASIS_HOURS, "20");
            SendMessage(box, WM_COMMAND, IDC_BASIS_CANCEL, 0);
        });
        SendMessage(main, WM_COMMAND, IDM_BASIS, 0);
        EXPECT_EQ(State(main).shown.basis, (PayBasis{37.5, 52, 5}));
    });
}

TEST_F(PayBasisTest, RememberedBetweenRunsAndADamagedFileWarnsOnceAndIsKept) {
    // A file that names only the weeks leaves the other figures at their defaults, which is why
    // the caption still shows 40 hours.
    WriteSettings("weeks-per-year = 48\n");
    RunProgram([&](HWND main) {
        EXPECT_TRUE(messageBoxes.empty());
        EXPECT_EQ(Caption(main), "Stipendo - 40 hours a week, 48 weeks a year");
        Calculate(main, "25", "", "1");
        // 25 × 40 = 1,000 a week, 1,000 × 48 = 48,000 a year and 48,000 / 12 = 4,000 a month.
        EXPECT_EQ(Row(main, 0), "      25.00        1,000.00        4,000.00        48,000.00");
    });
    const QByteArray damaged = "hours-per-week = lots\n";
    WriteSettings(damaged);
    RunProgram([&](HWND main) {
        ASSERT_EQ(messageBoxes.size(), 1u);
        // The warning is shown at start-up with no owner window, and the program then goes on
        // using the default basis.
        EXPECT_EQ(messageBoxes[0].owner, nullptr);
        EXPECT_TRUE(messageBoxes[0].text.starts_with("The pay basis kept in \"" + SettingsFile().toStdString() +
                                                     "\" cannot be read:\nline 1: \"lots\" is not a figure"))
            << messageBoxes[0].text;
        EXPECT_EQ(Caption(main), "Stipendo");
        Calculate(main, "20", "", "1");
        EXPECT_EQ(Row(main, 0), "      20.00          800.00        3,466.67        41,600.00");
    });
    // Reading a damaged file does not rewrite it, so what the user had stays on disk for them to
    // see.
    EXPECT_EQ(ReadSettings(), damaged);  // never overwritten but by a basis the user sets
}

TEST_F(PayBasisTest, CopyCsvAndThePrintedPagesCarryTheBasis) {
    // Only the hours are kept, so the chart uses 37.5 hours and the default 52 weeks.
    WriteSettings("hours-per-week = 37.5\n");
    auto recording = std::make_shared<PrinterRecording>();
    // The print dialog is answered with a recording printer context, so the printed page can be
    // checked operation by operation.
    platform::testing::SetPrintDialogHandler([&](PRINTDLG& request) {
        request.hDC = CreateRecordingPrinterContext({}, recording);
        return TRUE;
    });
    RunProgram([&](HWND main) {
        Calculate(main, "20", "21", "1");
        CopyChart(main, State(main));
        // Copy separates the columns with tabs and keeps the thousands separators. 21 × 37.5 =
        // 787.50 a week, × 52 = 40,950 a year and / 12 = 3,412.50 a month.
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  "Hourly\tWeekly\tMonthly\tYearly\n20.00\t750.00\t3,250.00\t39,000.00\n21.00\t787.50\t3,412.50\t40,"
                  "950.00\n");
        // CSV separates the columns with commas, ends each line with CRLF and leaves out the
        // thousands separators.
        EXPECT_EQ(ChartCsv(ShownChart(main)),
                  "Hourly,Weekly,Monthly,Yearly\r\n20.00,750.00,3250.00,39000.00\r\n"
                  "21.00,787.50,3412.50,40950.00\r\n");
        EXPECT_EQ(PrintChart(main, ShownChart(main)), 1);
    });
    ASSERT_EQ(recording->pages.size(), 1u);
    bool line = false;
    for (const auto& operation : recording->pages[0]) {
        // On the default basis no such line is printed, as the one-page test in the printing tests
        // shows. Here the basis line sits one line height below the "(All amounts are
        // approximate)" line, which is drawn at 450.
        if (operation.text == "37.5 hours a week, 52 weeks a year") {
            line = true;
            EXPECT_EQ(operation.y, 500);  // H = 50: the line under "(All amounts are approximate)" at 9H
        }
    }
    EXPECT_TRUE(line);
}

}  // namespace
}  // namespace stipendo::testing

namespace stipendo::testing {
namespace {

TEST_F(PayBasisTest, DamagedFilesOfEveryKindWarnOnceAndOkOnTheDefaultMendsThem) {
    struct Case {
        QByteArray text;
        std::string problem;
    };
    // Each case is a different damage: a file of NUL bytes, a NUL byte inside the text, a repeated
    // key, and a repeated key thousands of bytes long. Each should give one warning that names the
    // line and the problem.
    const Case cases[] = {
        {QByteArray(512, '\0'), "line 1: a NUL byte: the file is damaged"},  // a crash's remnant
        {QByteArray("hours-per-week = 38\n\0weeks-per-year = x\n", 41), "line 2: a NUL byte: the file is damaged"},
        {"weeks-per-year = 48\nweeks-per-year = 50\n", "line 2: \"weeks-per-year\" repeats line 1"},
        // A key of thousands of characters is quoted cut, so the box stays readable.
        {QByteArray(4000, 'k') + " = 1\n" + QByteArray(4000, 'k') + " = 2\n",
         "line 2: \"" + std::string(64, 'k') + "\"... (4000 bytes) repeats line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        WriteSettings(c.text);
        messageBoxes.clear();
        RunProgram([&](HWND main) {
            ASSERT_EQ(messageBoxes.size(), 1u);
            const std::string& warning = messageBoxes[0].text;
            // The problem must appear on a line of its own right after "cannot be read:", and the
            // warning must go on to name the basis the charts fall back to.
            EXPECT_NE(warning.find("cannot be read:\n" + c.problem + "\n"), std::string::npos) << warning;
            EXPECT_NE(warning.find("Charts use 40 hours a week, 52 weeks a year, 5 days a week"), std::string::npos)
                << warning;
            // This size bound shows that the 4000-byte key is quoted cut down rather than in full.
            EXPECT_LT(warning.size(), 400u);
            EXPECT_EQ(Caption(main), "Stipendo");
            // OK on the default basis writes the file, as it does not hold that basis.
            Soon([&] { SendMessage(OpenBox("Pay Basis"), WM_COMMAND, IDC_BASIS_OK, 0); });
            SendMessage(main, WM_COMMAND, IDM_BASIS, 0);
        });
        EXPECT_EQ(ReadSettings(),
                  "# Stipendo's pay basis, as set in its Pay Basis dialog.\nhours-per-week = 40\n"
                  "weeks-per-year = 52\ndays-per-week = 5\novertime-rate = 1.5\n");
        messageBoxes.clear();
        // A run that does nothing more must bring up no warning, which shows that the file now
        // reads cleanly.
        RunProgram([](HWND) {});
        EXPECT_TRUE(messageBoxes.empty()) << "the warning came back";
    }
}

TEST_F(PayBasisTest, OkKeepsWhatAnotherCopyChangedAndWhatANewerVersionWrote) {
    // The file holds a newer version's key and another copy's figures: OK on the basis this copy
    // shows writes that basis, keeping the key it does not know.
    RunProgram([&](HWND main) {
        // The file is written after start-up, so this copy keeps the 40 hours it read at start,
        // while the file holds another copy's 35.
        WriteSettings("# mine\nholidays = 30\nhours-per-week = 35\n");
        Soon([&] {
            const HWND box = OpenBox("Pay Basis");
            EXPECT_EQ(Text(box, IDC_BASIS_HOURS), "40.00");  // what this copy has in force
            SendMessage(box, WM_COMMAND, IDC_BASIS_OK, 0);
        });
        SendMessage(main, WM_COMMAND, IDM_BASIS, 0);
    });
    // The comment and the unknown "holidays" key stay where they were, the hours line is replaced
    // in place with 40, and the figures the file lacked are added after it.
    EXPECT_EQ(ReadSettings(),
              "# mine\nholidays = 30\nhours-per-week = 40\nweeks-per-year = 52\ndays-per-week = 5\n"
              "overtime-rate = 1.5\n");
}

TEST_F(PayBasisTest, DefaultsAndTheOvertimeRateIsKeptAsItsFieldShowsIt) {
    RunProgram([&](HWND main) {
        Soon([&] {
            const HWND box = OpenBox("Pay Basis");
            ASSERT_NE(box, nullptr);
            SetDlgItemText(box, IDC_BASIS_DAYS, "4");
            SetDlgItemText(box, IDC_BASIS_OVERTIME, "2");
            // Defaults resets every figure, including the days set to 4 and the overtime rate set
            // to 2 just before.
            SendMessage(box, WM_COMMAND, IDC_BASIS_DEFAULTS, 0);
            EXPECT_EQ(Text(box, IDC_BASIS_DAYS), "5.00");
            EXPECT_EQ(Text(box, IDC_BASIS_OVERTIME), "1.50");
            SetDlgItemText(box, IDC_BASIS_OVERTIME, "1.75");
            // Typed with three decimals, the hours are kept as the field then shows them, 37.12,
            // not as typed.
            SetDlgItemText(box, IDC_BASIS_HOURS, "37.125");
            SendMessage(box, WM_COMMAND, IDC_BASIS_OK, 0);
        });
        SendMessage(main, WM_COMMAND, IDM_BASIS, 0);
        // The figure as its field showed it: 37.12, in force, in the caption and in the file.
        EXPECT_EQ(State(main).shown.basis, (PayBasis{37.12, 52, 5, 1.75}));
        EXPECT_EQ(Caption(main), "Stipendo - 37.12 hours a week, 52 weeks a year");
    });
    EXPECT_EQ(ReadSettings(),
              "# Stipendo's pay basis, as set in its Pay Basis dialog.\nhours-per-week = 37.12\nweeks-per-year = 52\n"
              "days-per-week = 5\novertime-rate = 1.75\n");
}

}  // namespace
}  // namespace stipendo::testing

namespace stipendo::testing {
namespace {

TEST_F(PayBasisTest, WithNoFolderToKeepItTheBasisLastsForTheSessionAndTheUserIsToldOnce) {
    // The current values are saved first, so they can be put back after the run.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QByteArray home = qgetenv("HOME");
    // A relative XDG_CONFIG_HOME together with no HOME leaves the program no usable configuration
    // folder, as the warning checked below shows.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    qunsetenv("HOME");
    RunProgram([&](HWND main) {
        EXPECT_TRUE(messageBoxes.empty());  // nothing to read, nothing to say at start
        // Two bases are set one after the other, but the missing folder should be reported only
        // once in the session.
        for (const char* hours : {"37.5", "35"}) {
            Soon([&] {
                const HWND box = OpenBox("Pay Basis");
                SetDlgItemText(box, IDC_BASIS_HOURS, hours);
                SendMessage(box, WM_COMMAND, IDC_BASIS_OK, 0);
            });
            SendMessage(main, WM_COMMAND, IDM_BASIS, 0);
        }
        // Even though it cannot be kept on disk, the last basis set is the one in force for the
        // rest of the session.
        EXPECT_EQ(State(main).shown.basis.hoursPerWeek, 35.0);  // in force all the same
    });
    // isNull tells an unset variable from one set to an empty value, so each variable is put back
    // exactly as it was.
    const auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    };
    restore("XDG_CONFIG_HOME", config);
    restore("HOME", home);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].text.find("There is no usable configuration folder"), std::string::npos)
        << messageBoxes[0].text;
    // No folder is created under the relative path, which would have placed it under the working
    // folder.
    EXPECT_FALSE(QDir("relative").exists());  // nothing made under the working folder
}

}  // namespace
}  // namespace stipendo::testing
