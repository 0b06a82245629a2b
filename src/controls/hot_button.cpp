#include "controls/hot_button.h"

#include <QKeyEvent>
#include <QPainter>

#include "controls/focus_frame.h"
#include "controls/palette_colors.h"

namespace veltrana {

THotButton::THotButton(QWidget* parent) : THotButton(QString(), parent) {}

THotButton::THotButton(const QString& caption, QWidget* parent) : QToolButton(parent) {
    setGeometry(0, 0, 85, 20);
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::ButtonText, LinkColor(p));
    p.setColor(QPalette::Inactive, QPalette::ButtonText, LinkColor(p));
    setPalette(p);
    QFont f = font();
    f.setPointSize(8);
    f.setUnderline(true);
    f.setBold(false);
    f.setItalic(false);
    f.setStrikeOut(false);
    setFont(f);
    // Flat: the frame shows only while the mouse is over the button.
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setText(caption.isEmpty() ? QStringLiteral("OK") : caption);
    setFocusPolicy(Qt::TabFocus);
}

void THotButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        DrawFocusFrame(painter, rect(), palette().color(QPalette::ButtonText));
    }
}

void THotButton::keyPressEvent(QKeyEvent* event) {
    // Space is the tool button's own; Enter clicks as on a push button.
    if (IsEnterKey(event)) {
        event->accept();
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

}  // namespace veltrana
