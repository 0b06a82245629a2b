// Ends the window program in order when the session or the user asks it to
// end with a signal: SIGTERM (shutdown, kill), SIGHUP (logout, a closed
// terminal) and SIGINT (Ctrl+C in the terminal) become a normal close, so
// the settings are written and the scratch file is deleted as at any other
// exit.
//
// The handler only writes the signal's number into a pipe (the one thing a
// signal handler may safely do); a QSocketNotifier reads it on the GUI thread
// and calls the close operation there. A signal that the program was started
// with ignored (nohup, a background job) stays ignored. Once the first signal
// has been handled, the defaults are back: a second one ends the program at
// once, should the close hang.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace veltrana {

class TSignalClose : public QObject {
    Q_OBJECT
  public:
    // close runs on the GUI thread, once, after the first of the signals.
    explicit TSignalClose(std::function<void()> close, QObject* parent = nullptr);
    // Restores the signals' defaults. One instance at a time.
    ~TSignalClose() override;

    // True once a signal has been handled (the close operation has run).
    bool Received() const { return Received_; }

    TSignalClose(const TSignalClose&) = delete;
    TSignalClose& operator=(const TSignalClose&) = delete;

  private:
    void PipeReadable();

    std::function<void()> Close_;
    QSocketNotifier* Notifier_ = nullptr;
    bool Received_ = false;
};

// Closes every window, open dialogs included, and ends the event loops, so
// that the code after QApplication::exec() runs.
void CloseApplication();

}  // namespace veltrana
