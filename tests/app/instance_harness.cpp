// Starts the way the program starts: the single-instance guard first, then,
// unless the guard ends it, one window. Reports on standard output, one line
// each:
//   "guard first" | "guard delivered" | "guard standalone"
//   "window"                 once the window is shown
//   "raised <command line>"  when another instance signals, then
//   "state normal" | "state minimized", then
//   "visible yes" | "visible no"
// Options: --at <ms since the epoch> waits until then to run the guard, so
// that several harnesses meet it at the same moment; --minimized shows the
// window minimised; --hidden leaves it hidden; --hang <ms> blocks that long after the guard, serving no
// events. Ends when standard input closes.
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <cstdio>

#include "app/instance_manager.h"

using namespace veltrana;

namespace {

void Report(const QByteArray& line) {
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--at"));
    if (at > 0 && at + 1 < args.size()) {
        const qint64 wait = args[at + 1].toLongLong() - QDateTime::currentMSecsSinceEpoch();
        if (wait > 0) QThread::msleep(static_cast<unsigned long>(wait));
    }

    TInstanceManager guard;
    const TGuardResult result = guard.Start(ProcessCommandLine());
    Report(result == TGuardResult::First       ? "guard first"
           : result == TGuardResult::Delivered ? "guard delivered"
                                               : "guard standalone");
    if (result == TGuardResult::Delivered) return 0;

    const qsizetype hang = args.indexOf(QStringLiteral("--hang"));
    if (hang > 0 && hang + 1 < args.size()) QThread::msleep(args[hang + 1].toULong());

    QWidget window;
    guard.SetCallback([&] {
        BringToFrontHandler(&window);
        Report("raised " + guard.LastCommandLine());
        Report(window.isMinimized() ? "state minimized" : "state normal");
        Report(window.isVisible() ? "visible yes" : "visible no");
    });
    if (args.contains(QStringLiteral("--minimized"))) {
        window.showMinimized();
    } else if (args.contains(QStringLiteral("--hidden"))) {
        window.hide();
    } else {
        window.show();
    }
    Report("window");

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) QCoreApplication::quit();
    });
    return app.exec();
}
