// The real window program opening documents named on its command line, its
// own and that of a second start. Under X (the test runs again under Xvfb
// with a window manager) the windows are read back with xdotool: their
// titles, and how many there are; with the offscreen platform only the
// files that the program writes show what it did.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "program_instance.h"
#include "veltrana_version.h"

using veltrana::test::TInstance;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class TProgramOpenTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void startedWithAFileScansIt();
    void secondStartHandsItsFileToTheFirstWindow();
    void olderRunningInstanceOnlyComesForward();
    void missingFileShowsTheErrorBox();
    void startTimesOnlyWhenAsked();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();

  private:
    QString Folder(const QString& name) const { return QDir(root_->path()).filePath(name); }
    QString Doc(const QString& name) const { return QDir(Folder(QStringLiteral("docs"))).filePath(name); }
    // The titles of the visible top-level windows; empty without X.
    QStringList Titles() const;
    bool OnX() const { return onX_; }
    // Waits until the scratch file of instance holds text.
    bool WaitForRawDoc(const TInstance& instance, const QByteArray& text) const;

    std::unique_ptr<QTemporaryDir> root_;
    QProcessEnvironment env_;
    bool onX_ = false;
};

void TProgramOpenTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    const QString runtime = Folder(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(Folder(QStringLiteral("home"))) &&
            QDir().mkpath(Folder(QStringLiteral("docs"))));
    QVERIFY(chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    env_ = QProcessEnvironment::systemEnvironment();
    onX_ = env_.value(QStringLiteral("QT_QPA_PLATFORM")) == u"xcb" && env_.contains(QStringLiteral("DISPLAY")) &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    if (!onX_) env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env_.insert(QStringLiteral("HOME"), Folder(QStringLiteral("home")));
    env_.remove(QStringLiteral("XDG_DATA_HOME"));
    WriteAll(Doc(QStringLiteral("notes.txt")), "The cat sat on the mat.\r\nThe dog sat on the log.\r\n");
    WriteAll(Doc(QStringLiteral("other.html")), "<html><body><p>Another page. Its own words.</p></body></html>");
}

QStringList TProgramOpenTest::Titles() const {
    if (!OnX()) return {};
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                   QStringLiteral("Veltrana"), QStringLiteral("getwindowname"), QStringLiteral("%@")});
    xdotool.waitForFinished();
    QStringList titles = QString::fromUtf8(xdotool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    titles.sort();
    return titles;
}

bool TProgramOpenTest::WaitForRawDoc(const TInstance& instance, const QByteArray& text) const {
    const QString rawDoc = QDir(instance.Folder()).filePath(QStringLiteral("rawdoc.txt"));
    const QDeadlineTimer deadline(20000);
    while (!ReadAll(rawDoc).contains(text) && !deadline.hasExpired()) QTest::qWait(50);
    return ReadAll(rawDoc).contains(text);
}

void TProgramOpenTest::startedWithAFileScansIt() {
    TInstance first(Folder(QStringLiteral("first")), env_);
    // Relative to the folder that the program starts in.
    first.Start({QStringLiteral("notes.txt")}, Folder(QStringLiteral("docs")));
    QVERIFY(first.WaitForWindow());
    QVERIFY(WaitForRawDoc(first, "The cat sat on the mat.\r\nThe dog sat on the log.\r\n"));
    if (OnX()) QTRY_COMPARE_WITH_TIMEOUT(Titles(), QStringList{QStringLiteral("notes.txt - Veltrana")}, 10000);
}

void TProgramOpenTest::secondStartHandsItsFileToTheFirstWindow() {
    TInstance first(Folder(QStringLiteral("first")), env_);
    first.Start({Doc(QStringLiteral("notes.txt"))});
    QVERIFY(first.WaitForWindow());
    QVERIFY(WaitForRawDoc(first, "The cat sat"));
    if (OnX()) QTRY_COMPARE_WITH_TIMEOUT(Titles(), QStringList{QStringLiteral("notes.txt - Veltrana")}, 10000);

    // From another folder, with a path relative to it.
    QVERIFY(QDir().mkpath(Folder(QStringLiteral("elsewhere"))));
    TInstance second(Folder(QStringLiteral("second")), env_);
    second.Start({QStringLiteral("../docs/other.html")}, Folder(QStringLiteral("elsewhere")));
    QVERIFY(second.WaitForExit());
    QVERIFY(second.EndedWithZero());
    QVERIFY(!second.OpenedWindow());
    QVERIFY(WaitForRawDoc(first, "Another page. Its own words."));
    // One window, now on the other document.
    if (OnX()) QTRY_COMPARE_WITH_TIMEOUT(Titles(), QStringList{QStringLiteral("other.html - Veltrana")}, 10000);

    // A second start without a file leaves the document as it is.
    TInstance third(Folder(QStringLiteral("third")), env_);
    third.Start({}, Folder(QStringLiteral("elsewhere")));
    QVERIFY(third.WaitForExit());
    QVERIFY(third.EndedWithZero());
    QTest::qWait(500);
    QVERIFY(WaitForRawDoc(first, "Another page."));
    if (OnX()) QCOMPARE(Titles(), QStringList{QStringLiteral("other.html - Veltrana")});
    QVERIFY(first.Running());
}

// The guard's harness reads every message as a plain signal, as a running
// instance of an older version does: a start with a file is answered all the
// same and ends.
void TProgramOpenTest::olderRunningInstanceOnlyComesForward() {
    QProcess older;
    QProcessEnvironment env = env_;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    older.setProcessEnvironment(env);
    older.start(QStringLiteral(VELTRANA_INSTANCE_HARNESS), QStringList{});
    const QDeadlineTimer deadline(20000);
    QByteArray output;
    while (!output.contains("window\n") && !deadline.hasExpired() && older.waitForReadyRead(500))
        output += older.readAllStandardOutput();
    QVERIFY2(output.startsWith("guard first\n"), output.constData());

    TInstance second(Folder(QStringLiteral("second")), env_);
    second.Start({Doc(QStringLiteral("notes.txt"))});
    QVERIFY(second.WaitForExit());
    QVERIFY(second.EndedWithZero());
    QVERIFY(!second.OpenedWindow());
    while (!output.contains("state normal") && !deadline.hasExpired() && older.waitForReadyRead(500))
        output += older.readAllStandardOutput();
    QVERIFY2(output.contains("\nraised ") && output.contains("state normal"), output.constData());
    older.closeWriteChannel();
    QVERIFY(older.waitForFinished());
}

void TProgramOpenTest::missingFileShowsTheErrorBox() {
    if (!OnX()) QSKIP("the error box is seen only on a display");
    TInstance first(Folder(QStringLiteral("first")), env_);
    first.Start({Doc(QStringLiteral("missing.txt"))});
    QVERIFY(first.WaitForWindow());
    // The error box carries the application title; the window keeps its own.
    QTRY_COMPARE_WITH_TIMEOUT(
        Titles(), (QStringList{QStringLiteral("Brenmoor Veltrana 3.0"), QStringLiteral("Veltrana")}), 10000);
    QVERIFY(!QFile::exists(QDir(first.Folder()).filePath(QStringLiteral("rawdoc.txt"))));
}

void TProgramOpenTest::startTimesOnlyWhenAsked() {
    // The window-start benchmark reads these lines: the first frame, then
    // the statistics of the document of the command line, in this order.
    for (const bool asked : {true, false}) {
        QProcessEnvironment env = env_;
        if (asked) env.insert(QStringLiteral("VELTRANA_START_TIMES"), QStringLiteral("1"));
        TInstance first(Folder(asked ? QStringLiteral("asked") : QStringLiteral("unasked")), env);
        first.CaptureErrors();
        first.Start({Doc(QStringLiteral("notes.txt"))});
        QVERIFY(first.WaitForWindow());
        QVERIFY(WaitForRawDoc(first, "The cat sat"));
        QByteArray errors;
        if (asked) {
            QTRY_VERIFY_WITH_TIMEOUT((errors += first.Errors()).contains("statistics shown at "), 10000);
            const QList<QByteArray> lines = errors.trimmed().split('\n');
            QCOMPARE(lines.size(), 2);
            QVERIFY(lines[0].startsWith("veltrana: window shown at "));
            QVERIFY(lines[1].startsWith("veltrana: statistics shown at "));
            const double shown = lines[0].split(' ')[4].toDouble();
            QVERIFY(shown > 0 && shown <= lines[1].split(' ')[4].toDouble());
        } else {
            QTest::qWait(300);
            QCOMPARE(first.Errors(), QByteArray());
        }
    }
}

void TProgramOpenTest::helpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("help") << "--help" << QByteArray("Usage: veltrana [FILE]\n");
    QTest::newRow("version") << "--version" << QByteArray("veltrana " VELTRANA_VERSION "\n");
}

void TProgramOpenTest::helpAndVersionNeedNoDisplay() {
    QFETCH(QString, option);
    QFETCH(QByteArray, starts);
    // With a window already running, too: it is not told.
    TInstance first(Folder(QStringLiteral("first")), env_);
    first.Start();
    QVERIFY(first.WaitForWindow());

    QProcessEnvironment noDisplay = env_;
    noDisplay.remove(QStringLiteral("DISPLAY"));
    noDisplay.remove(QStringLiteral("WAYLAND_DISPLAY"));
    noDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    TInstance info(Folder(QStringLiteral("info")), noDisplay);
    info.Start({option, Doc(QStringLiteral("notes.txt"))});
    QVERIFY(info.WaitForExit());
    QVERIFY(info.EndedWithZero());
    QVERIFY(info.Output().startsWith(starts));
    QVERIFY(!info.OpenedWindow());
    QTest::qWait(300);
    QVERIFY(!QFile::exists(QDir(first.Folder()).filePath(QStringLiteral("rawdoc.txt"))));
}

QTEST_GUILESS_MAIN(TProgramOpenTest)
#include "program_open_test.moc"
