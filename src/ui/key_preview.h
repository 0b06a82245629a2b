// Key preview for dialogs: the dialog sees the key events of all its
// controls first, and closes on the release of Escape (not on the press,
// which QDialog would act on at once).
#pragma once

#include <functional>

class QEvent;
class QWidget;

namespace veltrana {

// Makes dialog the event filter of itself and of every control on it.
void InstallKeyPreview(QWidget* dialog);

// For a dialog's eventFilter: true when event is a press or release of
// Escape, which the dialog takes; a release that is no auto-repeat calls
// formKeyUp with the key.
bool PreviewEscape(QEvent* event, const std::function<void(int)>& formKeyUp);

}  // namespace veltrana
