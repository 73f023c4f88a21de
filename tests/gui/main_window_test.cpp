// The main window on the offscreen platform, driven by real key and mouse events.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <sys/stat.h>

#include "app/main_window.h"
#include "engine/chart.h"
#include "platform/drawing/gdi_objects.h"
#include "platform/windows/dialog_manager.h"
#include "res/ids.h"
#include "tests/gui/program_fixture.h"

namespace stipendo::testing {
namespace {

using platform::testing::FireTimer;
using platform::testing::SystemMenuEntries;
using platform::testing::TimerInterval;

class MainWindowTest : public ProgramTest {
protected:
    // Chooses an entry of the open system menu by its mnemonic letter.
    static void ChooseFromOpenMenu(char letter) {
        Soon([letter] {
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(qobject_cast<QMenu*>(menu), nullptr) << "no menu open";
            QTest::keyClick(menu, letter);
        });
    }
};

TEST_F(MainWindowTest, StateRightAfterStart) {
    EXPECT_EQ(RunProgram([&](HWND main) {
                  EXPECT_EQ(Text(main, IDC_WAGE_TYPE), "Hourly");
                  EXPECT_EQ(SendDlgItemMessage(main, IDC_WAGE_TYPE, CB_GETCOUNT, 0, 0), 4);
                  EXPECT_EQ(Text(main, IDC_INCREMENT), "1.00");
                  EXPECT_EQ(Text(main, IDC_START_WAGE), "");
                  EXPECT_EQ(Text(main, IDC_END_WAGE), "");
                  EXPECT_EQ(Rows(main), 0);
                  EXPECT_EQ(QApplication::focusWidget(), Control(main, IDC_START_WAGE));
                  EXPECT_EQ(Widget(main)->windowTitle(), "Stipendo");
                  char text[64];
                  EXPECT_EQ(SendMessage(main, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 8);
                  EXPECT_STREQ(text, "Stipendo");
                  EXPECT_EQ(SendMessage(GetDlgItem(main, IDC_INCREMENT), WM_GETTEXT, 3, reinterpret_cast<LPARAM>(text)),
                            2);
                  EXPECT_STREQ(text, "1.");  // cut to the buffer
                  EXPECT_FALSE(Widget(main)->windowIcon().isNull());
                  EXPECT_TRUE(Widget(main)->isVisible());
                  // The header and the chart share a fixed-pitch font, so the columns line up.
                  // (Measured: fontconfig does not call every monospace face fixed-pitch.)
                  const QFont chartFont = Control(main, ChartList)->font();
                  const QFontMetrics chartMetrics(chartFont);
                  EXPECT_EQ(chartMetrics.horizontalAdvance(QStringLiteral("iiii.,,,")),
                            chartMetrics.horizontalAdvance(QStringLiteral("MMMM0000")));
                  EXPECT_EQ(QFontInfo(chartFont).family(), "DejaVu Sans Mono");  // by name, not the system's monospace
                  EXPECT_EQ(Control(main, IDC_COLUMN_HEADER)->font(), chartFont);
                  EXPECT_FALSE(QFontInfo(Widget(main)->font()).fixedPitch());
                  EXPECT_NE(State(main).listFont, nullptr);
                  // The chart's scroll bar is there, and disabled while every row fits.
                  auto* list = qobject_cast<QListWidget*>(Control(main, ChartList));
                  EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
                  EXPECT_FALSE(list->verticalScrollBar()->isEnabled());
                  // The splash phase runs on timer 1.
                  EXPECT_EQ(TimerInterval(main, 1), 5000);  // timer 1, five seconds
                  // Centred on the screen (the window frame, which the window system adds
                  // when the window is first shown, may move it by a few pixels).
                  const QRect screen = Widget(main)->screen()->geometry();
                  const QRect frame = Widget(main)->frameGeometry();
                  EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 4);
                  EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 4);
              }),
              0);
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(MainWindowTest, ChoosingATypeRewritesTheIncrement) {
    RunProgram([&](HWND main) {
        QWidget* increment = Control(main, IDC_INCREMENT);
        increment->setFocus();
        QTest::keyClick(increment, Qt::Key_End);
        QTest::keyClicks(increment, "55");
        EXPECT_EQ(Text(main, IDC_INCREMENT), "1.0055");
        QWidget* type = Control(main, IDC_WAGE_TYPE);
        QTest::keyClick(Widget(main), Qt::Key_T, Qt::AltModifier);  // "&Type..." moves the focus
        EXPECT_EQ(QApplication::focusWidget(), type);
        const std::pair<Qt::Key, const char*> steps[] = {
            {Qt::Key_Down, "10.00"}, {Qt::Key_Down, "100.00"}, {Qt::Key_Down, "1000.00"},
            {Qt::Key_Up, "100.00"},  {Qt::Key_Up, "10.00"},    {Qt::Key_Up, "1.00"},
        };
        for (const auto& [key, expected] : steps) {
            QTest::keyClick(type, key);
            EXPECT_EQ(Text(main, IDC_INCREMENT), expected);
        }
        EXPECT_EQ(Text(main, IDC_WAGE_TYPE), "Hourly");
        // A message that selects an entry is not the user's choice: the increment stays.
        SetDlgItemText(main, IDC_INCREMENT, "7");
        SendDlgItemMessage(main, IDC_WAGE_TYPE, CB_SETCURSEL, 2, 0);
        EXPECT_EQ(Text(main, IDC_INCREMENT), "7");
    });
}

TEST_F(MainWindowTest, EnterInAnyFieldRunsCalculate) {
    RunProgram([&](HWND main) {
        // Each field gets another end wage, so that each Enter shows a chart of its own.
        int end = 10;
        for (const int id : {IDC_START_WAGE, IDC_END_WAGE, IDC_INCREMENT, IDC_WAGE_TYPE, ChartList}) {
            SCOPED_TRACE(id);
            FillFields(main, "5", std::to_string(end).c_str(), "1");
            QWidget* field = Control(main, id);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(Rows(main), end - 4);
            EXPECT_EQ(Text(main, IDC_START_WAGE), "5.00");
            EXPECT_EQ(QApplication::focusWidget(), Control(main, ChartList));
            ++end;
        }
        // Enter on another push button presses that button instead: Print asks for a printer
        // and Calculate does not run.
        int printDialogs = 0;
        platform::testing::SetPrintDialogHandler([&](PRINTDLG&) {
            ++printDialogs;
            return FALSE;
        });
        FillFields(main, "1", "2", "1");
        QWidget* print = Control(main, IDM_PRINT);
        print->setFocus();
        QTest::keyClick(print, Qt::Key_Return);
        platform::testing::SetPrintDialogHandler(nullptr);
        EXPECT_EQ(printDialogs, 1);
        EXPECT_EQ(Rows(main), end - 5);
        EXPECT_TRUE(messageBoxes.empty());
    });
}

TEST_F(MainWindowTest, TypingAndMnemonics) {
    RunProgram([&](HWND main) {
        auto* start = qobject_cast<QLineEdit*>(Control(main, IDC_START_WAGE));
        start->setFocus();
        QTest::keyClicks(start, "abc");
        EXPECT_EQ(start->text(), "ABC");  // letters appear as capitals
        start->clear();
        // No automatic scrolling: the field takes no more than fits in its width.
        QTest::keyClicks(start, QString(40, QLatin1Char('8')));
        const int taken = static_cast<int>(start->text().size());
        EXPECT_GT(taken, 5);
        EXPECT_LT(taken, 40);
        EXPECT_LE(start->fontMetrics().horizontalAdvance(start->text()), start->contentsRect().width());
        QTest::keyClicks(start, "8");
        EXPECT_EQ(start->text().size(), taken);

        const std::pair<Qt::Key, int> mnemonics[] = {
            {Qt::Key_O, IDC_END_WAGE},
            {Qt::Key_I, IDC_INCREMENT},
            {Qt::Key_R, IDC_START_WAGE},
            {Qt::Key_T, IDC_WAGE_TYPE},
        };
        for (const auto& [key, id] : mnemonics) {
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), Control(main, id))
                << "Alt+" << QKeySequence(key).toString().toStdString();
        }
        // Tab follows the template order.
        Control(main, IDC_START_WAGE)->setFocus();
        const int order[] = {IDC_END_WAGE, IDC_WAGE_TYPE, IDC_INCREMENT, ChartList, IDM_CALCULATE,
                             IDM_PRINT,    IDM_HELP,      IDM_ABOUT,     IDM_EXIT};
        for (const int id : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), Control(main, id)) << id;
        }
    });
}

TEST_F(MainWindowTest, FieldsTakeNoMoreThanCalculateReadsAndOnlyWhatTheyCanShow) {
    RunProgram([&](HWND main) {
        auto* start = qobject_cast<QLineEdit*>(Control(main, IDC_START_WAGE));
        auto* increment = qobject_cast<QLineEdit*>(Control(main, IDC_INCREMENT));
        struct Case {
            QLineEdit* field;
            QString typed;   // typed key by key
            QString pasted;  // then pasted
            QString expected;
            int cursor;
        };
        const Case cases[] = {
            // 14 characters of a wage, 9 of the increment: the rest is refused
            {start, QString(10, QLatin1Char(' ')) + "12345", "", QString(10, QLatin1Char(' ')) + "1234", 14},
            {increment, "9000000.01", "", "9000000.0", 9},
            {start, "", QString(10, QLatin1Char(' ')) + "123456789", QString(10, QLatin1Char(' ')) + "1234", 14},
            {start, "  12", QString(12, QLatin1Char(' ')), "  12" + QString(10, QLatin1Char(' ')), 14},  // what is left
            // a letter that grows when capitalised keeps its place, the cursor after it
            {start, QString::fromUtf8("\u00df12"), "", "SS12", 4},
            // a line break ends a paste; controls and direction marks do not go in
            {start, "", "1\n2", "1", 1},
            {start, "", "7\r\n8", "7", 1},
            {start, "", QString::fromUtf8("\u202e5\u200b6\t"), "56", 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString() + " | " + c.pasted.toStdString());
            c.field->clear();
            c.field->setFocus();
            QTest::keyClicks(c.field, c.typed);
            if (!c.pasted.isEmpty()) {
                QGuiApplication::clipboard()->setText(c.pasted);
                QTest::keySequence(c.field, QKeySequence::Paste);
            }
            EXPECT_EQ(c.field->text(), c.expected);
            EXPECT_EQ(c.field->cursorPosition(), c.cursor);
        }
        // Text the program sets is not cut by the limit; Calculate reads its first 14 characters.
        SetDlgItemText(main, IDC_START_WAGE, "          123456");
        EXPECT_EQ(Text(main, IDC_START_WAGE), "          123456");
        SetDlgItemText(main, IDC_END_WAGE, "");
        SetDlgItemText(main, IDC_INCREMENT, "1");
        SendMessage(main, WM_COMMAND, IDM_CALCULATE, 0);
        EXPECT_EQ(Text(main, IDC_START_WAGE), "1234.00");
    });
}

TEST_F(MainWindowTest, EscapeDoesNothing) {
    RunProgram([&](HWND main) {
        FillFields(main, "5", "10", "1");
        QTest::keyClick(Control(main, IDC_START_WAGE), Qt::Key_Escape);
        QTest::keyClick(Control(main, IDC_INCREMENT), Qt::Key_Escape);
        EXPECT_TRUE(IsWindow(main));
        EXPECT_TRUE(Widget(main)->isVisible());
        EXPECT_EQ(Text(main, IDC_START_WAGE), "5");
    });
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(MainWindowTest, SystemMenuEntriesAndForwarding) {
    RunProgram([&](HWND main) {
        std::vector<std::pair<std::string, UINT>> entries;
        std::vector<std::string> greyed;
        for (const auto& entry : SystemMenuEntries(main)) {
            entries.emplace_back(entry.text, entry.id);
            if (entry.grayed && entry.id >= 900) greyed.push_back(entry.text);
        }
        const std::vector<std::pair<std::string, UINT>> expected = {
            {"&Restore", SC_RESTORE},
            {"&Move", SC_MOVE},
            {"Mi&nimize", SC_MINIMIZE},
            {"", 0},
            {"Close/&Exit\tAlt+F4", SC_CLOSE},
            {"", 0},
            {"&Calculate!", 903},
            {"&Print...", 905},
            {"Stipendo &Help...", 904},
            {"&About Stipendo...", 902},
            {"Pay &Basis...", 909},
            {"Co&lumns...", 910},
            {"", 0},
            {"Cop&y Chart\tCtrl+C", 906},
            {"&Save Chart As...\tCtrl+S", 907},
            {"Print Pre&view...", 908},
        };
        EXPECT_EQ(entries, expected);
        // The chart's own entries are greyed while there is no chart.
        EXPECT_EQ(greyed,
                  (std::vector<std::string>{"Cop&y Chart\tCtrl+C", "&Save Chart As...\tCtrl+S", "Print Pre&view..."}));

        // Alt+Space opens it; "Calculate!" does what the button does.
        FillFields(main, "5", "10", "1");
        ChooseFromOpenMenu('c');
        QTest::keyClick(Control(main, IDC_START_WAGE), Qt::Key_Space, Qt::AltModifier);
        EXPECT_EQ(Rows(main), 6);

        // A right click on the window's background opens it too; "Print..." prints (here: it
        // refuses the empty chart a refused Calculate leaves).
        FillFields(main, "10", "5", "1");
        SendMessage(main, WM_COMMAND, IDM_CALCULATE, 0);
        messageBoxes.clear();
        ChooseFromOpenMenu('p');
        const QPoint background = platform::FindDialog(main)->clientOrigin() + QPoint(2, 2);
        QTest::mouseClick(Widget(main)->windowHandle(), Qt::RightButton, {}, background);
        ASSERT_EQ(messageBoxes.size(), 1u);
        EXPECT_EQ(messageBoxes[0].caption, "Stipendo");

        EXPECT_EQ(messageBoxes[0].text, "You must Calculate wages before\nyou can print a Wage Chart");

        // The forwarded commands answer TRUE, the platform's own entries FALSE.
        FillFields(main, "5", "10", "1");
        EXPECT_EQ(MAINDLGPROC(main, WM_SYSCOMMAND, 903, 0), TRUE);
        EXPECT_EQ(Rows(main), 6);
        EXPECT_EQ(MAINDLGPROC(main, WM_SYSCOMMAND, SC_MINIMIZE, 0), FALSE);
        EXPECT_EQ(MAINDLGPROC(main, WM_SYSCOMMAND, SC_CLOSE, 0), FALSE);

        // "Stipendo Help..." opens the help at its index.
        ChooseFromOpenMenu('h');
        QTest::keyClick(Widget(main), Qt::Key_Space, Qt::AltModifier);
        EXPECT_TRUE(platform::testing::HelpWindowOpen());
        EXPECT_NE(platform::testing::HelpWindowText().find("Contents"), std::string::npos);
    });
    EXPECT_FALSE(platform::testing::HelpWindowOpen());  // closing told the help window
}

TEST_F(MainWindowTest, SplashPhaseEndsOnTheTimer) {
    RunProgram([&](HWND main) {
        Control(main, IDC_END_WAGE)->setFocus();
        EXPECT_TRUE(FireTimer(main, kSplashTimer));
        EXPECT_EQ(TimerInterval(main, kSplashTimer), 0u);  // killed: it happens once
        EXPECT_EQ(State(main).splashWindow, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), Control(main, IDC_END_WAGE));
        EXPECT_TRUE(Widget(main)->isActiveWindow());
    });
}

TEST_F(MainWindowTest, ClosingByExitAltF4AndTheSystemMenu) {
    const std::function<void(HWND)> closers[] = {
        [](HWND main) { QTest::mouseClick(Control(main, IDM_EXIT), Qt::LeftButton); },
        [](HWND main) { QTest::keyClick(Control(main, IDC_START_WAGE), Qt::Key_F4, Qt::AltModifier); },
        [](HWND main) {
            Soon([] { QTest::keyClick(QApplication::activePopupWidget(), 'e'); });
            QTest::keyClick(Widget(main), Qt::Key_Space, Qt::AltModifier);
        },
        [](HWND main) {
            // A button's mnemonic presses it visibly: the click follows a moment later.
            QTest::keyClick(Control(main, IDM_EXIT), Qt::Key_E, Qt::AltModifier);
            QTest::qWait(300);
        },
    };
    for (const auto& close : closers) {
        bool helpWasOpen = false;
        bool hidden = false;
        bool fontKept = true;
        EXPECT_EQ(RunProgram([&](HWND main) {
                      WinHelp(main, "stipendo.hlp", HELP_INDEX, 0);
                      helpWasOpen = platform::testing::HelpWindowOpen();
                      const MainWindowState* state = &State(main);  // the program's, alive until WinMain returns
                      close(main);
                      fontKept = state->listFont != nullptr;
                      hidden = !Widget(main)->isVisible();  // the modal run has ended
                  }),
                  0);
        EXPECT_TRUE(helpWasOpen);
        EXPECT_TRUE(hidden) << "closer " << (&close - closers);
        EXPECT_FALSE(IsWindow(mainWindow));
        EXPECT_FALSE(platform::testing::HelpWindowOpen());
        EXPECT_FALSE(fontKept);  // deleted at the close
    }
}

TEST_F(MainWindowTest, HelpWindowFindsOnlyTheProgramsOwnFile) {
    RunProgram([&](HWND main) {
        QTest::mouseClick(Control(main, IDM_HELP), Qt::LeftButton);
        ASSERT_TRUE(platform::testing::HelpWindowOpen());
        EXPECT_EQ(QFileInfo(QString::fromStdString(platform::testing::HelpWindowFile())).absolutePath(),
                  QCoreApplication::applicationDirPath());  // beside the program
        EXPECT_NE(platform::testing::HelpWindowText().find("Contents"), std::string::npos);
        // A folder in the name is not followed, and a missing file gets a clear message.
        WinHelp(main, "../missing.hlp", HELP_INDEX, 0);
        EXPECT_TRUE(platform::testing::HelpWindowOpen());
        EXPECT_EQ(platform::testing::HelpWindowFile(), "");
        EXPECT_NE(platform::testing::HelpWindowText().find("missing.hlp could not be found"), std::string::npos)
            << platform::testing::HelpWindowText();
        WinHelp(main, "stipendo.hlp", HELP_QUIT, 0);
        EXPECT_FALSE(platform::testing::HelpWindowOpen());
    });
}

TEST_F(MainWindowTest, OddHelpFilesGetTheHelpWindowsOwnMessageAtOnce) {
    // Placed beside the program, where the help file is looked for first.
    const QDir folder(QCoreApplication::applicationDirPath());
    struct Case {
        const char* name;
        std::function<bool(const QString& path)> make;
        const char* message;
    };
    const QByteArray topic = "@topic index Index\n";
    const Case cases[] = {
        {"fifo.hlp", [](const QString& path) { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "cannot be shown: it is not a regular file"},
        {"zero.hlp", [](const QString& path) { return QFile::link("/dev/zero", path); },
         "cannot be shown: it is not a regular file"},
        {"large.hlp",
         [&](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.write(topic + QByteArray(1024 * 1024, 'x')) > 0;
         },
         "cannot be shown: it is larger than a help file can be"},
        {"longline.hlp",
         [&](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.write(topic + QByteArray(100 * 1024, 'x')) > 0;
         },
         "cannot be shown: it is damaged (a line is far too long)"},
        {"empty.hlp",
         [](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly);
         },
         "cannot be shown: it holds no topics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QFile::remove(path);
        ASSERT_TRUE(c.make(path));
        RunProgram([&](HWND main) {
            WinHelp(main, c.name, HELP_INDEX, 0);  // returns at once, whatever the file is
            EXPECT_TRUE(platform::testing::HelpWindowOpen());
            EXPECT_NE(platform::testing::HelpWindowText().find(c.message), std::string::npos)
                << platform::testing::HelpWindowText();
        });
        QFile::remove(path);
    }
}

TEST_F(MainWindowTest, OldWindowsIsRefused) {
    EXPECT_EQ(GetVersion(), 0x0A03u);  // the layer serves as 3.10
    struct Case {
        DWORD version;
        bool runs;
    };
    const Case cases[] = {
        {0x0003, false}, {0x0902, false}, {0x0A03, true}, {0x0B03, true}, {0x5F03, true}, {0x0004, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        messageBoxes.clear();
        platform::testing::SetReportedVersion(c.version);
        bool ran = false;
        EXPECT_EQ(RunProgram([&](HWND) { ran = true; }), 0);
        EXPECT_EQ(ran, c.runs);
        if (c.runs) {
            EXPECT_TRUE(messageBoxes.empty());
        } else {
            ASSERT_EQ(messageBoxes.size(), 1u);
            EXPECT_EQ(messageBoxes[0].owner, nullptr);
            EXPECT_EQ(messageBoxes[0].caption, "Stipendo");
            EXPECT_EQ(messageBoxes[0].type, MB_OK | MB_ICONEXCLAMATION);
            EXPECT_EQ(messageBoxes[0].text,
                      "This program requires Microsoft Windows v3.1\nor greater.  Please use the DOS version of\n"
                      "Stipendo or upgrade your system to Windows 3.1");
        }
    }
}

TEST_F(MainWindowTest, AWindowThatCannotBeMadeIsAFailedStart) {
    // A resource script that cannot be read (as a locale's rules once broke it): no window, a
    // warning that says so, and an exit code that is not 0.
    platform::testing::ReplaceResourceScript("#pragma once\n");
    bool ran = false;
    const int result = RunProgram([&](HWND) { ran = true; });
    platform::testing::ReplaceResourceScript(std::nullopt);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(ran);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text,
              "Stipendo cannot start: its main window could not be made\nfrom the program's resources.");
    EXPECT_EQ(messageBoxes[0].type, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace
}  // namespace stipendo::testing
