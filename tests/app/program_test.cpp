// The real window program started as a user starts it, each test with a
// runtime folder of its own and the test's own platform (offscreen, or the
// X server of the X11 pass). Every instance runs
// from its own copy of the program, so each has its own program folder:
// the settings file that a starting window writes there shows which
// instances opened a window.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "program_instance.h"

using veltrana::test::TInstance;

namespace {

const QString kGuardName = QStringLiteral("Yyylsg mgayhodsjnr umkr");

}  // namespace

class TProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void secondStartEndsAndOpensNoWindow();
    void simultaneousStartsOpenOneWindow();
    void leftoversOfAKilledInstanceDoNotBlock();
    void readOnlyInstallKeepsSettingsPerUser_data();
    void readOnlyInstallKeepsSettingsPerUser();
    void endingSignalClosesNormally_data();
    void endingSignalClosesNormally();
    void signalEndsWithoutWaitingOnAnErrorBox();
    void pipeAsSettingsFileBlocksNothing();

  private:
    QString Folder(const QString& name) const { return QDir(root_->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> root_;
    QProcessEnvironment env_;
};

void TProgramTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    const QString runtime = Folder(QStringLiteral("runtime"));
    const QString home = Folder(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(home));
    QVERIFY(chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"),
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env_.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env_.remove(QString::fromLatin1(name));
}

void TProgramTest::secondStartEndsAndOpensNoWindow() {
    TInstance first(Folder(QStringLiteral("first")), env_);
    first.Start();
    QVERIFY(first.WaitForWindow());

    TInstance second(Folder(QStringLiteral("second")), env_);
    second.Start();
    QVERIFY(second.WaitForExit());
    QVERIFY(second.EndedWithZero());
    QVERIFY(!second.OpenedWindow());
    QVERIFY(first.Running());
}

void TProgramTest::simultaneousStartsOpenOneWindow() {
    std::vector<std::unique_ptr<TInstance>> instances;
    for (int k = 0; k < 3; ++k) {
        instances.push_back(std::make_unique<TInstance>(Folder(QStringLiteral("copy%1").arg(k)), env_));
    }
    for (auto& instance : instances) instance->Start();
    // The others end once they have told the one that runs.
    int ended = 0;
    for (auto& instance : instances) {
        if (instance->WaitForExit(15000)) {
            QVERIFY(instance->EndedWithZero());
            ++ended;
        }
    }
    QCOMPARE(ended, 2);
    int windows = 0;
    for (auto& instance : instances) {
        if (instance->Running()) {
            QVERIFY(instance->WaitForWindow());
            ++windows;
        } else {
            QVERIFY(!instance->OpenedWindow());
        }
    }
    QCOMPARE(windows, 1);
}

void TProgramTest::leftoversOfAKilledInstanceDoNotBlock() {
    TInstance crashed(Folder(QStringLiteral("crashed")), env_);
    crashed.Start();
    QVERIFY(crashed.WaitForWindow());
    crashed.Kill();
    // The socket (and the lock file) stay behind.
    QVERIFY(QFileInfo::exists(QDir(Folder(QStringLiteral("runtime"))).filePath(kGuardName)));

    TInstance next(Folder(QStringLiteral("next")), env_);
    next.Start();
    QVERIFY(next.WaitForWindow());
}

// An installed copy keeps its settings in ~/.config/Veltrana and writes
// nothing into its program folder: one this user cannot write, as under
// /usr, or one it can, as root under /usr/local.
void TProgramTest::readOnlyInstallKeepsSettingsPerUser_data() {
    QTest::addColumn<bool>("withSamples");
    QTest::addColumn<bool>("writable");
    QTest::newRow("samples installed") << true << false;
    QTest::newRow("no samples") << false << false;
    QTest::newRow("program folder writable") << true << true;
}

void TProgramTest::readOnlyInstallKeepsSettingsPerUser() {
    QFETCH(bool, withSamples);
    QFETCH(bool, writable);
    // A program folder that this user cannot write, as under /usr: root
    // writes everywhere, so as root the program runs as "nobody".
    const bool asRoot = geteuid() == 0 && !writable;
    if (asRoot && !QFileInfo::exists(QStringLiteral("/usr/bin/setpriv"))) QSKIP("setpriv is needed to run as nobody");
    const uid_t user = asRoot ? 65534 : geteuid();
    const gid_t group = asRoot ? 65534 : getegid();
    const QString installed = Folder(QStringLiteral("prefix/bin"));
    const QString samples = Folder(QStringLiteral("prefix/share/veltrana/samples"));
    if (withSamples) QVERIFY(QDir().mkpath(samples));
    TInstance program(installed, env_);
    for (const QString& path : {root_->path(), Folder(QStringLiteral("prefix"))}) {
        QVERIFY(chmod(QFile::encodeName(path).constData(), 0755) == 0);
    }
    QVERIFY(chmod(QFile::encodeName(installed).constData(), writable ? 0755 : 0555) == 0);
    const QString home = Folder(QStringLiteral("home"));
    const QString runtime = Folder(QStringLiteral("runtime"));
    for (const QString& path : {home, runtime}) {
        QVERIFY(chown(QFile::encodeName(path).constData(), user, group) == 0);
    }

    QProcess process;
    // Another user may not reach this user's X server: the settings need no
    // window manager.
    QProcessEnvironment env = env_;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString binary = QDir(installed).filePath(QStringLiteral("veltrana"));
    if (asRoot) {
        process.start(QStringLiteral("/usr/bin/setpriv"),
                      {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups"), binary});
    } else {
        process.start(binary);
    }
    QVERIFY(process.waitForStarted());
    const QString perUser = QDir(home).filePath(QStringLiteral(".config/Veltrana/Veltrana.ini"));
    const QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(perUser) && process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QTest::qWait(50);
    }
    const bool running = process.state() != QProcess::NotRunning;
    process.kill();
    process.waitForFinished();
    QVERIFY2(running, "the program ended at start-up");
    QVERIFY(QFileInfo::exists(perUser));
    QCOMPARE(QDir(installed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("veltrana")});
    // The first start lists the installed samples, else the home folder,
    // never the hidden data folder.
    QFile settings(perUser);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray content = settings.readAll();
    const QString listed = withSamples ? samples : home;
    QVERIFY2(content.contains("\r\nOpenDir=" + QFile::encodeName(listed) + "/\r\n"), content.constData());
    // Another user on the machine can neither list the folder nor read the
    // settings (nor the scratch file, written the same way).
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(QFileInfo(perUser).absolutePath()).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 0777, 0700u);
    QVERIFY(::stat(QFile::encodeName(perUser).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    QVERIFY(::stat(QFile::encodeName(runtime + QStringLiteral("/Veltrana")).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 0777, 0700u);
    QVERIFY(chmod(QFile::encodeName(installed).constData(), 0755) == 0);
}

void TProgramTest::endingSignalClosesNormally_data() {
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

// A shutdown, a logout or Ctrl+C ends the window program as closing the
// window does: the settings get the window's placement, the scratch file
// goes, and the program's channel is gone so the next start opens a window.
void TProgramTest::endingSignalClosesNormally() {
    QFETCH(int, number);
    TInstance program(Folder(QStringLiteral("program")), env_);
    program.Start();
    QVERIFY(program.WaitForWindow());
    const QString rawDoc = program.File(QStringLiteral("rawdoc.txt"));
    QFile scratch(rawDoc);
    QVERIFY(scratch.open(QIODevice::WriteOnly));
    scratch.write("text of a private document\r\n");
    scratch.close();
    // The first-start file has no placement yet; only the exit adds it.
    QFile settings(program.SettingsFile());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(!settings.readAll().contains("FormWidth="));
    settings.close();

    program.Signal(number);
    QVERIFY(program.WaitForExit());
    QVERIFY(program.EndedWithZero());
    QVERIFY(!QFileInfo::exists(rawDoc));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    QVERIFY2(written.contains("FormWidth=638\r\n") && written.contains("IsLBSentence=True\r\n"), written.constData());
    QVERIFY(!QFileInfo::exists(QDir(Folder(QStringLiteral("runtime"))).filePath(kGuardName)));
}

// A settings file that cannot be written at the end would show an error
// box; after a signal there is nobody to answer it, and the program ends.
void TProgramTest::signalEndsWithoutWaitingOnAnErrorBox() {
    TInstance program(Folder(QStringLiteral("program")), env_);
    program.Start();
    QVERIFY(program.WaitForWindow());
    QVERIFY(QFile::remove(program.SettingsFile()));
    QVERIFY(QDir().mkdir(program.SettingsFile()));
    program.Signal(SIGTERM);
    QVERIFY(program.WaitForExit());
    QVERIFY(program.EndedWithZero());
}

// A pipe in the settings file's place is reported at start-up, not waited
// on; a signal while that error box is open ends the program in order, and
// the exit replaces the pipe by a proper settings file.
void TProgramTest::pipeAsSettingsFileBlocksNothing() {
    TInstance program(Folder(QStringLiteral("program")), env_);
    QVERIFY(::mkfifo(QFile::encodeName(program.SettingsFile()).constData(), 0600) == 0);
    program.Start();
    // The guard's channel exists just before the signals are taken over.
    const QString channel = QDir(Folder(QStringLiteral("runtime"))).filePath(kGuardName);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(channel), 20000);
    QTest::qWait(1000);
    QVERIFY(program.Running());

    program.Signal(SIGTERM);
    QVERIFY(program.WaitForExit());
    QVERIFY(program.EndedWithZero());
    QFile settings(program.SettingsFile());
    QVERIFY(QFileInfo(program.SettingsFile()).isFile());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("PrintSize=10\r\n"));
}

QTEST_GUILESS_MAIN(TProgramTest)
#include "program_test.moc"
