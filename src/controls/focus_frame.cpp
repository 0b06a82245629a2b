/*
 * Draws the focus frame and decides which key events count as a click, for the paint and key
 * handlers of the controls.
 */
#include "controls/focus_frame.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace veltrana {

void DrawFocusFrame(QPainter& painter, const QRect& bounds, const QColor& color) {
    QPen pen(color, 1, Qt::DotLine);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel beyond the given width and height, so both
    // shrink by one: an 85x20 control gets its last dots in column 84 and row 19.
    painter.drawRect(bounds.adjusted(0, 0, -1, -1));
    painter.restore();
}

bool IsEnterKey(const QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && (mods & (Qt::AltModifier | Qt::ControlModifier)) == 0;
}

bool IsSpaceKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Space && !event->isAutoRepeat() &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace veltrana
