// The program on a Wayland desktop: a headless sway of the test's own, with screenshots (grim),
// keys (wtype) and the clipboard (wl-paste) as a user's desktop gives them. Through XWayland,
// which the program chooses itself where the desktop offers both, and natively (Wayland only).
// The compositor refuses to run as root: run as root, the test runs it, and the program with it,
// as the unprivileged user "nobody" (Xwayland lets no other user in).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/session_bus.h"
#include "tests/support/wait_until.h"

namespace {

using stipendo::testing::WaitUntil;

constexpr uid_t kUnprivileged = 65534;        // "nobody"
const QRgb kActiveCaption = qRgb(0, 0, 128);  // the caption of the active window

struct Window {
    QString name;
    QRect rect;
    bool focused = false;
    QString shell;  // "xwayland" or "xdg_shell"
};

// A headless sway with a keyboard that stays plugged in (a desktop's keyboard does not come and
// go between key presses, and Qt takes a keyboard's going as the window's deactivation).
class Desktop {
public:
    Desktop() {
        if (!folder_.isValid()) return;
        path_ = folder_.path();
        const bool root = geteuid() == 0;
        if (root) {
            if (chown(QFile::encodeName(path_).constData(), kUnprivileged, kUnprivileged) != 0) return;
            // Xwayland's socket folder, as an X server makes it: open to all, sticky.
            if (mkdir("/tmp/.X11-unix", 0700) == 0) chmod("/tmp/.X11-unix", 01777);
        }
        QFile config(path_ + "/config");
        if (!config.open(QIODevice::WriteOnly)) return;
        config.write(
            "output HEADLESS-1 mode 1024x768 position 0 0\nxwayland enable\n"
            "exec sh -c 'echo \"$DISPLAY\" > \"$XDG_RUNTIME_DIR/display\"'\n");
        config.close();
        chmod(QFile::encodeName(config.fileName()).constData(), 0644);

        environment_.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
        environment_.insert("HOME", path_);
        environment_.insert("XDG_RUNTIME_DIR", path_);
        environment_.insert("WLR_BACKENDS", "headless");
        environment_.insert("WLR_LIBINPUT_NO_DEVICES", "1");
        environment_.insert("WLR_RENDERER", "pixman");
        start(sway_, {"sway", "-c", config.fileName()}, environment_);
        if (!WaitUntil([&] { return !waylandDisplay().isEmpty() && QFile::exists(path_ + "/display"); }, 15000)) return;
        QFile display(path_ + "/display");
        if (display.open(QIODevice::ReadOnly)) xDisplay_ = QString::fromUtf8(display.readAll()).trimmed();
        environment_.insert("WAYLAND_DISPLAY", waylandDisplay());
        // The desktop's session bus, for the window's accessibility bridge; none of the machine's.
        std::vector<std::string> busEnvironment;
        for (const QString& entry : environment_.toStringList()) busEnvironment.push_back(entry.toStdString());
        busEnvironment.push_back("DISPLAY=" + xDisplay_.toStdString());
        bus_ = std::make_unique<stipendo::testing::SessionBus>(busEnvironment, root ? kUnprivileged : geteuid());
        environment_.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(bus_->address()));
        start(keyboard_, {"wtype", "-s", "600000"}, environment_);
        ready_ = !xDisplay_.isEmpty() && WaitUntil([&] { return !ipcSocket().isEmpty(); }, 5000);
    }

    ~Desktop() {
        for (QProcess* process : {&program_, &keyboard_, &sway_}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->terminate();
            if (!process->waitForFinished(5000)) process->kill();
            process->waitForFinished(2000);
        }
        bus_.reset();
    }

    bool ready() const { return ready_; }
    QString problem() { return QString::fromUtf8(sway_.readAllStandardError()).right(2000); }

    // Starts the program as a user of this desktop starts it: `xwayland` offers X beside Wayland.
    void startProgram(bool xwayland) {
        // A copy the unprivileged user can run, wherever the build is, with its window's module
        // beside it.
        const QString copy = path_ + "/stipendo";
        QFile::copy(QStringLiteral(STIPENDO_PROGRAM), copy);
        chmod(QFile::encodeName(copy).constData(), 0755);
        const QString module = path_ + "/" + QFileInfo(QStringLiteral(STIPENDO_WINDOW_MODULE)).fileName();
        QFile::copy(QStringLiteral(STIPENDO_WINDOW_MODULE), module);
        chmod(QFile::encodeName(module).constData(), 0755);
        QProcessEnvironment environment = environment_;
        environment.insert("XDG_SESSION_TYPE", "wayland");
        if (xwayland) environment.insert("DISPLAY", xDisplay_);
        started_.start();
        start(program_, {copy}, environment);
    }
    qint64 sinceStart() const { return started_.elapsed(); }
    QString programOutput() { return QString::fromUtf8(program_.readAllStandardError()); }

    // The windows sway manages, from its tree.
    std::vector<Window> windows() {
        QProcess swaymsg;
        QProcessEnvironment environment = environment_;
        environment.insert("SWAYSOCK", ipcSocket());
        swaymsg.setProcessEnvironment(environment);
        swaymsg.start("swaymsg", {"-t", "get_tree"});
        swaymsg.waitForFinished(5000);
        std::vector<Window> found;
        std::function<void(const QJsonObject&)> visit = [&](const QJsonObject& node) {
            if (node.value("type").toString().endsWith("con") && node.contains("shell")) {
                const QJsonObject r = node.value("rect").toObject();
                found.push_back({node.value("name").toString(),
                                 QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(),
                                       r.value("height").toInt()),
                                 node.value("focused").toBool(), node.value("shell").toString()});
            }
            for (const char* key : {"nodes", "floating_nodes"}) {
                for (const QJsonValue& child : node.value(key).toArray()) visit(child.toObject());
            }
        };
        visit(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object());
        return found;
    }

    QImage screenshot() {
        const QString file = path_ + "/screen.png";
        QFile::remove(file);
        run({"grim", file});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    // One key sequence, in one wtype call (keys of a new call can be lost while it starts).
    void type(const QStringList& keys) { run(QStringList{"wtype", "-s", "300"} + keys); }

    QString clipboard() { return QString::fromUtf8(run({"wl-paste", "--no-newline"})); }

private:
    QString waylandDisplay() const {
        for (const QString& name : QDir(path_).entryList({"wayland-*"}, QDir::System)) {
            if (!name.endsWith(".lock")) return name;
        }
        return {};
    }
    QString ipcSocket() const {
        const QStringList sockets = QDir(path_).entryList({"sway-ipc.*"}, QDir::System);
        return sockets.isEmpty() ? QString() : path_ + "/" + sockets.first();
    }

    static QStringList AsUser(const QStringList& command) {
        if (geteuid() != 0) return command;
        return QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} + command;
    }
    static void start(QProcess& process, const QStringList& command, const QProcessEnvironment& environment) {
        const QStringList full = AsUser(command);
        process.setProcessEnvironment(environment);
        process.start(full.first(), full.mid(1));
        process.waitForStarted(5000);
    }
    QByteArray run(const QStringList& command) {
        QProcess process;
        start(process, command, environment_);
        if (!process.waitForFinished(15000)) process.kill();
        return process.readAllStandardOutput();
    }

    QTemporaryDir folder_;
    QString path_;
    QString xDisplay_;
    QProcessEnvironment environment_;
    QProcess sway_;
    QProcess keyboard_;
    QProcess program_;
    std::unique_ptr<stipendo::testing::SessionBus> bus_;
    QElapsedTimer started_;
    bool ready_ = false;
};

// Where the title picture of the splash screen stands on the screen, pixel for pixel.
std::optional<QPoint> FindPicture(const QImage& screen, const QImage& picture) {
    QPoint anchor(-1, -1);  // the picture's first pixel that is not its border colour
    for (int y = 0; y < picture.height() && anchor.x() < 0; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != picture.pixel(0, 0)) {
                anchor = QPoint(x, y);
                break;
            }
        }
    }
    for (int y = 0; y + picture.height() <= screen.height(); ++y) {
        for (int x = 0; x + picture.width() <= screen.width(); ++x) {
            if (screen.pixel(x + anchor.x(), y + anchor.y()) != picture.pixel(anchor)) continue;
            bool same = true;
            for (int py = 0; py < picture.height() && same; ++py) {
                for (int px = 0; px < picture.width() && same; ++px)
                    same = screen.pixel(x + px, y + py) == picture.pixel(px, py);
            }
            if (same) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The colour of a window's caption bar, away from its title and icon.
QRgb CaptionColour(const QImage& screen, const Window& window) {
    return screen.pixel(window.rect.x() + window.rect.width() / 4, window.rect.y() + 10);
}

class WaylandTest : public ::testing::TestWithParam<bool> {};

TEST_P(WaylandTest, SplashBoxesKeysAndTheActiveCaption) {
    const bool xwayland = GetParam();
    Desktop desktop;
    ASSERT_TRUE(desktop.ready()) << "sway did not start (scripts/install-deps installs sway, xwayland, grim, wtype, "
                                    "wl-clipboard and qt6-wayland): "
                                 << desktop.problem().toStdString();
    const QImage picture =
        QImage(QStringLiteral(STIPENDO_SOURCE_DIR "/res/wagetitle.bmp")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    desktop.startProgram(xwayland);

    // The splash screen over the main window, from 1 s (or as soon as both are on the screen)
    // within its five seconds.
    Window main;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const Window& window : desktop.windows()) {
                if (window.name == "Stipendo") main = window;
            }
            return main.rect.width() > 0;
        },
        5000))
        << "no main window: " << desktop.programOutput().toStdString();
    EXPECT_EQ(main.shell, xwayland ? "xwayland" : "xdg_shell");
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 1000 - desktop.sinceStart())));
    std::optional<QPoint> splash;
    QImage screen;
    while (!splash && desktop.sinceStart() < 4500) {
        screen = desktop.screenshot();
        splash = FindPicture(screen, picture);
    }
    ASSERT_TRUE(splash.has_value()) << "the splash screen is not seen over the main window";
    EXPECT_TRUE(main.rect.contains(QRect(*splash, picture.size()))) << "the splash screen is not over the main window";
    EXPECT_EQ(CaptionColour(screen, main), kActiveCaption) << "the main window is not active under the splash screen";
    const auto windowCount = [&] { return desktop.windows().size(); };
    EXPECT_EQ(windowCount(), 1u) << "the splash screen is a window of its own the compositor may stack anywhere";

    // After five seconds it is gone, and the main window has the keyboard: keys calculate a
    // chart (the start field has the focus; Tab goes to the end field), and Ctrl+C copies it.
    // (Its five seconds count from when the window was made, which a busy machine delays.)
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 5000 - desktop.sinceStart())));
    EXPECT_TRUE(WaitUntil([&] { return !FindPicture(desktop.screenshot(), picture).has_value(); }, 10000))
        << "the splash screen stayed";
    desktop.type({"5", "-k", "Tab", "7", "-k", "Return"});
    QThread::msleep(500);
    desktop.type({"-M", "ctrl", "-k", "c", "-m", "ctrl"});
    // Through XWayland the copy reaches the desktop's clipboard a moment later.
    const QString chart =
        "Hourly\tWeekly\tMonthly\tYearly\n5.00\t200.00\t866.67\t10,400.00\n6.00\t240.00\t1,040.00\t12,480.00\n"
        "7.00\t280.00\t1,213.33\t14,560.00\n";
    WaitUntil([&] { return desktop.clipboard() == chart; }, 5000);
    EXPECT_EQ(desktop.clipboard(), chart);
    EXPECT_EQ(CaptionColour(desktop.screenshot(), main), kActiveCaption) << "inactive after Calculate";

    // A refused Calculate: the warning box stands over the main window and is active. From the
    // chart, six Tabs lead round to the start field, which selects its text.
    desktop.type(
        {"-k", "Tab", "-k", "Tab", "-k", "Tab", "-k", "Tab", "-k", "Tab", "-k", "Tab", "100000", "-k", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return windowCount() == 2; }, 5000)) << "no warning box";
    QThread::msleep(500);
    screen = desktop.screenshot();
    for (const Window& window : desktop.windows()) {
        if (window.rect == main.rect) {
            EXPECT_NE(CaptionColour(screen, window), kActiveCaption) << "the main window looks active under the box";
            continue;
        }
        EXPECT_TRUE(window.focused) << "the box does not have the keyboard";
        EXPECT_TRUE(main.rect.contains(window.rect.center())) << "the box is not over the main window";
        EXPECT_EQ(CaptionColour(screen, window), kActiveCaption)
            << "the box is not drawn above the main window, or inactive";
    }
    // Enter closes it; the main window is active again.
    desktop.type({"-k", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return windowCount() == 1; }, 5000)) << "the box stayed";
    QThread::msleep(500);
    EXPECT_EQ(CaptionColour(desktop.screenshot(), main), kActiveCaption) << "inactive after the box closed";
    EXPECT_EQ(desktop.programOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(Desktops, WaylandTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& desktop) {
                             return desktop.param ? "ThroughXWayland" : "Natively";
                         });

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
