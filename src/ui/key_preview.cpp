/*
 * Lets a dialog's own event filter pick Escape out of its controls' key events.
 */
#include "ui/key_preview.h"

#include <QKeyEvent>
#include <QWidget>

namespace veltrana {

void InstallKeyPreview(QWidget* dialog) {
    dialog->installEventFilter(dialog);
    // The search takes in nested children, but not controls created after this call.
    for (QWidget* child : dialog->findChildren<QWidget*>()) child->installEventFilter(dialog);
}

bool PreviewEscape(QEvent* event, const std::function<void(int)>& formKeyUp) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape) return false;
    // A held key auto-repeats releases too; those are swallowed without a call.
    if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) formKeyUp(key->key());
    return true;
}

}  // namespace veltrana
