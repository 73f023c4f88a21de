// One running copy: a second start hands over to the first and ends, with real processes.
#include <QDir>
#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "tests/gui/program_fixture.h"

namespace stipendo::testing {
namespace {

std::unique_ptr<QProcess> StartCopy(const QString& runtimeFolder) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(STIPENDO_PROGRAM), QStringList());
    return process;
}

// Keeps this program's event loop turning (it may be the copy others ask) until done() or
// the time is up.
bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

// Asks the copy listening in a runtime folder for its main window, as a second copy would.
QByteArray FindMainWindowIn(const QString& runtimeFolder) {
    QLocalSocket socket;
    socket.connectToServer(QDir(runtimeFolder).filePath(QStringLiteral("stipendo.socket")));
    if (!socket.waitForConnected(500)) return {};
    socket.write("FIND Stipendo\n");
    socket.flush();
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(2000)) return {};
    }
    return socket.readLine().trimmed();
}

bool Finished(const QProcess& process) { return process.state() == QProcess::NotRunning; }

class SingleInstanceTest : public ProgramTest {};

TEST_F(SingleInstanceTest, SecondCopyBringsTheFirstForwardAndEnds) {
    std::unique_ptr<QProcess> second;
    RunProgram([&](HWND main) {
        ShowWindow(main, SW_MINIMIZE);
        ASSERT_TRUE(Widget(main)->isMinimized());
        second = StartCopy(qEnvironmentVariable("XDG_RUNTIME_DIR"));
        ASSERT_TRUE(WaitUntil([&] { return Finished(*second); }, 20000)) << "the second copy did not end";
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_FALSE(Widget(main)->isMinimized());  // restored
        EXPECT_TRUE(Widget(main)->isVisible());
    });
}

TEST_F(SingleInstanceTest, TwoCopiesStartedTogetherEndWithOneMainWindow) {
    QTemporaryDir runtime;
    auto first = StartCopy(runtime.path());
    auto second = StartCopy(runtime.path());
    ASSERT_TRUE(WaitUntil([&] { return Finished(*first) || Finished(*second); }, 20000))
        << "neither copy handed over";
    QProcess& ended = Finished(*first) ? *first : *second;
    QProcess& running = Finished(*first) ? *second : *first;
    EXPECT_EQ(ended.exitCode(), 0);
    EXPECT_TRUE(FindMainWindowIn(runtime.path()).startsWith("WINDOW "));
    EXPECT_FALSE(WaitUntil([&] { return Finished(running); }, 500)) << "the other copy ended too";
    running.kill();
    running.waitForFinished();
}

TEST_F(SingleInstanceTest, LeftoversOfACrashedCopyDoNotBlockAStart) {
    QTemporaryDir runtime;
    auto crashed = StartCopy(runtime.path());
    ASSERT_TRUE(WaitUntil([&] { return FindMainWindowIn(runtime.path()).startsWith("WINDOW "); }, 20000));
    crashed->kill();  // no clean-up: its socket and lock file stay behind
    crashed->waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(QDir(runtime.path()).filePath(QStringLiteral("stipendo.socket"))));

    auto next = StartCopy(runtime.path());
    EXPECT_TRUE(WaitUntil([&] { return FindMainWindowIn(runtime.path()).startsWith("WINDOW "); }, 20000));
    EXPECT_FALSE(Finished(*next));
    next->kill();
    next->waitForFinished();
}

TEST_F(SingleInstanceTest, OnlyTheUserCanReachTheSocket) {
    QTemporaryDir runtime;
    auto copy = StartCopy(runtime.path());
    ASSERT_TRUE(WaitUntil([&] { return FindMainWindowIn(runtime.path()).startsWith("WINDOW "); }, 20000));
    const QFileInfo socket(QDir(runtime.path()).filePath(QStringLiteral("stipendo.socket")));
    EXPECT_FALSE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    copy->kill();
    copy->waitForFinished();
}

}  // namespace
}  // namespace stipendo::testing
