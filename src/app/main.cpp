// The window program: the single-instance guard, the application with its
// title and error box, the analysis object and the main window, then the
// event loop until the main window is closed, and the settings written at
// the end.
#include <QFile>

#include "analysis/document.h"
#include "app/instance_manager.h"
#include "ui/app_dir.h"
#include "ui/main_window.h"
#include "ui/veltrana_application.h"

int main(int argc, char** argv) {
    veltrana::TVeltranaApplication app(argc, argv);
    // A second start tells the running instance and ends before any window
    // exists.
    veltrana::TInstanceManager guard;
    if (guard.Start(veltrana::ProcessCommandLine()) == veltrana::TGuardResult::Delivered) return 0;

    // These names choose the per-user data folder of an installed copy.
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltrana"));
    veltrana::SetApplicationTitle(QString::fromLatin1(veltrana::kApplicationTitle));

    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString appDir = veltrana::ResolveAppDir(exeDir);
    veltrana::TAnalysis analysis(QFile::encodeName(appDir).toStdString());
    veltrana::TForm1 form1(analysis, veltrana::FirstStartFolder(exeDir, appDir));
    guard.SetCallback([&form1] { veltrana::BringToFrontHandler(&form1); });
    form1.show();
    app.exec();
    try {
        form1.FormDestroy();
    } catch (const std::exception& error) {
        veltrana::ReportException(error);
    }
    return 0;
}
