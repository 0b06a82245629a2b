#include "ui/busy_run.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace veltrana {

namespace {

// How often the windows are kept drawn and Escape looked for once the wait
// cursor shows.
constexpr qint64 kEventsEveryMs = 50;

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

}  // namespace

TBusyRun::TBusyRun() {
    elapsed_.start();
    qApp->installEventFilter(this);
}

TBusyRun::~TBusyRun() {
    Finish();
}

bool TBusyRun::KeepGoing() {
    if (cancelled_ || finished_) return !cancelled_;
    const qint64 now = elapsed_.elapsed();
    if (now < kWaitCursorAfterMs) return true;
    if (!cursorShown_) {
        cursorShown_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (now - lastEventsMs_ < kEventsEveryMs) {
        return true;
    }
    lastEventsMs_ = now;
    QCoreApplication::processEvents();
    return !cancelled_;
}

void TBusyRun::Finish() {
    if (finished_) return;
    finished_ = true;
    qApp->removeEventFilter(this);
    if (cursorShown_) QApplication::restoreOverrideCursor();
}

bool TBusyRun::eventFilter(QObject* watched, QEvent* event) {
    // The program is ending (its window closed, a signal): the run has no
    // one to show its result to.
    if (!finished_ && event->type() == QEvent::Quit) cancelled_ = true;
    if (finished_ || !IsUserInput(event->type())) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelled_ = true;
    }
    return true;
}

}  // namespace veltrana
