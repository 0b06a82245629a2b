// Runs a task once a window's first frame is on screen: the document named
// on the command line is scanned after the window has appeared, so that a
// large document does not keep the window from showing.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace veltrana {

class TAfterFirstFrame : public QObject {
  public:
    // task runs once, from the event loop, after window's first paint, or
    // after kLongestWait when no paint comes (a window started minimised).
    TAfterFirstFrame(QWidget& window, std::function<void()> task);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void RunSoon();

    QWidget& window_;
    std::function<void()> task_;
};

}  // namespace veltrana
