// Window placement: centring a dialog over its owner inside the primary
// screen, and keeping a window's size and position in the settings file
// under four keys prefix + "Height", "Left", "Top" and "Width".
//
// Left and top are the outer frame's position on the screen, as Qt's move()
// takes it; width and height are the window's own size (Qt's size(), without
// the frame), as resize() takes it. Both read back exactly what was written,
// so the window neither moves nor grows from one start to the next, whatever
// frame the desktop draws.
#pragma once

#include <QSize>

class QString;
class QWidget;

namespace veltrana {

// The width that the main window's phrases list adds to the classic form of
// 478 x 297.
inline constexpr int kPhrasesPaneWidth = 160;

// The main window's designed client size, the smallest size a stored
// placement gives a window.
inline constexpr QSize kDesignedClientSize(478 + kPhrasesPaneWidth, 297);

// Places dialog centred over owner, kept inside the primary screen with a
// 20-pixel margin where it would stick out on the right or bottom (or start
// above or left of the screen). Sizes are outer sizes; a dialog not shown yet
// is taken to have the same frame as its owner. A dialog larger than the
// screen ends at a negative position.
void CenterOnForm(const QWidget* owner, QWidget* dialog);

// Applies the stored placement to window. Nothing happens when the file does
// not exist or prefix is empty; a key that is missing or not an integer leaves
// that value as it is. The size is kept between kDesignedClientSize and the
// work area of the screen it lands on. A placement that lies entirely off every screen (a
// monitor since unplugged) is moved onto the primary screen. Throws
// EFOpenError when the file cannot be read.
void LoadFormPlacement(QWidget* window, const QString& fileName, const QString& prefix);

// Stores window's placement in the file, replacing the first line of each of
// the four keys and sorting the lines. Nothing happens when the file does not
// exist or prefix is empty. Throws EFOpenError / EFCreateError.
void SaveFormPlacement(const QWidget* window, const QString& fileName, const QString& prefix);

}  // namespace veltrana
