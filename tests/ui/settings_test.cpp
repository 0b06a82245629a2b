// The settings file as the program meets it: files of every shape read into
// the option values, the first-start file, the file written at exit, writes
// that fail, and the choice of AppDir. Every test works in its own temporary
// AppDir.
#include "ui/settings.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <functional>

#include "base/errors.h"
#include "file_io.h"
#include "ui/app_dir.h"
#include "ui/placement.h"

using namespace veltrana;

namespace {

// Serves as both user id and group id in RunUnprivileged, and as the owner of the home folder in
// AppFoldersOfAReadOnlyInstall, so that the child process can write there.
constexpr uid_t kNobody = 65534;

using veltrana::test::ReadAll;
using veltrana::test::WriteAll;

// Runs body as a user whom a folder of mode 0555 stops: the test itself
// unless it runs as root, else a child process switched to the user nobody.
// Returns what body returns.
QString RunUnprivileged(const std::function<QString()>& body) {
    // Root ignores the permission bits that these tests rely on, so root has to take the longer
    // way through a child process.
    if (::geteuid() != 0) return body();
    // The child works on a copy of the memory, so whatever body assigns to captured variables is
    // lost to the parent. Its returned text is the one result that comes back, through this pipe.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return QStringLiteral("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // Stands as the result if the switch fails. It matches no text that a test expects, so the
        // test then fails with a readable reason.
        QByteArray out = "could not switch to nobody";
        // The group goes first: once setuid has given up root, the process may no longer change
        // its group. The && also keeps body from running with root's rights after a failed switch.
        if (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) out = body().toUtf8();
        // After this the child must end with _exit. Returning would carry on the copied test run
        // and let the copy of the QTemporaryDir try to remove the folder the parent still uses.
        [[maybe_unused]] ssize_t written = ::write(pipeFds[1], out.constData(), static_cast<size_t>(out.size()));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end by now. Otherwise the loop would never see the end
    // of the data, since a pipe reports it only when no writer is left.
    QByteArray out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
    ::close(pipeFds[0]);
    // Waiting comes after the pipe is drained. The other way round, a child with more output than
    // the pipe holds would block in write while the parent waits for it. A child that dies early
    // leaves an empty text, which fails the comparison in the test.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return QString::fromUtf8(out);
}

// An environment variable set for the life of the object, then restored.
class TEnvSetting {
  public:
    // The old state is taken before qputenv overwrites it. had_ is needed beside saved_ because
    // qgetenv gives an empty array both for an unset variable and for an empty one.
    TEnvSetting(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        saved_ = qgetenv(name);
        qputenv(name, QFile::encodeName(value));
    }
    // Runs also when a failed QVERIFY or QCOMPARE returns early from the test, so a changed XDG
    // folder does not leak into the next test.
    ~TEnvSetting() { had_ ? qputenv(name_, saved_) : qunsetenv(name_); }

  private:
    // The pointer is kept, not the text, so the name must outlive the object. The callers pass
    // string literals.
    const char* name_;
    bool had_;
    QByteArray saved_;
};

// The permission bits of path, or -1.
int ModeOf(const QString& path) {
    // stat follows links, so the mode is that of the target. The mask drops the file type: a
    // private folder with st_mode 040700 gives 0700.
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// Turns the outcome into text, because an exception could not cross the pipe of RunUnprivileged.
// Any exception other than EFCreateError passes through and fails the test.
QString SaveSettingsError(const QString& appDir, const TSettings& settings) {
    try {
        SaveSettings(appDir, settings);
        return QStringLiteral("no error");
    } catch (const EFCreateError& e) {
        return QString::fromUtf8(e.what());
    }
}

}  // namespace

// QtTest runs each private slot as a test. One with a partner named _data runs once per row of
// that table, and QFETCH takes the columns by name, so names and types must agree on both sides.
class SettingsTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void ConvertsIntegers_data();
    void ConvertsIntegers();
    void ReadsOptionValues_data();
    void ReadsOptionValues();
    void FirstStartWritesTheDefaultFile();
    void ExitWritesTenSortedLines();
    void FailedWriteKeepsTheOldFile_data();
    void FailedWriteKeepsTheOldFile();
    void FirstStartInAMissingFolderNamesTheFile();
    void AppFoldersOfWritableFolders_data();
    void AppFoldersOfWritableFolders();
    void AppFoldersOfAReadOnlyInstall();
    void InstalledCopyTakesTheOldSettingsOnce();
    void OnlyASmallRegularFileIsRead_data();
    void OnlyASmallRegularFileIsRead();
    void WrittenFileIsPrivate();
    void WriteDoesNotReplaceWhatALinkLeadsTo();
    void FirstStartFolder_data();
    void FirstStartFolder();

  private:
    // Owns the folder on disk: replacing or destroying the object deletes the folder with all its
    // files.
    std::unique_ptr<QTemporaryDir> Dir;
    // Ends with a slash, so that tests can append a file name directly.
    QString AppDir;
};

// QtTest calls this before each test and again before each data row, so no row sees the files of
// another. The _data functions run before it, when AppDir is not yet set for their rows.
void SettingsTest::init() {
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    AppDir = Dir->path() + u'/';
}

// The accepted form is leading spaces, then either an optional sign with decimal digits or a hex
// prefix with hex digits, and nothing after them. In the rejected rows the value 0 is a filler
// that is not compared.
void SettingsTest::ConvertsIntegers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isInteger");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << "12" << true << 12;
    QTest::newRow("leading spaces") << "   12" << true << 12;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("minus sign") << "-4" << true << -4;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // Written as int{INT32_MIN} because the literal -2147483648 has the type long here, and a
    // column of int takes nothing but int.
    QTest::newRow("smallest") << "-2147483648" << true << int{INT32_MIN};
    // One above the largest int. It must be refused, not wrapped round to -2147483648.
    QTest::newRow("above the range") << "2147483648" << false << 0;
    QTest::newRow("below the range") << "-2147483649" << false << 0;
    QTest::newRow("far above the range") << "99999999999999999999" << false << 0;
    QTest::newRow("dollar hex") << "$1F" << true << 31;
    QTest::newRow("x hex") << "x1f" << true << 31;
    QTest::newRow("X hex") << "X10" << true << 16;
    QTest::newRow("0x hex") << "0x10" << true << 16;
    QTest::newRow("0X hex") << "  0XfF" << true << 255;
    // Hex digits give the 32-bit pattern, not a magnitude: all 32 bits set is -1 in two's
    // complement, although the decimal 4294967295 would be out of range.
    QTest::newRow("hex all ones is -1") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex high bit") << "$80000000" << true << int{INT32_MIN};
    // Ten digits, yet accepted: the limit is on the value, not on the number of digits. The next
    // row needs 33 bits and fails.
    QTest::newRow("hex leading zeros") << "$0000000001" << true << 1;
    QTest::newRow("hex over 32 bits") << "$100000000" << false << 0;
    QTest::newRow("hex prefix alone") << "$" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("sign before hex") << "-$10" << false << 0;
    QTest::newRow("hex digit out of range") << "$1G" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("spaces only") << "   " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("unit after the number") << "12pt" << false << 0;
    // Spaces are skipped in front only, so a value with a space behind it is no integer.
    QTest::newRow("trailing space") << "12 " << false << 0;
    QTest::newRow("space after the sign") << "- 5" << false << 0;
    QTest::newRow("tab is not a space") << "\t5" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    // The letter e is a hex digit, but without a prefix the text is decimal and must contain
    // decimal digits alone.
    QTest::newRow("exponent") << "1e3" << false << 0;
    // Unicode counts this character and the fullwidth ones below as digits, so a check such as
    // QChar::isDigit would let them through. Only ASCII digits are allowed.
    QTest::newRow("arabic-indic digit") << QString::fromUtf16(u"\u0663") << false << 0;
    QTest::newRow("fullwidth digit") << QString::fromUtf16(u"\uFF11\uFF12") << false << 0;
}

void SettingsTest::ConvertsIntegers() {
    QFETCH(QString, text);
    QFETCH(bool, isInteger);
    QFETCH(int, value);
    const std::optional<int> result = TryStrToInt(text);
    // A mismatch returns from the test here, so the dereference below is reached only when there
    // is a value.
    QCOMPARE(result.has_value(), isInteger);
    if (isInteger) QCOMPARE(*result, value);
}

// The options after start-up (reading, then the checks on the print font).
// "<app>" in the expected folder stands for AppDir.
void SettingsTest::ReadsOptionValues_data() {
    // The rows use "<app>" because this function runs before init() has made the folder whose path
    // they would need.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("isLBSentence");
    QTest::addColumn<QString>("openDir");
    QTest::addColumn<QString>("printFont");
    QTest::addColumn<int>("printSize");
    QTest::addColumn<bool>("printBold");
    QTest::addColumn<bool>("printItalic");

    QTest::newRow("all set") << QByteArray(
                                    "IsLBSentence=False\r\nOpenDir=/home/ann/docs/\r\nPrintBold=True\r\n"
                                    "PrintFont=Liberation Serif\r\nPrintItalic=True\r\nPrintSize=12\r\n")
                             << false << "/home/ann/docs/"
                             << "Liberation Serif" << 12 << true << true;
    QTest::newRow("empty file: the defaults") << QByteArray() << true << "<app>"
                                              << "Arial" << 10 << false << false;
    // A key that is present counts as True only when its value is exactly "True". IsLBSentence
    // shows the difference: it is true when the key is missing, but false for "true".
    QTest::newRow("true in lower case is false")
        << QByteArray("IsLBSentence=true\r\nPrintBold=TRUE\r\nPrintItalic=yes\r\n") << false << "<app>"
        << "Arial" << 10 << false << false;
    // Key names ignore case while the values in the row above do not.
    QTest::newRow("key names in another case")
        << QByteArray("isLBsentence=True\r\nOPENDIR=/x/\r\nprintbold=True\r\nprintsize=14\r\n") << true << "/x/"
        << "Arial" << 14 << true << false;
    // A whole number is not enough, the size must also be positive: 0 and -4 end as 10, the same
    // as text that is no number.
    QTest::newRow("PrintSize 0") << QByteArray("PrintSize=0\r\n") << true << "<app>"
                                 << "Arial" << 10 << false << false;
    QTest::newRow("PrintSize -4") << QByteArray("PrintSize=-4\r\n") << true << "<app>"
                                  << "Arial" << 10 << false << false;
    QTest::newRow("PrintSize empty") << QByteArray("PrintSize=\r\n") << true << "<app>"
                                     << "Arial" << 10 << false << false;
    QTest::newRow("PrintSize 12pt") << QByteArray("PrintSize=12pt\r\n") << true << "<app>"
                                    << "Arial" << 10 << false << false;
    // The value keeps its space, as in the row on trimming below, but the conversion to an integer
    // skips leading spaces, so " 12" still gives 12.
    QTest::newRow("PrintSize with a leading space") << QByteArray("PrintSize= 12\r\n") << true << "<app>"
                                                    << "Arial" << 12 << false << false;
    QTest::newRow("PrintSize in hex") << QByteArray("PrintSize=$0E\r\n") << true << "<app>"
                                      << "Arial" << 14 << false << false;
    QTest::newRow("empty PrintFont and OpenDir") << QByteArray("OpenDir=\r\nPrintFont=\r\n") << true << "<app>"
                                                 << "Arial" << 10 << false << false;
    QTest::newRow("values are not trimmed")
        << QByteArray("OpenDir= /a b/ \r\nPrintFont= Liberation Mono \r\n") << true << " /a b/ "
        << " Liberation Mono " << 10 << false << false;
    // The first line splits into the name OpenDir and the value /a=b/. The second has the name
    // "OpenDir " with a space, which is a different key.
    QTest::newRow("name ends at the first =") << QByteArray("OpenDir=/a=b/\r\nOpenDir =/wrong/\r\n") << true << "/a=b/"
                                              << "Arial" << 10 << false << false;
    // Stands alone without a proper OpenDir line. In the row above, the rule that the first
    // duplicate counts would hide a name that was wrongly trimmed.
    QTest::newRow("a name with a space is another key") << QByteArray("OpenDir =/wrong/\r\n") << true << "<app>"
                                                        << "Arial" << 10 << false << false;
    QTest::newRow("duplicate keys: the first counts")
        << QByteArray("OpenDir=/first/\r\nIsLBSentence=True\r\nOpenDir=/second/\r\nIsLBSentence=False\r\n") << true
        << "/first/"
        << "Arial" << 10 << false << false;
    // Covers a comment, a section head, an unknown key and a line with an empty name. None of them
    // may stop the reading of the lines that follow.
    QTest::newRow("unknown keys and lines without =")
        << QByteArray("; a comment\r\n[Section]\r\nZoom=3\r\n=True\r\nIsLBSentence=True\r\n") << true << "<app>"
        << "Arial" << 10 << false << false;
    QTest::newRow("LF line ends") << QByteArray("IsLBSentence=True\nOpenDir=/lf/\nPrintSize=9\n") << true << "/lf/"
                                  << "Arial" << 9 << false << false;
    // The last line has no line end and must still be read.
    QTest::newRow("CR line ends") << QByteArray("IsLBSentence=True\rOpenDir=/cr/\rPrintSize=9") << true << "/cr/"
                                  << "Arial" << 9 << false << false;
    // CR CR and LF CR LF each contain an empty line, which is skipped.
    QTest::newRow("mixed line ends") << QByteArray("IsLBSentence=True\r\rOpenDir=/mixed/\n\r\nPrintSize=9\r\n") << true
                                     << "/mixed/"
                                     << "Arial" << 9 << false << false;
    QTest::newRow("UTF-8 with a byte order mark")
        << QByteArray("\xEF\xBB\xBFIsLBSentence=True\r\nOpenDir=/home/j\xC3\xBCrgen/\r\n") << true
        << QString::fromUtf16(u"/home/j\u00FCrgen/") << "Arial" << 10 << false << false;
    // A lone FC or E9 byte is not valid UTF-8, so the line is read as Windows-1252. Byte 80 tells
    // that code page from Latin-1: it is the euro sign in the first and a control character in the
    // second.
    QTest::newRow("Windows-1252 line") << QByteArray("OpenDir=/home/j\xFCrgen/\r\nPrintFont=Caf\xE9 \x80\r\n") << true
                                       << QString::fromUtf16(u"/home/j\u00FCrgen/")
                                       << QString::fromUtf16(u"Caf\u00E9 \u20AC") << 10 << false << false;
    // The NUL is added as an array of its own, because a QByteArray made from a string literal
    // ends at the first NUL and the rest would never reach the file.
    QTest::newRow("text after a NUL byte is not read")
        << QByteArray("PrintSize=9\r\n") + QByteArray(1, '\0') + "PrintBold=True\r\n"
        << true << "<app>"
        << "Arial" << 9 << false << false;
}

void SettingsTest::ReadsOptionValues() {
    QFETCH(QByteArray, file);
    QFETCH(bool, isLBSentence);
    QFETCH(QString, openDir);
    QFETCH(QString, printFont);
    QFETCH(int, printSize);
    QFETCH(bool, printBold);
    QFETCH(bool, printItalic);

    WriteAll(SettingsFilePath(AppDir), file);
    TSettings settings;
    // The caller sets the folder before reading. It stays in force when the file has no OpenDir or
    // an empty one.
    settings.OpenDir = AppDir;
    ReadSettings(AppDir, settings);
    CheckPrintSettings(settings);

    QCOMPARE(settings.IsLBSentence, isLBSentence);
    // Changes the fetched copy in place, now that init() has set AppDir.
    QCOMPARE(settings.OpenDir, openDir.replace(QStringLiteral("<app>"), AppDir));
    QCOMPARE(settings.PrintFont, printFont);
    QCOMPARE(settings.PrintSize, printSize);
    QCOMPARE(settings.PrintBold, printBold);
    QCOMPARE(settings.PrintItalic, printItalic);
    QCOMPARE(ReadAll(SettingsFilePath(AppDir)), file);  // reading leaves the file alone
}

void SettingsTest::FirstStartWritesTheDefaultFile() {
    TSettings settings;
    settings.OpenDir = AppDir;
    // There is no file in the fresh folder, so reading creates one from the values in settings,
    // including the OpenDir set above.
    ReadSettings(AppDir, settings);

    // Keys are sorted, lines end with CR LF, and switches are spelled "True" and "False", the one
    // spelling of true that the reading accepts.
    const QByteArray expected = "IsLBSentence=True\r\nOpenDir=" + AppDir.toUtf8() +
                                "\r\nPrintBold=False\r\nPrintFont=Arial\r\nPrintItalic=False\r\nPrintSize=10\r\n";
    QCOMPARE(ReadAll(SettingsFilePath(AppDir)), expected);
    QCOMPARE(settings.IsLBSentence, true);
    QCOMPARE(settings.OpenDir, AppDir);
    QCOMPARE(settings.PrintFont, QStringLiteral("Arial"));
    QCOMPARE(settings.PrintSize, 10);
}

// A hand-edited file (unknown key, duplicate key, LF ends, old placement)
// becomes the ten sorted lines with CR LF, the options first on their own.
void SettingsTest::ExitWritesTenSortedLines() {
    // The name opendir matches without regard to case and comes first, so /first/ wins over
    // /second/. FormWidth=900 is a stale placement that must not survive.
    WriteAll(SettingsFilePath(AppDir), "Zoom=3\nopendir=/first/\nOpenDir=/second/\nFormWidth=900\nprintsize=11\n");
    TSettings settings;
    settings.OpenDir = AppDir;
    ReadSettings(AppDir, settings);
    CheckPrintSettings(settings);
    // Changed in memory after the reading, to show that the saved file follows the settings and
    // not the old file.
    settings.PrintItalic = true;

    QWidget window;
    window.move(208, 165);
    window.resize(486, 324);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The order matters. This step rewrites the file with the six options and drops everything
    // else, the old FormWidth included, so a placement saved before it would be lost.
    SaveSettings(AppDir, settings);
    QCOMPARE(ReadAll(SettingsFilePath(AppDir)),
             QByteArray("IsLBSentence=True\r\nOpenDir=/first/\r\nPrintBold=False\r\nPrintFont=Arial\r\n"
                        "PrintItalic=True\r\nPrintSize=11\r\n"));

    // Adds its four lines to the six already there and keeps the whole sorted, which puts the Form
    // keys in front.
    SaveFormPlacement(&window, SettingsFilePath(AppDir), QStringLiteral("Form"));
    QCOMPARE(ReadAll(SettingsFilePath(AppDir)),
             QByteArray("FormHeight=324\r\nFormLeft=208\r\nFormTop=165\r\nFormWidth=486\r\nIsLBSentence=True\r\n"
                        "OpenDir=/first/\r\nPrintBold=False\r\nPrintFont=Arial\r\nPrintItalic=True\r\n"
                        "PrintSize=11\r\n"));
}

void SettingsTest::FailedWriteKeepsTheOldFile_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("folder not writable") << "folder";
    QTest::newRow("disk full") << "full";
}

void SettingsTest::FailedWriteKeepsTheOldFile() {
    QFETCH(QString, failure);
    const QByteArray old = "IsLBSentence=True\r\nOpenDir=/old/\r\nPrintSize=12\r\n";
    // QTemporaryDir makes its folder for the owner alone. Others get read and search rights here,
    // so that the child running as nobody can reach the settings file.
    QVERIFY(QFile::setPermissions(Dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther));
    WriteAll(SettingsFilePath(AppDir), old);
    TSettings settings;
    // This value alone has 54 characters against the 48 bytes of the old file, so a write that had
    // touched the old file in place would show in the comparison below.
    settings.OpenDir = QStringLiteral("/new/ and a long folder name, longer than the old file");

    QString message;
    if (failure == u"folder") {
        // Without write permission on the folder no file can be created or renamed in it. The mode
        // goes back to 0700 before the first comparison, so that a failing test still leaves a
        // folder that can be removed.
        QVERIFY(::chmod(QFile::encodeName(Dir->path()).constData(), 0555) == 0);
        message = RunUnprivileged([&] { return SaveSettingsError(AppDir, settings); });
        ::chmod(QFile::encodeName(Dir->path()).constData(), 0700);
    } else {
        // Writing past a file-size limit fails like a full disk.
        rlimit saved;
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        rlimit small = saved;
        // The first line alone, IsLBSentence=True with CR LF, takes 19 bytes, so the write cannot
        // complete within 16. Only the soft limit is lowered, as an ordinary process could not
        // raise a lowered hard limit again.
        small.rlim_cur = 16;
        // By default SIGXFSZ ends the process. When it is ignored, the write returns an error
        // instead, which is what the code under test has to handle.
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for the whole process, also for a test log written to a file. That is
        // why it is lifted right after the save, before anything is compared.
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        message = SaveSettingsError(AppDir, settings);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, oldHandler);
    }

    QCOMPARE(message, QStringLiteral("Cannot create file ") + SettingsFilePath(AppDir));
    QCOMPARE(ReadAll(SettingsFilePath(AppDir)), old);
    // Hidden files are listed too, so a temporary file left behind by the failed write would be
    // found.
    QCOMPARE(QDir(Dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Veltrana.ini")});
}

// ReadSettings does not create the folder. The error of the first-start write reaches the caller,
// and the settings must still hold usable defaults afterwards.
void SettingsTest::FirstStartInAMissingFolderNamesTheFile() {
    const QString missing = AppDir + QStringLiteral("gone/");
    TSettings settings;
    settings.OpenDir = missing;
    try {
        ReadSettings(missing, settings);
        // QFAIL returns from the test, so the checks below run only after the expected exception.
        QFAIL("no error");
    } catch (const EFCreateError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Cannot create file ") + missing + "Veltrana.ini");
    }
    QCOMPARE(settings.OpenDir, missing);  // unchanged
    QCOMPARE(settings.PrintFont, QStringLiteral("Arial"));
    QCOMPARE(settings.PrintSize, 10);
}

// A build tree keeps the files in the program's folder. An installed copy
// (the install's share/veltrana beside its bin/) never does, also when it
// may write there as root under /usr/local: the settings go to the XDG config
// folder, the scratch file to the runtime folder when that is private, else
// to the cache folder. The folders are created private.
void SettingsTest::AppFoldersOfWritableFolders_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("runtimeMode");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("scratch");
    // "<bin>" is replaced by a path that ends with a slash. The other marks stand for paths
    // without one, so their rows bring the slashes themselves.
    QTest::newRow("build tree") << false << 0700 << "<bin>"
                                << "<bin>";
    QTest::newRow("installed") << true << 0700 << "<config>/Veltrana/"
                               << "<runtime>/Veltrana/";
    QTest::newRow("installed, runtime folder open to others") << true << 0755 << "<config>/Veltrana/"
                                                              << "<cache>/Veltrana/";
}

void SettingsTest::AppFoldersOfWritableFolders() {
    QFETCH(bool, installed);
    QFETCH(int, runtimeMode);
    QFETCH(QString, settings);
    QFETCH(QString, scratch);
    const QString bin = Dir->path() + QStringLiteral("/prefix/bin/");
    const QString runtime = Dir->path() + QStringLiteral("/runtime");
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(runtime));
    // This folder beside bin/ is the sole difference between the two kinds of copy in this test;
    // bin itself is writable in each row.
    if (installed) QVERIFY(QDir().mkpath(Dir->path() + QStringLiteral("/prefix/share/veltrana")));
    // Set explicitly, because the mode that mkpath gives depends on the umask, and the choice
    // between runtime and cache folder rests on it.
    QVERIFY(::chmod(QFile::encodeName(runtime).constData(), static_cast<mode_t>(runtimeMode)) == 0);
    const TEnvSetting config("XDG_CONFIG_HOME", Dir->path() + QStringLiteral("/config"));
    const TEnvSetting cache("XDG_CACHE_HOME", Dir->path() + QStringLiteral("/cache"));
    const TEnvSetting runtimeDir("XDG_RUNTIME_DIR", runtime);
    for (QString* path : {&settings, &scratch}) {
        path->replace(QStringLiteral("<bin>"), bin)
            .replace(QStringLiteral("<config>"), Dir->path() + QStringLiteral("/config"))
            .replace(QStringLiteral("<cache>"), Dir->path() + QStringLiteral("/cache"))
            .replace(QStringLiteral("<runtime>"), runtime);
    }

    // Besides choosing the paths, the call creates the folders for an installed copy, which is why
    // their modes can be checked below.
    const TAppFolders folders = ResolveAppFolders(bin);
    QCOMPARE(folders.Settings, settings);
    QCOMPARE(folders.Scratch, scratch);
    QCOMPARE(IsPortableFolder(bin), !installed);
    if (installed) {
        QCOMPARE(ModeOf(folders.Settings), 0700);
        QCOMPARE(ModeOf(folders.Scratch), 0700);
        // No probe file or settings file may stay behind in the folder of an installed copy, even
        // though it was writable.
        QVERIFY(QDir(bin).isEmpty());
    }
}

// A program folder this user cannot write, as under /usr: the XDG folders.
void SettingsTest::AppFoldersOfAReadOnlyInstall() {
    // There is no share/veltrana beside this folder, so the missing write permission is what must
    // lead to the XDG folders.
    const QString exeDir = Dir->path() + QStringLiteral("/bin");
    const QString home = Dir->path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(exeDir) && QDir().mkpath(home));
    // Lets the user nobody pass through the temporary folder to bin and home.
    QVERIFY(::chmod(QFile::encodeName(Dir->path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(exeDir).constData(), 0555) == 0);
    // Gives home to the user that the body will run as, so that .config and .cache can be created
    // in it. The -1 leaves the group as it is.
    QVERIFY(::chown(QFile::encodeName(home).constData(), ::geteuid() == 0 ? kNobody : ::geteuid(), -1) == 0);
    const TEnvSetting homeDir("HOME", home);
    const TEnvSetting config("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    const TEnvSetting cache("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    const TEnvSetting runtime("XDG_RUNTIME_DIR", QString());

    const QString result = RunUnprivileged([&] {
        const TAppFolders folders = ResolveAppFolders(exeDir);
        QString shown = folders.Settings + u' ' + folders.Scratch;
        // A wrong mode is added to the text in octal, such as " (mode 755)", and a right one adds
        // nothing. So the single comparison in the parent covers both the paths and the modes.
        for (const QString& folder : {folders.Settings, folders.Scratch}) {
            if (ModeOf(folder) != 0700) shown += QStringLiteral(" (mode %1)").arg(ModeOf(folder), 0, 8);
        }
        return shown;
    });
    QCOMPARE(result, home + QStringLiteral("/.config/Veltrana/ ") + home + QStringLiteral("/.cache/Veltrana/"));
}

// The settings of an older version, kept in the per-user data folder (or,
// by a copy run as root, in the program's folder), are taken over by the
// first start, and only then.
void SettingsTest::InstalledCopyTakesTheOldSettingsOnce() {
    const QString bin = Dir->path() + QStringLiteral("/prefix/bin/");
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(Dir->path() + QStringLiteral("/prefix/share/veltrana")));
    const TEnvSetting config("XDG_CONFIG_HOME", Dir->path() + QStringLiteral("/config"));
    const TEnvSetting data("XDG_DATA_HOME", Dir->path() + QStringLiteral("/data"));
    const TEnvSetting runtime("XDG_RUNTIME_DIR", QString());
    // Asked for after XDG_DATA_HOME is set, as the answer depends on it. The check below makes
    // sure that the test writes into its temporary folder and not into the user's real data
    // folder.
    const QString oldDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u'/';
    QVERIFY(oldDir.startsWith(Dir->path()));
    const QString newFile = Dir->path() + QStringLiteral("/config/Veltrana/Veltrana.ini");

    // In the program's folder only.
    WriteAll(SettingsFilePath(bin), "OpenDir=/from-bin/\r\n");
    QCOMPARE(ResolveAppFolders(bin).Settings, QFileInfo(newFile).path() + u'/');
    // Byte for byte the old file: the takeover adds no default options and does not sort.
    QCOMPARE(ReadAll(newFile), QByteArray("OpenDir=/from-bin/\r\n"));
    QCOMPARE(ModeOf(newFile), 0600);
    // Without the new file, the next call is a first start again.
    QVERIFY(QFile::remove(newFile));

    // The per-user data folder comes first.
    QVERIFY(QDir().mkpath(oldDir));
    WriteAll(SettingsFilePath(oldDir), "OpenDir=/old/\r\n");
    // Called for its effect on the files. Both old places hold settings now, and the result shows
    // which one wins.
    ResolveAppFolders(bin);
    QCOMPARE(ReadAll(newFile), QByteArray("OpenDir=/old/\r\n"));

    // Once there, the new file is the program's own.
    WriteAll(SettingsFilePath(oldDir), "OpenDir=/changed/\r\n");
    ResolveAppFolders(bin);
    // Still the text of the first takeover: an existing new file is not overwritten when an old
    // one changes later.
    QCOMPARE(ReadAll(newFile), QByteArray("OpenDir=/old/\r\n"));
    // The old file is copied, not moved.
    QCOMPARE(ReadAll(SettingsFilePath(bin)), QByteArray("OpenDir=/from-bin/\r\n"));
}

// What stands in the settings file's place is read only when it is a
// regular file of at most 1 MiB; anything else is reported as a file that
// cannot be opened, promptly: a pipe without a writer would block the start
// for good, /dev/zero would be read until memory runs out.
void SettingsTest::OnlyASmallRegularFileIsRead_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable");
    QTest::newRow("pipe") << "fifo" << false;
    QTest::newRow("link to /dev/zero") << "zero" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("one byte over 1 MiB") << "over" << false;
    QTest::newRow("exactly 1 MiB") << "cap" << true;
}

void SettingsTest::OnlyASmallRegularFileIsRead() {
    QFETCH(QString, kind);
    QFETCH(bool, readable);
    const QString file = SettingsFilePath(AppDir);
    const QByteArray path = QFile::encodeName(file);
    if (kind == u"fifo") {
        QVERIFY(::mkfifo(path.constData(), 0600) == 0);
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(file));
    } else {
        QByteArray bytes = "PrintSize=12\r\nPrintFont=";
        // Fills the font name so that the total is exact. The start has 24 bytes and the line end
        // 2, so 1048550 letters make 1048576 bytes, which is 1 MiB; the row "over" gets one letter
        // more.
        bytes.append(kMaxSettingsFileSize + (kind == u"over" ? 1 : 0) - bytes.size() - 2, 'x');
        bytes += "\r\n";
        WriteAll(file, bytes);
    }
    TSettings settings;
    settings.OpenDir = AppDir;
    QString error;
    try {
        ReadSettings(AppDir, settings);
    } catch (const EFOpenError& e) {
        error = QString::fromUtf8(e.what());
    }
    if (readable) {
        QCOMPARE(error, QString());
        // Shows that the file at the limit was really read, since the default would be 10.
        QCOMPARE(settings.PrintSize, 12);
    } else {
        QCOMPARE(error, QStringLiteral("Cannot open file ") + file);
        // A refused file leaves the options as they were.
        QCOMPARE(settings.PrintSize, 10);
        // The window placement is read from the same file by a function of its own, which must
        // refuse the same things.
        QWidget window;
        try {
            LoadFormPlacement(&window, file, QStringLiteral("Form"));
            QFAIL("the placement was read");
        } catch (const EFOpenError&) {
        }
    }
}

// Writing follows a link only to a regular file (or to nothing yet): a link
// to a device or a pipe would have that replaced by the new file, /dev/zero
// included when run as root. A pipe stands in for the device here.
void SettingsTest::WriteDoesNotReplaceWhatALinkLeadsTo() {
    const QString pipe = AppDir + QStringLiteral("pipe");
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QVERIFY(QFile::link(pipe, SettingsFilePath(AppDir)));
    TSettings settings;
    QCOMPARE(SaveSettingsError(AppDir, settings), QStringLiteral("Cannot create file ") + SettingsFilePath(AppDir));
    struct stat st;
    // lstat does not follow links, so this looks at what stands at the path now: still the pipe,
    // not a regular file put in its place.
    QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode));

    // A link to a regular file is written through, as editors do.
    const QString real = AppDir + QStringLiteral("real.ini");
    WriteAll(real, "PrintSize=9\r\n");
    // Removes the link itself; the pipe it leads to stays.
    QVERIFY(QFile::remove(SettingsFilePath(AppDir)));
    QVERIFY(QFile::link(real, SettingsFilePath(AppDir)));
    QCOMPARE(SaveSettingsError(AppDir, settings), QStringLiteral("no error"));
    // The 9 in the target has become the default 10, so the new text went through the link.
    QVERIFY(ReadAll(real).contains("PrintSize=10\r\n"));
}

// Settings name the user's folders; other users of the machine must not
// read them, whatever the umask, also when an older file was open to them.
void SettingsTest::WrittenFileIsPrivate() {
    // With this mask a file created in the usual way, with mode 0666, would end as 0644. The 0600
    // below must therefore come from the code that writes it.
    const mode_t savedMask = ::umask(022);
    const QByteArray path = QFile::encodeName(SettingsFilePath(AppDir));
    TSettings settings;
    settings.OpenDir = AppDir;
    ReadSettings(AppDir, settings);  // the first-start file
    struct stat st;
    QVERIFY(::stat(path.constData(), &st) == 0);
    QCOMPARE(st.st_mode & 0777, 0600u);

    // Stands for a file left open to others. Saving must not take over its mode.
    QVERIFY(::chmod(path.constData(), 0644) == 0);
    SaveSettings(AppDir, settings);
    QVERIFY(::stat(path.constData(), &st) == 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    ::umask(savedMask);
}

// The folder that a first start lists, and the file that it writes: AppDir
// when it is the program's folder; for an installed copy, whose AppDir is a
// hidden data folder, the installed samples, else the home folder. A stored
// OpenDir that is empty gives the same folder.
void SettingsTest::FirstStartFolder_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("withSamples");
    QTest::addColumn<QString>("expected");
    // The samples exist in this row, yet the program's own folder is chosen.
    QTest::newRow("build tree") << false << true << "<app>";
    QTest::newRow("installed, with samples") << true << true << "<prefix>/share/veltrana/samples/";
    QTest::newRow("installed, no samples") << true << false << "<home>";
}

void SettingsTest::FirstStartFolder() {
    QFETCH(bool, installed);
    QFETCH(bool, withSamples);
    QFETCH(QString, expected);
    const QString prefix = Dir->path() + QStringLiteral("/prefix");
    // For a build tree this is AppDir without its final slash, so the two must be recognised as
    // the same folder despite the different spelling.
    const QString exeDir = installed ? prefix + QStringLiteral("/bin") : Dir->path();
    QVERIFY(QDir().mkpath(exeDir));
    if (withSamples) QVERIFY(QDir().mkpath(prefix + QStringLiteral("/share/veltrana/samples")));
    // cleanPath drops a trailing slash if there is one, so that exactly one is added.
    const QString home = QDir::cleanPath(QDir::homePath()) + u'/';
    expected.replace(QStringLiteral("<app>"), AppDir)
        .replace(QStringLiteral("<prefix>"), prefix)
        .replace(QStringLiteral("<home>"), home);
    // An installed copy's AppDir: any folder other than the program's.
    const QString appDir = installed ? Dir->path() + QStringLiteral("/data/") : AppDir;
    // Needed before the reading below, which writes its first file here but does not create the
    // folder.
    QVERIFY(QDir().mkpath(appDir));

    // The qualified name is needed: inside the class, the test of the same name hides the function
    // under test.
    const QString folder = veltrana::FirstStartFolder(exeDir, appDir);
    QCOMPARE(folder, expected);

    TSettings settings;
    settings.OpenDir = folder;
    ReadSettings(appDir, settings);
    QCOMPARE(settings.OpenDir, expected);
    // The leading line end pins the match to a whole line. OpenDir never opens the file, as
    // IsLBSentence sorts before it.
    QVERIFY(ReadAll(SettingsFilePath(appDir)).contains("\r\nOpenDir=" + QFile::encodeName(expected) + "\r\n"));
    // The second start finds an empty OpenDir. settings still holds the folder from before, and
    // the reading must keep it.
    WriteAll(SettingsFilePath(appDir), "OpenDir=\r\n");
    ReadSettings(appDir, settings);
    QCOMPARE(settings.OpenDir, expected);
}

// Supplies main() and runs the slots. The .moc file has to be included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
