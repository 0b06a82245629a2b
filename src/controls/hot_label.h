// THotLabel: a label drawn like a hyperlink. It rests in the link colour,
// turns to the active colour while a mouse button is pressed on it, and goes
// back to the link colour on the next mouse move or on the click. There is
// no hover colour; the only hover cue is the hand cursor. The link colour is
// the label's text colour (QPalette::WindowText of the active and inactive
// groups; a disabled label keeps Qt's disabled look). Unless set, both
// colours follow the palette (see palette_colors.h), also when it changes.
//
// From the keyboard a link works as a button does: Tab reaches it (a mouse
// click does not give it the focus), a dotted frame in the text colour shows
// the focus, and Enter or Space clicks it. Screen readers see a link named
// by its caption, with a press action (accessibility.h).
#pragma once

#include <QColor>
#include <QLabel>
#include <optional>

namespace veltrana {

class THotLabel : public QLabel {
    Q_OBJECT
  public:
    // Caption "Hot Label".
    explicit THotLabel(QWidget* parent = nullptr);
    // An empty caption also becomes "Hot Label".
    THotLabel(const QString& caption, QWidget* parent = nullptr);

    // Link colour, default LinkColor (blue on a light palette). Storing it
    // does not recolour the text: the text follows at the next mouse move,
    // press or click.
    QColor ColorLink() const;
    void SetColorLink(const QColor& color) { colorLink_ = color; }

    // Active colour, default ActiveLinkColor (red on a light palette); stored
    // like ColorLink.
    QColor ColorALink() const;
    void SetColorALink(const QColor& color) { colorALink_ = color; }

    // Underlined text, default true; applied at once.
    bool UnderlineLink() const { return underlineLink_; }
    void SetUnderlineLink(bool underline);

    // The colour the text is drawn in now. Setting it directly gives a link
    // its resting colour at once (as a form designer would set the font
    // colour); the mouse then switches between ColorLink and ColorALink.
    QColor FontColor() const;
    void SetFontColor(const QColor& color);

  signals:
    // The left button was released over the label, after a press on it. The
    // text is back in the link colour when this fires.
    void clicked();

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::optional<QColor> colorLink_;  // set, else the palette's
    std::optional<QColor> colorALink_;
    bool underlineLink_ = true;
    bool pressed_ = false;        // drawn in the active colour
    bool settingColour_ = false;  // the palette change is the label's own
};

}  // namespace veltrana
