// One running copy: a second start hands over to the first and ends, with real processes.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

#include <signal.h>
#include <unistd.h>

#include "res/ids.h"
#include "tests/gui/program_fixture.h"
#include "tests/support/running_copy.h"
#include "tests/support/unix_listener.h"
#include "tests/support/wait_until.h"

namespace stipendo::testing {
namespace {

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

// What a second copy asks the running one: its main window, then the pop-up it had active last.
QByteArray Ask(QLocalSocket& socket, const QByteArray& request) {
    socket.write(request + '\n');
    socket.flush();
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(2000)) return {};
    }
    return socket.readLine().trimmed();
}

TEST_F(SingleInstanceTest, SecondCopyRaisesTheOpenAboutBoxAboveTheMainWindow) {
    RunProgram([&](HWND main) {
        SendMessage(main, WM_TIMER, 1, 0);  // the splash phase is over
        Soon([&] {
            QCoreApplication::processEvents();
            const HWND about = GetLastActivePopup(main);
            ASSERT_NE(about, main) << "the About box is not the last active pop-up";
            EXPECT_EQ(Widget(about)->windowTitle(), "About Stipendo");
            // Served from a helper thread's point of view: the answers come from this copy's
            // event loop, which the second copy's requests must not block.
            auto second = StartCopy(qEnvironmentVariable("XDG_RUNTIME_DIR"));
            EXPECT_TRUE(WaitUntil([&] { return Finished(*second); }, 20000));
            EXPECT_EQ(second->exitCode(), 0);
            EXPECT_TRUE(IsWindow(about));  // still open, above the main window
            EXPECT_EQ(GetLastActivePopup(main), about);
            EndDialog(about, 0);
        });
        SendMessage(main, WM_COMMAND, IDM_ABOUT, 0);
    });
}

TEST_F(SingleInstanceTest, TheRunningCopyAnswersWithItsMainWindowAndLastPopup) {
    RunProgram([&](HWND main) {
        SendMessage(main, WM_TIMER, 1, 0);  // the splash screen, an owned pop-up, is gone
        const QString server = QString::fromStdString(platform::testing::SingleInstanceServerName());
        const QByteArray mainSerial =
            QByteArray::number(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(main)));
        // The other copy's side of the conversation, on a thread of its own while this copy's
        // event loop answers.
        std::vector<std::string> answers;
        std::atomic<bool> done = false;
        std::thread client([&] {
            QLocalSocket socket;
            socket.connectToServer(server);
            if (socket.waitForConnected(2000)) {
                const std::vector<QByteArray> requests = {"FIND Stipendo", "FIND Elsewhere", "POPUP " + mainSerial,
                                                          "SHOW 99999 1", "DESTROY " + mainSerial};
                for (const QByteArray& request : requests) {
                    answers.push_back(Ask(socket, request).toStdString());
                }
            }
            done = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return done.load(); }, 10000));
        client.join();
        const std::string window = "WINDOW " + mainSerial.toStdString();
        const std::vector<std::string> expected = {
            window,   // its main window
            "NONE",   // no window of that class
            window,   // no pop-up open: the window itself
            "NONE",   // not one of its windows
            "ERROR",  // not a request it serves
        };
        EXPECT_EQ(answers, expected);
        EXPECT_TRUE(IsWindow(main));
    });
}

// What no copy would send does not hold the running copy up: a request longer than any with no
// end of line is cut off, one broken off halfway is forgotten, and the copy goes on answering.
TEST_F(SingleInstanceTest, ARunawayOrBrokenOffRequestIsDroppedAndTheCopyGoesOnAnswering) {
    QTemporaryDir runtime;
    auto copy = StartCopy(runtime.path());
    ASSERT_TRUE(WaitUntil([&] { return FindMainWindowIn(runtime.path()).startsWith("WINDOW "); }, 20000));
    const QString path = QDir(runtime.path()).filePath(QStringLiteral("stipendo.socket"));
    QLocalSocket runaway;
    runaway.connectToServer(path);
    ASSERT_TRUE(runaway.waitForConnected(2000));
    runaway.write(QByteArray(4096, 'x'));
    runaway.flush();
    EXPECT_TRUE(WaitUntil(
        [&] {
            runaway.waitForReadyRead(20);
            return runaway.state() == QLocalSocket::UnconnectedState;
        },
        5000))
        << "the copy kept a connection that sends no request";
    QLocalSocket broken;
    broken.connectToServer(path);
    ASSERT_TRUE(broken.waitForConnected(2000));
    broken.write("FIND Stip");
    broken.flush();
    broken.abort();
    EXPECT_TRUE(FindMainWindowIn(runtime.path()).startsWith("WINDOW "));
    EXPECT_FALSE(Finished(*copy));
    copy->kill();
    copy->waitForFinished();
}

TEST_F(SingleInstanceTest, TwoCopiesStartedTogetherEndWithOneMainWindow) {
    QTemporaryDir runtime;
    auto first = StartCopy(runtime.path());
    auto second = StartCopy(runtime.path());
    ASSERT_TRUE(WaitUntil([&] { return Finished(*first) || Finished(*second); }, 20000)) << "neither copy handed over";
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

// What a copy started with this environment finds, and how long it took to decide.
struct FoundCopy {
    QString what;    // "found" or "none"
    QString folder;  // the folder of its lock and socket, "-" for none
    qint64 milliseconds = 0;
};

FoundCopy FindRunningCopy(const QProcessEnvironment& environment) {
    QProcess finder;
    finder.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    finder.start(QStringLiteral(STIPENDO_FIND_RUNNING_COPY), QStringList());
    finder.waitForFinished(30000);
    FoundCopy found;
    found.milliseconds = clock.elapsed();
    const QList<QByteArray> words = finder.readAllStandardOutput().trimmed().split(' ');
    found.what = QString::fromUtf8(words.value(0));
    found.folder = QString::fromUtf8(words.value(1));
    return found;
}

QProcessEnvironment CopyEnvironment(const QString& runtimeFolder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    return environment;
}

TEST_F(SingleInstanceTest, AFrozenCopyDoesNotHoldUpAStart) {
    QTemporaryDir runtime;
    auto first = StartCopy(runtime.path());
    ASSERT_TRUE(WaitUntil([&] { return FindMainWindowIn(runtime.path()).startsWith("WINDOW "); }, 20000));
    kill(static_cast<pid_t>(first->processId()), SIGSTOP);  // stopped, as a debugger or a hung copy holds it
    const FoundCopy found = FindRunningCopy(CopyEnvironment(runtime.path()));
    kill(static_cast<pid_t>(first->processId()), SIGCONT);
    EXPECT_EQ(found.what, "none");  // it starts on its own
    EXPECT_LT(found.milliseconds, 6000) << "a start waited on a copy that cannot answer";
    first->kill();
    first->waitForFinished();
}

TEST_F(SingleInstanceTest, SomethingElseAtTheSocketIsAskedOnceNotInALoop) {
    QTemporaryDir runtime;
    QLockFile lock(QDir(runtime.path()).filePath(QStringLiteral("stipendo.lock")));  // as a running copy holds it
    ASSERT_TRUE(lock.tryLock(0));
    UnixListener garbage(QDir(runtime.path()).filePath(QStringLiteral("stipendo.socket")), QByteArray("HELLO THERE\n"));
    ASSERT_TRUE(garbage.bound());
    const FoundCopy found = FindRunningCopy(CopyEnvironment(runtime.path()));
    EXPECT_EQ(found.what, "none");
    EXPECT_LE(garbage.connections(), 2);
    EXPECT_LT(found.milliseconds, 6000);
}

TEST_F(SingleInstanceTest, TheLockAndSocketGoOnlyInAFolderTheUserAloneControls) {
    QTemporaryDir temporary;  // stands for the shared temporary folder
    const QString own = QDir(temporary.path()).filePath(QStringLiteral("stipendo-%1").arg(geteuid()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));

    // No runtime folder: one of the user's own is made in the temporary folder, for the user alone.
    FoundCopy found = FindRunningCopy(environment);
    EXPECT_EQ(found.folder, own);
    EXPECT_EQ(QFileInfo(own).permissions() & 0x0077, 0) << "the folder is open to others";
    // A runtime folder others may enter is not used either.
    QTemporaryDir open;
    QFile::setPermissions(open.path(), QFileDevice::Permissions(0x7777));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), open.path());
    EXPECT_EQ(FindRunningCopy(environment).folder, own);
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));

    // The folder is taken by someone else's (here: one others may write, or a link): no
    // hand-over at all rather than through it, even to what answers like a copy.
    QDir(own).removeRecursively();
    ASSERT_TRUE(QDir().mkdir(own));
    QFile::setPermissions(own, QFileDevice::Permissions(0x7777));
    QLockFile lock(QDir(own).filePath(QStringLiteral("stipendo.lock")));
    ASSERT_TRUE(lock.tryLock(0));
    UnixListener impostor(QDir(own).filePath(QStringLiteral("stipendo.socket")), QByteArray("WINDOW 4097\n"));
    found = FindRunningCopy(environment);
    EXPECT_EQ(found.what, "none");
    EXPECT_EQ(found.folder, "-");
    EXPECT_EQ(impostor.connections(), 0);
    if (geteuid() == 0) {
        // Owned by another user, however closed.
        QFile::setPermissions(own, QFileDevice::Permissions(0x7700));
        ASSERT_EQ(chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
        found = FindRunningCopy(environment);
        EXPECT_EQ(found.folder, "-");
        EXPECT_EQ(impostor.connections(), 0);
    }
    QDir(own).removeRecursively();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), own));
    EXPECT_EQ(FindRunningCopy(environment).folder, "-");
    QFile::remove(own);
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
