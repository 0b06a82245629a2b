#include "controls/hot_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/focus_frame.h"
#include "controls/hand_cursor.h"

namespace veltrana {

THotLabel::THotLabel(QWidget* parent) : THotLabel(QString(), parent) {}

THotLabel::THotLabel(const QString& caption, QWidget* parent)
    : QLabel(caption.isEmpty() ? QStringLiteral("Hot Label") : caption, parent) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    f.setUnderline(underlineLink_);
    setFont(f);
    SetFontColor(colorLink_);
    setAlignment(Qt::AlignCenter);
    setCursor(HandCursor());
    // Transparent: the parent shows through around the text.
    setAutoFillBackground(false);
    // Without tracking, Qt reports moves only while a button is held, and a
    // right-button press would then stay red after the button is released.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
}

void THotLabel::SetUnderlineLink(bool underline) {
    underlineLink_ = underline;
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
}

QColor THotLabel::FontColor() const {
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void THotLabel::SetFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::WindowText, color);
    p.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(p);
}

void THotLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        DrawFocusFrame(painter, rect(), FontColor());
    }
}

void THotLabel::keyPressEvent(QKeyEvent* event) {
    // Enter clicks at once, Space when it is released, as on a button.
    if (IsEnterKey(event)) {
        event->accept();
        emit clicked();
        return;
    }
    if (IsSpaceKey(event)) {
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void THotLabel::keyReleaseEvent(QKeyEvent* event) {
    if (IsSpaceKey(event)) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyReleaseEvent(event);
}

void THotLabel::mousePressEvent(QMouseEvent* event) {
    SetFontColor(colorALink_);
    QLabel::mousePressEvent(event);
    // Keep the press here so the release comes back to this label.
    event->accept();
}

void THotLabel::mouseMoveEvent(QMouseEvent* event) {
    if (FontColor() != colorLink_) SetFontColor(colorLink_);
    QLabel::mouseMoveEvent(event);
}

void THotLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        SetFontColor(colorLink_);
        emit clicked();
    }
}

}  // namespace veltrana
