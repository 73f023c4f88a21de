#include "platform/files/whole_file.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/handles.h"
#include "platform/services.h"

namespace stipendo::platform {
namespace {

// Less room than this on a disk where a write failed: it failed for want of room.
constexpr qint64 kNearlyFull = 256 * 1024;

// As many symbolic links as the system follows in one name before it calls it a loop.
constexpr int kMostLinks = 40;

// Tries at a free name for the new file before giving up.
constexpr int kNameTries = 100;

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString LoopReason() { return QStringLiteral("It is a symbolic link that leads round in a loop, never to a file."); }

// Why something that is not a regular file is not written over.
QString NotAFileReason(mode_t mode) {
    const char* what = S_ISDIR(mode)                    ? "a folder"
                       : S_ISFIFO(mode)                 ? "a named pipe (FIFO)"
                       : S_ISSOCK(mode)                 ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISLNK(mode)                  ? "a symbolic link"
                                                        : "something other";
    return QStringLiteral("It is %1, not a file. Only a file can be replaced.").arg(QLatin1String(what));
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QString ReasonFrom(const QFileDevice& file, qint64 bytesAvailable) {
    // The file layer does not always say why a write failed; a full disk is by far the most
    // likely reason, and one the user can do something about, so it is named when it is so.
    if (bytesAvailable >= 0 && bytesAvailable < kNearlyFull) return SystemReason(ENOSPC);
    const QString reason = file.errorString();
    return reason.isEmpty() || reason == QLatin1String("Unknown error")
               ? QStringLiteral("The file could not be written.")
               : reason;
}

// Where the contents of `path` go: the file it names, symbolic links followed, or a name where
// there is no file yet (where a dangling link leads, too).
struct Target {
    QByteArray path;
    bool exists = false;
    struct stat info {};
    QString refusal;  // why it cannot be written; empty when it can be tried
};

Target FindTarget(const QByteArray& path) {
    Target target;
    if (path.isEmpty()) {
        target.refusal = SystemReason(ENOENT);
        return target;
    }
    if (::stat(path.constData(), &target.info) == 0) {
        if (!S_ISREG(target.info.st_mode)) {
            target.refusal = NotAFileReason(target.info.st_mode);
            return target;
        }
        char* real = ::realpath(path.constData(), nullptr);
        if (real == nullptr) {
            target.refusal = SystemReason(errno);
            return target;
        }
        target.path = real;
        std::free(real);
        target.exists = true;
        // Not ours to change (read-only, another user's): it stays as it is.
        if (::access(target.path.constData(), W_OK) != 0) target.refusal = SystemReason(errno);
        return target;
    }
    const int error = errno;
    if (error == ELOOP) {
        target.refusal = LoopReason();
        return target;
    }
    if (error != ENOENT) {
        target.refusal = SystemReason(error);
        return target;
    }
    // No file by that name yet. A symbolic link to nothing leads to the name the file gets.
    QByteArray name = path;
    for (int link = 0; link < kMostLinks; ++link) {
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target.path = name;
            return target;
        }
        QByteArray leadsTo(PATH_MAX, '\0');
        const ssize_t length = ::readlink(name.constData(), leadsTo.data(), static_cast<std::size_t>(leadsTo.size()));
        if (length <= 0 || length >= leadsTo.size()) {
            target.refusal = SystemReason(length < 0 ? errno : ENAMETOOLONG);
            return target;
        }
        leadsTo.truncate(length);
        name = leadsTo.startsWith('/') ? leadsTo : FolderOf(name) + '/' + leadsTo;
    }
    target.refusal = LoopReason();
    return target;
}

// The new file's name beside `target`, up to its six random letters: the target's name (cut
// short where the whole would be longer than a name can be) and ".stipendo-". The mark tells the
// program's own files from a user's ("chart.pdf.backup" is never taken for one).
constexpr char kMark[] = ".stipendo-";
constexpr qsizetype kMarkLength = sizeof kMark - 1;
constexpr qsizetype kRandomLetters = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

QByteArray PrefixBeside(const QByteArray& target) {
    const QByteArray folder = FolderOf(target);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray name = slash < 0 ? target : target.mid(slash + 1);
    const long longest = ::pathconf(folder.constData(), _PC_NAME_MAX);
    const qsizetype room = (longest > 0 ? longest : NAME_MAX) - kMarkLength - kRandomLetters;
    return name.left(std::max<qsizetype>(1, room)) + kMark;
}

// A name for the new file beside `target`: the prefix and six random letters.
QByteArray NameBeside(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray suffix(kRandomLetters, 'x');
    for (char& letter : suffix) letter = kLetters[QRandomGenerator::system()->bounded(int{sizeof kLetters} - 1)];
    return (slash < 0 ? QByteArray() : target.left(slash + 1)) + PrefixBeside(target) + suffix;
}

// Whether `name` is one NameBeside makes with `prefix`.
bool IsNameBeside(const QByteArray& name, const QByteArray& prefix) {
    if (name.size() != prefix.size() + kRandomLetters || !name.startsWith(prefix)) return false;
    const QByteArray letters = name.mid(prefix.size());
    return std::all_of(letters.begin(), letters.end(),
                       [](char c) { return c != '\0' && std::strchr(kLetters, c) != nullptr; });
}

// Removes the files a write of `target` left beside it when its program was killed between
// naming the new file and renaming it over the target (or, where files must be named, while
// writing). Only such a file goes: the name NameBeside makes, a regular file of this user,
// with one name, and no longer locked by a writer (every writer holds a lock on its new file
// until it ends, which its end, however it comes, gives up). Anything else is left as it is.
void RemoveLeftoversBeside(const QByteArray& target) {
    const QByteArray folder = FolderOf(target);
    const QByteArray prefix = PrefixBeside(target);
    DIR* listing = ::opendir(folder.constData());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (!IsNameBeside(name, prefix)) continue;
        const QByteArray path = folder + '/' + name;
        struct stat named {};
        if (::lstat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid() ||
            named.st_nlink != 1)
            continue;
        int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) descriptor = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) continue;
        struct stat opened {};
        // The same file still, and no writer holds it.
        if (::fstat(descriptor, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.constData());
        }
        ::close(descriptor);
    }
    ::closedir(listing);
}

}  // namespace

QString WriteFailureReason(const QFileDevice& file, const QString& folder) {
    const QStorageInfo storage(folder);
    return ReasonFrom(file, storage.isValid() ? storage.bytesAvailable() : -1);
}

WholeFile::WholeFile(QByteArray path) : path_(std::move(path)) {}

WholeFile::~WholeFile() { discard(); }

bool WholeFile::fail(const QString& reason) {
    discard();
    failure_ = reason;
    return false;
}

bool WholeFile::open() {
    if (descriptor_ >= 0) return false;
    failure_.clear();
    const Target target = FindTarget(path_);
    if (!target.refusal.isEmpty()) return fail(target.refusal);
    target_ = target.path;
    replacing_ = target.exists;
    owner_ = target.info.st_uid;
    group_ = target.info.st_gid;
    mode_ = target.info.st_mode & 0777;

    // A file with no name, given one only as it takes the target's place: whatever becomes of
    // the program, nothing is left behind. The folder's file system may not have such files
    // (vfat, NFS, FUSE); then the file is named beside the target until then.
    // What writes of this file that were killed left beside it goes first.
    RemoveLeftoversBeside(target_);
    if (::access("/proc/self/fd", X_OK) == 0) {
        descriptor_ = ::open(FolderOf(target_).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(SystemReason(errno));
    }
    for (int tries = 0; descriptor_ < 0; ++tries) {
        const QByteArray name = NameBeside(target_);
        descriptor_ = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (descriptor_ >= 0) {
            temporary_ = name;
        } else if (errno != EEXIST || tries == kNameTries) {
            return fail(SystemReason(errno));
        }
    }
    // Held while this program writes the file, so that no other write of the target takes it
    // for a leftover; given up however the program ends.
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        // A file system without locks: no write will take it for a leftover either.
    }
    if (!file_.open(descriptor_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return fail(file_.errorString());
    return true;
}

QString WholeFile::writeFailure() const {
    struct statvfs room {};
    const bool measured = descriptor_ >= 0 && ::fstatvfs(descriptor_, &room) == 0;
    return ReasonFrom(file_, measured ? static_cast<qint64>(room.f_bavail) * static_cast<qint64>(room.f_frsize) : -1);
}

void WholeFile::keepOwnerAndMode() {
    // The owner, or at least the group, where the writer may give them; then the permissions
    // (after the owner, which would clear some of them).
    if (owner_ != ::geteuid() || group_ != ::getegid()) {
        if (::fchown(descriptor_, owner_, group_) != 0 && ::fchown(descriptor_, static_cast<uid_t>(-1), group_) != 0) {
            // Neither: the writer's own, as for a new file.
        }
    }
    if (::fchmod(descriptor_, mode_) != 0) {
        // A file system without permissions (vfat) has the mode it has.
    }
}

bool WholeFile::commit() {
    if (descriptor_ < 0 || !file_.isOpen()) return false;
    if (!file_.flush() || file_.error() != QFileDevice::NoError) return fail(writeFailure());
    file_.close();
    if (replacing_) keepOwnerAndMode();
    // On disk before it replaces the old file, so that a crash leaves one or the other whole.
    if (::fsync(descriptor_) != 0 && errno != EINVAL) return fail(SystemReason(errno));

    // Whatever has come to the target's name since: still a file, or nothing.
    struct stat now {};
    if (::lstat(target_.constData(), &now) == 0 && !S_ISREG(now.st_mode)) return fail(NotAFileReason(now.st_mode));

    if (temporary_.isEmpty()) {
        // The file gets a name beside the target only for the moment of the rename.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor_);
        for (int tries = 0; temporary_.isEmpty(); ++tries) {
            const QByteArray name = NameBeside(target_);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = name;
            } else if (errno != EEXIST || tries == kNameTries) {
                return fail(SystemReason(errno));
            }
        }
    }
    if (::rename(temporary_.constData(), target_.constData()) != 0) return fail(SystemReason(errno));
    temporary_.clear();
    ::close(descriptor_);
    descriptor_ = -1;
    return true;
}

void WholeFile::discard() {
    if (file_.isOpen()) file_.close();
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

bool WriteWhole(const QByteArray& path, const QByteArray& data, QString* reason) {
    WholeFile file(path);
    if (file.open()) {
        file.device().write(data);
        if (file.commit()) return true;
    }
    if (reason) *reason = file.failure();
    return false;
}

QString SaveFailureMessage(const QString& path, const QString& reason) {
    return SaveFailureMessage(QFile::encodeName(QDir::toNativeSeparators(path)), reason);
}

QString SaveFailureMessage(const QByteArray& path, const QString& reason) {
    const std::string name = QuotedText(std::string_view(path.constData(), static_cast<std::size_t>(path.size())));
    return QStringLiteral("Could not save %1.\n\n%2").arg(QString::fromStdString(name), reason);
}

}  // namespace stipendo::platform

using namespace stipendo::platform;

BOOL WriteWholeFile(LPCSTR path, LPCSTR data, DWORD size, LPSTR failure, int failureSize) {
    const QByteArray file(path ? path : "");
    QString why;
    const bool written = WriteWhole(file, QByteArray(data ? data : "", static_cast<qsizetype>(size)), &why);
    if (!written && failure && failureSize > 0) {
        const QByteArray text = SaveFailureMessage(file, why).toUtf8();
        CopyText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), failure,
                 static_cast<std::size_t>(failureSize));
    }
    return written ? TRUE : FALSE;
}
