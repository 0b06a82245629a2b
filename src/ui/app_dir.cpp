#include "ui/app_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/settings.h"

namespace veltrana {

namespace {

// The folder of the program's files below the XDG base folders.
const QString kFolderName = QStringLiteral("Veltrana");

QString WithSlash(QString dir) {
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

// access() rather than the permission bits, so that a folder on a read-only
// mount counts as not writable too.
bool IsWritableDir(const QString& dir) {
    return !dir.isEmpty() && QFileInfo(dir).isDir() && ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

// The install's data folder beside the bin/ folder (share/veltrana).
QString InstalledDataDir(const QString& exeDir) {
    return QDir::cleanPath(QDir(exeDir).filePath(QStringLiteral(VELTRANA_DATA_FROM_BIN)));
}

// Creates dir when missing and makes it private: it holds the settings or
// the text of the user's documents, also when an older run created it open
// to others. A folder that cannot be created shows later as "Cannot create
// file" naming the file inside it.
QString PrivateDir(const QString& dir) {
    QDir().mkpath(dir);
    const QByteArray path = QFile::encodeName(dir);
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0) {
        ::chmod(path.constData(), st.st_mode & 0700);
    }
    return WithSlash(dir);
}

// The per-user runtime folder when it is usable (a folder of this user's,
// private, as the session sets it up), else the cache folder.
QString ScratchBase() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st;
    if (!runtime.isEmpty() && ::stat(QFile::encodeName(runtime).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) {
        return runtime;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

// Copies the settings of an older version into settingsDir once: when it
// holds no settings file and one of the old places does. An old file that
// cannot be read or copied is left alone: the program starts with its
// defaults, as without one.
void CopyOldSettings(const QString& settingsDir, const QString& exeDir) {
    const QString target = SettingsFilePath(settingsDir);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) return;
    const QString oldPlaces[] = {
        WithSlash(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)),
        WithSlash(exeDir),
    };
    for (const QString& place : oldPlaces) {
        const QString old = SettingsFilePath(place);
        if (!QFileInfo(old).isFile()) continue;
        try {
            SaveSettingsLines(target, LoadSettingsLines(old));
        } catch (const std::exception&) {
        }
        return;
    }
}

}  // namespace

bool IsPortableFolder(const QString& exeDir) {
    return IsWritableDir(exeDir) && !QFileInfo(InstalledDataDir(exeDir)).isDir();
}

TAppFolders ResolveAppFolders(const QString& exeDir) {
    if (IsPortableFolder(exeDir)) return {WithSlash(exeDir), WithSlash(exeDir)};
    const QString configBase = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString settings = PrivateDir(configBase + u'/' + kFolderName);
    CopyOldSettings(settings, exeDir);
    return {settings, PrivateDir(ScratchBase() + u'/' + kFolderName)};
}

QString FirstStartFolder(const QString& exeDir, const QString& settingsDir) {
    if (QDir::cleanPath(exeDir) == QDir::cleanPath(settingsDir)) return WithSlash(QDir::cleanPath(settingsDir));
    const QString samples = QDir::cleanPath(QDir(exeDir).filePath(QStringLiteral(VELTRANA_SAMPLES_FROM_BIN)));
    if (QFileInfo(samples).isDir()) return WithSlash(samples);
    return WithSlash(QDir::homePath());
}

}  // namespace veltrana
