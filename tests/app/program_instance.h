// One copy of the real window program in a folder of its own, started as a
// user starts it: each copy has its own program folder, so the settings file
// that a starting window writes there shows which copies opened a window.
#pragma once

#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace veltrana::test {

// One copy of the program in a folder of its own.
class TInstance {
  public:
    TInstance(const QString& folder, const QProcessEnvironment& env) : folder_(folder) {
        QDir().mkpath(folder_);
        const QString program = QDir(folder_).filePath(QStringLiteral("veltrana"));
        QFile::remove(program);
        if (!QFile::copy(QStringLiteral(VELTRANA_PROGRAM), program)) qFatal("cannot copy the program");
        QFile::setPermissions(program, QFile::permissions(QStringLiteral(VELTRANA_PROGRAM)));
        process_.setProcessEnvironment(env);
        process_.setProgram(program);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~TInstance() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // args are the program's arguments; workingDir, when given, the folder
    // it starts in.
    void Start(const QStringList& args = {}, const QString& workingDir = {}) {
        process_.setArguments(args);
        if (!workingDir.isEmpty()) process_.setWorkingDirectory(workingDir);
        process_.start();
        process_.waitForStarted();
    }
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    QString Folder() const { return folder_; }
    QString File(const QString& name) const { return QDir(folder_).filePath(name); }
    QString SettingsFile() const { return QDir(folder_).filePath(QStringLiteral("Veltrana.ini")); }
    // The window of this instance was created: its start wrote the settings file.
    bool OpenedWindow() const { return QFileInfo::exists(SettingsFile()); }

    bool WaitForWindow(int ms = 20000) {
        const QDeadlineTimer deadline(ms);
        while (!OpenedWindow() && Running() && !deadline.hasExpired()) QTest::qWait(50);
        return OpenedWindow() && Running();
    }
    bool WaitForExit(int ms = 20000) {
        return process_.state() == QProcess::NotRunning || process_.waitForFinished(ms);
    }
    bool EndedWithZero() const { return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0; }
    int ExitCode() const { return process_.exitCode(); }
    QByteArray Output() { return process_.readAllStandardOutput(); }
    // Keeps the error stream for Errors() instead of passing it on; call
    // before Start().
    void CaptureErrors() { process_.setProcessChannelMode(QProcess::SeparateChannels); }
    QByteArray Errors() { return process_.readAllStandardError(); }
    void Kill() {
        process_.kill();
        process_.waitForFinished();
    }
    void Signal(int number) const { ::kill(static_cast<pid_t>(process_.processId()), number); }

  private:
    QString folder_;
    QProcess process_;
};

}  // namespace veltrana::test
