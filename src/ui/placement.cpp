#include "ui/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace veltrana {

namespace {

// One axis of the centring: the owner's start and length, the dialog's
// length and the screen's length.
int CenterAxis(int ownerStart, int ownerLength, int dialogLength, int screenLength) {
    int pos = ownerStart + (ownerLength - dialogLength) / 2;
    if (pos + dialogLength > screenLength) {
        pos = screenLength - dialogLength - 20;
    } else if (pos < 0) {
        pos = 20;
    }
    return pos;
}

}  // namespace

void CenterOnForm(const QWidget* owner, QWidget* dialog) {
    const QRect ownerFrame = owner->frameGeometry();
    const QSize dialogSize = dialog->frameGeometry().size();
    QSize screen(1024, 768);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->size();
    dialog->move(CenterAxis(ownerFrame.left(), ownerFrame.width(), dialogSize.width(), screen.width()),
                 CenterAxis(ownerFrame.top(), ownerFrame.height(), dialogSize.height(), screen.height()));
}

}  // namespace veltrana
