// The Save dialog: Qt's own file dialog (the same everywhere, framed like every window of the
// program) for an OPENFILENAME record.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/testing.h"
#include "platform/windows/window_frame.h"

namespace stipendo::platform {
namespace {

struct Filter {
    QString name;       // "CSV (*.csv)"
    QString extension;  // "csv"
};

// "CSV (*.csv)\0*.csv\0PDF (*.pdf)\0*.pdf\0\0"
std::vector<Filter> ReadFilters(LPCSTR text) {
    std::vector<Filter> filters;
    while (text && *text) {
        const std::string name = text;
        text += name.size() + 1;
        const std::string pattern = *text ? text : "";
        text += pattern.size() + 1;
        const auto dot = pattern.rfind('.');
        filters.push_back({QString::fromStdString(name),
                           dot == std::string::npos ? QString() : QString::fromStdString(pattern.substr(dot + 1))});
    }
    return filters;
}

testing::SaveDialogHandler& Handler() {
    static testing::SaveDialogHandler handler;
    return handler;
}

}  // namespace

namespace testing {
void SetSaveDialogHandler(SaveDialogHandler handler) { Handler() = std::move(handler); }
}  // namespace testing

}  // namespace stipendo::platform

using namespace stipendo::platform;

BOOL GetSaveFileName(OPENFILENAME* request) {
    if (request == nullptr || request->lStructSize != sizeof(OPENFILENAME) || request->lpstrFile == nullptr) return FALSE;
    const std::vector<Filter> filters = ReadFilters(request->lpstrFilter);
    const int first = std::clamp(static_cast<int>(request->nFilterIndex), 1, std::max<int>(1, static_cast<int>(filters.size()))) - 1;
    QString folder = QString::fromUtf8(request->lpstrInitialDir ? request->lpstrInitialDir : "");
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
    }

    QString chosen;
    int chosenFilter = first;
    if (Handler()) {
        // A test answers as the user would: with a path (relative to the offered folder) or none.
        const std::string answer = Handler()(folder.toStdString(), request->lpstrFile, static_cast<int>(request->nFilterIndex));
        if (answer.empty()) return FALSE;
        chosen = QDir(folder).absoluteFilePath(QString::fromStdString(answer));
    } else {
        WindowRecord* owner = FindWindowRecord(request->hwndOwner);
        QWidget* ownerWindow = owner ? owner->widget->window() : nullptr;
        QFileDialog dialog(ownerWindow, QString::fromUtf8(request->lpstrTitle ? request->lpstrTitle : "Save As"), folder);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request->Flags & OFN_OVERWRITEPROMPT));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        QStringList names;
        for (const Filter& filter : filters) names << filter.name;
        dialog.setNameFilters(names);
        if (!filters.empty()) {
            dialog.selectNameFilter(names[first]);
            dialog.setDefaultSuffix(filters[static_cast<std::size_t>(first)].extension);
        }
        // A name without an extension gets the extension of the pattern chosen now.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters, names](const QString& name) {
            const qsizetype index = names.indexOf(name);
            if (index >= 0) dialog.setDefaultSuffix(filters[static_cast<std::size_t>(index)].extension);
        });
        dialog.selectFile(QString::fromUtf8(request->lpstrFile));
        FrameStandardWindow(&dialog, true);
        const QPointer<QWidget> focus = ownerWindow ? ownerWindow->focusWidget() : nullptr;
        const int answer = dialog.exec();
        ReturnActivation(ownerWindow, focus);
        if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FALSE;
        chosen = dialog.selectedFiles().constFirst();
        chosenFilter = std::max<int>(0, static_cast<int>(names.indexOf(dialog.selectedNameFilter())));
    }
    if (QFileInfo(chosen).suffix().isEmpty() && !filters.empty()) {
        chosen += QLatin1Char('.') + filters[static_cast<std::size_t>(chosenFilter)].extension;
    }

    const QByteArray path = chosen.toUtf8();
    if (static_cast<DWORD>(path.size()) + 1 > request->nMaxFile) return FALSE;
    CopyText(std::string_view(path.constData(), static_cast<std::size_t>(path.size())), request->lpstrFile, request->nMaxFile);
    request->nFilterIndex = static_cast<DWORD>(chosenFilter + 1);
    const qsizetype slash = path.lastIndexOf('/');
    const qsizetype dot = path.lastIndexOf('.');
    request->nFileOffset = static_cast<WORD>(slash + 1);
    request->nFileExtension = static_cast<WORD>(dot > slash ? dot + 1 : 0);
    return TRUE;
}
