// The chart's columns in the window: the Chart Columns dialog and its one check, the choice kept
// in the user's configuration folder, offered as wage types and shown at once, and a damaged
// file met calmly.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include "app/columns_dialog.h"
#include "tests/gui/program_fixture.h"

namespace stipendo::testing {
namespace {

using enum PayPeriod;

class ColumnsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        QFile::remove(SettingsFile());
    }
    void TearDown() override {
        QFile::remove(SettingsFile());
        ProgramTest::TearDown();
    }

    static QString SettingsFile() { return SettingsPath("columns"); }
    static void WriteSettings(const QByteArray& text) { WriteSettingsFile("columns", text); }
    static QByteArray ReadSettings() { return ReadSettingsFile("columns"); }

    // Opens the Chart Columns dialog from the system menu and runs `whileOpen` on it.
    static void WithColumnsDialog(HWND main, std::function<void(HWND dialog)> whileOpen) {
        Soon([whileOpen] {
            const HWND dialog = NewestDialog();
            ASSERT_EQ(Widget(dialog)->windowTitle(), "Chart Columns");
            whileOpen(dialog);
        });
        SendMessage(main, WM_SYSCOMMAND, SystemId(IDM_COLUMNS), 0);
    }
};

TEST_F(ColumnsTest, TheDialogWantsOneColumnOffersDefaultsAndKeepsOnlyWhatOkConfirms) {
    RunProgram([&](HWND main) {
        // A weekly chart, with the weekly type selected.
        Calculate(main, "800", "840", "20", 1);
        ASSERT_EQ(Rows(main), 3);
        const std::string weeklyRow = "      20.00          800.00        3,466.67        41,600.00";
        EXPECT_EQ(Row(main, 0), weeklyRow);

        // No box checked: one warning owned by the dialog, which stays open; Defaults checks
        // the four default columns; Cancel changes nothing.
        HWND cancelled = nullptr;
        WithColumnsDialog(main, [&](HWND dialog) {
            cancelled = dialog;
            EXPECT_EQ(GetParent(dialog), main);
            EXPECT_EQ(CheckedColumns(dialog), (std::vector<PayPeriod>{Hourly, Weekly, Monthly, Yearly}));
            for (const PayPeriod period : kPayPeriods) CheckDlgButton(dialog, ColumnBox(period), BST_UNCHECKED);
            messageBoxes.clear();
            SendMessage(dialog, WM_COMMAND, IDC_COLUMNS_OK, 0);
            ASSERT_EQ(messageBoxes.size(), 1u);
            EXPECT_EQ(messageBoxes[0].text, kNoColumnMessage);
            EXPECT_EQ(messageBoxes[0].owner, dialog);
            EXPECT_TRUE(IsWindow(dialog));
            CheckDlgButton(dialog, ColumnBox(Daily), BST_CHECKED);
            SendMessage(dialog, WM_COMMAND, IDC_COLUMNS_DEFAULTS, 0);
            EXPECT_EQ(CheckedColumns(dialog), (std::vector<PayPeriod>{Hourly, Weekly, Monthly, Yearly}));
            CheckDlgButton(dialog, ColumnBox(Overtime), BST_CHECKED);
            SendMessage(dialog, WM_COMMAND, IDC_COLUMNS_CANCEL, 0);
        });
        EXPECT_FALSE(IsWindow(cancelled));
        EXPECT_EQ(messageBoxes.size(), 1u);
        EXPECT_EQ(State(main).shown.columns, (std::vector<PayPeriod>{Hourly, Weekly, Monthly, Yearly}));
        EXPECT_EQ(Row(main, 0), weeklyRow);
        EXPECT_FALSE(QFile::exists(SettingsFile()));

        // OK keeps the choice: the Type list offers its wage types, the weekly type taken out
        // falls back to the first offered (with its increment), and the chart shown is
        // calculated again from its own inputs, still weekly wages.
        messageBoxes.clear();
        WithColumnsDialog(main, [&](HWND dialog) {
            CheckDlgButton(dialog, ColumnBox(Weekly), BST_UNCHECKED);
            CheckDlgButton(dialog, ColumnBox(Biweekly), BST_CHECKED);
            CheckDlgButton(dialog, ColumnBox(Overtime), BST_CHECKED);
            SendMessage(dialog, WM_COMMAND, IDC_COLUMNS_OK, 0);
        });
        EXPECT_TRUE(messageBoxes.empty());
        EXPECT_EQ(State(main).shown.columns, (std::vector<PayPeriod>{Hourly, Biweekly, Monthly, Yearly, Overtime}));
        EXPECT_EQ(WageTypes(main), (std::vector<std::string>{"Hourly", "Biweekly", "Monthly", "Yearly"}));
        EXPECT_EQ(SendDlgItemMessage(main, IDC_WAGE_TYPE, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(Text(main, IDC_INCREMENT), "1.00");
        EXPECT_EQ(Text(main, IDC_COLUMN_HEADER),
                  "   Hourly        Biweekly         Monthly           Yearly      Overtime");
        ASSERT_EQ(Rows(main), 3);
        EXPECT_EQ(Row(main, 0), "      20.00        1,600.00        3,466.67        41,600.00         30.00");
        EXPECT_EQ(Row(main, 2), "      21.00        1,680.00        3,640.00        43,680.00         31.50");
        EXPECT_EQ(Text(main, IDC_START_WAGE), "800.00");
        EXPECT_EQ(ReadSettings(),
                  "# The columns of Stipendo's chart, as chosen in its Chart Columns dialog.\n"
                  "columns = hourly, biweekly, monthly, yearly, overtime\n");

        // A type still offered stays selected, with the increment as the user left it.
        SendDlgItemMessage(main, IDC_WAGE_TYPE, CB_SETCURSEL, 2, 0);
        SetDlgItemText(main, IDC_INCREMENT, "250");
        ChooseColumns(main, {Hourly, Monthly});
        EXPECT_EQ(WageTypes(main), (std::vector<std::string>{"Hourly", "Monthly"}));
        EXPECT_EQ(SendDlgItemMessage(main, IDC_WAGE_TYPE, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(Text(main, IDC_INCREMENT), "250");
    });
}

TEST_F(ColumnsTest, ADamagedFileGivesTheDefaultColumnsAndOneWarningAndIsLeftAlone) {
    struct Case {
        QByteArray text;
        std::string problem;
    };
    const Case cases[] = {
        {"columns = hourly, fortnightly\n", "line 1: \"fortnightly\" is not a column"},
        {"# mine\ncolumns = weekly, Weekly\n", "line 2: \"Weekly\" is named twice"},
        {"columns =\n", "line 1: \"\" is not a column"},
        {QByteArray("columns = hourly\0\n", 18), "line 1: a NUL byte: the file is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        WriteSettings(c.text);
        messageBoxes.clear();
        RunProgram([&](HWND main) {
            ASSERT_EQ(messageBoxes.size(), 1u);
            EXPECT_EQ(messageBoxes[0].owner, nullptr);
            EXPECT_EQ(messageBoxes[0].text, "The chart's columns kept in \"" + SettingsFile().toStdString() +
                                                "\" cannot be read:\n" + c.problem +
                                                "\n\nCharts use the Hourly, Weekly, Monthly and Yearly columns\n"
                                                "until you choose columns again (Columns in the system menu).");
            EXPECT_EQ(Text(main, IDC_COLUMN_HEADER), "   Hourly          Weekly         Monthly           Yearly");
            EXPECT_EQ(WageTypes(main), (std::vector<std::string>{"Hourly", "Weekly", "Monthly", "Yearly"}));
            // Looking at the columns and cancelling leaves the file as it is.
            WithColumnsDialog(main, [](HWND dialog) { SendMessage(dialog, WM_COMMAND, IDC_COLUMNS_CANCEL, 0); });
        });
        EXPECT_EQ(messageBoxes.size(), 1u);
        EXPECT_EQ(ReadSettings(), c.text);
    }
}

}  // namespace
}  // namespace stipendo::testing
