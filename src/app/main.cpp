// The window program: the single-instance guard, the application with its
// title and error box, the analysis object and the main window, then the
// event loop until the main window is closed, and the settings written at
// the end.
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "analysis/document.h"
#include "app/first_frame.h"
#include "app/instance_manager.h"
#include "app/signal_close.h"
#include "app/start_arguments.h"
#include "app/start_times.h"
#include "readers/reader_sandbox.h"
#include "ui/app_dir.h"
#include "ui/main_window.h"
#include "ui/veltrana_application.h"
#include "veltrana_version.h"

namespace {

QList<QByteArray> ArgumentsOf(int argc, char** argv) {
    QList<QByteArray> args;
    for (int k = 1; k < argc; ++k) args.append(QByteArray(argv[k]));
    return args;
}

// --help and --version print and end before anything needs a display; an
// unknown option ends with 2. Returns the exit code, or -1 to go on.
int HandleInfoArguments(const veltrana::TStartArguments& start) {
    using TAction = veltrana::TStartArguments::TAction;
    switch (start.Action) {
        case TAction::Help:
            std::fputs(veltrana::StartUsage().constData(), stdout);
            return 0;
        case TAction::Version:
            std::printf("veltrana %s\n", VELTRANA_VERSION);
            return 0;
        case TAction::Error:
            std::fprintf(stderr, "veltrana: %s\n%s", QFile::encodeName(start.Error).constData(),
                         veltrana::StartUsage().constData());
            return 2;
        case TAction::Run:
            break;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    {
        // Before the application object, which needs a display; Qt's own
        // options are still among the arguments here, so only --help and
        // --version count.
        const veltrana::TStartArguments early = veltrana::ParseStartArguments(ArgumentsOf(argc, argv), {});
        if (early.Action != veltrana::TStartArguments::TAction::Error) {
            if (const int code = HandleInfoArguments(early); code >= 0) return code;
        }
    }
    // While the program has one thread: the application object starts
    // threads of its own.
    veltrana::StartReadersSandbox();
    veltrana::TVeltranaApplication app(argc, argv);
    // The application object has taken Qt's options (-platform, -style, ...)
    // out of argv.
    const QList<QByteArray> args = ArgumentsOf(argc, argv);
    const QString workingDir = QDir::currentPath();
    const veltrana::TStartArguments start = veltrana::ParseStartArguments(args, workingDir);
    if (const int code = HandleInfoArguments(start); code >= 0) return code;

    // A second start tells the running instance (which opens its file) and
    // ends before any window exists.
    veltrana::TInstanceManager guard;
    if (guard.Start(veltrana::OpenFilesSignal(QFile::encodeName(workingDir), args)) ==
        veltrana::TGuardResult::Delivered)
        return 0;
    // From here on, SIGTERM, SIGHUP and SIGINT end the program through the
    // normal close below.
    veltrana::TSignalClose signalClose(veltrana::CloseApplication);

    // These names choose the per-user data folder of an installed copy.
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltrana"));
    veltrana::SetApplicationTitle(QString::fromLatin1(veltrana::kApplicationTitle));

    const QString exeDir = QCoreApplication::applicationDirPath();
    const veltrana::TAppFolders folders = veltrana::ResolveAppFolders(exeDir);
    veltrana::TAnalysis analysis(QFile::encodeName(folders.Scratch).toStdString());
    veltrana::TMainWindow mainWindow(analysis, veltrana::FirstStartFolder(exeDir, folders.Settings), folders.Settings);
    guard.SetCallback([&mainWindow, &guard] {
        veltrana::BringToFrontHandler(&mainWindow);
        // Opened after the guard has finished with the message.
        const QString file = veltrana::SignalledFile(guard.LastSignal());
        if (!file.isEmpty()) QTimer::singleShot(0, &mainWindow, [&mainWindow, file] { mainWindow.OpenDocument(file); });
    });
    // A signal that came while an error box of the start was open has
    // closed it already: no window, straight to the end.
    if (!signalClose.Received()) {
        veltrana::TStartTimes startTimes(mainWindow);
        std::optional<veltrana::TAfterFirstFrame> openFile;
        if (!start.File.isEmpty()) {
            // Scanned once the window is on screen: with a 20 MB text the
            // first frame comes after about 95 ms, not after its scan.
            openFile.emplace(mainWindow, [&mainWindow, &start, &startTimes] {
                mainWindow.OpenDocument(start.File);
                startTimes.DocumentOpened();
            });
        }
        mainWindow.show();
        // An error box while the window was shown may have taken a signal,
        // which ended the loops that were running then.
        if (!signalClose.Received()) app.exec();
    }
    try {
        mainWindow.FormDestroy();
    } catch (const std::exception& error) {
        veltrana::ReportException(error);
    }
    return 0;
}
