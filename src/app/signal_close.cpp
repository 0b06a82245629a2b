#include "app/signal_close.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

#include "ui/veltrana_application.h"

namespace veltrana {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe's ends; -1 when no instance exists. Read by the handler.
volatile sig_atomic_t gWriteEnd = -1;
int gReadEnd = -1;

extern "C" void OnSignal(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (gWriteEnd >= 0) {
        // A full pipe already holds a signal that has not been handled yet.
        [[maybe_unused]] const ssize_t ignored = ::write(gWriteEnd, &byte, 1);
    }
    errno = saved;
}

void RestoreDefaults() {
    for (int signal : kSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == OnSignal) {
            ::signal(signal, SIG_DFL);
        }
    }
}

}  // namespace

TSignalClose::TSignalClose(std::function<void()> close, QObject* parent) : QObject(parent), Close_(std::move(close)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their defaults
    gReadEnd = ends[0];
    gWriteEnd = ends[1];
    Notifier_ = new QSocketNotifier(gReadEnd, QSocketNotifier::Read, this);
    connect(Notifier_, &QSocketNotifier::activated, this, &TSignalClose::PipeReadable);

    for (int signal : kSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

TSignalClose::~TSignalClose() {
    RestoreDefaults();
    if (gReadEnd < 0) return;
    const int writeEnd = gWriteEnd;
    gWriteEnd = -1;
    delete Notifier_;
    ::close(writeEnd);
    ::close(gReadEnd);
    gReadEnd = -1;
}

void TSignalClose::PipeReadable() {
    unsigned char bytes[16];
    bool received = false;
    while (::read(gReadEnd, bytes, sizeof bytes) > 0) received = true;
    if (!received || !Close_) return;
    RestoreDefaults();
    Received_ = true;
    Notifier_->setEnabled(false);
    // Nobody is there to answer an error box any more (a settings file that
    // cannot be written at the end): the program ends without one.
    SetErrorReporter([](const QString&, const QString&) {});
    const std::function<void()> close = std::move(Close_);
    Close_ = nullptr;
    close();
}

void CloseApplication() {
    // Open dialogs first, so that their event loops end (an error box at
    // start-up too); quit() then ends the main loop, also when a window
    // refused to close.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

}  // namespace veltrana
