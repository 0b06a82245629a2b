// The application object of the window program. It carries the application
// title and catches every exception that escapes an event handler: the
// handler's remaining steps are skipped, the message is shown in an error box
// captioned with the title, and the program goes on. Exceptions never cross
// Qt's event loop anywhere else.
//
// The error box can be replaced (tests intercept it with SetErrorReporter).
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace veltrana {

// The title of the program, shown as the caption of its error boxes.
inline constexpr char kApplicationTitle[] = "Brenmoor Veltrana 3.0";

// Shows an error to the user: title is the caption, message the error's text.
using TErrorReporter = std::function<void(const QString& title, const QString& message)>;

class TVeltranaApplication : public QApplication {
    Q_OBJECT
  public:
    TVeltranaApplication(int& argc, char** argv);

    // Runs the event's handler; an exception derived from std::exception is
    // reported by ReportException and the event counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The caption of the error boxes: the title set last, kApplicationTitle
// until one is set.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Shows error.what() (a byte text, shown as every byte text is) with the
// application title through the current reporter, its middle left out when
// it is very long (a long path); std::bad_alloc (and what derives from it)
// shows "not enough memory".
void ReportException(const std::exception& error);

// Installs reporter in place of the error box and returns the one it
// replaces; an empty reporter brings the error box back.
TErrorReporter SetErrorReporter(TErrorReporter reporter);

}  // namespace veltrana
