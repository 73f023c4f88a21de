// Seams through which tests drive and observe the platform layer. The program itself never
// calls these.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win16.h"

class QImage;
class QWidget;

namespace stipendo::platform::testing {

// Message boxes go to the handler instead of the screen while one is set (nullptr: the screen).
using MessageBoxHandler =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Puts the window system's message boxes and queue printing in place in a program that makes no
// window (a tool that prints on a print queue).
void UseWindowSystem();

// The version GetVersion reports (0: the layer's own, 3.10).
void SetReportedVersion(DWORD version);

// Fires a running timer of a window now, as if its interval had passed; false when the window
// has no such timer.
bool FireTimer(HWND window, UINT id);
// The interval of a running timer, or 0 when there is none.
UINT TimerInterval(HWND window, UINT id);

// The system menu's entries (text, id; id 0 and empty text for a separator), after the window
// was told that its menu opens (WM_INITMENU), with whether each is greyed.
struct MenuEntryInfo {
    std::string text;
    UINT id;
    bool grayed = false;
};
std::vector<MenuEntryInfo> SystemMenuEntries(HWND window);

// Every dialog open now, in the order they were made (the main window first).
std::vector<HWND> OpenDialogs();

// The widget behind a handle, for sending it real key and mouse events.
QWidget* WidgetOf(HWND window);

// The local socket through which a second copy finds this one.
std::string SingleInstanceServerName();

// Whether the help window is open, and the file it shows (empty when none was found).
bool HelpWindowOpen();
std::string HelpWindowFile();
std::string HelpWindowText();

// The Save dialog answers through the handler instead of showing while one is set: given the
// folder it would open in, the name offered and the pattern offered first (from 1), it answers
// the path chosen (relative to that folder, or whole), or "" for a dismissed dialog.
using SaveDialogHandler = std::function<std::string(const std::string& folder, const std::string& name, int filter)>;
void SetSaveDialogHandler(SaveDialogHandler handler);

// The Print dialog answers through the handler instead of showing while one is set.
using PrintDialogHandler = std::function<BOOL(PRINTDLG& request)>;
void SetPrintDialogHandler(PrintDialogHandler handler);

// A printer context that records what is drawn, with chosen metrics and injected faults.
struct RecordedOperation {
    enum class Kind { Rectangle, Text, StartDoc, NewFrame, EndDoc, Delete };
    explicit RecordedOperation(Kind what, int atX = 0, int atY = 0, int toRight = 0, int toBottom = 0)
        : kind(what), x(atX), y(atY), right(toRight), bottom(toBottom) {}
    Kind kind;
    int x = 0, y = 0;           // the text's point, or the rectangle's left and top
    int right = 0, bottom = 0;  // the rectangle's right and bottom
    UINT align = 0;             // the alignment a text was drawn with
    std::string text;           // the text, or the document name
    int result = 0;             // what an escape answered
};

struct PrinterRecording {
    std::vector<RecordedOperation> operations;
    // Pages ended successfully, each as the operations drawn on it.
    std::vector<std::vector<RecordedOperation>> pages;
    bool deleted = false;
    int abortCalls = 0;
};

struct RecordingOptions {
    int horzRes = 2400;
    int vertRes = 3150;
    int charWidth = 30;          // tmAveCharWidth
    int height = 45;             // tmHeight
    int externalLeading = 5;     // tmExternalLeading
    int startDocResult = 1;      // what STARTDOC answers
    int failNewFrameOnPage = 0;  // NEWFRAME answers SP_ERROR on this page (counted from 1)
    // Runs while page `page` (from 1) is output at NEWFRAME, before the abort procedure.
    std::function<void(int page)> whileOutputting;
};

HDC CreateRecordingPrinterContext(const RecordingOptions& options, std::shared_ptr<PrinterRecording> recording);

// Bitmaps for drawing tests: one made from an image, the image of one, and the memory
// context it is selected into (nullptr when none).
HBITMAP BitmapFromImage(const QImage& image);
QImage BitmapImage(HBITMAP bitmap);
HDC BitmapSelectedInto(HBITMAP bitmap);

// While set, CreateFontIndirect makes no font (as when the font mapper fails).
void SetFontCreationFails(bool fails);

// Reads `text` as the resource script from now on (nullopt: the program's own again).
void ReplaceResourceScript(std::optional<std::string> text);

}  // namespace stipendo::platform::testing
