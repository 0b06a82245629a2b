// A long run on the GUI thread that the user can see and stop: once it has
// taken half a second, the wait cursor shows and the windows are kept drawn;
// Escape then cancels it, and so does the program's end (its window closed,
// a signal). The run asks KeepGoing() now and then and stops when it answers
// false. While the run lasts, other keys and mouse clicks are dropped, so
// nothing else starts in the middle of it.
#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace veltrana {

class TBusyRun : public QObject {
    Q_OBJECT
  public:
    // The wait cursor shows after this many milliseconds.
    static constexpr int kWaitCursorAfterMs = 500;

    TBusyRun();
    // Ends the run as Finish() does.
    ~TBusyRun() override;

    TBusyRun(const TBusyRun&) = delete;
    TBusyRun& operator=(const TBusyRun&) = delete;

    // False once Escape was pressed; cheap enough to call often.
    bool KeepGoing();
    bool Cancelled() const { return cancelled_; }
    bool ShowsWaitCursor() const { return cursorShown_; }

    // The normal cursor back and keys to the windows again.
    void Finish();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QElapsedTimer elapsed_;
    qint64 lastEventsMs_ = 0;
    bool cursorShown_ = false;
    bool cancelled_ = false;
    bool finished_ = false;
};

}  // namespace veltrana
