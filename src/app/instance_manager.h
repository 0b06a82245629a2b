// The single-instance guard. It runs before any window exists: a start while
// another instance of the same user runs tells that instance (which comes to
// the front) and ends without opening a window.
//
// Both parts live in the user's runtime folder (XDG_RUNTIME_DIR, or a 0700
// folder of the user's under the temporary folder or, when another user took
// that name first, under the user's cache folder), so another user can
// neither reach nor block them:
// - the named lock, an exclusive flock() on "<name>.lock", waited for up to
//   5000 ms, orders the start-ups; the kernel drops it when its process dies;
// - the message channel, a local socket "<name>", served by the first
//   instance. A second instance sends the number 0 and its command line and
//   waits, at most 5 s in all, for the answer; the first instance answers 1
//   and calls the callback. A socket left by a crashed instance refuses the
//   connection and is replaced.
//
// Messages are big-endian: quint32 kind, quint32 length, the data's bytes;
// the answer is a qint32. The kind says how to read the data, so a running
// instance of an older version, which reads every message as kind 0, still
// answers a newer one and comes to the front.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace veltrana {

inline constexpr char kGuardName[] = "Yyylsg mgayhodsjnr umkr";
inline constexpr int kGuardWaitMs = 5000;

// What a start tells the running instance.
struct TGuardSignal {
    quint32 Kind = 0;
    QByteArray Data;
};
// Data: the command line as one text (ProcessCommandLine()). Used for the
// front only.
inline constexpr quint32 kSignalCommandLine = 0;
// Data: the working folder, then each argument after the program's name,
// each followed by a NUL byte (which no path or argument holds).
inline constexpr quint32 kSignalOpenFiles = 1;

TGuardSignal OpenFilesSignal(const QByteArray& workingDir, const QList<QByteArray>& args);
// The working folder and arguments of a kSignalOpenFiles signal; false for a
// signal of another kind or with malformed data.
bool ReadOpenFilesSignal(const TGuardSignal& signal, QByteArray& workingDir, QList<QByteArray>& args);

enum class TGuardResult {
    First,      // no other instance: this one serves the channel
    Delivered,  // another instance answered (or held the lock too long): end with exit code 0
    Standalone  // the signal was not delivered: start normally, without a channel of its own
};

class TInstanceManager : public QObject {
    Q_OBJECT
  public:
    explicit TInstanceManager(QObject* parent = nullptr);
    ~TInstanceManager() override;

    // Runs the guard once; needs the application object. signal is what a
    // second start sends; a command line is sent as kSignalCommandLine.
    TGuardResult Start(const TGuardSignal& signal);
    TGuardResult Start(const QByteArray& commandLine) { return Start(TGuardSignal{kSignalCommandLine, commandLine}); }

    // Called on the GUI thread when another instance signals; none at first.
    void SetCallback(std::function<void()> callback);

    // What the last instance that signalled sent.
    TGuardSignal LastSignal() const { return LastSignal_; }
    QByteArray LastCommandLine() const { return LastSignal_.Data; }

    // The folder of the lock and the socket: XDG_RUNTIME_DIR when it is a
    // folder of this user's with mode 0700, else <temp>/veltrana-<uid>,
    // created (or tightened) to mode 0700; when that name is taken by another
    // user or a link, <cache>/veltrana-<uid> under the user's cache folder.
    // Empty when none is safe; the guard then stays off and the program
    // starts normally.
    static QString GuardDirectory();

  private:
    void ServerNewConnection();
    void SocketReadyRead(QLocalSocket* socket);

    QLocalServer* Server_ = nullptr;
    std::function<void()> Callback_;
    TGuardSignal LastSignal_;
};

// The process's command line as the system gave it (/proc/self/cmdline):
// the arguments separated by spaces, those with spaces or quotes, or empty
// ones, in double quotes.
QByteArray ProcessCommandLine();

// Brings window to the front: shown if hidden, restored if minimised, raised
// and activated.
void BringToFrontHandler(QWidget* window);

}  // namespace veltrana
