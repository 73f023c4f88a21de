#include "platform/windows/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/handles.h"
#include "platform/testing.h"
#include "platform/windows/dialog_manager.h"

namespace stipendo::platform {
namespace {

// No start waits longer than this on another copy: a copy that is frozen, or anything else
// listening at the socket that does not answer as a copy does, leaves this one to start on its
// own. A copy that is itself starting answers well within it.
constexpr int kStartWaitMs = 2000;
constexpr int kReplyWaitMs = 1000;      // how long a later request waits for its answer
constexpr qint64 kMaxLineLength = 256;  // longer requests are not ours

// Whether a folder is the user's alone: a real folder (not a link), owned by the user, that no
// one else may enter.
bool IsPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

}  // namespace

QString PrivateRuntimeFolder() {
    // The user's runtime folder, when it is what it should be; otherwise one of the user's own
    // in the temporary folder, made for the user alone. A folder someone else owns or may write
    // is never used: without one, this copy runs without the hand-over.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime)) return QFile::decodeName(runtime);
    const QByteArray fallback = QFile::encodeName(QDir::tempPath()) + "/stipendo-" + QByteArray::number(geteuid());
    if (mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateFolder(fallback) ? QFile::decodeName(fallback) : QString();
}

namespace {

QString RuntimeFolder() {
    static const QString folder = PrivateRuntimeFolder();
    return folder;
}

QString SocketPath() {
    return RuntimeFolder().isEmpty() ? QString() : QDir(RuntimeFolder()).filePath(QStringLiteral("stipendo.socket"));
}
QString LockPath() {
    return RuntimeFolder().isEmpty() ? QString() : QDir(RuntimeFolder()).filePath(QStringLiteral("stipendo.lock"));
}

// ---- This copy as the one others find ----------------------------------------------------

// The lock the copy others find holds: the lock file, locked (flock) for as long as the copy
// runs. The system gives a lock up however its holder ends, so the file a killed copy left is
// simply locked by the next one. Being locked is the file's whole meaning: nothing is written
// in it, and nothing waits for the disk, since it lives only as long as the runtime folder.
class RunningLock {
public:
    explicit RunningLock(const QString& path) : path_(QFile::encodeName(path)) {}
    ~RunningLock() { unlock(); }
    RunningLock(const RunningLock&) = delete;
    RunningLock& operator=(const RunningLock&) = delete;

    // False when another copy holds it, or the file cannot be had.
    bool tryLock() {
        if (descriptor_ >= 0) return true;
        if (path_.isEmpty()) return false;
        for (int tries = 0; tries < 3; ++tries) {
            const int descriptor =
                ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
            if (descriptor < 0) return false;
            if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
                ::close(descriptor);
                return false;
            }
            // Still the file of that name: a copy that was ending removes its file before it lets
            // go, and a file locked after that is one nobody else will find.
            struct stat opened {};
            struct stat named {};
            if (::fstat(descriptor, &opened) == 0 && ::lstat(path_.constData(), &named) == 0 &&
                opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
                descriptor_ = descriptor;
                return true;
            }
            ::close(descriptor);
        }
        return false;
    }

    // The file goes while still locked, so that no later copy locks a file on its way out.
    void unlock() {
        if (descriptor_ < 0) return;
        ::unlink(path_.constData());
        ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    QByteArray path_;
    int descriptor_ = -1;
};

class InstanceServer : public QObject {
public:
    bool tryBecomePrimary() {
        if (server_.isListening()) return true;
        if (SocketPath().isEmpty() || !lock_.tryLock()) return false;
        // Holding the lock, any socket left behind is a crashed copy's.
        QLocalServer::removeServer(SocketPath());
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        if (!server_.listen(SocketPath())) {
            lock_.unlock();
            return false;
        }
        connect(&server_, &QLocalServer::newConnection, this, [this] { acceptConnections(); });
        return true;
    }

    void announce(const std::string& className) {
        if (!className.empty()) started_ = true;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& [socket, wanted] : waiting) {
            if (socket) answerFind(socket, wanted);
        }
        if (started_) answerWhatCameMeanwhile();
    }

    // Stops listening (which removes the socket) and gives up the lock (which removes its file).
    void end() {
        retry_.stop();
        for (const QPointer<QLocalSocket>& socket : sockets_) {
            if (socket) socket->abort();
        }
        sockets_.clear();
        waiting_.clear();
        if (server_.isListening()) {
            server_.close();
            lock_.unlock();
        }
    }

    // Keeps trying to become the copy others find, after a copy that was closing has gone.
    void retryLater() {
        if (retry_.isActive() || server_.isListening() || SocketPath().isEmpty()) return;
        retry_.setInterval(1000);
        connect(&retry_, &QTimer::timeout, this, [this] {
            if (tryBecomePrimary()) retry_.stop();
        });
        retry_.start();
    }

private:
    void acceptConnections() {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            sockets_.push_back(socket);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // A copy started while this one was starting asked before this one's event loop ran: it gets
    // its answer now that the window exists, not after the first paint.
    void answerWhatCameMeanwhile() {
        if (!server_.isListening()) return;
        while (server_.waitForNewConnection(0)) {}
        for (const QPointer<QLocalSocket>& socket : sockets_) {
            if (socket && socket->state() == QLocalSocket::ConnectedState && socket->waitForReadyRead(0)) serve(socket);
        }
        std::erase_if(sockets_, [](const QPointer<QLocalSocket>& socket) { return socket.isNull(); });
    }

    static HWND LocalWindow(const QByteArray& serial) {
        bool ok = false;
        const qulonglong value = serial.toULongLong(&ok);
        const HWND window = ok ? MakeHandle<HWND>(static_cast<std::uintptr_t>(value)) : nullptr;
        return FindDialog(window) ? window : nullptr;
    }

    static void reply(QLocalSocket* socket, const QByteArray& line) {
        socket->write(line + '\n');
        socket->flush();
    }

    static QByteArray WindowReply(HWND window) {
        return window ? "WINDOW " + QByteArray::number(static_cast<qulonglong>(SerialOf(window))) : "NONE";
    }

    static HWND FindLocal(const QByteArray& className) {
        for (const HWND handle : DialogHandles()) {
            DialogWindow* dialog = FindDialog(handle);
            if (dialog && dialog->owner() == nullptr && dialog->className().toUpper().toUtf8() == className)
                return handle;
        }
        return nullptr;
    }

    void answerFind(QLocalSocket* socket, const QByteArray& className) {
        const HWND window = FindLocal(className);
        if (window == nullptr && !started_) {
            waiting_.emplace_back(socket, className);  // still starting: answer once it has one
            return;
        }
        reply(socket, WindowReply(window));
    }

    void serve(QLocalSocket* socket) {
        while (socket->canReadLine()) {
            const QByteArray line = socket->readLine(kMaxLineLength).trimmed();
            const QList<QByteArray> words = line.split(' ');
            const QByteArray& command = words.value(0);
            if (command == "FIND" && words.size() == 2) {
                answerFind(socket, words[1].toUpper());
            } else if (command == "POPUP" && words.size() == 2) {
                const HWND window = LocalWindow(words[1]);
                reply(socket, WindowReply(window ? GetLastActivePopup(window) : nullptr));
            } else if (command == "TOP" && words.size() == 2) {
                const HWND window = LocalWindow(words[1]);
                reply(socket, window && BringWindowToTop(window) ? "OK" : "NONE");
            } else if (command == "SHOW" && words.size() == 3) {
                const HWND window = LocalWindow(words[1]);
                if (window) ShowWindow(window, words[2].toInt());
                reply(socket, window ? "OK" : "NONE");
            } else {
                reply(socket, "ERROR");
            }
        }
        if (socket->bytesAvailable() > kMaxLineLength) socket->abort();
    }

    RunningLock lock_{LockPath()};
    QLocalServer server_;
    QTimer retry_;
    bool started_ = false;
    std::vector<std::pair<QPointer<QLocalSocket>, QByteArray>> waiting_;
    std::vector<QPointer<QLocalSocket>> sockets_;
};

InstanceServer& Server() {
    static InstanceServer* server = new InstanceServer;  // lives until the program ends
    return *server;
}

// ---- Another copy's windows, seen from here ------------------------------------------------

struct RemoteWindow {
    std::shared_ptr<QLocalSocket> socket;
    QByteArray serial;
};

HandleTable<HWND, RemoteWindow>& Remotes() {
    static HandleTable<HWND, RemoteWindow> remotes;
    return remotes;
}

QByteArray Ask(QLocalSocket& socket, const QByteArray& request, int waitMs) {
    if (socket.state() != QLocalSocket::ConnectedState) return {};
    socket.write(request + '\n');
    socket.flush();
    QDeadlineTimer deadline(waitMs);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState) return {};
        socket.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    }
    return socket.readLine(kMaxLineLength).trimmed();
}

HWND RemoteHandleFor(const std::shared_ptr<QLocalSocket>& socket, const QByteArray& answer) {
    if (!answer.startsWith("WINDOW ")) return nullptr;
    const QByteArray serial = answer.mid(7);
    HWND known = nullptr;
    Remotes().forEach([&](HWND handle, const RemoteWindow& remote) {
        if (remote.socket == socket && remote.serial == serial) known = handle;
    });
    return known ? known : Remotes().add({socket, serial});
}

RemoteWindow* FindRemote(HWND window) { return Remotes().find(window); }

}  // namespace

std::string ServerName() { return SocketPath().toStdString(); }

HWND FindWindowInOtherCopy(const std::string& className) {
    InstanceServer& server = Server();
    if (SocketPath().isEmpty()) return nullptr;  // no private folder: no hand-over either way
    QDeadlineTimer deadline(kStartWaitMs);
    while (!deadline.hasExpired()) {
        if (server.tryBecomePrimary()) return nullptr;  // no other copy runs
        // Another live copy holds the lock: ask it, once it listens.
        auto socket = std::make_shared<QLocalSocket>();
        socket->connectToServer(SocketPath());
        if (!socket->waitForConnected(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)))) {
            QThread::msleep(50);
            continue;
        }
        const QByteArray answer =
            Ask(*socket, "FIND " + QByteArray::fromStdString(className), static_cast<int>(deadline.remainingTime()));
        if (const HWND window = RemoteHandleFor(socket, answer)) return window;
        // "NONE": it runs but has no such window (it is closing). No answer in time, or one no
        // copy gives: it is frozen, or not a copy at all. Either way, start without it, and
        // take over later if it goes.
        break;
    }
    server.retryLater();
    return nullptr;
}

bool IsRemoteWindow(HWND window) { return FindRemote(window) != nullptr; }

HWND RemoteLastActivePopup(HWND window) {
    RemoteWindow* remote = FindRemote(window);
    if (remote == nullptr) return window;
    const std::shared_ptr<QLocalSocket> socket = remote->socket;
    const HWND popup = RemoteHandleFor(socket, Ask(*socket, "POPUP " + remote->serial, kReplyWaitMs));
    return popup ? popup : window;
}

bool RemoteBringWindowToTop(HWND window) {
    RemoteWindow* remote = FindRemote(window);
    return remote && Ask(*remote->socket, "TOP " + remote->serial, kReplyWaitMs) == "OK";
}

bool RemoteShowWindow(HWND window, int command) {
    RemoteWindow* remote = FindRemote(window);
    return remote &&
           Ask(*remote->socket, "SHOW " + remote->serial + ' ' + QByteArray::number(command), kReplyWaitMs) == "OK";
}

void AnnounceWindow(const std::string& className) { Server().announce(className); }

void EndSingleInstance() { Server().end(); }

namespace testing {
std::string SingleInstanceServerName() { return ServerName(); }
}  // namespace testing

}  // namespace stipendo::platform
