// Something listening at a Unix-domain socket path that is not what the program expects there:
// it answers every connection with fixed bytes and hangs up, or (with no answer) holds every
// connection open and never says a word. Served on a thread of its own, so that it answers
// while the test's own thread waits on it. Counts the connections it took.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace stipendo::testing {

class UnixListener {
public:
    UnixListener(const QString& path, std::optional<QByteArray> answer) : answer_(std::move(answer)) {
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(),
                    std::min(static_cast<std::size_t>(name.size()), sizeof address.sun_path - 1));
        bound_ =
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener_, 64) == 0;
        thread_ = std::thread([this] { serve(); });
    }
    ~UnixListener() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
        for (const int client : silent_) close(client);
    }
    UnixListener(const UnixListener&) = delete;
    UnixListener& operator=(const UnixListener&) = delete;

    bool bound() const { return bound_; }
    int connections() const { return connections_.load(); }

private:
    void serve() {
        while (true) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;  // the listener was shut down
            ++connections_;
            if (!answer_) {
                silent_.push_back(client);  // held open, never answered
                continue;
            }
            const ssize_t written = write(client, answer_->constData(), static_cast<std::size_t>(answer_->size()));
            (void)written;
            close(client);
        }
    }

    std::optional<QByteArray> answer_;
    int listener_ = -1;
    bool bound_ = false;
    std::atomic<int> connections_ = 0;
    std::vector<int> silent_;
    std::thread thread_;
};

}  // namespace stipendo::testing
