// Driving modal dialogs from a test: RunModal runs open(), which may show
// modal dialogs, and calls drive() with each one once it is on screen;
// drive() is expected to close it. A dialog still open 5 s after it appeared
// is rejected, so a broken test fails instead of hanging.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace veltrana::test {

struct TModalRun {
    QStringList classes;  // class of each dialog that appeared, in order
    bool timedOut = false;
};

inline TModalRun RunModal(const std::function<void()>& open, const std::function<void(QWidget*)>& drive) {
    TModalRun run;
    QPointer<QWidget> current;
    QElapsedTimer shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (modal != current) {
            current = modal;
            shown.start();
            // Driven once it is on screen, as a person would see it.
            if (!QTest::qWaitForWindowExposed(modal)) return;
            run.classes << QString::fromLatin1(modal->metaObject()->className());
            drive(modal);
        } else if (shown.elapsed() > 5000) {
            run.timedOut = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        }
    });
    poll.start();
    open();
    return run;
}

// Centres a few pixels apart (rounding, frame sizes) count as the same.
inline bool Near(QPoint a, QPoint b) {
    return qAbs(a.x() - b.x()) <= 6 && qAbs(a.y() - b.y()) <= 6;
}

}  // namespace veltrana::test
