#include "app/start_times.h"

#include <time.h>

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace veltrana {

namespace {

// Written once the frame painted now has gone to the screen: the timer
// fires after the paint events and the flush of this round.
void PrintAfterFrame(QObject* context, const char* what) {
    QTimer::singleShot(0, context, [what] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "veltrana: %s at %.3f ms\n", what,
                     static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6);
    });
}

}  // namespace

TStartTimes::TStartTimes(QWidget& window) {
    const char* value = std::getenv("VELTRANA_START_TIMES");
    enabled_ = value != nullptr && std::strcmp(value, "1") == 0;
    if (enabled_) window.installEventFilter(this);
}

void TStartTimes::DocumentOpened() {
    if (enabled_) documentWaits_ = true;
}

bool TStartTimes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        if (!windowShown_) {
            windowShown_ = true;
            PrintAfterFrame(this, "window shown");
        }
        // The document may have been scanned before the first frame.
        if (documentWaits_) {
            documentWaits_ = false;
            PrintAfterFrame(this, "statistics shown");
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace veltrana
