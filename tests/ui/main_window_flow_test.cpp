// The main window over a whole session: the settings file from the first
// start to the next start, and the dialogs that its links open.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "analysis/document.h"
#include "controls/hot_label.h"
#include "modal_run.h"
#include "ui/about_box.h"
#include "ui/file_list_box.h"
#include "ui/folder_picker.h"
#include "ui/main_window.h"
#include "ui/occurrences_window.h"
#include "ui/veltrana_application.h"

using namespace veltrana;
using veltrana::test::RunModal;
using veltrana::test::TModalRun;

// Each test runs on its own pair of temporary folders, made by init: one for the program's files,
// one for documents. Start builds the analysis and the window on the program folder and may be
// called again within a test, which plays a second start on the same settings file. The window is
// driven by clicks or by calling its handlers directly, and dialogs are answered through RunModal
// while the call that opened them is still running. Error messages gather in errors_, and cleanup
// fails the test if one arrived.
class TMainWindowFlowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void settingsSurviveARestart();
    void placementRoundTripsOverRestarts();
    void storedPrintFontFromTheStart();
    void occurrencesFromTheWordList();
    void occurrencesByEnterOrDoubleClick_data();
    void occurrencesByEnterOrDoubleClick();
    void rtfOccurrencesShownAsWindows1252();
    void occurrencesNeedASelectedWord();
    void printNeedsAScannedDocument();
    void aboutFromItsLink();

  private:
    // A fresh analysis and window on the same AppDir, as a new start.
    void Start();
    QString AppPath(const QString& name) const { return QDir(appDir_->path()).filePath(name); }
    QString DocPath(const QString& name) const { return QDir(docs_->path()).filePath(name); }
    QByteArray ReadFile(const QString& path) const;
    void WriteDoc(const QString& name, const QByteArray& bytes) const;
    void OpenFolder(const QString& folder);
    void ClickDocument(const QString& name);

    // Replaced by init but not by Start, so the settings file in it outlives the window and is
    // read by the next one.
    std::unique_ptr<QTemporaryDir> appDir_;
    std::unique_ptr<QTemporaryDir> docs_;
    std::unique_ptr<TAnalysis> analysis_;
    // Declared after analysis_, on which it is built, so that plain member destruction also takes
    // the window down first.
    std::unique_ptr<TMainWindow> form_;
    // Messages from the error reporter; no test here expects one, so cleanup compares the list
    // with an empty one.
    QStringList errors_;
};

void TMainWindowFlowTest::init() {
    errors_.clear();
    // The reporter captures this, so cleanup has to unset it again. The title is dropped; the
    // message alone is enough to show what went wrong.
    SetErrorReporter([this](const QString&, const QString& message) { errors_ << message; });
    appDir_ = std::make_unique<QTemporaryDir>();
    docs_ = std::make_unique<QTemporaryDir>();
    // A failed check in init makes QtTest skip the test function, so no test runs without its
    // folders.
    QVERIFY(appDir_->isValid() && docs_->isValid());
    Start();
}

void TMainWindowFlowTest::cleanup() {
    // The window goes before the analysis that it was given by reference.
    form_.reset();
    analysis_.reset();
    SetErrorReporter({});
    // Compared last, so that errors reported while the window is destroyed count as well, and a
    // failure here leaves nothing behind for the next test.
    QCOMPARE(errors_, QStringList());
}

// Throws away the running window and analysis and builds new ones on the same program folder.
// FormDestroy is not called here: a test that wants the session's settings stored calls it first.
void TMainWindowFlowTest::Start() {
    // Has to come before the next line, which destroys the old analysis while the old window would
    // still refer to it. On the first call there is no window and nothing happens.
    form_.reset();
    analysis_ = std::make_unique<TAnalysis>(QFile::encodeName(appDir_->path()).toStdString());
    form_ = std::make_unique<TMainWindow>(*analysis_);
    form_->show();
    // A failure returns from Start only; the caller runs on, but QtTest has recorded the failure.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

QByteArray TMainWindowFlowTest::ReadFile(const QString& path) const {
    QFile file(path);
    // A file that cannot be opened reads as empty. The callers compare with text that is not
    // empty, so a missing file still fails their check.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Writes the bytes as given, without line end conversion. The file is closed, and so flushed, when
// the function returns, and a listing or scan after the call sees all of it.
void TMainWindowFlowTest::WriteDoc(const QString& name, const QByteArray& bytes) const {
    QFile file(DocPath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The folder picker's own tests pick folders in its tree; here the picked
// folder is set as the tree sets it.
void TMainWindowFlowTest::OpenFolder(const QString& folder) {
    // The path is set first because FolderChanged is the step that acts on it.
    form_->folderPicker->SetSelectedPath(folder);
    form_->FolderChanged();
}

void TMainWindowFlowTest::ClickDocument(const QString& name) {
    TFileListBox* list = form_->fileList;
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    // Exactly one match is needed before first() may be called. On a mismatch the macro leaves
    // this helper without a click and the test goes on to fail.
    QCOMPARE(found.size(), 1);
    // The rectangle of an item is in viewport coordinates, so the click is sent to the viewport
    // and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

void TMainWindowFlowTest::settingsSurviveARestart() {
    // cleanPath removes a trailing slash if there is one, so exactly one is left after the
    // addition, as in the stored OpenDir.
    const QString appDir = QDir::cleanPath(appDir_->path()) + u'/';
    // The file exists as soon as the window is up. It holds six keys in alphabetical order with CR
    // LF ends, and no placement keys yet, since no session has ended.
    QCOMPARE(ReadFile(AppPath(QStringLiteral("Veltrana.ini"))),
             "IsLBSentence=True\r\nOpenDir=" + QFile::encodeName(appDir) +
                 "\r\nPrintBold=False\r\nPrintFont=Arial\r\nPrintItalic=False\r\nPrintSize=10\r\n");

    // A session: the line-break option off, another folder, a document
    // scanned, a print font chosen, the window moved and resized.
    QTest::mouseClick(form_->lineBreaksCheck, Qt::LeftButton);
    QVERIFY(!analysis_->IsLBSentence);
    WriteDoc(QStringLiteral("a.txt"), "Some words and some more words.\n");
    // The document is written before the folder is opened, so the listing already has it when it
    // is clicked.
    OpenFolder(docs_->path());
    ClickDocument(QStringLiteral("a.txt"));
    // Scanning leaves a rawdoc.txt in the program folder; FormDestroy is expected to remove it
    // further down.
    QVERIFY(QFile::exists(AppPath(QStringLiteral("rawdoc.txt"))));
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(12);
    chosen.setBold(true);
    chosen.setItalic(true);
    // The second function works on the font dialog while PrinterFontClicked still waits for it, so
    // the choice is made before the handler goes on.
    const TModalRun run = RunModal([&] { form_->PrinterFontClicked(); },
                                   [&](QWidget* modal) {
                                       auto* dialog = qobject_cast<QFontDialog*>(modal);
                                       QVERIFY(dialog);
                                       // The dialog opens on the stored settings: "Arial"
                                       // as the family that stands in for it.
                                       const QFont preset = dialog->currentFont();
                                       // The preset font was copied on the line above, so
                                       // replacing the dialog's font here does not disturb the two
                                       // comparisons that follow.
                                       dialog->setCurrentFont(chosen);
                                       QCOMPARE(preset.family(), QFontInfo(QFont(QStringLiteral("Arial"))).family());
                                       QCOMPARE(preset.pointSize(), 10);
                                       dialog->accept();
                                   });
    QCOMPARE(run.classes, QStringList{QStringLiteral("QFontDialog")});
    form_->move(120, 90);
    form_->resize(700, 340);
    // A window system may apply a resize later, so the size is waited for before the position is
    // read.
    QTRY_COMPARE(form_->size(), QSize(700, 340));
    // Read back and not assumed to be (120, 90), because a window manager may place the window
    // elsewhere. What counts here is that the file holds the position the window really had.
    const QPoint position = form_->pos();
    const QString docsDir = QDir::cleanPath(docs_->path()) + u'/';

    // Ends the session by hand: the settings are written and the raw document is removed. The file
    // must not be read before this call.
    form_->FormDestroy();
    QVERIFY(!QFile::exists(AppPath(QStringLiteral("rawdoc.txt"))));
    // The four placement keys now come first, in alphabetical order with the others. The folder is
    // filled in last, so a percent sign in its path cannot be taken for a placeholder by a later
    // arg call.
    QCOMPARE(ReadFile(AppPath(QStringLiteral("Veltrana.ini"))),
             QStringLiteral("FormHeight=340\r\nFormLeft=%1\r\nFormTop=%2\r\nFormWidth=700\r\nIsLBSentence=False\r\n"
                            "OpenDir=%3\r\nPrintBold=True\r\nPrintFont=Liberation Serif\r\nPrintItalic=True\r\n"
                            "PrintSize=12\r\n")
                 .arg(position.x())
                 .arg(position.y())
                 .arg(docsDir)
                 .toUtf8());

    // From here on form_ and analysis_ are new objects, so what they hold can only have come from
    // the settings file or from defaults.
    Start();
    QVERIFY(!form_->lineBreaksCheck->isChecked());
    QVERIFY(!analysis_->IsLBSentence);
    QCOMPARE(form_->OpenDir, docsDir);
    // Directory gives the folder without the trailing slash that OpenDir carries.
    QCOMPARE(form_->fileList->Directory(), QDir::cleanPath(docs_->path()));
    QCOMPARE(form_->Settings.PrintFont, QStringLiteral("Liberation Serif"));
    QCOMPARE(form_->Settings.PrintSize, 12);
    QVERIFY(form_->Settings.PrintBold && form_->Settings.PrintItalic);
    QCOMPARE(form_->size(), QSize(700, 340));
    QCOMPARE(form_->pos(), position);
}

// Start, move and resize, then close and start again three times: the four
// placement keys never change, and each start puts the outer frame exactly
// where they say (on a desktop the window must not climb by its title bar).
void TMainWindowFlowTest::placementRoundTripsOverRestarts() {
    const QRect wanted(150, 120, 700, 340);  // frame position, window size
    // move places the outer frame while resize sets the area inside it, so the stored left and top
    // belong to the frame and the stored width and height do not.
    form_->move(wanted.topLeft());
    form_->resize(wanted.size());
    QTRY_COMPARE(form_->frameGeometry().topLeft(), wanted.topLeft());
    QTRY_COMPARE(form_->size(), wanted.size());
    QString stored;
    // Pass 0 ends the first session and passes 1 to 3 end the restarted ones. The break in pass 3
    // comes before Start, which makes four closes and three restarts.
    for (int start = 0; start < 4; ++start) {
        // The window is closed while FormDestroy has yet to run, so the placement is stored from a
        // window that is already hidden.
        form_->close();
        form_->FormDestroy();
        const QString ini = QString::fromUtf8(ReadFile(AppPath(QStringLiteral("Veltrana.ini"))));
        QVERIFY2(ini.startsWith(QStringLiteral("FormHeight=340\r\nFormLeft=150\r\nFormTop=120\r\nFormWidth=700\r\n")),
                 qPrintable(QStringLiteral("start %1: %2").arg(start).arg(ini)));
        // The first file is kept whole, so a change in any other key over the restarts fails too,
        // not just one in the four placement keys.
        if (start == 0) stored = ini;
        QCOMPARE(ini, stored);
        if (start == 3) break;
        Start();
        QTRY_COMPARE(form_->frameGeometry().topLeft(), wanted.topLeft());
        QCOMPARE(form_->size(), wanted.size());
        // The frame the desktop draws lies around the window, not over it.
        QTRY_VERIFY(form_->geometry().top() > form_->frameGeometry().top());
        // Checked once more now that the frame is known, in case its arrival has shifted the
        // window.
        QTRY_COMPARE(form_->pos(), wanted.topLeft());
    }
}

// Reports print in the font that the settings file holds from the start;
// opening "Printer Font" and cancelling keeps it.
void TMainWindowFlowTest::storedPrintFontFromTheStart() {
    // The first window is gone before the file is replaced, so nothing it does on its way out can
    // overwrite the new settings.
    form_.reset();
    QFile ini(AppPath(QStringLiteral("Veltrana.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Neither a folder nor a placement is stored here, so the start also has to manage with those
    // keys absent.
    ini.write(
        "IsLBSentence=True\r\nPrintBold=True\r\nPrintFont=Liberation Serif\r\nPrintItalic=True\r\n"
        "PrintSize=14\r\n");
    // Closing flushes the text; Start reads the file right afterwards.
    ini.close();
    Start();
    // The checks name the moment in their failure message. They return from the lambda only, so
    // the second moment is still tried after a failure at the first.
    auto verifyStoredFont = [&](const char* when) {
        const QFont font = form_->printFont;
        // QFontInfo gives the family that was really matched, so the font has to be installed on
        // the machine that runs the test.
        QVERIFY2(QFontInfo(font).family() == QStringLiteral("Liberation Serif"), when);
        QVERIFY2(font.pointSize() == 14, when);
        QVERIFY2(font.bold() && font.italic(), when);
        QVERIFY2(!font.underline() && !font.strikeOut(), when);
    };
    verifyStoredFont("at the start");
    const TModalRun run = RunModal([&] { form_->PrinterFontClicked(); },
                                   [&](QWidget* modal) {
                                       auto* dialog = qobject_cast<QFontDialog*>(modal);
                                       QVERIFY(dialog);
                                       // Rejecting leaves the stored font untouched, which the
                                       // second call of the lambda confirms.
                                       dialog->reject();
                                   });
    QCOMPARE(run.classes, QStringList{QStringLiteral("QFontDialog")});
    verifyStoredFont("after a cancelled font dialog");
}

void TMainWindowFlowTest::occurrencesFromTheWordList() {
    WriteDoc(QStringLiteral("theory.txt"),
             "Start.\n The theory is old, a theory.\n Nothing here.\n This Theory again.\n");
    OpenFolder(docs_->path());
    ClickDocument(QStringLiteral("theory.txt"));
    // isVisible is true only if the parents are visible too, so the sheet that holds the link has
    // to be in front.
    form_->tabs->setCurrentWidget(form_->frequencyTab);
    QVERIFY(form_->viewOccurrencesLink->isVisible());
    QVERIFY(form_->viewOccurrencesLink->isEnabled());
    const QList<QListWidgetItem*> items = form_->wordList->findItems(QStringLiteral("theory - 3"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    form_->wordList->setCurrentItem(items.first());

    QString caption;
    QString text;
    const TModalRun run = RunModal([&] { QTest::mouseClick(form_->viewOccurrencesLink, Qt::LeftButton); },
                                   [&](QWidget* modal) {
                                       auto* window = qobject_cast<TOccurrencesWindow*>(modal);
                                       QVERIFY(window);
                                       // Title and text are copied out while the window exists;
                                       // they are compared after it has closed.
                                       caption = window->windowTitle();
                                       text = window->occurrencesText->toPlainText();
                                       // Escape goes to the text box, as it would with the focus
                                       // there, and must still close the window around it.
                                       QTest::keyClick(window->occurrencesText, Qt::Key_Escape);
                                   });
    QCOMPARE(run.classes, QStringList{QStringLiteral("veltrana::TOccurrencesWindow")});
    QVERIFY(!run.timedOut);
    QCOMPARE(analysis_->OccurrenceWord, std::string("theory"));
    QCOMPARE(analysis_->OccurrenceCount, 3);
    QCOMPARE(caption, QStringLiteral("3 occurrences of \"theory\""));
    // Each line is shown once, however many hits it has, and from its first hit on: "The theory is
    // old, a theory." becomes "theory is old, a theory.", and "This Theory again." becomes "Theory
    // again."
    QCOMPARE(text, QStringLiteral("Line 2:\ntheory is old, a theory.\n\nLine 4:\nTheory again.\n\n"));
    // A closed window must also be deleted, or one would pile up under the main window for each
    // word looked at.
    QVERIFY(form_->findChildren<TOccurrencesWindow*>().isEmpty());
}

// Enter on the word list, or a double-click on a word, opens the word's
// occurrences as the link does; while the link is not offered, nothing opens.
void TMainWindowFlowTest::occurrencesByEnterOrDoubleClick_data() {
    // QtTest runs the test once for each row, with init and cleanup around each run, so both ways
    // start from a fresh window.
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Enter") << false;
    QTest::newRow("double-click") << true;
}

void TMainWindowFlowTest::occurrencesByEnterOrDoubleClick() {
    QFETCH(bool, doubleClick);
    WriteDoc(QStringLiteral("theory.txt"), "Start.\n The theory is old, a theory.\n A tale, a tale.\n");
    OpenFolder(docs_->path());
    ClickDocument(QStringLiteral("theory.txt"));
    form_->tabs->setCurrentWidget(form_->frequencyTab);
    const QList<QListWidgetItem*> items = form_->wordList->findItems(QStringLiteral("tale - 2"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QListWidget* list = form_->wordList;
    auto activate = [&] {
        if (doubleClick) {
            const QPoint at = list->visualItemRect(items.first()).center();
            // The plain click selects the word first, as the first half of a real double-click
            // does.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else {
            list->setCurrentItem(items.first());
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
        }
    };
    QString caption;
    TModalRun run = RunModal(activate, [&](QWidget* modal) {
        caption = modal->windowTitle();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QCOMPARE(run.classes, QStringList{QStringLiteral("veltrana::TOccurrencesWindow")});
    QCOMPARE(caption, QStringLiteral("2 occurrences of \"tale\""));

    // A document over the size limit lists "(file too large)" with the
    // link disabled: nothing opens.
    WriteDoc(QStringLiteral("large.txt"), QByteArray(2'000'000, 'a') + "\n");
    // The folder was listed before large.txt was written, so the list is read again for
    // ClickDocument to find the name.
    form_->fileList->Update();
    ClickDocument(QStringLiteral("large.txt"));
    QVERIFY(!form_->viewOccurrencesLink->isEnabled());
    // Clicking a document brings the Document tab to the front, so the word list is shown again
    // before keys and clicks go to it.
    form_->tabs->setCurrentWidget(form_->frequencyTab);
    QCOMPARE(list->count(), 1);
    QListWidgetItem* tooLarge = list->item(0);
    QCOMPARE(tooLarge->text(), QStringLiteral("(file too large)"));
    // Both ways are tried in one run. The second function only serves to close a window that opens
    // against expectation, so that the test fails and does not hang.
    run = RunModal(
        [&] {
            list->setCurrentItem(tooLarge);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(tooLarge).center());
        },
        [&](QWidget* modal) { modal->close(); });
    QCOMPARE(run.classes, QStringList());
}

// RTF text is Windows-1252 as the reader writes it: bytes that happen to
// form UTF-8 ("Ã©" is C3 A9) are shown as the two characters they are.
void TMainWindowFlowTest::rtfOccurrencesShownAsWindows1252() {
    WriteDoc(QStringLiteral("accents.rtf"), "{\\rtf1\\ansi Start.\\par Then a caf\\'c3\\'a9 and a tea.\\par}");
    OpenFolder(docs_->path());
    ClickDocument(QStringLiteral("accents.rtf"));
    // The flag marks the text as Windows-1252. Byte C3 then shows as U+00C3 and A9 as U+00A9; read
    // as UTF-8 the pair would show as one accented e.
    QVERIFY(analysis_->DocIsAnsi);
    const QList<QListWidgetItem*> items = form_->wordList->findItems(QStringLiteral("a - 2"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    form_->wordList->setCurrentItem(items.first());
    QString text;
    const TModalRun run = RunModal([&] { form_->ViewOccurrencesClicked(); },
                                   [&](QWidget* modal) {
                                       auto* window = qobject_cast<TOccurrencesWindow*>(modal);
                                       QVERIFY(window);
                                       text = window->occurrencesText->toPlainText();
                                       window->accept();
                                   });
    QCOMPARE(run.classes, QStringList{QStringLiteral("veltrana::TOccurrencesWindow")});
    QVERIFY2(text.startsWith(QStringLiteral("Line 2:\na caf\u00c3\u00a9 and a tea.\n")), qPrintable(text));
}

void TMainWindowFlowTest::occurrencesNeedASelectedWord() {
    WriteDoc(QStringLiteral("b.txt"), "A b b c c.\n");
    OpenFolder(docs_->path());
    ClickDocument(QStringLiteral("b.txt"));
    QVERIFY(form_->wordList->count() > 0);
    // Row -1 clears the current item, so the list has words but none is chosen when the link is
    // clicked.
    form_->wordList->setCurrentRow(-1);
    QString message;
    const TModalRun run = RunModal([&] { QTest::mouseClick(form_->viewOccurrencesLink, Qt::LeftButton); },
                                   [&](QWidget* modal) {
                                       auto* box = qobject_cast<QMessageBox*>(modal);
                                       QVERIFY(box);
                                       // Title and text are joined with a bar so that one
                                       // comparison covers both.
                                       message = box->windowTitle() + u'|' + box->text();
                                       box->accept();
                                   });
    QCOMPARE(run.classes, QStringList{QStringLiteral("QMessageBox")});
    QCOMPARE(message, QStringLiteral("Information|Please select a word to view occurrences of."));
}

void TMainWindowFlowTest::printNeedsAScannedDocument() {
    // The print link is only enabled with both word lists; its handler on
    // its own asks for a document first.
    QString message;
    const TModalRun run = RunModal([&] { form_->PrintClicked(); },
                                   [&](QWidget* modal) {
                                       auto* box = qobject_cast<QMessageBox*>(modal);
                                       QVERIFY(box);
                                       message = box->text();
                                       box->accept();
                                   });
    QCOMPARE(run.classes, QStringList{QStringLiteral("QMessageBox")});
    QCOMPARE(message, QStringLiteral("Please select a document to scan."));
}

void TMainWindowFlowTest::aboutFromItsLink() {
    QString caption;
    const TModalRun run = RunModal([&] { QTest::mouseClick(form_->aboutLink, Qt::LeftButton); },
                                   [&](QWidget* modal) {
                                       caption = modal->windowTitle();
                                       // The title is read before Escape closes the box.
                                       QTest::keyClick(modal, Qt::Key_Escape);
                                   });
    QCOMPARE(run.classes, QStringList{QStringLiteral("veltrana::TAboutBox")});
    QVERIFY(!run.timedOut);
    QCOMPARE(caption, QStringLiteral("About Veltrana 3.4"));
}

// QTEST_MAIN supplies a QApplication and main. The moc output is included below because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TMainWindowFlowTest)
#include "main_window_flow_test.moc"
