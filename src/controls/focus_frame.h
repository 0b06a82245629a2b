// The keyboard focus of the link controls: a dotted frame just inside the
// control, in the colour of its text, and the keys that click them.
#pragma once

#include <QColor>
#include <QRect>

class QKeyEvent;
class QPainter;

namespace veltrana {

void DrawFocusFrame(QPainter& painter, const QRect& bounds, const QColor& color);

// Return or Enter (keypad) without Alt or Control.
bool IsEnterKey(const QKeyEvent* event);

// Space without modifiers, not repeated while held.
bool IsSpaceKey(const QKeyEvent* event);

}  // namespace veltrana
