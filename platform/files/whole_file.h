// Files written whole: beside the file they replace, renamed over it only once complete, so
// that the old file survives every failure and no half-written file is ever left.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace stipendo::platform {

// Why writing `file` (in `folder`) failed, in words a user can act on.
QString WriteFailureReason(const QFileDevice& file, const QString& folder);

// What the user is told when a file could not be saved: "Could not save "path"." and the reason.
QString SaveFailureMessage(const QString& path, const QString& reason);

// Writes `data` as the whole of `path`; on failure answers false with the reason.
bool WriteWhole(const QString& path, const QByteArray& data, QString* reason);

}  // namespace stipendo::platform
