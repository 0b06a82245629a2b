// The window program: the application with its title and error box, the
// analysis object and the main window, then the event loop until the main
// window is closed.
#include <QFile>

#include "analysis/document.h"
#include "ui/main_window.h"
#include "ui/veltrana_application.h"

int main(int argc, char** argv) {
    veltrana::TVeltranaApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltrana"));
    veltrana::SetApplicationTitle(QString::fromLatin1(veltrana::kApplicationTitle));

    // The program's own folder holds the scratch file.
    const QString appDir = QCoreApplication::applicationDirPath() + u'/';
    veltrana::TAnalysis analysis(QFile::encodeName(appDir).toStdString());

    veltrana::TForm1 form1(analysis);
    form1.show();
    app.exec();
    return 0;
}
