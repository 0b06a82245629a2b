// The keyboard focus of the link controls: a dotted frame just inside the
// control, in the colour of its text, and the keys that click them. Lists,
// whose style shows the focus only on a current item that is not selected,
// get the same frame while they have the focus.
#pragma once

#include <QColor>
#include <QRect>

class QKeyEvent;
class QPainter;
class QWidget;

namespace veltrana {

void DrawFocusFrame(QPainter& painter, const QRect& bounds, const QColor& color);

// Draws the frame, in the palette's text colour, just inside control while
// it has the keyboard focus.
void ShowFocusFrame(QWidget* control);

// Return or Enter (keypad) without Alt or Control.
bool IsEnterKey(const QKeyEvent* event);

// Space without modifiers, not repeated while held.
bool IsSpaceKey(const QKeyEvent* event);

}  // namespace veltrana
