#include "platform/windows/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// ---- The conversation: a request a line, an answer a line --------------------------------

// One end of a connection between two copies, on a socket of the system's own in the runtime
// folder. Requests and answers are single short lines, so the plain socket calls carry them (a
// networking library would cost every start far more than this conversation needs).
class LineSocket {
public:
    explicit LineSocket(int descriptor) : descriptor_(descriptor) {}
    ~LineSocket() { close(); }
    LineSocket(const LineSocket&) = delete;
    LineSocket& operator=(const LineSocket&) = delete;

    // A connection to what listens at `path`; nullptr when nothing takes it now.
    static std::unique_ptr<LineSocket> Connect(const QByteArray& path) {
        sockaddr_un address{};
        if (!AddressOf(path, address)) return nullptr;
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (descriptor < 0) return nullptr;
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(descriptor);
            return nullptr;
        }
        return std::make_unique<LineSocket>(descriptor);
    }

    // The socket address of a path, which must leave room for the terminating zero.
    static bool AddressOf(const QByteArray& path, sockaddr_un& address) {
        address = sockaddr_un{};
        address.sun_family = AF_UNIX;
        if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        return true;
    }

    // Whether the conversation goes on: neither end closed it, and nothing failed.
    bool isOpen() const { return descriptor_ >= 0 && !ended_; }

    void close() {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }

    // Sends one line, with its line break; a connection that fails ends.
    void send(const QByteArray& line) {
        const QByteArray bytes = line + '\n';
        qsizetype sent = 0;
        while (isOpen() && sent < bytes.size()) {
            const ssize_t written = ::send(descriptor_, bytes.constData() + sent,
                                           static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
            if (written > 0) {
                sent += written;
            } else if (written < 0 && errno == EINTR) {
                continue;
            } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!waitFor(POLLOUT, kReplyWaitMs)) ended_ = true;
            } else {
                ended_ = true;
            }
        }
    }

    // Takes in what has arrived, without waiting; the conversation ends when the other end
    // closed the connection or it failed.
    void receive() {
        char bytes[512];
        while (isOpen()) {
            const ssize_t got = ::recv(descriptor_, bytes, sizeof bytes, 0);
            if (got > 0) {
                buffer_.append(bytes, got);
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) ended_ = true;
                return;
            }
        }
    }

    // Waits at most `milliseconds` for the socket to be ready for reading (POLLIN) or writing.
    bool waitFor(short events, int milliseconds) const {
        pollfd ready{descriptor_, events, 0};
        int result = 0;
        do {
            result = ::poll(&ready, 1, std::max(0, milliseconds));
        } while (result < 0 && errno == EINTR);
        return result > 0;
    }

    // The next line received whole, without what surrounds it, at most `longest` bytes of it
    // (the rest of a longer line comes as the next); nothing while no line has come whole.
    std::optional<QByteArray> takeLine(qsizetype longest) {
        const qsizetype end = buffer_.indexOf('\n');
        if (end < 0) return std::nullopt;
        const qsizetype length = std::min(end + 1, longest);
        const QByteArray line = buffer_.left(length);
        buffer_.remove(0, length);
        return line.trimmed();
    }

    qsizetype waiting() const { return buffer_.size(); }

private:
    int descriptor_;
    bool ended_ = false;
    QByteArray buffer_;  // received, not yet taken
};

// A copy that asks: the line of its request, then the answer's, as long as it comes within
// `waitMs`; empty when none came.
QByteArray Ask(LineSocket& socket, const QByteArray& request, int waitMs) {
    if (!socket.isOpen()) return {};
    socket.send(request);
    QDeadlineTimer deadline(waitMs);
    while (true) {
        if (std::optional<QByteArray> line = socket.takeLine(kMaxLineLength)) return *line;
        if (deadline.hasExpired() || !socket.isOpen()) return {};
        if (socket.waitFor(POLLIN, static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)))) socket.receive();
    }
}

// A connection another copy made to this one, served as its lines come in.
class Connection : public QObject {
public:
    explicit Connection(int descriptor) : socket_(descriptor), notifier_(descriptor, QSocketNotifier::Read) {}

    LineSocket& socket() { return socket_; }
    QSocketNotifier& notifier() { return notifier_; }

    // Stops watching it, then closes it; it goes once the event in progress is done.
    void drop() {
        notifier_.setEnabled(false);
        socket_.close();
        deleteLater();
    }

private:
    LineSocket socket_;
    QSocketNotifier notifier_;
};

class InstanceServer : public QObject {
public:
    bool tryBecomePrimary() {
        if (isListening()) return true;
        if (SocketPath().isEmpty() || !lock_.tryLock()) return false;
        if (!listen(QFile::encodeName(SocketPath()))) {
            lock_.unlock();
            return false;
        }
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
        for (const QPointer<Connection>& connection : sockets_) {
            if (connection) connection->drop();
        }
        sockets_.clear();
        waiting_.clear();
        if (isListening()) {
            listener_.reset();
            ::close(listening_);
            listening_ = -1;
            ::unlink(QFile::encodeName(SocketPath()).constData());
            lock_.unlock();
        }
    }

    // Keeps trying to become the copy others find, after a copy that was closing has gone.
    void retryLater() {
        if (retry_.isActive() || isListening() || SocketPath().isEmpty()) return;
        retry_.setInterval(1000);
        connect(&retry_, &QTimer::timeout, this, [this] {
            if (tryBecomePrimary()) retry_.stop();
        });
        retry_.start();
    }

private:
    bool isListening() const { return listening_ >= 0; }

    // Listens at `path`, which only the user can reach: any socket left there is a crashed
    // copy's (this copy holds the lock). The socket is made under a name of its own beside it,
    // closed to others, and then put in its place, so that it never stands there open.
    bool listen(const QByteArray& path) {
        const QByteArray made = path.left(path.lastIndexOf('/') + 1) + ".stipendo-" + QByteArray::number(::getpid());
        sockaddr_un address{};
        sockaddr_un madeAddress{};
        if (!LineSocket::AddressOf(path, address) || !LineSocket::AddressOf(made, madeAddress)) return false;
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (descriptor < 0) return false;
        ::unlink(made.constData());
        if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&madeAddress), sizeof madeAddress) != 0 ||
            ::chmod(made.constData(), S_IRWXU) != 0 || ::listen(descriptor, 50) != 0 ||
            ::rename(made.constData(), path.constData()) != 0) {
            ::unlink(made.constData());
            ::close(descriptor);
            return false;
        }
        listening_ = descriptor;
        listener_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        connect(listener_.get(), &QSocketNotifier::activated, this, [this] { acceptConnections(); });
        return true;
    }

    void acceptConnections() {
        while (isListening()) {
            const int descriptor = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (descriptor < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;  // none waiting (or none can be had now)
            }
            auto* connection = new Connection(descriptor);
            connection->setParent(this);
            sockets_.emplace_back(connection);
            connect(&connection->notifier(), &QSocketNotifier::activated, connection,
                    [this, connection] { serve(connection); });
        }
    }

    // A copy started while this one was starting asked before this one's event loop ran: it gets
    // its answer now that the window exists, not after the first paint.
    void answerWhatCameMeanwhile() {
        if (!isListening()) return;
        acceptConnections();
        for (const QPointer<Connection>& connection : sockets_) {
            if (connection && connection->socket().isOpen()) serve(connection);
        }
        std::erase_if(sockets_, [](const QPointer<Connection>& connection) { return connection.isNull(); });
    }

    static HWND LocalWindow(const QByteArray& serial) {
        bool ok = false;
        const qulonglong value = serial.toULongLong(&ok);
        const HWND window = ok ? MakeHandle<HWND>(static_cast<std::uintptr_t>(value)) : nullptr;
        return FindDialog(window) ? window : nullptr;
    }

    static void reply(Connection* connection, const QByteArray& line) { connection->socket().send(line); }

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

    void answerFind(Connection* socket, const QByteArray& className) {
        const HWND window = FindLocal(className);
        if (window == nullptr && !started_) {
            waiting_.emplace_back(socket, className);  // still starting: answer once it has one
            return;
        }
        reply(socket, WindowReply(window));
    }

    void serve(Connection* socket) {
        socket->socket().receive();
        while (const std::optional<QByteArray> line = socket->socket().takeLine(kMaxLineLength)) {
            const QList<QByteArray> words = line->split(' ');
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
        // Gone, or more than a request's length with no end of line: not a copy that asks.
        if (!socket->socket().isOpen() || socket->socket().waiting() > kMaxLineLength) socket->drop();
    }

    RunningLock lock_{LockPath()};
    int listening_ = -1;
    std::unique_ptr<QSocketNotifier> listener_;
    QTimer retry_;
    bool started_ = false;
    std::vector<std::pair<QPointer<Connection>, QByteArray>> waiting_;
    std::vector<QPointer<Connection>> sockets_;
};

InstanceServer& Server() {
    static InstanceServer* server = new InstanceServer;  // lives until the program ends
    return *server;
}

// ---- Another copy's windows, seen from here ------------------------------------------------

struct RemoteWindow {
    std::shared_ptr<LineSocket> socket;
    QByteArray serial;
};

HandleTable<HWND, RemoteWindow>& Remotes() {
    static HandleTable<HWND, RemoteWindow> remotes;
    return remotes;
}

HWND RemoteHandleFor(const std::shared_ptr<LineSocket>& socket, const QByteArray& answer) {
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
        std::shared_ptr<LineSocket> socket = LineSocket::Connect(QFile::encodeName(SocketPath()));
        if (socket == nullptr) {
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
    const std::shared_ptr<LineSocket> socket = remote->socket;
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
