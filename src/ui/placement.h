// Window placement: centring a dialog over its owner inside the primary
// screen.
#pragma once

class QWidget;

namespace veltrana {

// Places dialog centred over owner, kept inside the primary screen with a
// 20-pixel margin where it would stick out on the right or bottom (or start
// above or left of the screen).
void CenterOnForm(const QWidget* owner, QWidget* dialog);

}  // namespace veltrana
