#include "app/chart_commands.h"

#include <cstring>
#include <string>
#include <string_view>

#include "app/calculate_chart.h"
#include "engine/chart.h"
#include "platform/services.h"
#include "print/print_chart.h"
#include "res/ids.h"
#include "ui/warning.h"

namespace stipendo {
namespace {

// The folder the last Save went to; the documents folder until then.
std::string& LastFolder() {
    static std::string folder;
    return folder;
}

bool ChartIsEmpty() { return ShownChart().rows.empty(); }

// Whether the name ends in the extension, in capitals or not.
bool HasExtension(const std::string& name, std::string_view extension) {
    return name.size() >= extension.size() &&
           lstrcmpi(name.c_str() + (name.size() - extension.size()), std::string(extension).c_str()) == 0;
}

// Hands a text to the clipboard in a format, as a block of its own.
void PutOnClipboard(UINT format, const std::string& text) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
    if (block == nullptr) return;
    if (auto* data = static_cast<char*>(GlobalLock(block))) std::memcpy(data, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    if (SetClipboardData(format, block) == nullptr) GlobalFree(block);
}

void SaveCsv(HWND mainWindow, const std::string& path) {
    const std::string csv = ChartCsv(ShownChart());
    char failure[4096 + 256] = {};
    if (!WriteWholeFile(path.c_str(), csv.data(), static_cast<DWORD>(csv.size()), failure, sizeof failure)) {
        ShowWarning(mainWindow, failure);
    }
}

// The chart as Print prints it: under the title for the wage type shown now.
PrintedChart ShownChartPrinted(HWND mainWindow) {
    const Chart& chart = ShownChart();
    return {chart, BuildChartTitle(mainWindow, chart.inputs)};
}

void SavePdf(HWND mainWindow, const std::string& path) {
    const HDC pdf = CreateDC(nullptr, nullptr, path.c_str(), nullptr);
    if (pdf == nullptr) return;
    PrintChartDocument(pdf, ShownChartPrinted(mainWindow), 1, false);  // a failure is reported by the printer context
    DeleteDC(pdf);
}

void DrawPreview(HDC dc, LPARAM data) {
    PrintChartDocument(dc, *reinterpret_cast<const PrintedChart*>(data), 1, false);
}

}  // namespace

void CopyChart(HWND mainWindow) {
    if (ChartIsEmpty() || !OpenClipboard(mainWindow)) return;
    const Chart& chart = ShownChart();
    EmptyClipboard();
    PutOnClipboard(CF_TEXT, ChartTabText(chart));
    PutOnClipboard(RegisterClipboardFormat("text/html"), ChartHtml(chart));
    CloseClipboard();
}

void SaveChartAs(HWND mainWindow) {
    if (ChartIsEmpty()) return;
    char file[4096] = {};
    std::strcpy(file, kDefaultChartFile);
    OPENFILENAME request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = mainWindow;
    request.lpstrFilter = "CSV (*.csv)\0*.csv\0PDF (*.pdf)\0*.pdf\0";
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = LastFolder().empty() ? nullptr : LastFolder().c_str();
    request.lpstrTitle = "Save Chart As";
    request.Flags = OFN_OVERWRITEPROMPT;
    if (!GetSaveFileName(&request)) return;
    const std::string path = file;
    LastFolder() = path.substr(0, request.nFileOffset);
    // The name's extension says the format; another extension takes the chosen pattern's.
    const bool pdf = HasExtension(path, ".pdf") || (!HasExtension(path, ".csv") && request.nFilterIndex == 2);
    const HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (pdf) {
        SavePdf(mainWindow, path);
    } else {
        SaveCsv(mainWindow, path);
    }
    SetCursor(previousCursor);
}

void PreviewChart(HWND mainWindow) {
    if (ChartIsEmpty()) return;
    const PrintedChart printed = ShownChartPrinted(mainWindow);
    PRINTPREVIEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = mainWindow;
    request.lpfnDraw = DrawPreview;
    request.lCustData = reinterpret_cast<LPARAM>(&printed);
    if (PrintPreview(&request) == IDOK) SendMessage(mainWindow, WM_COMMAND, IDM_PRINT, 0);
}

}  // namespace stipendo
