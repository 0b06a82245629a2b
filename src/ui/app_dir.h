// Where the window program keeps its files: the settings file Veltrana.ini
// and the scratch file rawdoc.txt (the extracted text of the last document).
//
// A build tree or an unpacked portable folder keeps both in the program's own
// folder. An installed copy (its folder is not writable, or the install's
// share/veltrana lies beside it) never writes there, also when run as root:
// the settings go to $XDG_CONFIG_HOME/Veltrana, the scratch file to the
// private $XDG_RUNTIME_DIR/Veltrana (or $XDG_CACHE_HOME/Veltrana).
#pragma once

#include <QString>

namespace veltrana {

struct TAppFolders {
    QString Settings;  // the folder of Veltrana.ini; ends in "/"
    QString Scratch;   // the folder of rawdoc.txt; ends in "/"
};

// The folders for a program whose executable lies in exeDir. An installed
// copy's folders are created when missing and kept at mode 0700; when its
// settings folder holds no Veltrana.ini yet, the file of an older version
// (in the per-user data folder, QStandardPaths::AppLocalDataLocation, or in
// the program's folder) is copied there once.
TAppFolders ResolveAppFolders(const QString& exeDir);

// Whether exeDir is a build tree or a portable folder, which keeps the
// program's files: it is writable by this user and holds no installed copy.
bool IsPortableFolder(const QString& exeDir);

// The folder that a first start lists. When the settings live in the
// program's own folder (a build tree, where the samples lie beside the
// program) that is settingsDir. An installed copy lists the installed
// samples folder (share/veltrana/samples beside the bin/ folder) when there
// is one, else the home folder. Ends in "/".
QString FirstStartFolder(const QString& exeDir, const QString& settingsDir);

}  // namespace veltrana
