// THotButton: a flat button in link colours (blue, underlined, 8 pt in the
// default font family), 85x20 at (0, 0) when created. It keeps its colours;
// its click is QToolButton's clicked(). From the keyboard it works as a
// button does: Tab reaches it, a dotted frame in its text colour shows the
// focus, and Space or Enter clicks it.
#pragma once

#include <QToolButton>

namespace veltrana {

class THotButton : public QToolButton {
    Q_OBJECT
  public:
    // Caption "OK".
    explicit THotButton(QWidget* parent = nullptr);
    // An empty caption also becomes "OK".
    THotButton(const QString& caption, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace veltrana
