// The program itself, started and ended as a user or the desktop ends it: it says nothing on
// standard error and leaves nothing behind in its runtime folder (its socket and lock go with
// it), whether the desktop names a runtime folder or not.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <signal.h>
#include <unistd.h>

#include "tests/x11/x11_fixture.h"

namespace stipendo::testing {
namespace {

QStringList Contents(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

class ProgramExitTest : public X11ProgramTest {
protected:
    // Starts the program with `environment`, waits for its socket in `runtime`, ends it with
    // `end` (by default Alt+E, Exit) and answers what it wrote on standard error. It ends on its
    // own, with exit code 0.
    static QString RunAndExit(
        const QProcessEnvironment& environment, const QString& runtime,
        const std::function<void(QProcess&)>& end = [](QProcess&) {
            Input({"key", "alt+e"});
        }) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(STIPENDO_PROGRAM), {});
        EXPECT_TRUE(program.waitForStarted());
        const bool listening = WaitUntil([&] { return Contents(runtime).contains("stipendo.socket"); }, 15000);
        EXPECT_TRUE(listening) << Contents(runtime).join(' ').toStdString();
        QTest::qWait(1500);  // the window is up and has the keyboard
        end(program);
        EXPECT_TRUE(WaitUntil([&] { return program.state() == QProcess::NotRunning; }, 15000))
            << "the program did not end";
        if (program.state() != QProcess::NotRunning) program.kill();
        program.waitForFinished(5000);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by signal " << program.exitCode();
        EXPECT_EQ(program.exitCode(), 0);
        return QString::fromUtf8(program.readAllStandardError());
    }
};

TEST_F(ProgramExitTest, NothingStaysInTheRuntimeFolder) {
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    EXPECT_EQ(RunAndExit(environment, runtime.path()), "");
    EXPECT_EQ(Contents(runtime.path()), QStringList{});
}

TEST_F(ProgramExitTest, WithoutARuntimeFolderItsOwnStaysEmpty) {
    QTemporaryDir temporary;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    const QString own = temporary.filePath(QStringLiteral("stipendo-%1").arg(geteuid()));
    EXPECT_EQ(RunAndExit(environment, own), "");  // no remark about the missing runtime folder
    EXPECT_EQ(Contents(temporary.path()), QStringList{QStringLiteral("stipendo-%1").arg(geteuid())});
    EXPECT_EQ(Contents(own), QStringList{});
}

// A Wayland display left in the environment after its compositor went (an ssh or tmux session
// started on a Wayland desktop) is passed over for the X display that works.
TEST_F(ProgramExitTest, AWaylandDisplayWithNoCompositorLeavesTheWindowOnX) {
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-gone"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    EXPECT_EQ(RunAndExit(environment, runtime.path()), "");
    EXPECT_EQ(Contents(runtime.path()), QStringList{});
}

// A logout (SIGTERM), a session or terminal that goes (SIGHUP) or Ctrl+C where it was started
// (SIGINT) ends the program as Exit does: the main window closes, with any box open over it
// first, and nothing stays in the runtime folder.
TEST_F(ProgramExitTest, ASignalToEndClosesTheWindowAsExitDoes) {
    struct Case {
        const char* name;
        int signal;
        QStringList keysFirst;  // what is open when the signal comes
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, {}},
        {"SIGHUP with the Pay Basis dialog open", SIGHUP, {"key", "shift+F10", "b"}},
        {"SIGINT with a warning box open", SIGINT, {"type", "100000", "key", "Return"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        const QString errors = RunAndExit(environment, runtime.path(), [&](QProcess& program) {
            if (!c.keysFirst.isEmpty()) {
                Input(c.keysFirst);
                QTest::qWait(500);
            }
            kill(static_cast<pid_t>(program.processId()), c.signal);
        });
        EXPECT_EQ(errors, "");
        EXPECT_EQ(Contents(runtime.path()), QStringList{});
    }
}

}  // namespace
}  // namespace stipendo::testing
