/*
 * Turns the arguments of a start into one action and, for a normal run, one absolute path. The
 * arguments of this process and those a second start sends through the guard take the same parser,
 * so both follow the same rules. Nothing is printed here; the caller acts on the result.
 */
#include "app/start_arguments.h"

#include <QDir>
#include <QFile>

namespace veltrana {

TStartArguments ParseStartArguments(const QList<QByteArray>& args, const QString& workingDir) {
    TStartArguments result;
    QByteArray unknown;
    QByteArray file;
    // Kept apart from file, because an empty argument counts as the first FILE too: an empty name
    // followed by a.txt ends in the error below and does not open a.txt.
    bool haveFile = false;
    bool filesOnly = false;
    for (const QByteArray& arg : args) {
        if (!filesOnly && arg == "--") {
            filesOnly = true;
        } else if (!filesOnly && (arg == "--help" || arg == "-h")) {
            result.Action = TStartArguments::TAction::Help;
            return result;
        } else if (!filesOnly && arg == "--version") {
            result.Action = TStartArguments::TAction::Version;
            return result;
        } else if (!filesOnly && arg.startsWith('-') && arg != "-") {
            // Only remembered here, since a later --help must still win: "-x --help" gives Help,
            // "-x a.txt" gives Error.
            if (unknown.isEmpty()) unknown = arg;
        } else if (!haveFile) {
            haveFile = true;
            file = arg;
        }
    }
    if (!unknown.isEmpty()) {
        result.Action = TStartArguments::TAction::Error;
        result.Error = QStringLiteral("unknown option ") + QFile::decodeName(unknown);
        return result;
    }
    if (haveFile) {
        if (file.isEmpty()) {
            result.Action = TStartArguments::TAction::Error;
            result.Error = QStringLiteral("empty file name");
            return result;
        }
        // Cleaned, so that "../x" and "./x" name the folder that the file
        // list shows.
        result.File = QDir::cleanPath(QDir(workingDir).absoluteFilePath(QFile::decodeName(file)));
    }
    return result;
}

QString SignalledFile(const TGuardSignal& signal) {
    QByteArray workingDir;
    QList<QByteArray> args;
    if (!ReadOpenFilesSignal(signal, workingDir, args)) return {};
    const TStartArguments start = ParseStartArguments(args, QFile::decodeName(workingDir));
    // Help, version or error arguments give an empty name, so the caller treats them like a start
    // without FILE.
    return start.Action == TStartArguments::TAction::Run ? start.File : QString();
}

QByteArray StartUsage() {
    return "Usage: veltrana [FILE]\n"
           "Opens the Veltrana window and scans FILE (a document) or lists FILE (a folder).\n"
           "When Veltrana is running already, its window comes to the front and opens FILE.\n"
           "\n"
           "  -h, --help     show this help and end\n"
           "      --version  show the version and end\n";
}

}  // namespace veltrana
