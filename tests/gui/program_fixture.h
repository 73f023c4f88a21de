// Runs the program's WinMain in the test process with a body that acts on the main window
// from inside its modal run, the way a user would, then closes it.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "platform/services.h"
#include "platform/testing.h"
#include "res/ids.h"
#include "tests/support/message_box_record.h"

namespace stipendo::testing {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::SetMessageBoxHandler(
            [this](HWND owner, const std::string& text, const std::string& caption, UINT type) {
                messageBoxes.push_back({owner, text, caption, type});
                return IDOK;
            });
    }
    void TearDown() override {
        platform::testing::SetMessageBoxHandler(nullptr);
        platform::testing::SetReportedVersion(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs WinMain; `body` runs once the main window is up. If the body leaves the main window
    // open, it is closed afterwards. Returns WinMain's result.
    int RunProgram(const std::function<void(HWND)>& body) {
        static bool classMade = false;
        const auto instance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(1));
        // A timer of this call's own: when WinMain returns before its loop ever ran (a start
        // that fails), it goes with the call instead of firing in a later one.
        QTimer start;
        start.setSingleShot(true);
        QObject::connect(&start, &QTimer::timeout, [&] {
            const HWND main = FindWindow("Stipendo", nullptr);
            mainWindow = main;
            if (main == nullptr) return;
            // As on a desktop, the new window is active before the user acts on it.
            if (QWidget* widget = Widget(main)) {
                widget->activateWindow();
                // (A busy machine, or a window manager still busy with the window, takes its time.)
                if (!QTest::qWaitForWindowActive(widget, 10000)) ADD_FAILURE() << "the main window never became active";
            }
            body(main);
            if (IsWindow(main)) SendMessage(main, WM_CLOSE, 0, 0);
        });
        start.start(0);
        char commandLine[] = "";
        // The class is made known by the first run; later runs use it, as a later copy would.
        const int result = WinMain(instance, classMade ? instance : nullptr, commandLine, SW_SHOWNORMAL);
        classMade = true;
        return result;
    }

    static QWidget* Widget(HWND window) { return platform::testing::WidgetOf(window); }
    // What the main window keeps: the chart it shows, its fonts, the splash screen.
    static MainWindowState& State(HWND main) {
        return *reinterpret_cast<MainWindowState*>(GetWindowLongPtr(main, DWLP_USER));
    }
    static const Chart& ShownChart(HWND main) { return State(main).shown.chart; }
    // The system menu's entry for a command of the main window.
    static WPARAM SystemId(int command) {
        for (const MenuCommand& entry : MenuCommands()) {
            if (entry.id == command) return static_cast<WPARAM>(entry.systemId);
        }
        ADD_FAILURE() << "no system menu entry for " << command;
        return 0;
    }
    // The dialog opened last that is still open (a box over the main window), or nullptr.
    static HWND NewestDialog() {
        const std::vector<HWND> open = platform::testing::OpenDialogs();
        return open.empty() ? nullptr : open.back();
    }
    static QWidget* Control(HWND main, int id) { return Widget(GetDlgItem(main, id)); }
    static std::string Text(HWND main, int id) {
        char buffer[256];
        GetDlgItemText(main, id, buffer, sizeof buffer);
        return buffer;
    }
    static LRESULT Rows(HWND main) { return SendDlgItemMessage(main, ChartList, LB_GETCOUNT, 0, 0); }
    // A row of the chart list as the list holds it (LB_GETTEXT).
    static std::string Row(HWND main, int index) {
        char row[512] = {};
        SendDlgItemMessage(main, ChartList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(row));
        return row;
    }
    // The Type list's entries, in order.
    static std::vector<std::string> WageTypes(HWND main) {
        std::vector<std::string> types;
        const LRESULT count = SendDlgItemMessage(main, IDC_WAGE_TYPE, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char type[64] = {};
            SendDlgItemMessage(main, IDC_WAGE_TYPE, CB_GETLBTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(type));
            types.emplace_back(type);
        }
        return types;
    }
    // The check box of a period in the Chart Columns dialog.
    static int ColumnBox(PayPeriod period) { return IDC_COLUMN_FIRST + static_cast<int>(period); }
    // The periods whose boxes the Chart Columns dialog has checked, in the table's order.
    static std::vector<PayPeriod> CheckedColumns(HWND dialog) {
        std::vector<PayPeriod> checked;
        for (const PayPeriod period : kPayPeriods) {
            if (IsDlgButtonChecked(dialog, ColumnBox(period)) == BST_CHECKED) checked.push_back(period);
        }
        return checked;
    }
    // Where the program keeps a setting of the user's (the tests' own configuration folder).
    static QString SettingsPath(const char* name) {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/stipendo/" + name;
    }
    // Writes a settings file as another copy, or an older or damaged one, would have left it.
    static void WriteSettingsFile(const char* name, const QByteArray& text) {
        QDir().mkpath(QFileInfo(SettingsPath(name)).absolutePath());
        QFile file(SettingsPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // What a settings file holds; empty when there is none.
    static QByteArray ReadSettingsFile(const char* name) {
        QFile file(SettingsPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Chooses the chart's columns as a user does: Columns... in the system menu, the boxes of
    // `periods` checked and every other unchecked, then OK. The choice is kept in the settings
    // file "columns" (SettingsPath), which the test removes when it is done.
    static void ChooseColumns(HWND main, std::vector<PayPeriod> periods) {
        Soon([periods] {
            const HWND dialog = NewestDialog();
            ASSERT_EQ(Widget(dialog)->windowTitle(), "Chart Columns");
            for (const PayPeriod period : kPayPeriods) {
                const bool chosen = std::find(periods.begin(), periods.end(), period) != periods.end();
                CheckDlgButton(dialog, ColumnBox(period), chosen ? BST_CHECKED : BST_UNCHECKED);
            }
            SendMessage(dialog, WM_COMMAND, IDC_COLUMNS_OK, 0);
        });
        SendMessage(main, WM_SYSCOMMAND, SystemId(IDM_COLUMNS), 0);
    }

    // Types a wage range and increment into the main window's fields, as the user would.
    static void FillFields(HWND main, const char* start, const char* end, const char* increment) {
        SetDlgItemText(main, IDC_START_WAGE, start);
        SetDlgItemText(main, IDC_END_WAGE, end);
        SetDlgItemText(main, IDC_INCREMENT, increment);
    }

    // Chooses the wage type at `type` (0 Hourly to 3 Yearly), fills the fields and presses
    // Calculate. The type is chosen first, as it rewrites the increment.
    static void Calculate(HWND main, const char* start, const char* end, const char* increment, int type = 0) {
        SendDlgItemMessage(main, IDC_WAGE_TYPE, CB_SETCURSEL, static_cast<WPARAM>(type), 0);
        FillFields(main, start, end, increment);
        SendMessage(main, WM_COMMAND, IDM_CALCULATE, 0);
    }

    // Runs `action` as soon as the event loop is back (inside a menu's or a dialog's own loop).
    static void Soon(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    std::vector<MessageBoxRecord> messageBoxes;
    HWND mainWindow = nullptr;
};

}  // namespace stipendo::testing
