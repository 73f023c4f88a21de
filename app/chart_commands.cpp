/*
 * Takes the shown chart out of the main window in three ways: onto the clipboard as text and HTML,
 * into a file in one of the output formats, or into preview pages drawn by the print code. Save
 * Chart As builds its dialog's filter from the formats that have a filter text. After the dialog
 * it picks the format from the file name first and the chosen pattern second, and SaveFile prints
 * PDF through a printer context and writes every other format through its writer.
 */
#include "app/chart_commands.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/output_formats.h"
#include "engine/chart_writers.h"
#include "platform/services.h"
#include "print/print_chart.h"
#include "res/ids.h"
#include "ui/warning.h"

namespace stipendo {
namespace {

// Hands a text to the clipboard in a format, as a block of its own.
void PutOnClipboard(UINT format, const std::string& text) {
    // One byte more than the text, so its terminating zero is copied with it.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
    if (block == nullptr) return;
    if (auto* data = static_cast<char*>(GlobalLock(block))) std::memcpy(data, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // Once SetClipboardData accepts the block the clipboard owns it; only a refused block is freed
    // here.
    if (SetClipboardData(format, block) == nullptr) GlobalFree(block);
}

// The formats Save Chart As offers, in the order of its list.
std::vector<const OutputFormat*> SavedFormats() {
    std::vector<const OutputFormat*> formats;
    for (const OutputFormat& format : OutputFormats()) {
        if (!format.filter.empty()) formats.push_back(&format);
    }
    return formats;
}

void SaveFile(HWND mainWindow, const Chart& chart, const OutputFormat& format, const std::string& path) {
    // A format with no writer stands for PDF: the chart is printed, one copy and uncollated, into
    // a printer context whose output goes to the chosen path.
    if (format.write == nullptr) {  // the pages, as Print prints them
        const HDC pdf = CreateDC(nullptr, nullptr, path.c_str(), nullptr);
        if (pdf == nullptr) return;
        PrintChartDocument(pdf, chart, 1, false);  // a failure is reported by the printer context
        DeleteDC(pdf);
        return;
    }
    std::string bytes;
    std::string failure;
    if (!format.write(chart, bytes, failure)) {
        const std::string message = "Could not save " + QuotedText(path, 256) + ".\n\n" + failure;
        ShowWarning(mainWindow, message.c_str());
        return;
    }
    char reason[4096 + 256] = {};
    if (!WriteWholeFile(path.c_str(), bytes.data(), static_cast<DWORD>(bytes.size()), reason, sizeof reason)) {
        ShowWarning(mainWindow, reason);
    }
}

// `data` is the lCustData that PreviewChart set: the address of the shown chart.
void DrawPreview(HDC dc, LPARAM data) { PrintChartDocument(dc, *reinterpret_cast<const Chart*>(data), 1, false); }

}  // namespace

void CopyChart(HWND mainWindow, MainWindowState& state) {
    const Chart& chart = state.shown.chart;
    if (chart.rows.empty() || !OpenClipboard(mainWindow)) return;
    EmptyClipboard();
    PutOnClipboard(CF_TEXT, ChartTabText(chart));
    PutOnClipboard(RegisterClipboardFormat("text/html"), ChartHtml(chart));
    CloseClipboard();
}

void SaveChartAs(HWND mainWindow, MainWindowState& state) {
    const Chart& chart = state.shown.chart;
    if (chart.rows.empty()) return;
    const std::vector<const OutputFormat*> formats = SavedFormats();
    std::string filter;
    for (const OutputFormat* format : formats) {
        // Each entry is a description and a pattern, each ended by a zero byte, and the extra zero
        // after the loop ends the list, as OPENFILENAME's filter requires.
        filter += std::string(format->filter) + '\0' + "*" + std::string(format->extension) + '\0';
    }
    filter += '\0';
    char file[4096] = {};
    const std::string offered = kDefaultChartName + std::string(formats.front()->extension);
    std::memcpy(file, offered.c_str(), offered.size() + 1);
    OPENFILENAME request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = mainWindow;
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = state.lastFolder.empty() ? nullptr : state.lastFolder.c_str();
    request.lpstrTitle = "Save Chart As";
    request.Flags = OFN_OVERWRITEPROMPT;
    if (!GetSaveFileName(&request)) return;
    const std::string path = file;
    // nFileOffset is where the file name starts in the path, so the kept folder ends with its
    // separator: "C:\charts\wage-chart.csv" keeps "C:\charts\" for the next dialog.
    state.lastFolder = path.substr(0, request.nFileOffset);
    // The name's extension says the format; another extension takes the chosen pattern's.
    const OutputFormat* format = FormatOfFileName(path);
    if (format == nullptr) {
        // nFilterIndex counts the patterns from 1, so choosing the second pattern picks
        // formats[1]; an index outside the list falls back to the first format.
        const std::size_t chosen = request.nFilterIndex >= 1 ? request.nFilterIndex - 1 : 0;
        format = formats[chosen < formats.size() ? chosen : 0];
    }
    const HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SaveFile(mainWindow, chart, *format, path);
    SetCursor(previousCursor);
}

void PreviewChart(HWND mainWindow, MainWindowState& state) {
    const Chart& chart = state.shown.chart;
    if (chart.rows.empty()) return;
    PRINTPREVIEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = mainWindow;
    request.lpfnDraw = DrawPreview;
    request.lCustData = reinterpret_cast<LPARAM>(&chart);
    if (PrintPreview(&request) == IDOK) SendMessage(mainWindow, WM_COMMAND, IDM_PRINT, 0);
}

}  // namespace stipendo
