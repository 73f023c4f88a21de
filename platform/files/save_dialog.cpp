// The Save dialog: Qt's own file dialog (the same everywhere, framed like every window of the
// program) for an OPENFILENAME record. A name that cannot be a file's is refused there, with
// the reason, and the dialog stays open.
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/whole_file.h"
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

// Line breaks of every kind count, and the other control characters (tab, escape, ...).
bool IsControl(QChar c) {
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Why the path the user chose cannot name a file, in words the user can act on; empty when
// it can. The names it would make must be free of control characters (the folders and the file
// that are there already are as they are); lengths are the file system's, in bytes.
QString UnusableName(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= PATH_MAX) {
        return QStringLiteral("The path is too long: it is %1 bytes, and a path can be at most %2 bytes.")
            .arg(bytes.size())
            .arg(PATH_MAX - 1);
    }
    const QStringList names = path.split(QLatin1Char('/'));
    QByteArray folder = path.startsWith(QLatin1Char('/')) ? QByteArrayLiteral("/") : QByteArrayLiteral(".");
    long longest = NAME_MAX;
    bool made = false;  // from here on the names are new
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty()) continue;
        const QByteArray name = QFile::encodeName(names[i]);
        const QByteArray named = folder + (folder.endsWith('/') ? "" : "/") + name;
        struct stat there {};
        made = made || ::lstat(named.constData(), &there) != 0;
        if (made && std::any_of(names[i].begin(), names[i].end(), IsControl)) {
            return QStringLiteral("A file name cannot hold control characters, such as a line break or a tab.");
        }
        // As long as the deepest folder that is there allows.
        const long allowed = ::pathconf(folder.constData(), _PC_NAME_MAX);
        if (allowed > 0) longest = allowed;
        if (name.size() > longest) {
            const QString which =
                i + 1 == names.size() ? QStringLiteral("The file name") : QStringLiteral("A folder name in the path");
            return QStringLiteral("%1 is too long: it is %2 bytes, and a name can be at most %3 bytes.")
                .arg(which)
                .arg(name.size())
                .arg(longest);
        }
        folder = named;
    }
    return {};
}

// "Could not save "path"." and the reason, in a warning box over `over`; the path quoted as
// every message quotes a name, escaped (a line break as \n) and cut short.
void RefuseName(QWidget* over, const QString& caption, const QString& path, const QString& reason) {
    QMessageBox box(QMessageBox::Warning, caption, SaveFailureMessage(path, reason), QMessageBox::Ok, over);
    box.setWindowModality(Qt::WindowModal);
    FrameStandardWindow(&box, false);
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) buttons->setFocusProxy(nullptr);
    const QPointer<QWidget> focus = over->focusWidget();
    box.exec();
    ReturnActivation(over, focus);
}

// Qt's file dialog, saying why a name cannot be used: Save stays offered for a name too long
// (Qt would grey it without a word), and pressing it with such a name or one with a line break
// shows the reason and keeps the dialog open.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget* owner, const QString& title, const QString& folder, QString warningCaption)
        : QFileDialog(owner, title, folder), warningCaption_(std::move(warningCaption)) {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        // The buttons are made for the accept mode: watch the one there is now.
        if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            save_ = buttons->button(QDialogButtonBox::Save);
        if (save_) save_->installEventFilter(this);
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            connect(name, &QLineEdit::textChanged, this, [this] { keepSaveOffered(); });
        }
    }

protected:
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.size() == 1) {
            const QString why = UnusableName(chosen.constFirst());
            if (!why.isEmpty()) {
                RefuseName(this, warningCaption_, chosen.constFirst(), why);
                return;
            }
        }
        QFileDialog::accept();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == save_ && event->type() == QEvent::EnabledChange) keepSaveOffered();
        return QFileDialog::eventFilter(watched, event);
    }

private:
    void keepSaveOffered() {
        if (save_ == nullptr || save_->isEnabled()) return;
        const QStringList chosen = selectedFiles();
        if (chosen.size() == 1 && !UnusableName(chosen.constFirst()).isEmpty()) save_->setEnabled(true);
    }

    QString warningCaption_;
    QPointer<QPushButton> save_;
};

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
    if (request == nullptr || request->lStructSize != sizeof(OPENFILENAME) || request->lpstrFile == nullptr)
        return FALSE;
    const std::vector<Filter> filters = ReadFilters(request->lpstrFilter);
    const int first =
        std::clamp(static_cast<int>(request->nFilterIndex), 1, std::max<int>(1, static_cast<int>(filters.size()))) - 1;
    QString folder = QFile::decodeName(request->lpstrInitialDir ? request->lpstrInitialDir : "");
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
    }

    WindowRecord* owner = FindWindowRecord(request->hwndOwner);
    QWidget* ownerWindow = owner ? owner->widget->window() : nullptr;
    // Its warnings are titled like the program's own: with its window's caption.
    const QString warningCaption = ownerWindow ? ownerWindow->windowTitle() : QGuiApplication::applicationDisplayName();
    const auto withExtension = [&filters](QString path, int filter) {
        if (QFileInfo(path).suffix().isEmpty() && !filters.empty()) {
            path += QLatin1Char('.') + filters[static_cast<std::size_t>(filter)].extension;
        }
        return path;
    };
    QString chosen;
    int chosenFilter = first;
    if (Handler()) {
        // A test answers as the user would: with a path (relative to the offered folder) or none;
        // a name that cannot be used is refused, and the dialog asked again.
        for (;;) {
            const std::string answer =
                Handler()(folder.toStdString(), request->lpstrFile, static_cast<int>(request->nFilterIndex));
            if (answer.empty()) return FALSE;
            chosen = withExtension(QDir(folder).absoluteFilePath(QString::fromStdString(answer)), chosenFilter);
            const QString why = UnusableName(chosen);
            if (why.isEmpty()) break;
            MessageBox(request->hwndOwner, SaveFailureMessage(chosen, why).toUtf8().constData(),
                       warningCaption.toUtf8().constData(), MB_OK | MB_ICONEXCLAMATION);
        }
    } else {
        SaveDialog dialog(ownerWindow, QString::fromUtf8(request->lpstrTitle ? request->lpstrTitle : "Save As"), folder,
                          warningCaption);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request->Flags & OFN_OVERWRITEPROMPT));
        QStringList names;
        for (const Filter& filter : filters) names << filter.name;
        dialog.setNameFilters(names);
        if (!filters.empty()) {
            dialog.selectNameFilter(names[first]);
            dialog.setDefaultSuffix(filters[static_cast<std::size_t>(first)].extension);
        }
        // A name without an extension gets the extension of the pattern chosen now.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, filters, names](const QString& name) {
                             const qsizetype index = names.indexOf(name);
                             if (index >= 0)
                                 dialog.setDefaultSuffix(filters[static_cast<std::size_t>(index)].extension);
                         });
        dialog.selectFile(QFile::decodeName(request->lpstrFile));
        FrameStandardWindow(&dialog, true);
        const QPointer<QWidget> focus = ownerWindow ? ownerWindow->focusWidget() : nullptr;
        const int answer = dialog.exec();
        ReturnActivation(ownerWindow, focus);
        if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FALSE;
        chosenFilter = std::max<int>(0, static_cast<int>(names.indexOf(dialog.selectedNameFilter())));
        chosen = withExtension(dialog.selectedFiles().constFirst(), chosenFilter);
    }

    const QByteArray path = QFile::encodeName(chosen);
    if (static_cast<DWORD>(path.size()) + 1 > request->nMaxFile) return FALSE;
    CopyText(std::string_view(path.constData(), static_cast<std::size_t>(path.size())), request->lpstrFile,
             request->nMaxFile);
    request->nFilterIndex = static_cast<DWORD>(chosenFilter + 1);
    const qsizetype slash = path.lastIndexOf('/');
    const qsizetype dot = path.lastIndexOf('.');
    request->nFileOffset = static_cast<WORD>(slash + 1);
    request->nFileExtension = static_cast<WORD>(dot > slash ? dot + 1 : 0);
    return TRUE;
}
