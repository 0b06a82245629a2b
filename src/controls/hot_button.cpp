#include "controls/hot_button.h"

namespace veltrana {

THotButton::THotButton(QWidget* parent) : THotButton(QString(), parent) {}

THotButton::THotButton(const QString& caption, QWidget* parent) : QToolButton(parent) {
    setGeometry(0, 0, 85, 20);
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 0, 255));
    p.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 0, 255));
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
}

}  // namespace veltrana
