// Dialogs made for the tests of the dialog manager's check boxes and of a list that scrolls
// sideways under its column header: their templates, added to the program's own resource script
// while a test runs, a dialog procedure that records what reaches it, and a reading of the ink
// of text on the screen.
#pragma once

#include <QFile>
#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing.h"
#include "platform/win16.h"

namespace stipendo::testing {

inline constexpr int kHourlyBox = 201;   // "&Hourly", an auto check box
inline constexpr int kWeeklyBox = 202;   // "&Weekly"
inline constexpr int kMonthlyBox = 203;  // "&Monthly"
inline constexpr int kYearlyBox = 204;   // "&Yearly", a check box whose mark the procedure sets
inline constexpr int kHeader = 108;
inline constexpr int kRows = 109;

// Three auto check boxes and one the program checks, under a label, beside OK and Cancel; a list
// of rows under a column header, as the main window has them; and a list whose scroll bars both
// stay.
inline constexpr const char* kTestTemplates = R"rc(
CHECKBOXES DIALOG 20, 20, 164, 84
STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT
CAPTION "Chart Columns"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "Show these columns:", -1, "STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 6, 90, 8
    CONTROL "&Hourly", 201, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 8, 18, 90, 10
    CONTROL "&Weekly", 202, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 8, 31, 90, 10
    CONTROL "&Monthly", 203, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 8, 44, 90, 10
    CONTROL "&Yearly (asks first)", 204, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 8, 57, 90, 10
    CONTROL "OK", 1, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 108, 18, 48, 14
    CONTROL "Cancel", 2, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 108, 36, 48, 14
END

HEADERLIST DIALOG 20, 20, 200, 100
STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT
CAPTION "Rows"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "", 108, "STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT, 9, 6, 182, 8
    CONTROL "Rows", 109, "LISTBOX", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
            LBS_HASSTRINGS | LBS_DISABLENOSCROLL, 7, 15, 186, 62
    CONTROL "OK", 1, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 80, 44, 14
END

BARALWAYS DIALOG 20, 20, 120, 70
STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT
CAPTION "Rows"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "Rows", 109, "LISTBOX", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP |
            LBS_HASSTRINGS | LBS_DISABLENOSCROLL, 4, 4, 112, 60
END
)rc";

// The program's resource script with the test templates after it, for as long as it lives.
class TestTemplates {
public:
    TestTemplates() {
        QFile file(QStringLiteral(":/res/stipendo.rc"));
        std::string script = file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
        platform::testing::ReplaceResourceScript(script + kTestTemplates);
    }
    ~TestTemplates() { platform::testing::ReplaceResourceScript(std::nullopt); }
    TestTemplates(const TestTemplates&) = delete;
    TestTemplates& operator=(const TestTemplates&) = delete;
};

// What reached the test dialogs' procedure: WM_COMMAND's id and notification code, and the mark
// of the control at that moment (as IsDlgButtonChecked answered).
struct Command {
    int id;
    UINT code;
    UINT mark;
    bool operator==(const Command&) const = default;
};
inline std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

// Records every command. The check box that asks first is checked and unchecked by the
// procedure, as a program does with a BS_CHECKBOX.
inline LRESULT TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND: {
            const int id = static_cast<int>(wParam);
            const UINT code = HIWORD(static_cast<std::uintptr_t>(lParam));
            Commands().push_back({id, code, IsDlgButtonChecked(dialog, id)});
            if (id == kYearlyBox && code == BN_CLICKED) {
                CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            }
            return TRUE;
        }
        default: return FALSE;
    }
}

// Rows of nine columns, wider than the list, and the header that names them: the header is the
// row text itself, so that every glyph of a title stands over the same glyph of a row.
inline const char* WideRow() {
    return "  Col1    Col2    Col3    Col4    Col5    Col6    Col7    Col8    Col9    Col10   Col11";
}

// The chart's fixed-pitch font, which the header and the rows share.
inline HFONT CreateFixedFont() {
    LOGFONT description{};
    description.lfHeight = -13;
    description.lfWeight = FW_NORMAL;
    description.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    const char face[] = "DejaVu Sans Mono";
    std::copy(std::begin(face), std::end(face), description.lfFaceName);
    return CreateFontIndirect(&description);
}

// The x (in the image) of every pixel column of `area` that holds ink: a pixel far darker than
// the area's background (its brightest pixel), as the core of a glyph is, on a grey face or on a
// white list alike.
inline std::set<int> InkColumns(const QImage& image, const QRect& area) {
    const QRect within = area & image.rect();
    int background = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x)
            background = std::max(background, qGray(image.pixel(x, y)));
    }
    std::set<int> columns;
    for (int x = within.left(); x <= within.right(); ++x) {
        for (int y = within.top(); y <= within.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) * 10 < background * 4) {
                columns.insert(x);
                break;
            }
        }
    }
    return columns;
}

// Of a set of columns, those between `from` and `to`, moved by `shift`.
inline std::set<int> ColumnsWithin(const std::set<int>& columns, int from, int to, int shift = 0) {
    std::set<int> within;
    for (const int x : columns) {
        if (x >= from && x <= to) within.insert(x + shift);
    }
    return within;
}

// The rows dialog, shown and activated: `rows` rows in `font` under their header, which shows
// the same text in the same font.
inline HWND OpenRowsDialog(HFONT font, int rows) {
    const HWND dialog = CreateDialog(nullptr, "HeaderList", nullptr, TestDialogProc);
    if (dialog == nullptr) return nullptr;
    SendDlgItemMessage(dialog, kHeader, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendDlgItemMessage(dialog, kRows, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetDlgItemText(dialog, kHeader, WideRow());
    for (int i = 0; i < rows; ++i) {
        SendDlgItemMessage(dialog, kRows, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideRow()));
    }
    platform::testing::WidgetOf(dialog)->activateWindow();
    return dialog;
}

// The header's text stands over the rows' text, glyph for glyph: the ink of each pixel column
// of the header, moved by where the rows' text starts unscrolled less where the header's does,
// is the ink of the same column of the second row (the header's text is the rows' text). `image`
// shows `window` (nullptr: the screen), which holds the header and the list.
inline void ExpectHeaderOverItsColumns(const QImage& image, const QWidget* window, const QWidget* header,
                                       const QListWidget* list) {
    const auto origin = [window](const QWidget* widget) {
        return window ? widget->mapTo(window, QPoint(0, 0)) : widget->mapToGlobal(QPoint(0, 0));
    };
    const QRect headerArea(origin(header), header->size());
    const QRect viewport(origin(list->viewport()), list->viewport()->size());
    const QRect row = list->visualRect(list->model()->index(1, 0)).translated(viewport.topLeft()) & viewport;
    const int shift = viewport.left() + 2 - headerArea.left();  // the rows' text is indented by 2
    const int from = std::max(headerArea.left() + shift, viewport.left());
    const int to = std::min(headerArea.right() + shift, viewport.right());
    const std::set<int> headerInk = ColumnsWithin(InkColumns(image, headerArea), from - shift, to - shift, shift);
    const std::set<int> rowInk = ColumnsWithin(InkColumns(image, row), from, to);
    EXPECT_GT(rowInk.size(), 20u);
    EXPECT_EQ(headerInk, rowInk);
}

}  // namespace stipendo::testing
