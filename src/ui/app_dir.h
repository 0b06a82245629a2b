// The program directory AppDir, where Veltrana.ini and rawdoc.txt live: the
// executable's folder when this user may write to it (a build tree or a
// portable copy), else the per-user data folder, so that a copy installed
// under /usr or /opt still keeps its settings and its scratch file.
#pragma once

#include <QString>

namespace veltrana {

// The folder for the running program; needs the application object. Ends in
// "/".
QString ResolveAppDir();

// The same for a given executable folder: exeDir when it is writable, else
// QStandardPaths::AppLocalDataLocation, created when missing and kept at
// mode 0700. Ends in "/".
QString ResolveAppDir(const QString& exeDir);

// The folder that a first start lists. When AppDir is the program's own
// folder (a build tree, where the samples lie beside the program) that is
// AppDir. An installed copy keeps AppDir in a hidden per-user data folder
// that holds no documents: it lists the installed samples folder
// (share/veltrana/samples beside the bin/ folder) when there is one, else
// the home folder. Ends in "/".
QString FirstStartFolder(const QString& exeDir, const QString& appDir);

}  // namespace veltrana
