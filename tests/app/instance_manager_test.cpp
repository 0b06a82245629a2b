// The single-instance guard between real processes: the harness program
// (instance_harness.cpp) is started with QProcess, each test in a runtime
// folder of its own, and reports what its guard decided.
#include "app/instance_manager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <memory>
#include <vector>

using namespace veltrana;

namespace {

// One run of the harness, its output split into lines.
class THarness {
  public:
    // Starting is asynchronous: the constructor returns before the program runs, and a start that
    // fails is seen only when WaitFor() comes back empty. The environment has to be set before
    // start(), because QProcess hands it over at that moment.
    THarness(const QProcessEnvironment& env, const QStringList& args = {}) {
        Process.setProcessEnvironment(env);
        Process.start(QStringLiteral(VELTRANA_INSTANCE_HARNESS), args);
    }
    // A failing QVERIFY or QCOMPARE returns from the test at once, so this is what keeps a harness
    // from outliving its test.
    ~THarness() {
        if (Process.state() != QProcess::NotRunning) Kill();
    }

    // The first line that starts with prefix, waiting up to ms for it; empty
    // when none came.
    QByteArray WaitFor(const QByteArray& prefix, int ms = 15000) {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            // Collecting before the exit check below means that a line written just before the
            // process ended is still found.
            Collect();
            // The search starts at the oldest line and consumes nothing, so a second call with the
            // same prefix returns the same line again, not a newer one.
            for (const QByteArray& line : Lines) {
                if (line.startsWith(prefix)) return line;
            }
            // An ended process cannot report more, so a start that was handed over answers here
            // without using up the full wait.
            if (deadline.hasExpired() || Process.state() == QProcess::NotRunning) return {};
            // The floor of 1 ms covers a deadline that runs out between the check above and this
            // call, when the remaining time is 0.
            Process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        }
    }

    bool WaitForExit(int ms = 15000) {
        // waitForFinished() is false for a process that has already ended.
        const bool finished = Process.state() == QProcess::NotRunning || Process.waitForFinished(ms);
        // Takes in the last output after the exit, so that tests can compare the whole of Lines
        // and thereby prove that nothing else was reported.
        Collect();
        return finished;
    }

    // Only meaningful once the process has ended, so call WaitForExit() or Quit() first. A killed
    // process fails on the exit status, whatever its exit code.
    bool EndedWithZero() const { return Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0; }

    // The harness ends when its input closes, like a window being closed.
    void Quit() {
        // The harness's read() then returns 0, its event loop quits and main() returns, so its
        // guard is destroyed in the normal way. Kill() skips all of that.
        Process.closeWriteChannel();
        WaitForExit();
    }

    // Stands in for a crash: the process gets no chance to run destructors or remove its files.
    void Kill() {
        Process.kill();
        Process.waitForFinished();
        Collect();
    }

    // Complete lines in order of arrival, without their newline. Lines are only ever appended, so
    // the first one remains the guard's verdict.
    QList<QByteArray> Lines;

  private:
    // A read can stop in the middle of a line. "guard first\nwin" yields the line "guard first"
    // and leaves "win" in Pending, where a later "dow\n" completes it to "window".
    void Collect() {
        Pending += Process.readAllStandardOutput();
        qsizetype end;
        while ((end = Pending.indexOf('\n')) >= 0) {
            Lines.append(Pending.left(end));
            Pending.remove(0, end + 1);
        }
    }

    QProcess Process;
    QByteArray Pending;
};

// qgetenv() gives a null array for a variable that was not set and an empty, non-null one for a
// variable set to nothing, so both cases are put back as they were.
void Restore(const char* name, const QByteArray& value) {
    if (value.isNull()) {
        qunsetenv(name);
    } else {
        qputenv(name, value);
    }
}

// lstat() looks at a link itself instead of its target. The mask drops the file type, so a
// folder's 040700 becomes 0700; -1 means the path could not be examined and equals no real mode.
int ModeOf(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

}  // namespace

// Qt Test calls init() before each test function and before each data row, so no socket, lock file
// or folder carries over from one case to the next.
class InstanceManagerTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void SecondStartTellsTheFirstAndEnds();
    void HiddenWindowIsShownBySecondStart();
    void SimultaneousStartsGiveOneFirst();
    void KilledInstanceDoesNotBlockTheNext();
    void OversizedMessageIsRefusedAtOnce();
    void HungFirstInstanceDoesNotHangTheSecond();
    void LockHeldTooLongEndsTheSecond();
    void WithoutRuntimeFolderAFolderUnderTemp();
    void GuardDirectory_data();
    void GuardDirectory();

  private:
    std::unique_ptr<QTemporaryDir> Base;
    QString Runtime;
    // Path of the guard's socket in the runtime folder; the lock file has the same path with
    // ".lock" added.
    QString Channel;
    QProcessEnvironment Env;
};

void InstanceManagerTest::init() {
    // Replacing the old object deletes the previous test's folder with its contents.
    Base = std::make_unique<QTemporaryDir>();
    QVERIFY(Base->isValid());
    Runtime = Base->path() + QStringLiteral("/run");
    QVERIFY(QDir().mkdir(Runtime));
    // Set explicitly because mkdir's result depends on the umask, and the guard passes over a
    // runtime folder that is open to others (see the 0755 row of GuardDirectory_data).
    QVERIFY(::chmod(QFile::encodeName(Runtime).constData(), 0700) == 0);
    Channel = Runtime + u'/' + QLatin1String(kGuardName);
    Env = QProcessEnvironment::systemEnvironment();
    // Env reaches only the harness processes; the environment of the test program itself stays
    // unchanged.
    Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime);
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));
}

void InstanceManagerTest::SecondStartTellsTheFirstAndEnds() {
    // Started minimised so that "state normal" further down proves that the signal restored the
    // window.
    THarness first(Env, {QStringLiteral("--minimized")});
    QVERIFY(!first.WaitFor("window").isEmpty());
    QCOMPARE(first.Lines.first(), QByteArray("guard first"));

    THarness second(Env, {QStringLiteral("my file.txt"), QStringLiteral("-x")});
    QVERIFY(second.WaitForExit());
    QVERIFY(second.EndedWithZero());
    QCOMPARE(second.Lines, QList<QByteArray>{"guard delivered"});  // and no window

    const QByteArray raised = first.WaitFor("raised ");
    // The argument with a space arrives in quotes, which keeps it distinguishable from two
    // separate arguments.
    QVERIFY2(raised.endsWith(" \"my file.txt\" -x"), raised.constData());
    QVERIFY(raised.contains("veltrana_instance_harness"));
    QCOMPARE(first.WaitFor("state "), QByteArray("state normal"));

    first.Quit();
    QVERIFY(first.EndedWithZero());
    QVERIFY(!QFileInfo::exists(Channel));  // a clean exit takes its socket along
}

// A window that is hidden (a bad stored size, a desktop that lost it) would
// stay out of reach: every later start is handed to its instance.
void InstanceManagerTest::HiddenWindowIsShownBySecondStart() {
    THarness first(Env, {QStringLiteral("--hidden")});
    QVERIFY(!first.WaitFor("window").isEmpty());

    THarness second(Env);
    QVERIFY(second.WaitForExit());
    QCOMPARE(second.Lines, QList<QByteArray>{"guard delivered"});
    QCOMPARE(first.WaitFor("visible "), QByteArray("visible yes"));
}

void InstanceManagerTest::SimultaneousStartsGiveOneFirst() {
    // Two seconds leave time for all four processes to load and then sleep until the same
    // millisecond. One that loads more slowly does not sleep and runs its guard late.
    const QString moment = QString::number(QDateTime::currentMSecsSinceEpoch() + 2000);
    std::vector<std::unique_ptr<THarness>> starts;
    for (int i = 0; i < 4; ++i) {
        starts.push_back(std::make_unique<THarness>(Env, QStringList{QStringLiteral("--at"), moment}));
    }

    int windows = 0;
    for (auto& start : starts) {
        if (!start->WaitFor("window").isEmpty()) {
            ++windows;
            // A start that gave up and ran standalone would also show a window, so the first line
            // is checked as well as the count.
            QCOMPARE(start->Lines.first(), QByteArray("guard first"));
        } else {
            QVERIFY(start->WaitForExit());
            QVERIFY(start->EndedWithZero());
            QCOMPARE(start->Lines, QList<QByteArray>{"guard delivered"});
        }
    }
    QCOMPARE(windows, 1);
}

// A peer that announces a message beyond 64 KiB is cut off unanswered,
// before the message is read, and the instance goes on serving starts.
void InstanceManagerTest::OversizedMessageIsRefusedAtOnce() {
    THarness first(Env, {QStringLiteral("--minimized")});
    QVERIFY(!first.WaitFor("window").isEmpty());
    // The first length is 65537, one byte over the limit; the second is 16777216, far beyond it.
    for (const quint32 length : {(64u << 10) + 1, 16u << 20}) {
        QLocalSocket peer;
        peer.connectToServer(Channel);
        QVERIFY(peer.waitForConnected(5000));
        QByteArray header(8, '\0');
        // The header is eight bytes, both numbers big-endian: the signal in the first four, the
        // length of the body in the last four.
        qToBigEndian<quint32>(kSignalOpenFiles, header.data());
        qToBigEndian<quint32>(length, header.data() + 4);
        // For 65537 the body is complete: 1 + 65535 + 1 bytes. For 16 MiB only 131072 bytes are
        // sent, so an instance that waited for the whole message would not disconnect and the next
        // check would time out.
        peer.write(header + "/" + QByteArray(std::min<quint32>(length, 1u << 17) - 2, 'a') + '\0');
        // The state is tested first because the instance may have hung up already, and
        // waitForDisconnected() does not report success for a socket that is no longer connected.
        QVERIFY(peer.state() == QLocalSocket::UnconnectedState || peer.waitForDisconnected(5000));
        QCOMPARE(peer.readAll(), QByteArray());
    }
    THarness second(Env, {QStringLiteral("after.txt")});
    QVERIFY(second.WaitForExit());
    QCOMPARE(second.Lines, QList<QByteArray>{"guard delivered"});
    QVERIFY(first.WaitFor("raised ").endsWith(" after.txt"));
}

// A crash leaves the socket file and the lock file behind.
void InstanceManagerTest::KilledInstanceDoesNotBlockTheNext() {
    THarness crashed(Env);
    QVERIFY(!crashed.WaitFor("window").isEmpty());
    crashed.Kill();
    // Makes sure that the leftovers are really there; without them the rest would merely repeat an
    // ordinary start.
    QVERIFY(QFileInfo::exists(Channel));
    QVERIFY(QFileInfo::exists(Channel + QStringLiteral(".lock")));

    THarness next(Env);
    QVERIFY(!next.WaitFor("window").isEmpty());
    QCOMPARE(next.Lines.first(), QByteArray("guard first"));

    // The successor must also be reachable: a further start has to find it through the socket path
    // that the crashed instance had used.
    THarness second(Env);
    QVERIFY(second.WaitForExit());
    QCOMPARE(second.Lines, QList<QByteArray>{"guard delivered"});
    QVERIFY(!next.WaitFor("raised ").isEmpty());
}

// A first instance that serves no events: the second gives up after its
// bounded wait and starts as a normal instance.
void InstanceManagerTest::HungFirstInstanceDoesNotHangTheSecond() {
    // The hang of 30 s is twice the 15 s that WaitFor() allows, so the second can show its window
    // in time only by giving up on its own.
    THarness hung(Env, {QStringLiteral("--hang"), QStringLiteral("30000")});
    // The harness reports its verdict before it blocks, so from here on the guard is in place but
    // no events are served.
    QVERIFY(!hung.WaitFor("guard first").isEmpty());

    THarness second(Env);
    QVERIFY(!second.WaitFor("window").isEmpty());
    QCOMPARE(second.Lines.first(), QByteArray("guard standalone"));
}

// Somebody holding the lock longer than the wait makes a start end as if it
// had told the first instance.
void InstanceManagerTest::LockHeldTooLongEndsTheSecond() {
    const int fd = ::open(QFile::encodeName(Channel + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0600);
    QVERIFY(fd >= 0);
    // An flock() lock belongs to this open file, so it holds off the harness process until the
    // descriptor is closed below.
    QVERIFY(::flock(fd, LOCK_EX) == 0);

    THarness second(Env);
    // The result is kept and checked only after the descriptor is closed, since a failing QVERIFY
    // would return and leave the lock held.
    const bool finished = second.WaitForExit();
    ::close(fd);
    QVERIFY(finished);
    QVERIFY(second.EndedWithZero());
    QCOMPARE(second.Lines, QList<QByteArray>{"guard delivered"});
}

void InstanceManagerTest::WithoutRuntimeFolderAFolderUnderTemp() {
    Env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    Env.insert(QStringLiteral("TMPDIR"), Base->path());
    // The harness runs under the same user as the test, so both arrive at the same folder name.
    const QString folder = Base->path() + QStringLiteral("/veltrana-") + QString::number(::geteuid());

    THarness first(Env);
    QVERIFY(!first.WaitFor("window").isEmpty());
    QCOMPARE(ModeOf(folder), 0700);
    QVERIFY(QFileInfo::exists(folder + u'/' + QLatin1String(kGuardName)));

    THarness second(Env);
    QVERIFY(second.WaitForExit());
    QCOMPARE(second.Lines, QList<QByteArray>{"guard delivered"});
}

// "runtime" is the mode of XDG_RUNTIME_DIR (0 for unset); "temp" the state of
// <TMPDIR>/veltrana-<uid> beforehand, "cache" that of
// <XDG_CACHE_HOME>/veltrana-<uid>; "expected" the folder chosen.
void InstanceManagerTest::GuardDirectory_data() {
    QTest::addColumn<int>("runtime");
    QTest::addColumn<QString>("temp");
    QTest::addColumn<QString>("cache");
    QTest::addColumn<QString>("expected");
    QTest::newRow("private runtime folder") << 0700 << "missing"
                                            << "missing"
                                            << "runtime";
    // An open runtime folder is passed over, unlike the program's own folder under temp, which a
    // later row expects to be tightened to 0700.
    QTest::newRow("runtime folder open to others") << 0755 << "missing"
                                                   << "missing"
                                                   << "temp";
    QTest::newRow("no runtime folder") << 0 << "missing"
                                       << "missing"
                                       << "temp";
    QTest::newRow("own temp folder open to others is tightened") << 0 << "open"
                                                                 << "missing"
                                                                 << "temp";
    QTest::newRow("temp folder of another user: the cache folder") << 0 << "foreign"
                                                                   << "missing"
                                                                   << "cache";
    QTest::newRow("temp folder is a link: the cache folder") << 0 << "link"
                                                             << "missing"
                                                             << "cache";
    // With both fallbacks refused, "none" stands for an empty result.
    QTest::newRow("cache folder of another user too") << 0 << "foreign"
                                                      << "foreign"
                                                      << "none";
    QTest::newRow("temp and cache folders are links") << 0 << "link"
                                                      << "link"
                                                      << "none";
}

// Calls the function inside the test process, not through the harness, so the process's own
// environment has to be changed for the call.
void InstanceManagerTest::GuardDirectory() {
    QFETCH(int, runtime);
    QFETCH(QString, temp);
    QFETCH(QString, cache);
    QFETCH(QString, expected);
    const QString name = QStringLiteral("/veltrana-") + QString::number(::geteuid());
    const QString tempFolder = Base->path() + name;
    const QString cacheHome = Base->path() + QStringLiteral("/cache");
    const QString cacheFolder = cacheHome + name;
    QVERIFY(QDir().mkdir(cacheHome));
    // "missing" matches no branch, so that folder is not created and any creation is left to the
    // call under test.
    for (const auto& [state, folder] : {std::pair{temp, tempFolder}, std::pair{cache, cacheFolder}}) {
        if (state == u"open") {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        } else if (state == u"foreign") {
            // Giving a folder to another user takes root. The skip comes before the environment is
            // touched, so nothing needs restoring.
            if (::geteuid() != 0) QSKIP("needs root to make a folder of another user");
            QVERIFY(QDir().mkdir(folder));
            // With the mode already at 0700, the owner is the only thing left to object to.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
            QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
        } else if (state == u"link") {
            // The target is the user's own folder with mode 0700, so a check that followed the
            // link would accept it.
            QVERIFY(QFile::link(Runtime, folder));
        }
    }
    if (runtime != 0) QVERIFY(::chmod(QFile::encodeName(Runtime).constData(), runtime) == 0);

    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    if (runtime != 0) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime));
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
    qputenv("TMPDIR", QFile::encodeName(Base->path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
    const QString result = TInstanceManager::GuardDirectory();
    // Restored before the comparisons, because a failing one returns at once and later rows would
    // inherit the changed variables.
    Restore("XDG_CACHE_HOME", savedCache);
    Restore("TMPDIR", savedTemp);
    Restore("XDG_RUNTIME_DIR", savedRuntime);

    if (expected == u"runtime") {
        QCOMPARE(result, Runtime);
    } else if (expected == u"temp") {
        QCOMPARE(result, tempFolder);
        // The mode is checked along with the path: in the "open" row the folder began at 0755 and
        // must have been changed by the call.
        QCOMPARE(ModeOf(tempFolder), 0700);
    } else if (expected == u"cache") {
        QCOMPARE(result, cacheFolder);
        QCOMPARE(ModeOf(cacheFolder), 0700);
    } else {
        QCOMPARE(result, QString());
    }
}

QTEST_MAIN(InstanceManagerTest)
#include "instance_manager_test.moc"
