// Opening a document from outside the file list: OpenDocument (which the
// command line and a second start use), a drop on the window and the Ctrl+O
// dialog; and the window title that names the document on display.
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "analysis/document.h"
#include "analysis/number_format.h"
#include "controls/hot_label.h"
#include "file_io.h"
#include "modal_run.h"
#include "print/report.h"
#include "ui/file_list_box.h"
#include "ui/folder_picker.h"
#include "ui/main_window.h"
#include "ui/veltrana_application.h"

using namespace veltrana;
using veltrana::test::ReadAll;
using veltrana::test::RunModal;
using veltrana::test::TModalRun;
using veltrana::test::WriteAll;

namespace {

// What the window shows of a scan; compared as a whole so that a failure
// names every difference at once.
struct TShown {
    QString Title;
    QString Stats;
    QString Readability;
    QString OpenDir;
    QString Listed;    // the file list's folder
    QString Selected;  // the file list's selected file
    // QComboBox reports -1 when no entry is current, so a TShown that was never filled differs
    // from one showing entry 0.
    int Filter = -1;

    // QCOMPARE needs this operator. The default compares every field, so a new field counts at
    // once, but toString has to be extended by hand to show it.
    bool operator==(const TShown&) const = default;
};

// QCOMPARE finds this overload through the argument's namespace and frees the result with
// delete[], hence qstrdup. The six strings go into one arg call, so a percent sign inside one of
// them is not taken as the marker for another.
char* toString(const TShown& shown) {
    return qstrdup(
        qPrintable(QStringLiteral("title=%1|stats=%2|readability=%3|OpenDir=%4|listed=%5|selected=%6|filter=%7")
                       .arg(shown.Title, shown.Stats, shown.Readability, shown.OpenDir, shown.Listed, shown.Selected)
                       .arg(shown.Filter)));
}

}  // namespace

// Qt Test finds the private slots through the meta-object. A slot ending in _data fills the table
// for the slot it is named after, which then runs once per row. Each run gets its own window,
// analysis and folders from init, so no test depends on what another left behind.
class TOpenDocumentTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void openingAFileScansItInItsFolder();
    void filterSwitchesToAnEntryThatShowsTheFile_data();
    void filterSwitchesToAnEntryThatShowsTheFile();
    void openingAFolderListsIt();
    void pathThatCannotBeOpenedChangesNothing_data();
    void pathThatCannotBeOpenedChangesNothing();
    void titleReturnsToTheNameAloneWhenNoResultsShow();
    void openingWaitsForAnOpenDialog();
    void dropOpensFilesAndFolders_data();
    void dropOpensFilesAndFolders();
    void dropRefusesWhatIsNoLocalFile_data();
    void dropRefusesWhatIsNoLocalFile();
    void ctrlOOpensTheChosenFile();

  private:
    QString Doc(const QString& name) const { return QDir(docs_->path()).filePath(name); }
    // Ends in a slash because OpenDir and the folder picker report folders that way, while the
    // file list reports them without one.
    QString DocsDir() const { return QDir::cleanPath(docs_->path()) + u'/'; }
    TShown Shown() const;
    // What a scan of path shows with the filter at filter.
    TShown Expected(const QString& path, int filter) const;

    // Members are destroyed in reverse order: the window first, then the analysis it was built on,
    // then the folders. Keep the declarations in this order.
    std::unique_ptr<QTemporaryDir> appDir_;
    std::unique_ptr<QTemporaryDir> docs_;
    std::unique_ptr<TAnalysis> analysis_;
    std::unique_ptr<TMainWindow> form_;
    // Messages caught by the reporter that init installs. Most tests end by checking that it is
    // empty.
    QStringList errors_;
};

// Runs before every test function and every data row. The documents lie in another folder than the
// one the window starts in, so a change of folder is visible in the list, the picker and OpenDir.
void TOpenDocumentTest::init() {
    // One test object serves all runs, so messages from the previous one would otherwise still be
    // here.
    errors_.clear();
    // The lambda holds this, so cleanup has to take the reporter out again. Only the message is
    // kept; the first argument is dropped.
    SetErrorReporter([this](const QString&, const QString& message) { errors_ << message; });
    appDir_ = std::make_unique<QTemporaryDir>();
    docs_ = std::make_unique<QTemporaryDir>();
    QVERIFY(appDir_->isValid() && docs_->isValid());
    WriteAll(QDir(appDir_->path()).filePath(QStringLiteral("start.txt")), "Where the window starts.\n");
    // Four extensions, so that the filter tests have files which some entries show and others
    // hide.
    WriteAll(Doc(QStringLiteral("notes.txt")), "The cat sat on the mat. The cat sat again.\nA dog ran.\n");
    WriteAll(Doc(QStringLiteral("page.html")), "<html><body><p>One page of text.</p><p>Two lines.</p></body></html>");
    WriteAll(Doc(QStringLiteral("letter.rtf")), "{\\rtf1\\ansi A short letter. A short reply.\\par}");
    WriteAll(Doc(QStringLiteral("journal.log")), "Logged words here. More logged words.\n");
    analysis_ = std::make_unique<TAnalysis>(QFile::encodeName(appDir_->path()).toStdString());
    form_ = std::make_unique<TMainWindow>(*analysis_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TOpenDocumentTest::cleanup() {
    // The window goes before the analysis it was given by reference. The reporter is reset last,
    // so a message raised during teardown still lands in errors_.
    form_.reset();
    analysis_.reset();
    SetErrorReporter({});
}

TShown TOpenDocumentTest::Shown() const {
    // The values follow the declaration order of TShown. Six of them are strings, so two swapped
    // ones would compile and only show up as a failed comparison.
    return {
        form_->windowTitle(),         form_->statisticsLabel->text(), form_->readabilityLabel->text(),   form_->OpenDir,
        form_->fileList->Directory(), form_->fileList->FileName(),    form_->filterCombo->currentIndex()};
}

// Works the values out without the window: a second TAnalysis with its own scratch folder scans
// the same file, so the window's results and raw document are not touched. For /d/notes.txt the
// title is "notes.txt - Veltrana", OpenDir "/d/", the listed folder "/d" and, if the filter shows
// it, the selected file "/d/notes.txt".
TShown TOpenDocumentTest::Expected(const QString& path, int filter) const {
    QTemporaryDir scratch;
    TAnalysis reference(QFile::encodeName(scratch.path()).toStdString());
    reference.ScanDocument(QFile::encodeName(path).toStdString());
    const QFileInfo info(path);
    // An entry's data holds its patterns separated by semicolons. One match is enough for the list
    // to show the file, and only a shown file can be selected.
    const bool listed = QDir::match(form_->filterCombo->itemData(filter).toString().split(u';'), info.fileName());
    return {info.fileName() + QStringLiteral(" - Veltrana"),
            AnalysisText(StatisticsText(reference.Stats)),
            AnalysisText(ReadabilityText(reference.Stats)),
            QDir::cleanPath(info.absolutePath()) + u'/',
            QDir::cleanPath(info.absolutePath()),
            listed ? QDir::cleanPath(path) : QString(),
            filter};
}

void TOpenDocumentTest::openingAFileScansItInItsFolder() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Veltrana"));
    // A path as a user may type it.
    QVERIFY(QDir().mkpath(Doc(QStringLiteral("sub"))));
    // The system walks through sub before it goes back up, so that folder has to exist. The window
    // must report the cleaned path, as Expected is given the plain one.
    form_->OpenDocument(docs_->path() + QStringLiteral("/./sub/../notes.txt"));
    QCOMPARE(Shown(), Expected(Doc(QStringLiteral("notes.txt")), 0));
    QCOMPARE(form_->folderPicker->SelectedPath(), DocsDir());
    // The picker displays just the folder's own name, although its selected path is the full one.
    QCOMPARE(form_->folderPicker->currentText(), QFileInfo(docs_->path()).fileName());
    QCOMPARE(form_->fileList->currentItem()->text(), QStringLiteral("notes.txt"));
    // The file was written with bare line feeds; the raw document has a carriage return before
    // each.
    QVERIFY(ReadAll(analysis_->RawDocPath().c_str())
                .startsWith("The cat sat on the mat. The cat sat again.\r\nA dog ran.\r\n"));
    QVERIFY(!analysis_->WordsAtoZ.empty());
    QVERIFY(form_->printLink->isEnabled());
    QCOMPARE(errors_, QStringList());
}

// The current entry wins when it shows the file; else the first entry that
// does; a file that no entry shows is scanned with nothing selected.
void TOpenDocumentTest::filterSwitchesToAnEntryThatShowsTheFile_data() {
    // "current" is the filter index set before opening, "expected" the index afterwards.
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("expected");
    QTest::newRow("current entry hides it") << 2 << "notes.txt" << 0;
    // Entry 0 would show the file too, as the row above proves, but the choice stays at 3 because
    // the current entry is tried first.
    QTest::newRow("current entry shows it") << 3 << "notes.txt" << 3;
    QTest::newRow("html under the text entry") << 3 << "page.html" << 0;
    QTest::newRow("shown by the current narrow entry") << 2 << "letter.rtf" << 2;
    QTest::newRow("no entry shows it") << 1 << "journal.log" << 1;
}

void TOpenDocumentTest::filterSwitchesToAnEntryThatShowsTheFile() {
    QFETCH(int, current);
    QFETCH(QString, file);
    QFETCH(int, expected);
    form_->filterCombo->setCurrentIndex(current);
    // Setting the index from code does not emit activated, the signal for a user's own choice, so
    // the handler is called directly.
    form_->FilterChanged();
    form_->OpenDocument(Doc(file));
    QCOMPARE(Shown(), Expected(Doc(file), expected));
    // The list shows what the filter entry on display says.
    QCOMPARE(form_->fileList->Mask(), form_->filterCombo->currentData().toString());
    QCOMPARE(errors_, QStringList());
}

void TOpenDocumentTest::openingAFolderListsIt() {
    form_->OpenDocument(Doc(QStringLiteral("notes.txt")));
    // Kept as the baseline: listing a folder must not disturb the results of the last scan.
    const TShown scanned = Shown();
    QVERIFY(QDir().mkpath(Doc(QStringLiteral("more/empty"))));
    WriteAll(Doc(QStringLiteral("more/b.txt")), "b\n");

    form_->OpenDocument(Doc(QStringLiteral("more")));
    QCOMPARE(form_->fileList->Directory(), Doc(QStringLiteral("more")));
    // The folder holds b.txt and the subfolder empty, so a count of 1 also shows that subfolders
    // are not counted.
    QCOMPARE(form_->fileList->Count(), 1);
    QCOMPARE(form_->OpenDir, Doc(QStringLiteral("more/")));
    QCOMPARE(form_->folderPicker->SelectedPath(), Doc(QStringLiteral("more/")));
    // The results (and the title with them) stay until the next scan.
    QCOMPARE(form_->windowTitle(), scanned.Title);
    QCOMPARE(form_->statisticsLabel->text(), scanned.Stats);

    // A folder without documents is listed but does not become OpenDir.
    form_->OpenDocument(Doc(QStringLiteral("more/empty")));
    QCOMPARE(form_->fileList->Directory(), Doc(QStringLiteral("more/empty")));
    QCOMPARE(form_->fileList->Count(), 0);
    QCOMPARE(form_->OpenDir, Doc(QStringLiteral("more/")));
    QCOMPARE(errors_, QStringList());
}

void TOpenDocumentTest::pathThatCannotBeOpenedChangesNothing_data() {
    // "kind" selects how the test prepares the path. "missing" has no branch there, as the file is
    // simply not created.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    QTest::newRow("unreadable") << "unreadable"
                                << "Permission denied";
    QTest::newRow("named pipe") << "pipe"
                                << "not a regular file";
}

void TOpenDocumentTest::pathThatCannotBeOpenedChangesNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    // The bad path lies in a folder of its own. If the window moved there before finding that the
    // file cannot be opened, the list, the picker or OpenDir would give it away.
    QVERIFY(QDir().mkpath(Doc(QStringLiteral("other"))));
    const QString path = Doc(QStringLiteral("other/bad.txt"));
    if (kind == u"unreadable") {
        // Permission bits do not stop root from reading, so the expected error would not occur.
        if (geteuid() == 0) QSKIP("root reads every file");
        WriteAll(path, "Secret words.\n");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (kind == u"pipe") {
        // The mode allows reading, so the type alone is the reason to refuse. A blocking open of a
        // pipe without a writer would wait for one, so the type has to be checked before such an
        // open.
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    }
    // A good document first, so that there are results, a folder and a selection that could be
    // lost.
    form_->OpenDocument(Doc(QStringLiteral("notes.txt")));
    const TShown before = Shown();
    const QByteArray rawDoc = ReadAll(analysis_->RawDocPath().c_str());

    form_->OpenDocument(path);
    // Comparing the whole list also proves that the failure is reported exactly once.
    QCOMPARE(errors_, QStringList{QStringLiteral("Cannot open file ") + path + QStringLiteral(": ") + cause});
    QCOMPARE(Shown(), before);
    QCOMPARE(form_->folderPicker->SelectedPath(), DocsDir());
    QCOMPARE(ReadAll(analysis_->RawDocPath().c_str()), rawDoc);
}

// A document whose scan gives no results leaves the title without a name.
void TOpenDocumentTest::titleReturnsToTheNameAloneWhenNoResultsShow() {
    form_->OpenDocument(Doc(QStringLiteral("notes.txt")));
    QCOMPARE(form_->windowTitle(), QStringLiteral("notes.txt - Veltrana"));
    QVERIFY(QFile::remove(Doc(QStringLiteral("notes.txt"))));
    form_->FileClicked();  // the selected document has gone
    QCOMPARE(form_->windowTitle(), QStringLiteral("Veltrana"));
    QCOMPARE(form_->statisticsLabel->text(), QString());
}

// A second start may ask for a document while a dialog of the window is
// open: the results that the dialog belongs to stay until it closes.
void TOpenDocumentTest::openingWaitsForAnOpenDialog() {
    form_->OpenDocument(Doc(QStringLiteral("notes.txt")));
    const TShown first = Shown();
    TShown whileOpen;
    // The first function opens the dialog and blocks in exec; the second acts on it from inside
    // that nested event loop and has to close it.
    const TModalRun run = RunModal(
        [&] {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), QStringLiteral("A dialog"),
                            QMessageBox::Ok, form_.get());
            box.exec();
        },
        [&](QWidget* modal) {
            form_->OpenDocument(Doc(QStringLiteral("page.html")));
            form_->OpenDocument(Doc(QStringLiteral("letter.rtf")));  // the last request wins
            // Keeps the event loop running with the box still open, so a request carried out too
            // early would be seen in whileOpen.
            QTest::qWait(500);
            // Only recorded here and compared after the dialog has closed, since a failing
            // QCOMPARE would leave just this lambda, with the box still open.
            whileOpen = Shown();
            qobject_cast<QDialog*>(modal)->accept();
        });
    QVERIFY(!run.timedOut);
    QCOMPARE(whileOpen, first);
    QTRY_COMPARE(Shown(), Expected(Doc(QStringLiteral("letter.rtf")), 0));
    // Waits once more to catch the replaced request for page.html being carried out late, after
    // letter.rtf is already on display.
    QTest::qWait(500);
    QCOMPARE(Shown(), Expected(Doc(QStringLiteral("letter.rtf")), 0));
    QCOMPARE(errors_, QStringList());
}

void TOpenDocumentTest::dropOpensFilesAndFolders_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("target");
    QTest::newRow("file manager's URL list") << "urls"
                                             << "notes.txt";
    QTest::newRow("several files: the first") << "two urls"
                                              << "notes.txt";
    QTest::newRow("file URL as text") << "text"
                                      << "notes.txt";
    QTest::newRow("folder") << "urls"
                            << "more";
}

void TOpenDocumentTest::dropOpensFilesAndFolders() {
    QFETCH(QString, format);
    QFETCH(QString, target);
    QVERIFY(QDir().mkpath(Doc(QStringLiteral("more"))));
    WriteAll(Doc(QStringLiteral("more/b.txt")), "b\n");
    const QUrl url = QUrl::fromLocalFile(Doc(target));
    QMimeData data;
    if (format == u"urls") data.setUrls({url});
    if (format == u"two urls") data.setUrls({url, QUrl::fromLocalFile(Doc(QStringLiteral("page.html")))});
    // The trailing newline has to be ignored when the text is read as a URL.
    if (format == u"text") data.setText(url.toString() + u'\n');

    // Dropped on a control: the window takes it.
    QWidget* onto = form_->fileList->viewport();
    const QPoint at = onto->rect().center();
    // A real drag enters a widget before it is dropped there, so the enter event is sent first and
    // must be accepted.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(onto, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(onto, &drop);
    QVERIFY(drop.isAccepted());

    if (target == u"more") {
        // Polls, because the opening may happen after the drop event has returned.
        QTRY_COMPARE(form_->fileList->Directory(), Doc(QStringLiteral("more")));
        QCOMPARE(form_->windowTitle(), QStringLiteral("Veltrana"));
    } else {
        QTRY_COMPARE(Shown(), Expected(Doc(target), 0));
    }
    QCOMPARE(errors_, QStringList());
}

void TOpenDocumentTest::dropRefusesWhatIsNoLocalFile_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("content");
    QTest::newRow("web address") << "urls"
                                 << "https://example.org/notes.txt";
    QTest::newRow("file that does not exist") << "urls"
                                              << "missing.txt";
    QTest::newRow("plain text") << "text"
                                << "some dragged words";
    QTest::newRow("path as text") << "text"
                                  << "notes.txt";
    QTest::newRow("image") << "image"
                           << "";
}

void TOpenDocumentTest::dropRefusesWhatIsNoLocalFile() {
    QFETCH(QString, format);
    QFETCH(QString, content);
    QMimeData data;
    if (format == u"urls") {
        // The colon tells the rows apart: the web address is used as it stands, while missing.txt
        // becomes a file URL into the documents folder, where no such file exists.
        data.setUrls({content.contains(u':') ? QUrl(content) : QUrl::fromLocalFile(Doc(content))});
    } else if (format == u"text") {
        // "notes.txt" becomes the full path of a file that does exist, so it is refused for not
        // being a URL, not for being absent.
        data.setText(content.endsWith(u".txt") ? Doc(content) : content);
    } else {
        data.setData(QStringLiteral("image/png"), "\x89PNG\r\n");
    }
    const QPoint at = form_->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    QVERIFY(!enter.isAccepted());
    // Sent although the enter was refused, so that the drop is checked for refusal as well.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    QVERIFY(!drop.isAccepted());
    // Gives an opening that was put off the chance to run; without the wait it would go unnoticed
    // by the checks below.
    QTest::qWait(50);
    QCOMPARE(form_->windowTitle(), QStringLiteral("Veltrana"));
    QCOMPARE(form_->fileList->Directory(), QDir::cleanPath(appDir_->path()));
}

void TOpenDocumentTest::ctrlOOpensTheChosenFile() {
    // Entry 3 is the text filter, which hides page.html. The dialog has to start with the same
    // filter, and opening the page then has to move the box to entry 0.
    form_->filterCombo->setCurrentIndex(3);
    form_->FilterChanged();
    form_->activateWindow();
    // The shortcut works only while the window is active.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // Recorded to show that neither the dialog nor the new results shift the layout.
    const QRect listBefore = form_->fileList->geometry();
    const QSize sizeBefore = form_->size();

    QString directory;
    QStringList filters;
    QString selectedFilter;
    const TModalRun run = RunModal([&] { QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier); },
                                   [&](QWidget* modal) {
                                       auto* dialog = qobject_cast<QFileDialog*>(modal);
                                       // A failure here leaves only the lambda. What is read from
                                       // the dialog therefore goes into outer variables, which are
                                       // checked once it has closed.
                                       QVERIFY(dialog);
                                       directory = dialog->directory().absolutePath();
                                       filters = dialog->nameFilters();
                                       selectedFilter = dialog->selectedNameFilter();
                                       // Typed in, as the text filter hides the page.
                                       auto* name = dialog->findChild<QLineEdit*>();
                                       QVERIFY(name);
                                       // A full path, since the dialog starts in the window's
                                       // folder and not in the one with the documents.
                                       name->setText(Doc(QStringLiteral("page.html")));
                                       QTest::keyClick(name, Qt::Key_Return);
                                   });
    // Exactly one modal window appeared, so no message box came up along the way.
    QCOMPARE(run.classes, QStringList{QStringLiteral("QFileDialog")});
    QVERIFY(!run.timedOut);
    QCOMPARE(directory, QDir::cleanPath(appDir_->path()));
    // One filter per entry of the filter box, patterns as the dialog reads
    // them, then all files.
    QCOMPARE(filters.size(), form_->filterCombo->count() + 1);
    QVERIFY(filters.contains(QStringLiteral("HTML Documents (*.htm *.html)")));
    QCOMPARE(filters.last(), QStringLiteral("All files (*)"));
    QCOMPARE(selectedFilter, QStringLiteral("Text Documetns (*.txt)"));
    QCOMPARE(Shown(), Expected(Doc(QStringLiteral("page.html")), 0));
    QCOMPARE(form_->fileList->geometry(), listBefore);
    QCOMPARE(form_->size(), sizeBefore);

    // Cancelled: nothing changes.
    const TShown before = Shown();
    RunModal([&] { QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier); },
             [&](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QCOMPARE(Shown(), before);
    QCOMPARE(errors_, QStringList());
}

QTEST_MAIN(TOpenDocumentTest)
#include "open_document_test.moc"
