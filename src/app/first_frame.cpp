#include "app/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace veltrana {

namespace {

constexpr int kLongestWait = 500;  // ms

}  // namespace

TAfterFirstFrame::TAfterFirstFrame(QWidget& window, std::function<void()> task)
    : window_(window), task_(std::move(task)) {
    window_.installEventFilter(this);
    QTimer::singleShot(kLongestWait, this, [this] { RunSoon(); });
}

bool TAfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    // The frame goes to the screen once this round of paint events is over.
    if (event->type() == QEvent::Paint) RunSoon();
    return QObject::eventFilter(watched, event);
}

void TAfterFirstFrame::RunSoon() {
    if (!task_) return;
    window_.removeEventFilter(this);
    QTimer::singleShot(0, this, [task = std::move(task_)] { task(); });
    task_ = nullptr;
}

}  // namespace veltrana
