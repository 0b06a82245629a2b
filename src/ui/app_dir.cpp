#include "ui/app_dir.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace veltrana {

namespace {

QString WithSlash(QString dir) {
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

// access() rather than the permission bits, so that a folder on a read-only
// mount counts as not writable too.
bool IsWritableDir(const QString& dir) {
    return !dir.isEmpty() && QFileInfo(dir).isDir() && ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

}  // namespace

QString ResolveAppDir() {
    return ResolveAppDir(QCoreApplication::applicationDirPath());
}

QString ResolveAppDir(const QString& exeDir) {
    if (IsWritableDir(exeDir)) return WithSlash(exeDir);
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // A folder that cannot be created shows later as "Cannot create file"
    // naming the settings file inside it.
    QDir().mkpath(dataDir);
    return WithSlash(dataDir);
}

QString FirstStartFolder(const QString& exeDir, const QString& appDir) {
    if (QDir::cleanPath(exeDir) == QDir::cleanPath(appDir)) return WithSlash(QDir::cleanPath(appDir));
    const QString samples = QDir::cleanPath(QDir(exeDir).filePath(QStringLiteral(VELTRANA_SAMPLES_FROM_BIN)));
    if (QFileInfo(samples).isDir()) return WithSlash(samples);
    return WithSlash(QDir::homePath());
}

}  // namespace veltrana
