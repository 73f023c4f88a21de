// The program's settings files, in the user's configuration folder for it: read whole, written
// whole (beside the old file, put in its place only when complete).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>
#include <string_view>

#include "platform/files/whole_file.h"
#include "platform/handles.h"
#include "platform/services.h"

namespace stipendo::platform {
namespace {

// $XDG_CONFIG_HOME/stipendo, or ~/.config/stipendo.
QString SettingsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/stipendo");
}

void Tell(const QString& text, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    const QByteArray bytes = text.toUtf8();
    CopyText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), buffer,
             static_cast<std::size_t>(size));
}

}  // namespace
}  // namespace stipendo::platform

using namespace stipendo::platform;

int GetSettingsFilePath(LPCSTR name, LPSTR buffer, int size) {
    const QString path =
        QDir::toNativeSeparators(SettingsFolder() + QLatin1Char('/') + QString::fromUtf8(name ? name : ""));
    Tell(path, buffer, size);
    return static_cast<int>(path.toUtf8().size());
}

int ReadSettingsFile(LPCSTR name, LPSTR buffer, int size, LPSTR failure, int failureSize) {
    if (buffer == nullptr || size <= 0) return -1;
    buffer[0] = '\0';
    QFile file(SettingsFolder() + QLatin1Char('/') + QString::fromUtf8(name ? name : ""));
    if (!file.exists() && !QFileInfo(file.fileName()).isSymLink()) return 0;
    const QFileInfo info(file.fileName());
    QString reason;
    if (!info.isFile()) {
        reason = QStringLiteral("It is not a file.");
    } else if (info.size() >= size) {
        reason = QStringLiteral("It is far larger than a settings file.");
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        const QByteArray text = file.read(size - 1);
        if (file.error() == QFileDevice::NoError) {
            std::memcpy(buffer, text.constData(), static_cast<std::size_t>(text.size()));
            buffer[text.size()] = '\0';
            return static_cast<int>(text.size());
        }
        reason = file.errorString();
    }
    Tell(reason, failure, failureSize);
    return -1;
}

BOOL WriteSettingsFile(LPCSTR name, LPCSTR data, DWORD size, LPSTR failure, int failureSize) {
    const QString folder = SettingsFolder();
    const QString path = folder + QLatin1Char('/') + QString::fromUtf8(name ? name : "");
    QString reason;
    if (!QDir().mkpath(folder)) {
        reason = QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
    } else if (WriteWhole(QFile::encodeName(path), QByteArray(data ? data : "", static_cast<qsizetype>(size)),
                          &reason)) {
        return TRUE;
    }
    Tell(SaveFailureMessage(path, reason), failure, failureSize);
    return FALSE;
}
