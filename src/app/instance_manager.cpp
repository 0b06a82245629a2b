#include "app/instance_manager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <climits>

namespace veltrana {

namespace {

constexpr qint32 kAnswer = 1;
constexpr qsizetype kHeaderSize = 8;
// Longer than any list of paths a start hands on; a longer message is
// refused before it is read.
constexpr quint32 kMaxGuardMessage = 64u << 10;

bool IsPrivateDir(const QByteArray& path) {
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// path as a folder of this user's with mode 0700, created when missing and
// tightened when it is open to others; empty when the name is taken by
// something that is not ours (another user's folder, a link, a file).
QString OwnPrivateFolder(const QString& path) {
    const QByteArray dir = QFile::encodeName(path);
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st;
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
    // In a sticky temporary folder nobody else can swap ours.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.constData(), 0700) != 0) return {};
    return path;
}

int Remaining(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

// The named lock: an flock() on a file, released when the file is closed or
// its process dies, so a crashed instance leaves nothing that blocks.
class TLockFile {
  public:
    explicit TLockFile(const QString& path)
        : Fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {}
    ~TLockFile() {
        if (Fd >= 0) ::close(Fd);
    }
    TLockFile(const TLockFile&) = delete;
    TLockFile& operator=(const TLockFile&) = delete;

    enum class TResult { Locked, TimedOut, Failed };

    TResult Lock(int timeoutMs) const {
        if (Fd < 0) return TResult::Failed;
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            if (::flock(Fd, LOCK_EX | LOCK_NB) == 0) return TResult::Locked;
            if (errno != EWOULDBLOCK && errno != EINTR) return TResult::Failed;
            if (deadline.hasExpired()) return TResult::TimedOut;
            QThread::msleep(10);
        }
    }

  private:
    const int Fd;
};

// Sends the signal and waits for the answer, all within the deadline.
bool SendSignal(QLocalSocket& socket, const TGuardSignal& signal, const QDeadlineTimer& deadline) {
    // The instance would refuse it; this start opens the documents itself.
    if (signal.Data.size() > qsizetype{kMaxGuardMessage}) return false;
    QByteArray message(kHeaderSize, '\0');
    qToBigEndian<quint32>(signal.Kind, message.data());
    qToBigEndian<quint32>(static_cast<quint32>(signal.Data.size()), message.data() + 4);
    message += signal.Data;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(Remaining(deadline))) return false;
    }
    while (socket.bytesAvailable() < 4) {
        if (!socket.waitForReadyRead(Remaining(deadline))) return false;
    }
    char answer[4];
    socket.read(answer, sizeof answer);
    return qFromBigEndian<qint32>(answer) > 0;
}

}  // namespace

TInstanceManager::TInstanceManager(QObject* parent) : QObject(parent) {}

TInstanceManager::~TInstanceManager() {
    if (Server_) Server_->close();  // removes the socket file
}

QString TInstanceManager::GuardDirectory() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateDir(runtime)) return QFile::decodeName(runtime);

    const QString uid = QString::number(::geteuid());
    QString dir = OwnPrivateFolder(QDir::tempPath() + QStringLiteral("/veltrana-") + uid);
    if (!dir.isEmpty()) return dir;
    // Someone else took the name under the shared temporary folder first;
    // the user's own cache folder is out of their reach.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache)) return {};
    return OwnPrivateFolder(cache + QStringLiteral("/veltrana-") + uid);
}

TGuardResult TInstanceManager::Start(const TGuardSignal& signal) {
    const QString dir = GuardDirectory();
    if (dir.isEmpty()) return TGuardResult::Standalone;
    const QString channel = dir + u'/' + QLatin1String(kGuardName);

    const TLockFile lock(channel + QStringLiteral(".lock"));
    switch (lock.Lock(kGuardWaitMs)) {
        case TLockFile::TResult::Locked:
            break;
        case TLockFile::TResult::TimedOut:
            // Another start holds the lock for too long: it counts as told.
            return TGuardResult::Delivered;
        case TLockFile::TResult::Failed:
            return TGuardResult::Standalone;
    }

    // Holding the lock: either an instance serves the channel, or none runs.
    const QDeadlineTimer deadline(kGuardWaitMs);
    QLocalSocket socket;
    socket.connectToServer(channel);
    if (socket.waitForConnected(Remaining(deadline))) {
        return SendSignal(socket, signal, deadline) ? TGuardResult::Delivered : TGuardResult::Standalone;
    }
    if (socket.error() == QLocalSocket::SocketTimeoutError) return TGuardResult::Standalone;

    // Nobody listens; a socket file left by a crashed instance goes.
    QLocalServer::removeServer(channel);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(channel)) {
        delete server;
        return TGuardResult::Standalone;
    }
    Server_ = server;
    connect(Server_, &QLocalServer::newConnection, this, &TInstanceManager::ServerNewConnection);
    return TGuardResult::First;
}

void TInstanceManager::SetCallback(std::function<void()> callback) {
    Callback_ = std::move(callback);
}

void TInstanceManager::ServerNewConnection() {
    while (QLocalSocket* socket = Server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { SocketReadyRead(socket); });
        // A peer that never completes its message does not stay forever.
        QTimer::singleShot(kGuardWaitMs, socket, [socket] { socket->abort(); });
        SocketReadyRead(socket);
    }
}

void TInstanceManager::SocketReadyRead(QLocalSocket* socket) {
    if (socket->state() != QLocalSocket::ConnectedState || socket->bytesAvailable() < kHeaderSize) return;
    char header[kHeaderSize];
    socket->peek(header, kHeaderSize);
    const quint32 kind = qFromBigEndian<quint32>(header);
    const quint32 length = qFromBigEndian<quint32>(header + 4);
    if (length > kMaxGuardMessage) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderSize + qint64{length}) return;
    socket->skip(kHeaderSize);
    LastSignal_ = TGuardSignal{kind, socket->read(length)};

    char answer[4];
    qToBigEndian<qint32>(kAnswer, answer);
    socket->write(answer, sizeof answer);
    socket->disconnectFromServer();  // after the answer is written
    if (Callback_) Callback_();
}

TGuardSignal OpenFilesSignal(const QByteArray& workingDir, const QList<QByteArray>& args) {
    TGuardSignal signal{kSignalOpenFiles, workingDir + '\0'};
    for (const QByteArray& arg : args) signal.Data += arg + '\0';
    return signal;
}

bool ReadOpenFilesSignal(const TGuardSignal& signal, QByteArray& workingDir, QList<QByteArray>& args) {
    if (signal.Kind != kSignalOpenFiles || !signal.Data.endsWith('\0')) return false;
    QList<QByteArray> parts = signal.Data.chopped(1).split('\0');
    // A relative path needs an absolute folder to be resolved against.
    if (!parts.first().startsWith('/')) return false;
    // No path the system could open is that long.
    for (const QByteArray& part : parts)
        if (part.size() >= PATH_MAX) return false;
    workingDir = parts.takeFirst();
    args = parts;
    return true;
}

QByteArray ProcessCommandLine() {
    QFile file(QStringLiteral("/proc/self/cmdline"));
    QList<QByteArray> arguments;
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        if (bytes.endsWith('\0')) bytes.chop(1);
        arguments = bytes.split('\0');
    } else {
        for (const QString& argument : QCoreApplication::arguments()) arguments.append(QFile::encodeName(argument));
    }
    QByteArray line;
    for (const QByteArray& argument : arguments) {
        if (!line.isEmpty()) line += ' ';
        if (argument.isEmpty() || argument.contains(' ') || argument.contains('\t') || argument.contains('"')) {
            QByteArray escaped = argument;
            escaped.replace('"', "\\\"");
            line += '"' + escaped + '"';
        } else {
            line += argument;
        }
    }
    return line;
}

void BringToFrontHandler(QWidget* window) {
    // A hidden window would otherwise stay out of reach for good: every
    // later start is handed to this instance.
    if (window->isHidden()) window->show();
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

}  // namespace veltrana
