// The help viewer: a window that shows the program's help file topic by topic, opened at its
// index by WinHelp and closed by HELP_QUIT.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/handles.h"
#include "platform/help/help_format.h"
#include "platform/testing.h"
#include "platform/windows/window_frame.h"

#ifndef STIPENDO_DATA_DIR
#define STIPENDO_DATA_DIR "/usr/local/share/stipendo"
#endif

namespace stipendo::platform {
namespace {

// Where a help file is looked for: beside the program, then in the installed data folder (as
// configured, or relative to the program when the installation was moved). Never in the
// current folder.
QStringList HelpFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList folders = {programFolder, QStringLiteral(STIPENDO_DATA_DIR),
                           QDir::cleanPath(programFolder + QStringLiteral("/../share/stipendo"))};
    folders.removeDuplicates();
    return folders;
}

// A help file is a page or two of text; anything much larger, or with lines no help text has,
// is not one.
constexpr qint64 kMaxHelpFileBytes = 256 * 1024;
constexpr std::size_t kMaxHelpLineBytes = 2000;

struct HelpFileContents {
    bool exists = false;  // false: look in the next folder
    QByteArray text;
    QString problem;  // why it cannot be shown, or empty
};

// Opens the help file only if it is a regular file of sane size: a pipe, a device or a link to
// one is refused at once instead of blocking or being read without end.
HelpFileContents ReadHelpFile(const QString& path) {
    HelpFileContents contents;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        contents.exists = errno != ENOENT && errno != ENOTDIR;
        if (contents.exists) contents.problem = QString::fromLocal8Bit(std::strerror(errno));
        return contents;
    }
    contents.exists = true;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        contents.problem = QStringLiteral("it is not a regular file");
    } else if (info.st_size > kMaxHelpFileBytes) {
        contents.problem = QStringLiteral("it is larger than a help file can be");
    } else {
        contents.text.resize(static_cast<qsizetype>(info.st_size) + 1);
        qsizetype got = 0;
        while (got < contents.text.size()) {
            const ssize_t n =
                ::read(fd, contents.text.data() + got, static_cast<std::size_t>(contents.text.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += n;
        }
        if (got > info.st_size) {
            contents.problem = QStringLiteral("it is larger than a help file can be");  // it grew while read
        }
        contents.text.resize(std::min<qsizetype>(got, info.st_size));
    }
    ::close(fd);
    if (!contents.problem.isEmpty()) contents.text.clear();
    return contents;
}

// Why a read help document cannot be shown, or empty.
QString HelpDocumentProblem(const HelpDocument& document) {
    if (document.topics.empty()) return QStringLiteral("it holds no topics");
    for (const HelpTopic& topic : document.topics) {
        for (const std::string& line : topic.lines) {
            if (line.size() > kMaxHelpLineBytes) return QStringLiteral("it is damaged (a line is far too long)");
        }
    }
    return {};
}

class HelpWindow : public QWidget {
public:
    HelpWindow() {
        setAttribute(Qt::WA_DeleteOnClose);
        FrameStandardWindow(this, true);
        resize(560, 480);
        auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
        back_ = new QPushButton(QStringLiteral("&Back"), this);
        browser_ = new QTextBrowser(this);
        browser_->setOpenLinks(false);
        browser_->setObjectName(QStringLiteral("helpText"));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(contents);
        buttons->addWidget(back_);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(browser_);
        connect(contents, &QPushButton::clicked, this, [this] { showTopic(indexId(), true); });
        connect(back_, &QPushButton::clicked, this, [this] { goBack(); });
        connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            if (url.scheme() == QLatin1String("topic")) showTopic(url.path().toStdString(), true);
        });
    }

    void open(const QString& fileName) {
        file_.clear();
        history_.clear();
        document_ = {};
        QString problem;
        for (const QString& folder : HelpFolders()) {
            const HelpFileContents contents = ReadHelpFile(QDir(folder).filePath(fileName));
            if (!contents.exists) continue;
            problem = contents.problem;
            if (problem.isEmpty()) {
                document_ = ParseHelpDocument(
                    std::string_view(contents.text.constData(), static_cast<std::size_t>(contents.text.size())));
                problem = HelpDocumentProblem(document_);
            }
            if (problem.isEmpty()) {
                file_ = QDir(folder).filePath(fileName);
            } else {
                document_ = {};
            }
            break;
        }
        if (document_.topics.empty()) {
            setWindowTitle(QStringLiteral("Help"));
            QString html;
            if (problem.isEmpty()) {
                html = QStringLiteral(
                           "<h2>Help is not available</h2><p>The help file <b>%1</b> could not be "
                           "found. It is looked for in:</p><ul>")
                           .arg(fileName.toHtmlEscaped());
                for (const QString& folder : HelpFolders())
                    html += QStringLiteral("<li>%1</li>").arg(folder.toHtmlEscaped());
                html += QStringLiteral("</ul>");
            } else {
                html =
                    QStringLiteral("<h2>Help is not available</h2><p>The help file <b>%1</b> cannot be shown: %2.</p>")
                        .arg(fileName.toHtmlEscaped(), problem.toHtmlEscaped());
            }
            browser_->setHtml(html);
            back_->setEnabled(false);
            return;
        }
        setWindowTitle(QString::fromStdString(document_.title.empty() ? "Help" : document_.title));
        showTopic(indexId(), false);
    }

    QString file() const { return file_; }

    // The window that asked for help gets the activation back when the help window closes.
    void setOpener(QWidget* opener) { opener_ = opener; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Escape closes the help window: with no window manager nothing else on the keyboard would.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        const bool wasActive = isActiveWindow();
        QWidget::closeEvent(event);
        if (wasActive && opener_) ReturnActivation(opener_, opener_->focusWidget());
    }

public:
    QString text() const { return browser_->toPlainText(); }

private:
    std::string indexId() const { return document_.topics.empty() ? std::string() : document_.topics.front().id; }

    void showTopic(const std::string& id, bool remember) {
        const HelpTopic* topic = document_.find(id);
        if (topic == nullptr) return;
        if (remember && !current_.empty() && current_ != id) history_.push_back(current_);
        current_ = id;
        browser_->setHtml(QString::fromStdString(HelpTopicHtml(*topic)));
        back_->setEnabled(!history_.empty());
    }

    void goBack() {
        if (history_.empty()) return;
        const std::string previous = history_.back();
        history_.pop_back();
        showTopic(previous, false);
    }

    QTextBrowser* browser_;
    QPushButton* back_;
    HelpDocument document_;
    QString file_;
    QPointer<QWidget> opener_;
    std::string current_;
    std::vector<std::string> history_;
};

QPointer<HelpWindow>& OpenWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

}  // namespace

namespace testing {
bool HelpWindowOpen() { return !OpenWindow().isNull() && OpenWindow()->isVisible(); }
std::string HelpWindowFile() { return OpenWindow() ? OpenWindow()->file().toStdString() : std::string(); }
std::string HelpWindowText() { return OpenWindow() ? OpenWindow()->text().toStdString() : std::string(); }
}  // namespace testing

}  // namespace stipendo::platform

using namespace stipendo::platform;

BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD /*data*/) {
    QPointer<HelpWindow>& helpWindow = OpenWindow();
    if (command == HELP_QUIT) {
        if (helpWindow) helpWindow->close();
        return TRUE;
    }
    // The file is named without a folder; anything that looks like one is ignored.
    const QString fileName = QFileInfo(QString::fromUtf8(helpFile ? helpFile : "")).fileName();
    if (!helpWindow) {
        helpWindow = new HelpWindow;
        // A new help window opens in the middle of the screen.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            helpWindow->move(screen->availableGeometry().center() - helpWindow->rect().center());
        }
    }
    if (WindowRecord* opener = FindWindowRecord(window)) helpWindow->setOpener(opener->widget->window());
    helpWindow->open(fileName);
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
    return TRUE;
}
