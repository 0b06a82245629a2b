#include "controls/hot_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include "controls/accessibility.h"
#include "controls/focus_frame.h"
#include "controls/hand_cursor.h"
#include "controls/palette_colors.h"

namespace veltrana {

THotLabel::THotLabel(QWidget* parent) : THotLabel(QString(), parent) {}

THotLabel::THotLabel(const QString& caption, QWidget* parent)
    : QLabel(caption.isEmpty() ? QStringLiteral("Hot Label") : caption, parent) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    f.setUnderline(underlineLink_);
    setFont(f);
    SetFontColor(ColorLink());
    setAlignment(Qt::AlignCenter);
    setCursor(HandCursor());
    // Transparent: the parent shows through around the text.
    setAutoFillBackground(false);
    // Without tracking, Qt reports moves only while a button is held, and a
    // right-button press would then stay red after the button is released.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    InstallControlsAccessibility();
}

void THotLabel::SetUnderlineLink(bool underline) {
    underlineLink_ = underline;
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
}

QColor THotLabel::ColorLink() const {
    return colorLink_ ? *colorLink_ : LinkColor(palette());
}

QColor THotLabel::ColorALink() const {
    return colorALink_ ? *colorALink_ : ActiveLinkColor(palette());
}

QColor THotLabel::FontColor() const {
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void THotLabel::SetFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::WindowText, color);
    p.setColor(QPalette::Inactive, QPalette::WindowText, color);
    QScopedValueRollback<bool> own(settingColour_, true);
    setPalette(p);
}

void THotLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new palette (a dark theme chosen, the parent's palette changed)
    // brings its link colours.
    if (event->type() == QEvent::PaletteChange && !settingColour_) {
        const QColor wanted = pressed_ ? ColorALink() : ColorLink();
        if (FontColor() != wanted) SetFontColor(wanted);
    }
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
    pressed_ = true;
    SetFontColor(ColorALink());
    QLabel::mousePressEvent(event);
    // Keep the press here so the release comes back to this label.
    event->accept();
}

void THotLabel::mouseMoveEvent(QMouseEvent* event) {
    pressed_ = false;
    if (FontColor() != ColorLink()) SetFontColor(ColorLink());
    QLabel::mouseMoveEvent(event);
}

void THotLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        pressed_ = false;
        SetFontColor(ColorLink());
        emit clicked();
    }
}

}  // namespace veltrana
