// Files written whole: beside the file they replace, renamed over it only once complete, so
// that the old file survives every failure and no half-written file is ever left.
//
// Names are the file system's own bytes (QByteArray), as a command line gives them: a name
// that is not UTF-8 is written under exactly that name. Only a regular file, or a name where
// there is none yet, is written: a device, a pipe, a socket, a folder or a symbolic link that
// leads round in a loop is refused and left as it was. A replaced file keeps its permissions,
// and its owner and group where the writer may give them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>

#include <sys/types.h>

namespace stipendo::platform {

// Why writing `file` (in `folder`) failed, in words a user can act on.
QString WriteFailureReason(const QFileDevice& file, const QString& folder);

// What the user is told when a file could not be saved: "Could not save "path"." and the reason,
// the path escaped and cut as QuotedText (services.h) quotes a name.
QString SaveFailureMessage(const QString& path, const QString& reason);
// The same for a name given as the file system's bytes, shown byte for byte (a byte that is not
// UTF-8 as \xNN).
QString SaveFailureMessage(const QByteArray& path, const QString& reason);

// One file being written whole. open() checks the target and makes the new file in its folder
// (with no name at all where the file system allows it, so that nothing can be left behind);
// commit() puts it in the target's place. Until then, and after a failure or discard(), the
// target is as it was and no file of ours is left.
class WholeFile {
public:
    explicit WholeFile(QByteArray path);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // The device the contents go to; write to it between open() and commit().
    QFileDevice& device() { return file_; }
    // Why open() or commit() failed.
    const QString& failure() const { return failure_; }
    // Why writing to the device failed, in words a user can act on.
    QString writeFailure() const;

    bool open();
    bool commit();
    // Throws away what was written; the target stays as it was.
    void discard();

private:
    // Throws the new file away and answers false with the reason.
    bool fail(const QString& reason);
    // Gives the new file the replaced file's owner and permissions, as far as allowed.
    void keepOwnerAndMode();

    QByteArray path_;       // as given
    QByteArray target_;     // where the contents go: the path with symbolic links followed
    QByteArray temporary_;  // the new file's name while it has one (none when unnamed)
    QFile file_;
    int descriptor_ = -1;
    bool replacing_ = false;  // the target is a file whose owner and permissions are kept
    uid_t owner_ = 0;
    gid_t group_ = 0;
    mode_t mode_ = 0;
    QString failure_;
};

// Writes `data` as the whole of `path`; on failure answers false with the reason.
bool WriteWhole(const QByteArray& path, const QByteArray& data, QString* reason);

}  // namespace stipendo::platform
