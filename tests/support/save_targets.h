// Things that are not plain files of the user's own, to save onto: a named pipe, a device node,
// a symbolic link in a loop, a read-only file and one of another user's. Each is made in a
// folder of the test's own (a device node too, with mknod, so the system's /dev is never at
// stake) and described, to see afterwards that it was left as it was or kept what it had.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace stipendo::testing {

enum class TargetKind { Pipe, Device, Loop, ReadOnly, Others };

struct SaveTarget {
    TargetKind kind;
    const char* name;
    // What saving onto it does: refused (with this in the reason, the thing untouched), or, with
    // an empty reason, the file replaced and its owner and mode kept.
    const char* reason;
};

// The user a file "of another user's" belongs to.
inline constexpr uid_t kOtherUser = 65534;   // nobody
inline constexpr gid_t kOtherGroup = 65534;  // nogroup

inline bool RunningAsRoot() { return geteuid() == 0; }

// The targets, with what saving onto each does for the user running the tests: as root, a
// read-only file is replaced too (and keeps its mode); as anyone else it is refused.
inline std::vector<SaveTarget> SaveTargets() {
    return {
        {TargetKind::Pipe, "pipe", "It is a named pipe (FIFO), not a file. Only a file can be replaced."},
        {TargetKind::Device, "device", "It is a device, not a file. Only a file can be replaced."},
        {TargetKind::Loop, "loop", "It is a symbolic link that leads round in a loop, never to a file."},
        {TargetKind::ReadOnly, "read-only", RunningAsRoot() ? "" : "Permission denied"},
        {TargetKind::Others, "others", ""},
    };
}

// Makes the target at `path`; false where this system or user cannot (a device node or another
// user's file needs root), with nothing made.
inline bool MakeTarget(TargetKind kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
        case TargetKind::Pipe: return mkfifo(name.constData(), 0644) == 0;
        case TargetKind::Device: return mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // as /dev/null
        case TargetKind::Loop:
            return symlink(QFile::encodeName(QString(path).section(QLatin1Char('/'), -1)).constData(),
                           name.constData()) == 0;
        case TargetKind::ReadOnly:
        case TargetKind::Others: {
            if (kind == TargetKind::Others && !RunningAsRoot()) return false;
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write("the old contents") != 16) return false;
            file.close();
            if (kind == TargetKind::Others && chown(name.constData(), kOtherUser, kOtherGroup) != 0) return false;
            return chmod(name.constData(), kind == TargetKind::Others ? 0604 : 0444) == 0;
        }
    }
    return false;
}

// What is at `path`, as far as saving could change it: its type, device number, mode, owner,
// where a link leads and what a file holds.
inline QString DescribeTarget(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (lstat(name.constData(), &info) != 0) return QStringLiteral("nothing");
    QString description = QStringLiteral("type %1 device %2 mode %3 owner %4:%5")
                              .arg(info.st_mode & S_IFMT, 0, 8)
                              .arg(info.st_rdev)
                              .arg(info.st_mode & 07777, 0, 8)
                              .arg(info.st_uid)
                              .arg(info.st_gid);
    if (S_ISLNK(info.st_mode)) {
        char leadsTo[4096] = {};
        const ssize_t length = readlink(name.constData(), leadsTo, sizeof leadsTo - 1);
        description += QStringLiteral(" to ") + QString::fromUtf8(leadsTo, length > 0 ? length : 0);
    } else if (S_ISREG(info.st_mode)) {
        QFile file(path);
        // Its first line, enough to tell the old contents from a PDF ("%PDF-1.4").
        description += QStringLiteral(" holding ") +
                       QString::fromLatin1(file.open(QIODevice::ReadOnly) ? file.readLine(17).trimmed() : "?");
    }
    return description;
}

}  // namespace stipendo::testing
