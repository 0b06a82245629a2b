// The start's timestamps for the benchmark of the window start: with
// VELTRANA_START_TIMES=1 in the environment the program writes to stderr,
// in milliseconds of CLOCK_MONOTONIC, when the main window's first frame
// has been painted and when the statistics of the document named on the
// command line are on screen. Off (nothing installed) otherwise.
#pragma once

#include <QObject>

class QWidget;

namespace veltrana {

class TStartTimes : public QObject {
  public:
    // Watches window when the environment asks for the times; else does
    // nothing.
    explicit TStartTimes(QWidget& window);

    // Call when the document of the command line has been scanned: the
    // next frame shows its statistics.
    void DocumentOpened();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool enabled_ = false;
    bool windowShown_ = false;
    bool documentWaits_ = false;
};

}  // namespace veltrana
