// The window program's arguments, its own and those that a second start
// sends to the running window.
#include "app/start_arguments.h"

#include <QtTest>
#include <climits>

using namespace veltrana;

namespace {

using TAction = TStartArguments::TAction;

QList<QByteArray> Args(const QString& line) {
    QList<QByteArray> args;
    // Empty parts are skipped, so an empty line gives no arguments at all, as the "nothing" row
    // needs. An empty argument therefore has to be written as '' and is turned into an empty byte
    // array here.
    for (const QString& arg : line.split(u' ', Qt::SkipEmptyParts))
        args.append(arg == u"''" ? QByteArray("") : arg.toUtf8());
    return args;
}

}  // namespace

// QtTest pairs the slots by name: parse_data fills a table and parse runs once for each of its
// rows, and secondStart works the same way. Renaming one of a pair breaks that link.
class TStartArgumentsTest : public QObject {
    Q_OBJECT

  private slots:
    void parse_data();
    void parse();
    void secondStart_data();
    void secondStart();
};

// Arguments are separated by spaces; '' is an empty argument. The working
// folder is /home/u/docs.
void TStartArgumentsTest::parse_data() {
    QTest::addColumn<QString>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("file");
    QTest::newRow("nothing") << "" << int(TAction::Run) << "";
    QTest::newRow("absolute file") << "/tmp/a.txt" << int(TAction::Run) << "/tmp/a.txt";
    QTest::newRow("relative file") << "a.txt" << int(TAction::Run) << "/home/u/docs/a.txt";
    // The path is resolved by its text: from /home/u/docs, ".." leads to /home/u, and the "." in
    // the middle disappears. Neither folder has to exist for the test.
    QTest::newRow("relative path upwards") << "../x/./b.rtf" << int(TAction::Run) << "/home/u/x/b.rtf";
    QTest::newRow("several files: the first") << "a.txt b.txt" << int(TAction::Run) << "/home/u/docs/a.txt";
    QTest::newRow("help") << "--help" << int(TAction::Help) << "";
    // Help found after a file name clears the file, so a caller sees no file to open.
    QTest::newRow("short help after a file") << "a.txt -h" << int(TAction::Help) << "";
    QTest::newRow("version") << "--version" << int(TAction::Version) << "";
    // The unknown option comes first here, so the error it causes must not end the search for
    // --help.
    QTest::newRow("help wins over an unknown option") << "-platform x --help" << int(TAction::Help) << "";
    QTest::newRow("unknown option") << "--frobnicate a.txt" << int(TAction::Error) << "";
    QTest::newRow("empty file name") << "''" << int(TAction::Error) << "";
    QTest::newRow("after -- a dash name is a file") << "-- --help" << int(TAction::Run) << "/home/u/docs/--help";
    QTest::newRow("after -- only files") << "-- -x --version" << int(TAction::Run) << "/home/u/docs/-x";
}

void TStartArgumentsTest::parse() {
    QFETCH(QString, args);
    QFETCH(int, action);
    QFETCH(QString, file);
    // The working folder is passed in, so the results do not depend on where the test is started.
    const TStartArguments start = ParseStartArguments(Args(args), QStringLiteral("/home/u/docs"));
    QCOMPARE(int(start.Action), action);
    QCOMPARE(start.File, file);
    // An error text is present exactly when the action is Error, for all rows.
    QCOMPARE(start.Error.isEmpty(), action != int(TAction::Error));
}

// What the running window opens for a second start's signal.
void TStartArgumentsTest::secondStart_data() {
    QTest::addColumn<quint32>("kind");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("file");
    // Most rows build their data with the sender's own function, so both ends of the message are
    // tested together. The space in the folder must survive, and the first of two files is chosen.
    const TGuardSignal relative = OpenFilesSignal("/srv/other dir", {"notes.txt", "more.txt"});
    QTest::newRow("relative to the second start's folder")
        << relative.Kind << relative.Data << "/srv/other dir/notes.txt";
    const TGuardSignal absolute = OpenFilesSignal("/srv", {"--", "/data/-x.txt"});
    QTest::newRow("absolute after --") << absolute.Kind << absolute.Data << "/data/-x.txt";
    const TGuardSignal none = OpenFilesSignal("/srv", {});
    QTest::newRow("no file: front only") << none.Kind << none.Data << "";
    const TGuardSignal help = OpenFilesSignal("/srv", {"--help", "a.txt"});
    QTest::newRow("help opens nothing") << help.Kind << help.Data << "";
    QTest::newRow("older version's command line") << kSignalCommandLine << QByteArray("/usr/bin/veltrana /a.txt") << "";
    // The data is that of the first row and would open a file; the kind alone makes it refused.
    QTest::newRow("unknown kind") << quint32(7) << relative.Data << "";
    QTest::newRow("cut off") << kSignalOpenFiles << relative.Data.chopped(1) << "";
    // The length is given because the bytes contain NULs: "srv" and "a.txt" with one NUL each make
    // 4 + 6 = 10. A plain literal would end at the first NUL.
    QTest::newRow("relative working folder") << kSignalOpenFiles << QByteArray("srv\0a.txt\0", 10) << "";
    QTest::newRow("empty") << kSignalOpenFiles << QByteArray() << "";
    // PATH_MAX counts the closing NUL, so a path may have PATH_MAX - 1 bytes. This one has
    // PATH_MAX + 1 with its slash and is refused; the last row, a slash and PATH_MAX - 2 letters,
    // just fits.
    const TGuardSignal longPath = OpenFilesSignal("/srv", {"/" + QByteArray(PATH_MAX, 'a')});
    QTest::newRow("a path longer than any the system opens") << longPath.Kind << longPath.Data << "";
    const TGuardSignal longFolder = OpenFilesSignal("/" + QByteArray(PATH_MAX, 'a'), {"a.txt"});
    QTest::newRow("a working folder as long") << longFolder.Kind << longFolder.Data << "";
    const TGuardSignal longest = OpenFilesSignal("/srv", {"/" + QByteArray(PATH_MAX - 2, 'a')});
    QTest::newRow("the longest path") << longest.Kind << longest.Data << "/" + QString(PATH_MAX - 2, u'a');
}

void TStartArgumentsTest::secondStart() {
    QFETCH(quint32, kind);
    QFETCH(QByteArray, data);
    QFETCH(QString, file);
    QCOMPARE(SignalledFile(TGuardSignal{kind, data}), file);
}

QTEST_GUILESS_MAIN(TStartArgumentsTest)
#include "start_arguments_test.moc"
