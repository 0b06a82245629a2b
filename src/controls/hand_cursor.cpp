#include "controls/hand_cursor.h"

#include <QPixmap>

// A resource file in a static library is only linked in when something
// refers to it; Q_INIT_RESOURCE does, and must stand outside any namespace.
static void InitControlsResources() {
    Q_INIT_RESOURCE(controls);
}

namespace veltrana {

namespace {
// The tip of the index finger in the picture (see resources/make_handcursor.py).
constexpr int kHotX = 6;
constexpr int kHotY = 0;
}  // namespace

const QCursor& HandCursor() {
    static const QCursor cursor = [] {
        InitControlsResources();
        QPixmap picture(QStringLiteral(":/veltrana/handcursor.png"));
        if (picture.isNull()) return QCursor(Qt::PointingHandCursor);
        return QCursor(picture, kHotX, kHotY);
    }();
    return cursor;
}

}  // namespace veltrana
