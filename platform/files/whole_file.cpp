#include "platform/files/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#include "platform/handles.h"
#include "platform/win16.h"

namespace stipendo::platform {
namespace {

// Less room than this on a disk where a write failed: it failed for want of room.
constexpr qint64 kNearlyFull = 256 * 1024;

}  // namespace

QString WriteFailureReason(const QFileDevice& file, const QString& folder) {
    // The file layer does not always say why a write failed; a full disk is by far the most
    // likely reason, and one the user can do something about, so it is named when it is so.
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() < kNearlyFull) return QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString reason = file.errorString();
    return reason.isEmpty() || reason == QLatin1String("Unknown error") ? QStringLiteral("The file could not be written.")
                                                                       : reason;
}

bool WriteWhole(const QString& path, const QByteArray& data, QString* reason) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason) *reason = file.errorString();
        return false;
    }
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        if (reason) *reason = WriteFailureReason(file, QFileInfo(path).absolutePath());
        file.cancelWriting();
        file.commit();  // removes what was written
        return false;
    }
    if (!file.commit()) {
        if (reason) *reason = WriteFailureReason(file, QFileInfo(path).absolutePath());
        return false;
    }
    return true;
}

QString SaveFailureMessage(const QString& path, const QString& reason) {
    return QStringLiteral("Could not save \"%1\".\n\n%2").arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace stipendo::platform

using namespace stipendo::platform;

BOOL WriteWholeFile(LPCSTR path, LPCSTR data, DWORD size, LPSTR failure, int failureSize) {
    const QString file = QString::fromUtf8(path ? path : "");
    QString why;
    const bool written = WriteWhole(file, QByteArray(data ? data : "", static_cast<qsizetype>(size)), &why);
    if (!written && failure && failureSize > 0) {
        const QByteArray text = SaveFailureMessage(file, why).toUtf8();
        CopyText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), failure,
                 static_cast<std::size_t>(failureSize));
    }
    return written ? TRUE : FALSE;
}
