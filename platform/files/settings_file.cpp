// The program's settings files, in the user's configuration folder for it: read whole, written
// whole (beside the old file, put in its place only when complete).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/whole_file.h"
#include "platform/handles.h"
#include "platform/services.h"

namespace stipendo::platform {
namespace {

// The program's folder in the user's configuration folder, as the XDG Base Directory rules
// name it: $XDG_CONFIG_HOME/stipendo where XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/stipendo. A relative XDG_CONFIG_HOME is passed over, as the rules ask (it would
// depend on the folder the program was started in), and so is a HOME that is not a whole path:
// then there is no usable folder, and `problem` says why.
std::optional<QByteArray> SettingsFolder(std::string& problem) {
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (config.startsWith('/')) return config + "/stipendo";
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/')) return (home.endsWith('/') ? home : home + '/') + ".config/stipendo";
    const std::string why =
        home.isEmpty() ? "HOME is not set" : "HOME is not an absolute path (" + QuotedText(home.toStdString()) + ")";
    problem =
        "There is no usable configuration folder to keep settings in: " +
        (config.isEmpty() ? "XDG_CONFIG_HOME is not set"
                          : "XDG_CONFIG_HOME is not an absolute path (" + QuotedText(config.toStdString()) + ")") +
        " and " + why + ".";
    return std::nullopt;
}

std::optional<QByteArray> SettingsFile(LPCSTR name, std::string& problem) {
    const std::optional<QByteArray> folder = SettingsFolder(problem);
    if (!folder) return std::nullopt;
    return *folder + '/' + QByteArray(name ? name : "");
}

void Tell(std::string_view text, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    CopyText(text, buffer, static_cast<std::size_t>(size));
}

void Tell(const QString& text, LPSTR buffer, int size) {
    const QByteArray bytes = text.toUtf8();
    Tell(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), buffer, size);
}

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Makes the folder and those above it that are missing, for the user alone (0700), as the XDG
// rules ask of a configuration folder; true when it is there.
bool MakeFolder(const QByteArray& folder) {
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) return false;
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0 && !MakeFolder(folder.left(slash))) return false;
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

}  // namespace
}  // namespace stipendo::platform

using namespace stipendo::platform;

int GetSettingsFilePath(LPCSTR name, LPSTR buffer, int size, LPSTR failure, int failureSize) {
    std::string problem;
    const std::optional<QByteArray> path = SettingsFile(name, problem);
    if (!path) {
        Tell(std::string_view(), buffer, size);
        Tell(problem, failure, failureSize);
        return -1;
    }
    Tell(std::string_view(path->constData(), static_cast<std::size_t>(path->size())), buffer, size);
    return static_cast<int>(path->size());
}

int ReadSettingsFile(LPCSTR name, LPSTR buffer, int size, LPSTR failure, int failureSize) {
    if (buffer == nullptr || size <= 0) return -1;
    buffer[0] = '\0';
    std::string problem;
    const std::optional<QByteArray> path = SettingsFile(name, problem);
    if (!path) {
        Tell(problem, failure, failureSize);
        return -1;
    }
    // Opened without waiting on a named pipe or taking a terminal, then checked to be a file.
    const int file = ::open(path->constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file < 0) {
        if (errno == ENOENT) {
            struct stat link {};
            if (::lstat(path->constData(), &link) != 0) return 0;  // no file: the defaults
        }
        Tell(SystemReason(errno), failure, failureSize);
        return -1;
    }
    QString reason;
    struct stat info {};
    std::size_t count = 0;
    if (::fstat(file, &info) != 0) {
        reason = SystemReason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        reason = QStringLiteral("It is not a file.");
    } else {
        // Every byte there is, whatever it is (a NUL too): the caller judges what they say.
        const std::size_t room = static_cast<std::size_t>(size) - 1;
        while (reason.isEmpty()) {
            char extra = 0;
            char* into = count < room ? buffer + count : &extra;
            const ssize_t got = ::read(file, into, count < room ? room - count : 1);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                reason = SystemReason(errno);
            } else if (got == 0) {
                break;
            } else if (count >= room) {
                reason = QStringLiteral("It is far larger than a settings file.");
            } else {
                count += static_cast<std::size_t>(got);
            }
        }
    }
    ::close(file);
    if (!reason.isEmpty()) {
        buffer[0] = '\0';
        Tell(reason, failure, failureSize);
        return -1;
    }
    buffer[count] = '\0';
    return static_cast<int>(count);
}

BOOL WriteSettingsFile(LPCSTR name, LPCSTR data, DWORD size, LPSTR failure, int failureSize) {
    std::string problem;
    const std::optional<QByteArray> folder = SettingsFolder(problem);
    if (!folder) {
        Tell(problem, failure, failureSize);
        return FALSE;
    }
    const QByteArray path = *folder + '/' + QByteArray(name ? name : "");
    QString reason;
    if (!MakeFolder(*folder)) {
        reason = QStringLiteral("The folder %1 cannot be made: %2")
                     .arg(QString::fromStdString(QuotedText(folder->toStdString())), SystemReason(errno));
    } else if (WriteWhole(path, QByteArray(data ? data : "", static_cast<qsizetype>(size)), &reason)) {
        return TRUE;
    }
    Tell(SaveFailureMessage(path, reason), failure, failureSize);
    return FALSE;
}
