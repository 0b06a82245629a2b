#include "ui/app_dir.h"

#include <sys/stat.h>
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
    // The folder holds the extracted text of the user's documents: private,
    // also when an older run created it open to others.
    const QByteArray path = QFile::encodeName(dataDir);
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0) {
        ::chmod(path.constData(), st.st_mode & 0700);
    }
    return WithSlash(dataDir);
}

QString FirstStartFolder(const QString& exeDir, const QString& appDir) {
    if (QDir::cleanPath(exeDir) == QDir::cleanPath(appDir)) return WithSlash(QDir::cleanPath(appDir));
    const QString samples = QDir::cleanPath(QDir(exeDir).filePath(QStringLiteral(VELTRANA_SAMPLES_FROM_BIN)));
    if (QFileInfo(samples).isDir()) return WithSlash(samples);
    return WithSlash(QDir::homePath());
}

}  // namespace veltrana
