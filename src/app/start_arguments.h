// The window program's arguments: "veltrana [--help] [--version] [--]
// [FILE]...". The first FILE is opened once the window is shown, the others
// are ignored; a FILE given relative is relative to the working folder of the
// start that named it, which for a second start is not that of the running
// window. "--" ends the options, so a file whose name starts with "-" can be
// given.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "app/instance_manager.h"

namespace veltrana {

struct TStartArguments {
    enum class TAction {
        Run,      // open the window (or tell the running one)
        Help,     // print Usage() and end
        Version,  // print the version and end
        Error     // print Error and Usage() to standard error and end with 2
    };
    TAction Action = TAction::Run;
    QString File;   // the file or folder to open, absolute; empty for none
    QString Error;  // for Error: what is wrong, one line
};

// args are the arguments after the program name, as the system gave them;
// workingDir is the folder against which a relative FILE is resolved. A
// "--help" or "--version" before "--" wins over everything else.
TStartArguments ParseStartArguments(const QList<QByteArray>& args, const QString& workingDir);

// The file or folder that a second start asks the running window to open:
// its arguments read by the rules above against its working folder. Empty
// when it names none, when its arguments are not to be run, and for a signal
// that carries no arguments (that of an older version).
QString SignalledFile(const TGuardSignal& signal);

// The usage text, ending in a line break.
QByteArray StartUsage();

}  // namespace veltrana
