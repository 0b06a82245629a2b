/*
 * Draws a dotted frame to show keyboard focus and decides which key events count as a click. A
 * control can call DrawFocusFrame from its own painting, or ShowFocusFrame can lay a child widget
 * over it that follows its focus and size through an event filter.
 */
#include "controls/focus_frame.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

namespace veltrana {

void DrawFocusFrame(QPainter& painter, const QRect& bounds, const QColor& color) {
    QPen pen(color, 1, Qt::DotLine);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than its rectangle to the right and below. For
    // bounds of 85x20 it draws 84x19, which fills exactly 85x20.
    painter.drawRect(bounds.adjusted(0, 0, -1, -1));
    painter.restore();
}

namespace {

// A frame over its control, shown while the control has the focus; the mouse
// goes through it.
class TFocusOverlay : public QWidget {
  public:
    explicit TFocusOverlay(QWidget* control) : QWidget(control), control_(control) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
        control->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == control_) {
            switch (event->type()) {
                case QEvent::FocusIn:
                    setGeometry(control_->rect());
                    raise();
                    show();
                    break;
                case QEvent::FocusOut:
                    hide();
                    break;
                case QEvent::Resize:
                    setGeometry(control_->rect());
                    break;
                default:
                    break;
            }
        }
        // The base class returns false, so the control still receives the events watched here.
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        DrawFocusFrame(painter, rect().adjusted(1, 1, -1, -1), palette().color(QPalette::Text));
    }

  private:
    QWidget* control_;
};

}  // namespace

void ShowFocusFrame(QWidget* control) {
    // The control owns the overlay as its parent and deletes it. A second call would add a second
    // overlay.
    new TFocusOverlay(control);
}

bool IsEnterKey(const QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Shift is not tested, so Shift with Enter also clicks.
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && (mods & (Qt::AltModifier | Qt::ControlModifier)) == 0;
}

bool IsSpaceKey(const QKeyEvent* event) {
    // A held key sends repeated events, which would otherwise click again and again.
    return event->key() == Qt::Key_Space && !event->isAutoRepeat() &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace veltrana
