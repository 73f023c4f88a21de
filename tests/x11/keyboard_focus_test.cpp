// Keyboard and focus on a real X display without a window manager: after every box closes,
// the main window is active again with the focus where it was, and mnemonics work.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

#include <memory>

#include "res/ids.h"
#include "tests/x11/x11_fixture.h"

namespace stipendo::testing {
namespace {

using platform::testing::CreateRecordingPrinterContext;
using platform::testing::PrinterRecording;
using platform::testing::RecordingOptions;

class KeyboardFocusTest : public X11ProgramTest {
protected:
    void TearDown() override {
        platform::testing::SetPrintDialogHandler(nullptr);
        X11ProgramTest::TearDown();
    }

    // The Print dialog answers with a printer whose first page takes a moment, so that the
    // progress box is up (and active) while it prints; `duringPage` runs meanwhile.
    static void ChooseSlowPrinter(std::function<void()> duringPage) {
        platform::testing::SetPrintDialogHandler([duringPage](PRINTDLG& request) {
            RecordingOptions options;
            options.whileOutputting = [duringPage](int page) {
                if (page == 1) duringPage();
            };
            request.hDC = CreateRecordingPrinterContext(options, std::make_shared<PrinterRecording>());
            return TRUE;
        });
    }

    static void ExpectActiveWithFocusOn(HWND main, int id) {
        EXPECT_EQ(QApplication::activeWindow(), Widget(main));
        const QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, Control(main, id)) << "the focus is on " << Describe(focused);
    }

    static std::string Describe(const QWidget* widget) {
        if (widget == nullptr) return "nothing";
        QString what = QString::fromLatin1(widget->metaObject()->className());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) what += " " + button->text();
        if (widget->window() != widget) what += " in " + widget->window()->windowTitle();
        return what.toStdString();
    }
};

TEST_F(KeyboardFocusTest, AfterAWarningBoxClosedWithEnterTheMnemonicsWork) {
    RunProgram([&](HWND main) {
        Input({"type", "100000"});
        // While the box is open, its OK button is the one object that reports the focus.
        bool boxSeen = false;
        QTimer::singleShot(400, [&] {
            boxSeen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
            std::string which;
            EXPECT_EQ(FocusedAccessibleObjects(&which), 1) << which;
        });
        Input({"key", "Return", "sleep", "0.6", "key", "Return", "sleep", "0.3"});
        EXPECT_TRUE(boxSeen) << "no warning box";
        ExpectActiveWithFocusOn(main, IDC_START_WAGE);  // the field in which Enter was pressed
        EXPECT_EQ(FocusedAccessibleObjects(), 1);

        Input({"key", "alt+r", "ctrl+a"});
        Input({"type", "5"});
        Input({"key", "alt+o", "ctrl+a"});
        Input({"type", "10"});
        Input({"key", "alt+c", "sleep", "0.3"});
        EXPECT_EQ(Text(main, IDC_START_WAGE), "5.00");
        EXPECT_EQ(Text(main, IDC_END_WAGE), "10.00");
        EXPECT_EQ(Rows(main), 6);
        ExpectActiveWithFocusOn(main, ChartList);
        // From the chart, a mnemonic still reaches its field.
        Input({"key", "alt+i"});
        ExpectActiveWithFocusOn(main, IDC_INCREMENT);
    });
}

TEST_F(KeyboardFocusTest, AfterEveryBoxTheMainWindowIsActiveAgainWithTheFocusWhereItWas) {
    struct Case {
        const char* box;
        std::function<void()> prepare;
        QStringList openAndClose;
    };
    const Case cases[] = {
        {"About box", [] {}, {"key", "alt+a", "sleep", "0.6", "key", "Return", "sleep", "0.3"}},
        {"help window", [] {}, {"key", "alt+h", "sleep", "0.6", "key", "Escape", "sleep", "0.3"}},
        {"Print dialog", [] {}, {"key", "alt+p", "sleep", "1.5", "key", "Escape", "sleep", "0.3"}},
        {"progress box", [] { ChooseSlowPrinter([] { QTest::qWait(600); }); }, {"key", "alt+p", "sleep", "1"}},
        {"progress box cancelled with Escape",
         [] { ChooseSlowPrinter([] {
                  Input({"sleep", "0.4", "key", "Escape"});
              }); },
         {"key", "alt+p", "sleep", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        c.prepare();
        RunProgram([&](HWND main) {
            SetDlgItemText(main, IDC_START_WAGE, "5");
            SetDlgItemText(main, IDC_END_WAGE, "10");
            SendMessage(main, WM_COMMAND, IDM_CALCULATE, 0);  // a chart to print, with the focus
            Input(c.openAndClose);                            // (a button's mnemonic leaves it there)
            ExpectActiveWithFocusOn(main, ChartList);
            EXPECT_EQ(FocusedAccessibleObjects(), 1);
            Input({"key", "alt+o"});
            ExpectActiveWithFocusOn(main, IDC_END_WAGE);
        });
        platform::testing::SetPrintDialogHandler(nullptr);
    }
}

}  // namespace
}  // namespace stipendo::testing
