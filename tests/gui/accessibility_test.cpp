// What a screen reader hears, read through Qt's accessibility interfaces (what AT-SPI serves).
#include <QAccessible>
#include <QFile>
#include <QLabel>

#include "platform/handles.h"
#include "print/print_progress.h"
#include "res/ids.h"
#include "tests/gui/program_fixture.h"

namespace stipendo::testing {
namespace {

class AccessibilityTest : public ProgramTest {
protected:
    // The columns settings file is removed after each test, so that a column choice saved in one
    // test does not carry into the next.
    void TearDown() override {
        QFile::remove(SettingsPath("columns"));
        ProgramTest::TearDown();
    }

    static QAccessibleInterface* Accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

    // Names gathers the accessible name of each direct child of the window, one level deep only.
    static QStringList Names(QWidget* window) {
        QStringList names;
        QAccessibleInterface* root = Accessible(window);
        for (int i = 0; i < root->childCount(); ++i) names << root->child(i)->text(QAccessible::Name);
        return names;
    }
};

TEST_F(AccessibilityTest, TheChartIsNamedLabelledByItsHeaderAndItsRowsNameTheirColumns) {
    RunProgram([&](HWND main) {
        QAccessibleInterface* chart = Accessible(Control(main, ChartList));
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->role(), QAccessible::List);
        EXPECT_EQ(chart->text(QAccessible::Name), "Wage Chart");
        // The column header is the chart's label: the chart is labelled by it.
        bool headerLabelsChart = false;
        // The header's Labelled relations come as pairs of the other interface and the relation;
        // the loop records whether any of them is the chart widget.
        for (const auto& [other, relation] :
             Accessible(Control(main, IDC_COLUMN_HEADER))->relations(QAccessible::Labelled)) {
            headerLabelsChart |= other->object() == Control(main, ChartList);
        }
        EXPECT_TRUE(headerLabelsChart);
        // The fields are named by their labels, without the mnemonic's mark.
        EXPECT_EQ(Accessible(Control(main, IDC_START_WAGE))->text(QAccessible::Name), "Wage Range...");
        EXPECT_EQ(Accessible(Control(main, IDC_END_WAGE))->text(QAccessible::Name), "to");

        // 5 to 10 in steps of one dollar gives six rows, so child 5 is the 10.00 row.
        SetDlgItemText(main, IDC_START_WAGE, "5");
        SetDlgItemText(main, IDC_END_WAGE, "10");
        SendMessage(main, WM_COMMAND, IDM_CALCULATE, 0);
        chart = Accessible(Control(main, ChartList));
        ASSERT_GE(chart->childCount(), 6);
        QAccessibleInterface* first = chart->child(0);
        // The Name is the row's padded display text; the Description pairs each column's title
        // with its amount, which is what a listener can follow.
        EXPECT_EQ(first->text(QAccessible::Name), "       5.00          200.00          866.67        10,400.00");
        EXPECT_EQ(first->text(QAccessible::Description),
                  "Hourly 5.00, Weekly 200.00, Monthly 866.67, Yearly 10,400.00");
        EXPECT_EQ(chart->child(5)->text(QAccessible::Description),
                  "Hourly 10.00, Weekly 400.00, Monthly 1,733.33, Yearly 20,800.00");
    });
}

TEST_F(AccessibilityTest, TheRowsNameTheColumnsChosen) {
    RunProgram([&](HWND main) {
        ChooseColumns(main, {PayPeriod::Hourly, PayPeriod::Biweekly, PayPeriod::Overtime});
        // Biweekly 2,000 is 1,000 a week, so 25.00 an hour and 37.50 overtime; 2,100 is 26.25 an
        // hour and 26.25 × 1.5 = 39.375, shown as 39.38. With a step of 100 there are two rows.
        Calculate(main, "2000", "2100", "100", 1);  // Biweekly, the second type offered now
        QAccessibleInterface* chart = Accessible(Control(main, ChartList));
        ASSERT_EQ(chart->childCount(), 2);
        EXPECT_EQ(chart->child(0)->text(QAccessible::Description), "Hourly 25.00, Biweekly 2,000.00, Overtime 37.50");
        EXPECT_EQ(chart->child(1)->text(QAccessible::Description), "Hourly 26.25, Biweekly 2,100.00, Overtime 39.38");
    });
}

TEST_F(AccessibilityTest, TheProgressBoxReadsItsPercentageAsOnePhrase) {
    RunProgram([&](HWND main) {
        // The progress box is made from its dialog resource without any printing, only so its text
        // can be read.
        const HWND box = CreateDialog(nullptr, "PrinterAbort", main, PRINTDLGPROC);
        ASSERT_NE(box, nullptr);
        // The percentage and its word must come as one name, "42% Complete", and the box's title
        // line must be among its children's names.
        ShowPrintProgress(box, 42);
        QAccessibleInterface* percent = Accessible(Control(box, IDC_PROGRESS_PERCENT));
        EXPECT_EQ(percent->text(QAccessible::Name), "42% Complete");
        EXPECT_TRUE(Names(Widget(box)).contains("Printing Wage Chart..."));
        DestroyWindow(box);
    });
}

TEST_F(AccessibilityTest, TheAboutBoxReadsEveryLine) {
    RunProgram([&](HWND main) {
        // The About box is modal, so the SendMessage below returns only once it closes; Soon
        // queues this check to run while it is open. The box is found by its title among the
        // visible top-level windows, its names are read, and then it is ended so that SendMessage
        // can return.
        Soon([&] {
            QWidget* about = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && window->windowTitle() == "About Stipendo") about = window;
            }
            ASSERT_NE(about, nullptr);
            const QStringList names = Names(about);
            EndDialog(platform::HandleOfWidget(about), 0);
            // The expectations run after the box is ended, so a failed one cannot leave it open.
            for (const char* line : {"Stipendo v1.0a [14-Jan-94]", "Released by Quorvane Software", "Postal Mail",
                                     "support@quorvane.example.com", "OK"}) {
                EXPECT_TRUE(names.contains(QString::fromLatin1(line)))
                    << line << " in " << names.join('|').toStdString();
            }
        });
        SendMessage(main, WM_COMMAND, IDM_ABOUT, 0);
    });
}

}  // namespace
}  // namespace stipendo::testing
