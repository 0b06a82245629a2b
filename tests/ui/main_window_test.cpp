// The main window driven as a person drives it: a folder picked in the
// drop-down tree, a document clicked in the file list, the labels, the word
// list and the links read back. Every test starts from a fresh window, a
// fresh analysis object and temporary folders for AppDir and the documents.
#include "ui/main_window.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "analysis/document.h"
#include "analysis/number_format.h"
#include "base/encoding.h"
#include "controls/hand_cursor.h"
#include "controls/hot_label.h"
#include "file_io.h"
#include "ui/file_list_box.h"
#include "ui/folder_picker.h"
#include "ui/veltrana_application.h"

using namespace veltrana;
using veltrana::test::ReadAll;

namespace {

// One call of the error reporter. The title is kept as well, since one test checks it.
struct TReportedError {
    QString Title;
    QString Message;
};

// The analysis gives its texts as bytes. They pass through DisplayTextUtf8 before becoming a
// QString, so that expected results can be compared with what labels and lists show.
QString Show(const std::string& bytes) {
    return QString::fromUtf8(DisplayTextUtf8(bytes));
}

// The items a word list text gives: one per line, CR LF after each.
QStringList Lines(const std::string& text) {
    // "a - 2\r\nb - 3\r\n" splits into three pieces, the last one empty; dropping it leaves the
    // two items. An empty text splits into a single empty piece, which is dropped too and gives an
    // empty list.
    QStringList lines = Show(text).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// The results that a fresh analysis gives for a document.
struct TExpected {
    // Both texts are filled in even for a document that is too large for word lists.
    QString StatsText;
    QString ReadabilityText;
    QStringList AtoZ;
    QStringList ByFrequency;
    // When set, AtoZ and ByFrequency stay empty.
    bool TooLarge = false;
};

// Scans the document a second time, apart from the window, so the tests compare the window with
// the analysis itself and not with numbers written down here. The file must still hold what the
// window scanned.
TExpected Analyse(const QString& path, bool isLBSentence) {
    // A separate folder keeps the files of this scan away from the window's own raw document. It
    // is declared before the analysis and so outlives it.
    QTemporaryDir scratch;
    TAnalysis reference(QFile::encodeName(scratch.path()).toStdString());
    // Must be set before the scan, because it decides what ends a sentence.
    reference.IsLBSentence = isLBSentence;
    reference.ScanDocument(QFile::encodeName(path).toStdString());
    TExpected expected;
    expected.StatsText = Show(StatisticsText(reference.Stats));
    expected.ReadabilityText = Show(ReadabilityText(reference.Stats));
    expected.TooLarge = reference.FileTooLarge;
    // As in the window, word lists are built only for a document within the size limit.
    if (!reference.FileTooLarge) {
        reference.BuildWordLists();
        expected.AtoZ = Lines(reference.WordsAtoZ);
        expected.ByFrequency = Lines(reference.WordsByFrequency);
    }
    return expected;
}

// A widget without a cursor of its own reports its parent's, so this also notices a cursor set
// further up.
bool HasDefaultCursor(const QWidget* widget) {
    return widget->cursor().shape() == Qt::ArrowCursor;
}

}  // namespace

// The tests go through the real controls. PickFolder, ClickDocument and ChooseFilter turn a step
// of a person into clicks and keys, and check on the way that the step took effect. What the
// window then shows is compared with Analyse, an independent scan of the same file, or with texts
// written out in the test. Errors are caught by the reporter that init sets: a test that expects
// one checks it and clears the list, because cleanup fails on any that is left.
class TMainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void startListsAppDir();
    void layoutAsDesigned();
    void textsFitTheirControls();
    void tabOrder();
    void scanShowsTheAnalysis_data();
    void scanShowsTheAnalysis();
    void wordListOrder();
    void lineBreakOptionRescansTheOpenDocument();
    void documentWithoutRepeatedWords();
    void chapterLeftOutIsShownBesideTheResults();
    void documentOverTheSizeLimit();
    void listingMatchesMaskAndFilter();
    void folderWithoutDocumentsKeepsOpenDir();
    void pickingTheListedFolderAgainRelists();
    void openTreeIgnoresUnusablePaths();
    void openTreeInsideDotFolder();
    void keyboardMoveScans();
    void unreadableDocument_data();
    void unreadableDocument();
    void vanishedDocument();
    void documentChangedOnDiskIsScannedAgain();
    void listsShowTheFocus();
    void documentLargerThanMemory();
    void namesThatAreNotUtf8AreListedAndOpened();
    void lineBreakBoxAfterSettingsError();

  private:
    QString Doc(const QString& name) const { return QDir(docs_->path()).filePath(name); }
    // A file that exists is emptied and written again in place, which the test of a changed
    // document relies on.
    void WriteDoc(const QString& name, const QByteArray& bytes) const;
    void PickFolder(const QString& folder);
    void ClickDocument(const QString& name);
    void ChooseFilter(int index);
    void VerifyNormalCursors() const;

    std::unique_ptr<QTemporaryDir> appDir_;
    std::unique_ptr<QTemporaryDir> docs_;
    std::unique_ptr<TAnalysis> analysis_;
    // Built on *analysis_ and declared after it, so it is also destroyed before it.
    std::unique_ptr<TMainWindow> form_;
    // A test that expects an error must clear this list after checking it.
    QList<TReportedError> errors_;
};

void TMainWindowTest::init() {
    errors_.clear();
    // Takes the place of the error box, which would wait for a click. It captures this and is
    // therefore unset in cleanup.
    SetErrorReporter([this](const QString& title, const QString& message) { errors_.append({title, message}); });
    appDir_ = std::make_unique<QTemporaryDir>();
    docs_ = std::make_unique<QTemporaryDir>();
    QVERIFY(appDir_->isValid() && docs_->isValid());
    // A document in AppDir: the first start lists the program's folder.
    QFile sample(QDir(appDir_->path()).filePath(QStringLiteral("sample.txt")));
    // The document has to be on disk, and closed, before the window is built, because the first
    // listing is made at the start.
    QVERIFY(sample.open(QIODevice::WriteOnly));
    sample.write("A sample. A sample again.\n");
    sample.close();
    analysis_ = std::make_unique<TAnalysis>(QFile::encodeName(appDir_->path()).toStdString());
    form_ = std::make_unique<TMainWindow>(*analysis_);
    form_->show();
    // Clicks and focus need a window that is on screen, so the tests begin only after it is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TMainWindowTest::cleanup() {
    // The window is destroyed before the analysis it refers to, and the reporter is unset only
    // afterwards, so errors on the way down are still caught.
    form_.reset();
    analysis_.reset();
    SetErrorReporter({});
    // The check below would only say that the list is not empty; the messages are printed first to
    // show what was reported.
    for (const TReportedError& error : std::as_const(errors_)) qWarning() << "unexpected error box:" << error.Message;
    QVERIFY(errors_.isEmpty());
}

void TMainWindowTest::WriteDoc(const QString& name, const QByteArray& bytes) const {
    QFile file(Doc(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Opens the picker's tree, expands the folders above folder and clicks it.
void TMainWindowTest::PickFolder(const QString& folder) {
    TFolderPicker* picker = form_->folderPicker;
    QTest::mouseClick(picker, Qt::LeftButton);
    QTreeView* tree = picker->TreeView();
    // The drop-down may need a moment to appear, so its visibility is waited for.
    QTRY_VERIFY(tree->isVisible());
    QModelIndex node;
    // The tree reads folders in the background, so the index is asked for again until it is valid.
    // The assignment inside the check keeps the index of the last, successful try.
    QTRY_VERIFY((node = picker->TreeIndex(folder)).isValid());
    // A node under a collapsed parent has an empty rectangle and cannot be clicked, so every
    // folder above it is expanded.
    for (QModelIndex up = node.parent(); up.isValid(); up = up.parent()) tree->expand(up);
    // Scrolling comes before the rectangle is taken, because it moves the row.
    tree->scrollTo(node);
    const QRect rect = tree->visualRect(node);
    QVERIFY(!rect.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    // The click must both choose the folder and close the drop-down.
    QVERIFY(!tree->isVisible());
    // The selected path ends in exactly one slash, while the closed box shows just the last folder
    // name.
    QCOMPARE(picker->SelectedPath(), QDir::cleanPath(folder) + u'/');
    QCOMPARE(picker->currentText(), QFileInfo(folder).fileName());
}

void TMainWindowTest::ClickDocument(const QString& name) {
    TFileListBox* list = form_->fileList;
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // A row that is scrolled out of view has its rectangle outside the viewport, and a click there
    // would miss, so it is brought into view first.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Chooses an entry of the filter box with the keyboard, as the closed box
// allows.
void TMainWindowTest::ChooseFilter(int index) {
    // At most one of the two loops runs, and each key moves one entry. The index must be that of
    // an existing entry, or the loop for its direction would not end.
    QComboBox* filter = form_->filterCombo;
    while (filter->currentIndex() < index) QTest::keyClick(filter, Qt::Key_Down);
    while (filter->currentIndex() > index) QTest::keyClick(filter, Qt::Key_Up);
}

// Only links carry the hand; the list and the window have the default
// cursor.
void TMainWindowTest::VerifyNormalCursors() const {
    QVERIFY(HasDefaultCursor(form_.get()));
    QVERIFY(HasDefaultCursor(form_->fileList));
    QVERIFY(HasDefaultCursor(form_->fileList->viewport()));
    // The links are compared with the program's own HandCursor, not with the shape that Qt has
    // under a similar name.
    for (const THotLabel* link :
         {form_->printLink, form_->printerFontLink, form_->viewOccurrencesLink, form_->aboutLink, form_->siteLink})
        QVERIFY2(link->cursor() == HandCursor(), qPrintable(link->objectName()));
}

void TMainWindowTest::startListsAppDir() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Veltrana"));
    // OpenDir and SelectedPath carry the trailing slash; Directory, checked below, does not.
    QCOMPARE(form_->OpenDir, QDir::cleanPath(appDir_->path()) + u'/');
    QCOMPARE(form_->folderPicker->SelectedPath(), form_->OpenDir);
    QCOMPARE(form_->folderPicker->currentText(), QFileInfo(appDir_->path()).fileName());
    QCOMPARE(form_->fileList->Directory(), QDir::cleanPath(appDir_->path()));
    // Only the document is listed, although the program keeps files of its own in the same folder.
    QCOMPARE(Items(form_->fileList), QStringList{QStringLiteral("sample.txt")});
    QVERIFY(form_->lineBreaksCheck->isChecked());
    QVERIFY(analysis_->IsLBSentence);
    QCOMPARE(
        form_->filterCombo->currentText(),
        QStringLiteral("All Documents (*.docx, *.epub, *.htm, *.html, *.markdown, *.md, *.odt, *.pdf, *.rtf, *.txt)"));
    QCOMPARE(form_->tabs->currentWidget(), form_->documentTab);
    QVERIFY(form_->aToZRadio->isChecked());
    QVERIFY(form_->statisticsLabel->text().isEmpty());
    QVERIFY(form_->openHint->isVisible());
    QVERIFY(form_->openHint->text().contains(QStringLiteral("Ctrl+O")));
    QVERIFY(form_->readabilityLabel->text().isEmpty());
    // The rating says what its reading age and grade are.
    QVERIFY(form_->readabilityLabel->toolTip().contains(QStringLiteral("reading age is")));
    QVERIFY(form_->readabilityLabel->toolTip().contains(QStringLiteral("grade level is the reading age less four")));
    QCOMPARE(form_->wordList->count(), 0);
    // isHidden asks about the link itself. isVisible would be false for the occurrences link
    // anyway, because its sheet is behind the other one.
    for (const THotLabel* link : {form_->printLink, form_->printerFontLink, form_->viewOccurrencesLink}) {
        QVERIFY2(link->isHidden() && !link->isEnabled(), qPrintable(link->objectName()));
    }
    QVERIFY(!form_->aboutLink->isHidden());
    // Before a scan both radio buttons leave the list empty.
    QTest::mouseClick(form_->byFrequencyRadio, Qt::LeftButton);
    QCOMPARE(form_->wordList->count(), 0);
}

// Measures the controls at the designed size, in a larger window and back at the designed size, so
// a layout that drifts while growing or shrinking is caught.
void TMainWindowTest::layoutAsDesigned() {
    // Rectangles are x, y, width and height in the parent's coordinates, so controls on a sheet
    // count from the sheet's corner. Of the 140 extra pixels of width the left column and the tabs
    // get 70 each: 257 becomes 327 and 357 becomes 427, with the tabs moving from 272 to 342. The
    // two lists on the sheet share its 70: 181 becomes 216 and 153 becomes 188. The whole 203 of
    // height goes to the lists: 145 becomes 348.
    struct TRow {
        const char* Name;
        QRect Designed;
        QRect Grown;  // in a window 140 wider and 203 higher
    };
    // Controls whose caption fits the designed size keep it exactly; in the
    // larger window the left column and the tabs share the width, the word
    // and phrases lists share the tab's, the lists take the height, and the
    // bottom row keeps to the bottom edge.
    const TRow rows[] = {
        {"folderPicker", {8, 12, 257, 21}, {8, 12, 327, 21}},
        {"fileList", {8, 36, 257, 178}, {8, 36, 327, 381}},
        {"filterCombo", {8, 218, 257, 21}, {8, 421, 327, 21}},
        {"tabs", {272, 12, 357, 229}, {342, 12, 427, 432}},
        {"statisticsHeading", {8, 4, 53, 13}, {8, 4, 53, 13}},
        {"readabilityHeading", {8, 120, 151, 13}, {8, 120, 151, 13}},
        {"aToZRadio", {16, 12, 57, 17}, {16, 12, 57, 17}},
        {"byFrequencyRadio", {96, 12, 77, 17}, {96, 12, 77, 17}},
        {"wordList", {4, 36, 181, 145}, {4, 36, 216, 348}},
        {"viewOccurrencesLink", {28, 184, 133, 14}, {45, 387, 133, 14}},
        {"phrasesLabel", {192, 12, 153, 17}, {227, 12, 153, 17}},
        {"phrasesList", {192, 36, 153, 145}, {227, 36, 188, 348}},
        {"hideCommonCheck", {192, 183, 153, 17}, {227, 386, 153, 17}},
        {"lineBreaksCheck", {12, 256, 169, 17}, {12, 459, 169, 17}},
        {"printLink", {200, 256, 71, 14}, {200, 459, 71, 14}},
        {"aboutLink", {596, 256, 29, 14}, {736, 459, 29, 14}},
        {"footerLine", {4, 248, 625, 9}, {4, 451, 765, 9}},
        {"footerBar", {0, 280, 638, 16}, {0, 483, 778, 16}},
        {"siteLink", {234, 282, 169, 14}, {304, 485, 169, 14}},
    };
    const auto verify = [&](bool grown) {
        for (const TRow& row : rows) {
            // Controls are looked up by object name, so renaming one in the window needs the same
            // change in the table.
            const auto* control = form_->findChild<QWidget*>(QString::fromLatin1(row.Name));
            QVERIFY2(control != nullptr, row.Name);
            QCOMPARE(control->geometry(), grown ? row.Grown : row.Designed);
        }
    };
    // The window has to come up at the designed size without being resized, since no placement has
    // been stored yet.
    QCOMPARE(form_->size(), QSize(638, 297));
    verify(false);
    // At the designed size the Word Frequency sheet shows all of every
    // control and every caption.
    form_->tabs->setCurrentWidget(form_->frequencyTab);
    // The sheet is laid out when it comes to the front, so its controls are measured only after it
    // is visible.
    QTRY_VERIFY(form_->frequencyTab->isVisible());
    for (const QWidget* control : form_->frequencyTab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Controls such as the occurrences link are hidden until a document is scanned.
        if (control->isHidden()) continue;
        QVERIFY2(form_->frequencyTab->rect().contains(control->geometry()), qPrintable(control->objectName()));
        // Buttons and labels must have room for their caption. Lists are left out, since they
        // scroll.
        if (qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QLabel*>(control))
            QVERIFY2(control->sizeHint().width() <= control->width(), qPrintable(control->objectName()));
    }
    form_->tabs->setCurrentWidget(form_->documentTab);
    form_->resize(778, 500);
    // 638 + 140 and 297 + 203, the growth that the right-hand column of the table was worked out
    // for.
    QTRY_COMPARE(form_->size(), QSize(778, 500));
    verify(true);
    // The grown lists fit their grown sheet, and show more rows.
    form_->tabs->setCurrentWidget(form_->frequencyTab);
    for (const QListWidget* list : {form_->wordList, form_->phrasesList}) {
        QTRY_VERIFY(form_->frequencyTab->rect().contains(list->geometry()));
        // The viewport has the list's height of 348 less the frame at top and bottom, with one
        // pixel to spare; a frame of 1 gives a minimum of 345. A horizontal scroll bar would take
        // away from it and fail the check.
        QVERIFY(list->viewport()->height() >= 348 - 2 * list->frameWidth() - 1);
    }
    form_->tabs->setCurrentWidget(form_->documentTab);
    // Back to the designed size, back to the designed places.
    form_->resize(638, 297);
    QTRY_COMPARE(form_->size(), QSize(638, 297));
    verify(false);
    // The result labels start where designed and are at least as large.
    for (const QLabel* label : {form_->statisticsLabel, form_->readabilityLabel}) {
        // These two labels may be wider than designed to hold their longest texts, so they have no
        // row in the table and only their position, height and least width are fixed.
        QCOMPARE(label->pos(), label == form_->statisticsLabel ? QPoint(8, 20) : QPoint(8, 136));
        QVERIFY(label->width() >= 149);
    }
    QCOMPARE(form_->statisticsLabel->height(), 93);
    QCOMPARE(form_->readabilityLabel->height(), 45);
    // The sheets hold everything placed on them.
    for (const QWidget* sheet : {form_->documentTab, form_->frequencyTab}) {
        // Direct children only: the inner parts of a list or button have coordinates in that
        // control and not in the sheet.
        for (const QWidget* child : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(sheet->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
    QCOMPARE(form_->footerBar->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(form_->siteLink->FontColor(), QColor(Qt::white));
    QCOMPARE(form_->siteLink->ColorALink(), QColor(Qt::white));
    QCOMPARE(form_->printLink->FontColor(), QColor(Qt::blue));
}

void TMainWindowTest::textsFitTheirControls() {
    // The longest texts the result labels get: every category, averages in
    // the millions.
    TStatistics wide;
    // The numbers are set by hand and no document is scanned. Ten digits each make the lines about
    // as wide as they can get.
    wide.Chars = 1999999999;
    wide.Words = 1999999999;
    wide.Sentences = 1999999999;
    wide.Syllables = 1999999999;
    wide.WordsPerSentence = 9999999.99;
    wide.CharsPerWord = 9999999.99;
    wide.SyllablesPerWord = 9999999.99;
    // A minus sign and a decimal make a low value longer than an ordinary one.
    wide.ReadingAge = -123.5;
    wide.GradeLevel = -123.5;
    for (const char* category : {"Young adult fiction", "High school essay", "Children's story", "College thesis"}) {
        wide.Readability = category;
        // The texts come from the same functions as real results, so a change in their wording is
        // measured here too.
        form_->statisticsLabel->setText(Show(StatisticsText(wide)));
        form_->readabilityLabel->setText(Show(ReadabilityText(wide)));
        for (const QLabel* label : {form_->statisticsLabel, form_->readabilityLabel}) {
            // The size hint of a label is the room its present text needs, so it has to be read
            // again for every category.
            const QSize needed = label->sizeHint();
            QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                     qPrintable(QStringLiteral("%1 needs %2x%3")
                                    .arg(label->objectName())
                                    .arg(needed.width())
                                    .arg(needed.height())));
        }
    }
    // The window and its two sheets are searched separately, one level deep, which leaves out the
    // parts that Qt's own controls are made of.
    QList<QWidget*> controls = form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    controls += form_->documentTab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    controls += form_->frequencyTab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : std::as_const(controls)) {
        if (qobject_cast<const QLabel*>(control) == nullptr && qobject_cast<const QAbstractButton*>(control) == nullptr)
            continue;
        // Already measured above, with the longest texts in both directions.
        if (control == form_->statisticsLabel || control == form_->readabilityLabel) continue;
        // The hint wraps its words: it needs the height, not the width.
        if (control == form_->openHint) {
            QVERIFY(form_->openHint->heightForWidth(form_->openHint->width()) <= form_->openHint->height());
            continue;
        }
        QVERIFY2(control->sizeHint().width() <= control->width(), qPrintable(control->objectName()));
    }
}

// Tab visits the controls, the links among them once they are offered, and
// comes round to the first again; Enter on a focused link acts as a click.
void TMainWindowTest::tabOrder() {
    // Gives the object names in the order in which Tab reaches them. QVERIFY cannot be used in a
    // lambda that returns a value, so trouble with the window or the focus comes back as a
    // one-entry list, which then shows up in the comparison.
    auto order = [&] {
        form_->activateWindow();
        if (!QTest::qWaitForWindowActive(form_.get())) return QStringList{"window not active"};
        form_->tabs->setCurrentWidget(form_->frequencyTab);
        // The round starts at the folder box and ends when Tab comes back to it.
        form_->folderPicker->setFocus();
        if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; })) return QStringList{"no focus"};
        QStringList names{QApplication::focusWidget()->objectName()};
        // The bound ends the loop if Tab never returns to the first control. The longest order
        // expected here has 15 stops.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            if (focus == form_->folderPicker) break;
            // The tabs of the page control are its tab bar.
            names << (focus == form_->tabs->tabBar() ? QStringLiteral("tabs") : focus->objectName());
        }
        return names;
    };
    // The two radio buttons are one stop: the checked one. The print links
    // and the occurrences link are hidden before the first scan.
    QCOMPARE(order(), (QStringList{"folderPicker", "fileList", "tabs", "wordList", "aToZRadio", "hideCommonCheck",
                                   "filterCombo", "lineBreaksCheck", "aboutLink", "siteLink"}));

    WriteDoc("words.txt", "x beta beta alpha alpha\r\n");
    PickFolder(docs_->path());
    ClickDocument("words.txt");
    // The phrases list is one of the stops expected next, and a disabled control would be passed
    // over.
    QTRY_VERIFY(form_->phrasesList->isEnabled());
    // Fifteen stops against ten before the scan: the occurrences link, the phrases list, the two
    // print links and the concordance link have joined.
    QCOMPARE(order(), (QStringList{"folderPicker", "fileList", "tabs", "wordList", "aToZRadio", "viewOccurrencesLink",
                                   "phrasesList", "hideCommonCheck", "filterCombo", "lineBreaksCheck", "printLink",
                                   "printerFontLink", "concordanceLink", "aboutLink", "siteLink"}));

    // Enter and Space on the focused About link open the About box.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        form_->aboutLink->setFocus();
        QTRY_VERIFY(form_->aboutLink->hasFocus());
        QStringList opened;
        QTimer poll;
        // The About box runs its own event loop, so the key click below does not return until the
        // box closes. The timer fires inside that loop, notes the class and closes the box.
        connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        // Started before the key is sent; afterwards would be too late, as the box would already
        // be waiting.
        poll.start(20);
        QTest::keyClick(form_->aboutLink, key);
        poll.stop();
        // Exactly one entry: the key opened one box, and the first close ended it.
        QCOMPARE(opened, QStringList{QStringLiteral("veltrana::TAboutBox")});
    }
}

void TMainWindowTest::scanShowsTheAnalysis_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain text") << QStringLiteral("story.txt")
                                << QByteArray(
                                       "The cat sat on the mat. The dog sat on the log.\r\n"
                                       "Then the cat and the dog ran off to the park.\r\n");
    // The title is in the head, not in the body, and its words must not be counted.
    QTest::newRow("HTML body only") << QStringLiteral("page.htm")
                                    << QByteArray(
                                           "<html><head><title>Nothing here counts</title></head>"
                                           "<body><p>The red fox ran. The red fox hid.</p>"
                                           "<p>A fox is red &amp; quick.</p></body></html>");
    // The font table names a font that is not part of the letter's text.
    QTest::newRow("RTF") << QStringLiteral("letter.rtf")
                         << QByteArray(
                                "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear sir, the plan is set. "
                                "\\par The plan is good and the plan is done.\\par}");
    // A lone byte E9 between these letters is not valid UTF-8, so the text has to be taken as
    // Windows-1252, where it is an accented e.
    QTest::newRow("Windows-1252 text") << QStringLiteral("cafe.txt")
                                       << QByteArray("Le caf\xe9 est bon. Le caf\xe9 est chaud.\r\n");
    QTest::newRow("Markdown") << QStringLiteral("notes.md")
                              << QByteArray(
                                     "# The plan\n\nThe plan is set,\nthe plan is good.\n\n```\ncode code\n```\n");
    // The file is read from the test data folder and written out again under another name, so it
    // goes through the same steps as the other rows.
    QFile docx(QStringLiteral(VELTRANA_TEST_DATA "/docs/pango_readme.docx"));
    QVERIFY(docx.open(QIODevice::ReadOnly));
    QTest::newRow("Word") << QStringLiteral("pango.docx") << docx.readAll();
}

void TMainWindowTest::scanShowsTheAnalysis() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    WriteDoc(name, bytes);
    PickFolder(docs_->path());
    QCOMPARE(form_->OpenDir, QDir::cleanPath(docs_->path()) + u'/');
    // The documents folder is new for every row, so it holds the one file just written.
    QCOMPARE(Items(form_->fileList), QStringList{name});
    // A scan shows its results on the "Document" tab whichever tab was open.
    form_->tabs->setCurrentWidget(form_->frequencyTab);

    ClickDocument(name);

    // Scanned with line breaks ending sentences, the option with which a fresh window starts.
    const TExpected expected = Analyse(Doc(name), true);
    // DocPath holds the path as file system bytes, hence the encoding before the comparison.
    QCOMPARE(analysis_->DocPath, QFile::encodeName(Doc(name)).toStdString());
    QCOMPARE(form_->tabs->currentWidget(), form_->documentTab);
    QCOMPARE(form_->statisticsLabel->text(), expected.StatsText);
    QCOMPARE(form_->readabilityLabel->text(), expected.ReadabilityText);
    QVERIFY(form_->statisticsLabel->text().startsWith(QStringLiteral("Chars: ")));
    // Six line ends separate seven lines: four counts and three averages, with no line end after
    // the last.
    QCOMPARE(form_->statisticsLabel->text().count(QStringLiteral("\r\n")), 6);
    // Every sample repeats some word.
    QVERIFY(!expected.AtoZ.isEmpty());
    QCOMPARE(Items(form_->wordList), expected.AtoZ);
    for (const THotLabel* link : {form_->printLink, form_->printerFontLink, form_->viewOccurrencesLink}) {
        QVERIFY2(!link->isHidden() && link->isEnabled(), qPrintable(link->objectName()));
    }
    // The scan must leave no other cursor behind on the window or the list.
    VerifyNormalCursors();
}

void TMainWindowTest::wordListOrder() {
    // Counts differ from the alphabetical order; a word that starts a line is
    // not counted, so every line starts with "x".
    WriteDoc("words.txt", "x beta beta beta alpha alpha gamma gamma gamma gamma delta\r\n");
    PickFolder(docs_->path());
    QTest::mouseClick(form_->byFrequencyRadio, Qt::LeftButton);  // checked before the scan
    ClickDocument("words.txt");

    const TExpected expected = Analyse(Doc("words.txt"), true);
    // Only words that occur more than once are listed, so "x" and "delta" are missing. By name the
    // order is alpha, beta, gamma; by count it is 4, 3, 2, exactly the reverse, so the two lists
    // cannot be confused.
    QCOMPARE(expected.AtoZ, (QStringList{"alpha - 2", "beta - 3", "gamma - 4"}));
    QCOMPARE(expected.ByFrequency, (QStringList{"gamma - 4", "beta - 3", "alpha - 2"}));
    // The scan checks "A to Z" again.
    QVERIFY(form_->aToZRadio->isChecked());
    QVERIFY(!form_->byFrequencyRadio->isChecked());
    QCOMPARE(Items(form_->wordList), expected.AtoZ);

    form_->tabs->setCurrentWidget(form_->frequencyTab);
    QTest::mouseClick(form_->byFrequencyRadio, Qt::LeftButton);
    QCOMPARE(Items(form_->wordList), expected.ByFrequency);
    QTest::mouseClick(form_->aToZRadio, Qt::LeftButton);
    QCOMPARE(Items(form_->wordList), expected.AtoZ);
    // Arrow keys move the check between the two buttons.
    form_->activateWindow();
    // Keyboard focus is given only to a control in an active window, so the window is waited for
    // before the focus is set.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->aToZRadio->setFocus();
    QTRY_VERIFY(form_->aToZRadio->hasFocus());
    QTest::keyClick(form_->aToZRadio, Qt::Key_Right);
    QVERIFY(form_->byFrequencyRadio->isChecked());
    QCOMPARE(Items(form_->wordList), expected.ByFrequency);
}

void TMainWindowTest::lineBreakOptionRescansTheOpenDocument() {
    // Without a full stop only the line break can end the sentence.
    WriteDoc("lines.txt", "Line one\r\nLine two\r\n");
    PickFolder(docs_->path());
    ClickDocument("lines.txt");
    // The option is on at the start, and the text has no full stop, so this sentence comes from
    // the line breaks alone.
    QVERIFY(form_->statisticsLabel->text().contains(QStringLiteral("Sentences: 1\r\n")));
    QCOMPARE(form_->statisticsLabel->text(), Analyse(Doc("lines.txt"), true).StatsText);

    // The click alone must set the option in the analysis and scan again; the document is not
    // clicked a second time.
    QTest::mouseClick(form_->lineBreaksCheck, Qt::LeftButton);
    QVERIFY(!form_->lineBreaksCheck->isChecked());
    QVERIFY(!analysis_->IsLBSentence);
    // The document on display is scanned again at once, on the tab and in
    // the word order that were chosen.
    form_->tabs->setCurrentWidget(form_->frequencyTab);
    QVERIFY(form_->statisticsLabel->text().contains(QStringLiteral("Sentences: 0\r\n")));
    QCOMPARE(form_->statisticsLabel->text(), Analyse(Doc("lines.txt"), false).StatsText);
    // With no sentences there is nothing to rate, and the label has to say so in place of a
    // category.
    QCOMPARE(form_->readabilityLabel->text(),
             QStringLiteral("Reading age: 0\r\nGrade level: 0\r\nReadability: (unknown)"));
    // The averages have a zero count to divide by here and must come out as 0.00.
    QVERIFY(form_->statisticsLabel->text().endsWith(
        QStringLiteral("Words per sentence: 0.00\r\nCharacters per word: 0.00\r\nSyllables per word: 0.00")));

    form_->tabs->setCurrentWidget(form_->frequencyTab);
    QTest::mouseClick(form_->lineBreaksCheck, Qt::LeftButton);
    // A scan caused by the option leaves the open tab alone, unlike a click on a document, which
    // brings the Document tab to the front.
    QCOMPARE(form_->tabs->currentWidget(), form_->frequencyTab);
    QCOMPARE(form_->statisticsLabel->text(), Analyse(Doc("lines.txt"), true).StatsText);
}

void TMainWindowTest::chapterLeftOutIsShownBesideTheResults() {
    QFile epub(QStringLiteral(VELTRANA_TEST_DATA "/docs/chapter_left_out.epub"));
    QVERIFY(epub.open(QIODevice::ReadOnly));
    WriteDoc(QStringLiteral("book.epub"), epub.readAll());
    WriteDoc(QStringLiteral("plain.txt"), "x words words here.\r\n");
    PickFolder(docs_->path());
    ClickDocument(QStringLiteral("book.epub"));
    // The click has already returned while the box is still there, so the box does not hold up the
    // window. It is found by its object name.
    auto* box = form_->findChild<QMessageBox*>(QStringLiteral("readerWarningsBox"));
    QVERIFY(box != nullptr);
    QTRY_VERIFY(box->isVisible());
    QVERIFY2(box->text().contains(QStringLiteral("book.epub")), qPrintable(box->text()));
    QVERIFY2(box->text().contains(QStringLiteral("chapter EPUB/text/two.xhtml left out")), qPrintable(box->text()));
    // The rest of the book is read and shown.
    QCOMPARE(form_->statisticsLabel->text(), Analyse(Doc(QStringLiteral("book.epub")), true).StatsText);
    QVERIFY(form_->wordList->count() > 0);
    box->accept();
    // The box is deleted some time after it is accepted, so its absence is waited for.
    QTRY_VERIFY(form_->findChild<QMessageBox*>(QStringLiteral("readerWarningsBox")) == nullptr);

    // A document read whole brings no box.
    ClickDocument(QStringLiteral("plain.txt"));
    QVERIFY(form_->findChild<QMessageBox*>(QStringLiteral("readerWarningsBox")) == nullptr);
}

void TMainWindowTest::documentWithoutRepeatedWords() {
    WriteDoc("repeated.txt", "x one one two two. Three three.\r\n");
    WriteDoc("unique.txt", "Every word here is different from the others.\r\n");
    PickFolder(docs_->path());
    // Scanned first so that the list has words and the links are enabled; the second document then
    // has something to clear away.
    ClickDocument("repeated.txt");
    QVERIFY(form_->wordList->count() > 0);
    QVERIFY(form_->viewOccurrencesLink->isEnabled());

    ClickDocument("unique.txt");
    QCOMPARE(form_->statisticsLabel->text(), Analyse(Doc("unique.txt"), true).StatsText);
    QVERIFY(!form_->statisticsLabel->text().isEmpty());
    QCOMPARE(form_->wordList->count(), 0);
    // After a scan the links stay in view but are disabled. Before the first scan they are hidden.
    for (const THotLabel* link : {form_->printLink, form_->printerFontLink, form_->viewOccurrencesLink}) {
        QVERIFY2(!link->isHidden() && !link->isEnabled(), qPrintable(link->objectName()));
    }
    VerifyNormalCursors();
}

void TMainWindowTest::documentOverTheSizeLimit() {
    QByteArray big;
    // Whole lines are added until the text is just over the limit, by less than one line, so the
    // test follows the constant if it changes.
    const QByteArray line = "x the same words again and again, line after line.\r\n";
    while (big.size() <= static_cast<qsizetype>(kMaxWordListText)) big += line;
    WriteDoc("big.txt", big);
    WriteDoc("small.txt", "x small small words words.\r\n");
    PickFolder(docs_->path());

    ClickDocument("big.txt");
    const TExpected expected = Analyse(Doc("big.txt"), true);
    // Makes sure the sample really crosses the limit; otherwise the checks below would test an
    // ordinary document.
    QVERIFY(expected.TooLarge);
    QCOMPARE(form_->statisticsLabel->text(), expected.StatsText);
    QCOMPARE(form_->readabilityLabel->text(), expected.ReadabilityText);
    const QStringList tooLarge{QStringLiteral("(file too large)")};
    // The note takes the place of the words as a single item, in either order. It is not a word,
    // so the links for occurrences and printing are disabled.
    QCOMPARE(Items(form_->wordList), tooLarge);
    QVERIFY(!form_->viewOccurrencesLink->isEnabled());
    QVERIFY(!form_->printLink->isEnabled());
    form_->tabs->setCurrentWidget(form_->frequencyTab);
    QTest::mouseClick(form_->byFrequencyRadio, Qt::LeftButton);
    QCOMPARE(Items(form_->wordList), tooLarge);
    QTest::mouseClick(form_->aToZRadio, Qt::LeftButton);
    QCOMPARE(Items(form_->wordList), tooLarge);

    // The next document gets its word list again.
    ClickDocument("small.txt");
    // A flag or note left over from the large document would show here.
    QCOMPARE(Items(form_->wordList), Analyse(Doc("small.txt"), true).AtoZ);
    QVERIFY(form_->wordList->count() > 0);
    QVERIFY(form_->viewOccurrencesLink->isEnabled());
}

void TMainWindowTest::listingMatchesMaskAndFilter() {
    // Several names must not appear under any filter: notes.doc and k.docm have other extensions,
    // .hidden.txt is a dot file, "htm" has no extension, and the two .bak names have a known
    // extension only in the middle. REPORT.RTF and c.TXT must appear, because case is ignored.
    for (const char* name :
         {"a.htm", "a.html", "b.txt", "REPORT.RTF", "Zeta.txt", "c.TXT", "notes.doc", ".hidden.txt", "htm",
          "page.htm.bak", "d.docx", "e.odt", "f.epub", "g.md", "h.Markdown", "i.pdf", "j.md.txt.bak", "k.docm"})
        WriteDoc(QString::fromLatin1(name), "text\r\n");
    // A folder whose name ends like a document's; it must not be listed as one.
    QVERIFY(QDir(docs_->path()).mkdir(QStringLiteral("folder.txt")));
    PickFolder(docs_->path());

    struct TRow {
        int Filter;
        QStringList Listed;
    };
    // The row for filter 0 comes last, so the loop ends with all documents listed and b.txt can be
    // clicked afterwards. The names are sorted without regard to case: REPORT.RTF stands between
    // i.pdf and Zeta.txt.
    const TRow rows[] = {
        {1, {"a.htm", "a.html"}},
        {2, {"REPORT.RTF"}},
        {3, {"b.txt", "c.TXT", "Zeta.txt"}},
        {4, {"d.docx"}},
        {5, {"e.odt"}},
        {6, {"f.epub"}},
        {7, {"g.md", "h.Markdown"}},
        {8, {"i.pdf"}},
        {0,
         {"a.htm", "a.html", "b.txt", "c.TXT", "d.docx", "e.odt", "f.epub", "g.md", "h.Markdown", "i.pdf", "REPORT.RTF",
          "Zeta.txt"}},
    };
    // Index 8 is the row of filter 0, the one chosen at the start. Adding or moving rows needs
    // this index changed too.
    QCOMPARE(Items(form_->fileList), rows[8].Listed);
    for (const TRow& row : rows) {
        // The keys walk from the present entry to the wanted one: one Down for each of the first
        // eight rows, then eight times Up for the last.
        ChooseFilter(row.Filter);
        QCOMPARE(form_->filterCombo->currentIndex(), row.Filter);
        QCOMPARE(Items(form_->fileList), row.Listed);
    }
    const QStringList captions = {
        QStringLiteral("All Documents (*.docx, *.epub, *.htm, *.html, *.markdown, *.md, *.odt, *.pdf, *.rtf, *.txt)"),
        QStringLiteral("HTML Documents (*.htm, *.html)"),
        QStringLiteral("Rich Text Format (*.rtf)"),
        QStringLiteral("Text Documetns (*.txt)"),
        QStringLiteral("Word Documents (*.docx)"),
        QStringLiteral("OpenDocument Text (*.odt)"),
        QStringLiteral("E-books (*.epub)"),
        QStringLiteral("Markdown (*.md, *.markdown)"),
        QStringLiteral("PDF Documents (*.pdf)"),
    };
    QStringList shown;
    for (int i = 0; i < form_->filterCombo->count(); ++i) shown << form_->filterCombo->itemText(i);
    // Compared as a whole list, so a missing, extra or moved entry fails as well as a changed
    // caption.
    QCOMPARE(shown, captions);

    // The full path of the selected name; none without a selection.
    QCOMPARE(form_->fileList->FileName(), QString());
    // With filter 0 in force, b.txt is in the list and can be found by its name.
    ClickDocument("b.txt");
    QCOMPARE(form_->fileList->FileName(), Doc("b.txt"));
}

void TMainWindowTest::folderWithoutDocumentsKeepsOpenDir() {
    QTemporaryDir empty;
    QTemporaryDir others;
    QFile other(QDir(others.path()).filePath(QStringLiteral("picture.png")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    const QString before = form_->OpenDir;
    // One folder has no files at all, the other has a file that is not a document. Either way the
    // list becomes empty and OpenDir keeps the last folder that had documents, while PickFolder
    // itself checks that the picker did move.
    for (const QString& folder : {empty.path(), others.path()}) {
        PickFolder(folder);
        QCOMPARE(form_->fileList->Count(), 0);
        QCOMPARE(form_->OpenDir, before);
    }
}

void TMainWindowTest::pickingTheListedFolderAgainRelists() {
    WriteDoc("first.txt", "one\r\n");
    PickFolder(docs_->path());
    QCOMPARE(Items(form_->fileList), QStringList{"first.txt"});
    WriteDoc("second.txt", "two\r\n");
    // The selected path is the same as before, so a window that acted only on a change of folder
    // would miss second.txt.
    PickFolder(docs_->path());
    QCOMPARE(Items(form_->fileList), (QStringList{"first.txt", "second.txt"}));
}

void TMainWindowTest::openTreeIgnoresUnusablePaths() {
    TFolderPicker* picker = form_->folderPicker;
    WriteDoc("file.txt", "text\r\n");
    // Gives the picker a valid folder first, which the unusable paths below must leave in place.
    picker->OpenTreeAtPath(docs_->path());
    const QString opened = QDir::cleanPath(docs_->path()) + u'/';
    QCOMPARE(picker->SelectedPath(), opened);
    // In turn an empty path, the root, a relative name, a folder that does not exist and a path
    // that is a file.
    for (const QString& path : {QString(), QStringLiteral("/"), QStringLiteral("x"), docs_->path() + "/missing",
                                Doc(QStringLiteral("file.txt"))}) {
        picker->OpenTreeAtPath(path);
        QCOMPARE(picker->SelectedPath(), opened);
        QCOMPARE(picker->currentText(), QFileInfo(docs_->path()).fileName());
        // The tree behind the box must stay on the folder as well, not only the text shown when it
        // is closed.
        QCOMPARE(picker->TreeView()->currentIndex(), picker->TreeIndex(docs_->path()));
    }
}

// An AppDir under a dot folder (a per-user data folder) opens in the tree;
// other dot folders stay out of it.
void TMainWindowTest::openTreeInsideDotFolder() {
    QTemporaryDir base;
    const QString inside = QDir::cleanPath(base.path()) + QStringLiteral("/.local/veltrana");
    QVERIFY(QDir().mkpath(inside));
    // A second dot folder, beside the one on the way to AppDir, which has to stay hidden.
    QVERIFY(QDir().mkpath(base.path() + QStringLiteral("/.cache")));
    QVERIFY(QDir().mkpath(base.path() + QStringLiteral("/visible")));
    // This test builds its own analysis and window on the inner folder, next to those from init.
    // The window is declared last and so is destroyed first.
    TAnalysis analysis(QFile::encodeName(inside).toStdString());
    TMainWindow form(analysis);
    QCOMPARE(form.folderPicker->SelectedPath(), inside + u'/');
    QCOMPARE(form.folderPicker->currentText(), QStringLiteral("veltrana"));
    QTreeView* tree = form.folderPicker->TreeView();
    QVERIFY(form.folderPicker->TreeIndex(inside).isValid());
    QCOMPARE(tree->currentIndex(), form.folderPicker->TreeIndex(inside));
    // The folders above the selected one are expanded, or it could not be seen when the tree is
    // dropped down.
    QVERIFY(tree->isExpanded(form.folderPicker->TreeIndex(base.path())));
    const auto children = [&] {
        // The tree fills in as the folder is read; its indexes go stale.
        const QModelIndex baseNode = form.folderPicker->TreeIndex(base.path());
        QStringList names;
        for (int row = 0; row < tree->model()->rowCount(baseNode); ++row)
            names << tree->model()->index(row, 0, baseNode).data().toString();
        // Sorted here so that the comparison does not depend on the order in which the tree holds
        // the rows.
        names.sort();
        return names;
    };
    // ".local" is shown because the selected folder lies in it; ".cache" is missing. The wait
    // covers the time the tree takes to read the folder.
    QTRY_COMPARE(children(), (QStringList{".local", "visible"}));
}

void TMainWindowTest::keyboardMoveScans() {
    WriteDoc("a.txt", "x apple apple.\r\n");
    WriteDoc("b.txt", "x banana banana.\r\n");
    PickFolder(docs_->path());
    ClickDocument("a.txt");
    QCOMPARE(Items(form_->wordList), QStringList{"apple - 2"});
    // The names are sorted, so Down moves from a.txt to b.txt, and the move alone must start the
    // scan.
    QTest::keyClick(form_->fileList, Qt::Key_Down);
    QCOMPARE(analysis_->DocPath, QFile::encodeName(Doc("b.txt")).toStdString());
    QCOMPARE(Items(form_->wordList), QStringList{"banana - 2"});
    // A key that moves nowhere scans nothing again.
    analysis_->DocPath.clear();
    // b.txt is the last row, so the key changes nothing. A scan would set the path again, and it
    // was cleared just above to make that visible.
    QTest::keyClick(form_->fileList, Qt::Key_Down);
    QVERIFY(analysis_->DocPath.empty());
}

void TMainWindowTest::unreadableDocument_data() {
    // Names the way in which the test makes locked.txt unusable.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");  // %1 is the path
    QTest::newRow("no read permission") << QStringLiteral("chmod")
                                        << QStringLiteral("Cannot open file %1: Permission denied");
    // Reading a process's memory from address 0 fails for every user, root
    // included.
    QTest::newRow("read fails") << QStringLiteral("proc") << QStringLiteral("Cannot open file %1: Input/output error");
    // For these two the file can be opened and read, but its content is refused, and the message
    // begins with the path.
    QTest::newRow("binary file") << QStringLiteral("binary") << QStringLiteral("%1: not a text document");
    QTest::newRow("damaged archive") << QStringLiteral("damaged") << QStringLiteral("%1: damaged or unsafe document");
}

void TMainWindowTest::unreadableDocument() {
    QFETCH(QString, how);
    QFETCH(QString, message);
    WriteDoc("good.txt", "x good good words words.\r\n");
    if (how == QStringLiteral("chmod")) {
        // The superuser is not stopped by file permissions, so the expected error would not come.
        if (::geteuid() == 0) QSKIP("root reads files without read permission");
        WriteDoc("locked.txt", "x locked locked.\r\n");
        QVERIFY(QFile::setPermissions(Doc("locked.txt"), {}));
    } else if (how == QStringLiteral("binary")) {
        // The length is given because the bytes hold zeros, at which a plain string would end. The
        // 16 bytes are the PNG signature and the start of its first chunk.
        WriteDoc("locked.txt", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    } else if (how == QStringLiteral("damaged")) {
        // The signature of a ZIP entry with the rest cut off. The length is explicit here too
        // because of the zeros.
        WriteDoc("locked.txt", QByteArray("PK\x03\x04\x14\0\0\0\x08\0 cut short", 21));
    } else {
        // A symbolic link with a document's name: it can be listed and opened, and fails only when
        // it is read. This needs a Linux /proc.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), Doc("locked.txt")));
    }
    PickFolder(docs_->path());
    ClickDocument("good.txt");
    QVERIFY(form_->printLink->isEnabled());
    // The tab and the order are moved away from what a scan would set, so a failed scan that reset
    // them would be noticed.
    form_->tabs->setCurrentWidget(form_->frequencyTab);
    QTest::mouseClick(form_->byFrequencyRadio, Qt::LeftButton);
    const QString stats = form_->statisticsLabel->text();
    const QString readability = form_->readabilityLabel->text();
    const QStringList words = Items(form_->wordList);
    // The raw document on disk is remembered as well, since a scan that fails half-way could have
    // replaced it.
    const QByteArray rawDoc = ReadAll(QString::fromStdString(analysis_->RawDocPath()));

    ClickDocument("locked.txt");
    QCOMPARE(errors_.size(), 1);
    QCOMPARE(errors_[0].Title, QStringLiteral("Brenmoor Veltrana 3.0"));
    // The message must name the path that was clicked, once per failure and in one box.
    QCOMPARE(errors_[0].Message, message.arg(Doc("locked.txt")));
    // An error that was expected has to be removed, or cleanup would fail the test.
    errors_.clear();
    // The results of the good document stay, as they were shown.
    QCOMPARE(form_->windowTitle(), QStringLiteral("good.txt - Veltrana"));
    QCOMPARE(form_->statisticsLabel->text(), stats);
    QCOMPARE(form_->readabilityLabel->text(), readability);
    QCOMPARE(form_->tabs->currentWidget(), form_->frequencyTab);
    QCOMPARE(Items(form_->wordList), words);
    QCOMPARE(ReadAll(QString::fromStdString(analysis_->RawDocPath())), rawDoc);
    // The links still work on the good document, so they stay enabled.
    for (const THotLabel* link : {form_->printLink, form_->printerFontLink, form_->viewOccurrencesLink}) {
        QVERIFY2(!link->isHidden() && link->isEnabled(), qPrintable(link->objectName()));
    }
    QVERIFY(form_->difficultSentencesLink->isEnabled());
    VerifyNormalCursors();

    // The program goes on.
    ClickDocument("good.txt");
    QCOMPARE(form_->statisticsLabel->text(), Analyse(Doc("good.txt"), true).StatsText);
    QVERIFY(form_->printLink->isEnabled());
}

void TMainWindowTest::vanishedDocument() {
    WriteDoc("stays.txt", "x stays stays.\r\n");
    WriteDoc("goes.txt", "x goes goes.\r\n");
    PickFolder(docs_->path());
    ClickDocument("stays.txt");
    QVERIFY(!form_->statisticsLabel->text().isEmpty());
    // Deleted after the folder was listed, so the name can still be clicked although the file is
    // gone.
    QVERIFY(QFile::remove(Doc("goes.txt")));

    ClickDocument("goes.txt");
    // No results rather than those of the document before.
    QVERIFY(form_->statisticsLabel->text().isEmpty());
    QVERIFY(form_->readabilityLabel->text().isEmpty());
    QCOMPARE(form_->wordList->count(), 0);
    QVERIFY(!form_->printLink->isEnabled());
    // The list is read again as well, so the name cannot be clicked a second time.
    QCOMPARE(Items(form_->fileList), QStringList{"stays.txt"});
    VerifyNormalCursors();
    // Neither order brings the previous document's words back.
    form_->tabs->setCurrentWidget(form_->frequencyTab);
    QTest::mouseClick(form_->byFrequencyRadio, Qt::LeftButton);
    QCOMPARE(form_->wordList->count(), 0);
    QTest::mouseClick(form_->aToZRadio, Qt::LeftButton);
    QCOMPARE(form_->wordList->count(), 0);
    // The lists in the analysis must be empty too, since the radio buttons would otherwise fill
    // the word list from them again.
    QVERIFY(analysis_->WordsAtoZ.empty() && analysis_->WordsByFrequency.empty());
    QVERIFY(!form_->openHint->isHidden());
}

// The document on display follows its file: written again in place, replaced
// by a new file renamed over it (as many editors save), deleted and put back.
void TMainWindowTest::documentChangedOnDiskIsScannedAgain() {
    WriteDoc("live.txt", "x live live words words.\r\n");
    PickFolder(docs_->path());
    ClickDocument("live.txt");
    QVERIFY(!form_->openHint->isVisible());
    form_->tabs->setCurrentWidget(form_->frequencyTab);
    QTest::mouseClick(form_->byFrequencyRadio, Qt::LeftButton);
    const QList<QListWidgetItem*> live = form_->wordList->findItems(QStringLiteral("live - 2"), Qt::MatchExactly);
    QCOMPARE(live.size(), 1);
    // A word is selected so that the new scan has a selection to carry over.
    form_->wordList->setCurrentItem(live.first());

    // In place: the counts change, the tab, the order and the word stay.
    WriteDoc("live.txt", "x live live live words words. More words here.\r\n");
    // The change is noticed through the event loop, so the result is waited for. The expected text
    // is worked out from the file as it is now.
    QTRY_COMPARE(form_->statisticsLabel->text(), Analyse(Doc("live.txt"), true).StatsText);
    QCOMPARE(Items(form_->wordList), Analyse(Doc("live.txt"), true).ByFrequency);
    QCOMPARE(form_->tabs->currentWidget(), form_->frequencyTab);
    QVERIFY(form_->byFrequencyRadio->isChecked());
    QVERIFY(form_->wordList->currentItem() != nullptr);
    // The selection follows the word and not the item's text: "live - 2" has become "live - 3".
    QCOMPARE(form_->wordList->currentItem()->text(), QStringLiteral("live - 3"));

    // Replaced by a rename, twice: the watch follows the new file.
    for (const QByteArray& text : {QByteArray("x new new text text text.\r\n"), QByteArray("x again again.\r\n")}) {
        WriteDoc("live.txt.tmp", text);
        // std::rename replaces the existing file in one step, which QFile::rename refuses to do.
        // The second round shows that the watch was moved to the file that came with the first.
        QVERIFY(std::rename(QFile::encodeName(Doc("live.txt.tmp")).constData(),
                            QFile::encodeName(Doc("live.txt")).constData()) == 0);
        QTRY_COMPARE(form_->statisticsLabel->text(), Analyse(Doc("live.txt"), true).StatsText);
        QCOMPARE(Items(form_->wordList), Analyse(Doc("live.txt"), true).ByFrequency);
    }
    // Taken after the last replacement, to compare with what is shown once the file is deleted.
    const QString stats = form_->statisticsLabel->text();
    const QByteArray rawDoc = ReadAll(QString::fromStdString(analysis_->RawDocPath()));

    // Deleted: the last results stay, the title says it is gone.
    QVERIFY(QFile::remove(Doc("live.txt")));
    // The title is the only thing that changes; the results, the raw document and the print link
    // stay usable.
    QTRY_COMPARE(form_->windowTitle(), QStringLiteral("live.txt (deleted) - Veltrana"));
    QCOMPARE(form_->statisticsLabel->text(), stats);
    QCOMPARE(ReadAll(QString::fromStdString(analysis_->RawDocPath())), rawDoc);
    QVERIFY(form_->printLink->isEnabled());

    // Back again: scanned, and named as before.
    WriteDoc("live.txt", "x back back.\r\n");
    QTRY_COMPARE(form_->windowTitle(), QStringLiteral("live.txt - Veltrana"));
    QTRY_COMPARE(form_->statisticsLabel->text(), Analyse(Doc("live.txt"), true).StatsText);
    QVERIFY(errors_.isEmpty());
}

// A list whose current item is selected shows the focus all the same: a
// dotted frame in the text colour just inside its edge, below the items as
// well, that comes with the focus and goes with it.
void TMainWindowTest::listsShowTheFocus() {
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // The click makes the only item both current and selected, the case in which the focus would
    // otherwise be hard to see.
    ClickDocument("sample.txt");
    TFileListBox* list = form_->fileList;
    // Counts the pixels in the text colour in the second column from the left, from half the
    // height down to just above the bottom edge. With one item in the list this part lies below
    // the items.
    const auto framePixels = [list] {
        const QImage image = list->grab().toImage();
        const QRgb text = list->palette().color(QPalette::Text).rgb();
        int count = 0;
        for (int y = image.height() / 2; y < image.height() - 2; ++y) count += image.pixel(1, y) == text;
        return count;
    };
    // The number of pixels the count goes over: a list 178 high gives 89 - 2 = 87. The frame is
    // dotted, so not all of them are set, and a third, here 29, is enough.
    const int edge = list->height() / 2 - 2;
    form_->aboutLink->setFocus();
    QTRY_VERIFY(form_->aboutLink->hasFocus());
    // The selected item alone must set no pixel there, or the count with the focus would prove
    // nothing.
    QCOMPARE(framePixels(), 0);
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    QTRY_VERIFY(framePixels() >= edge / 3);
    form_->aboutLink->setFocus();
    QTRY_COMPARE(framePixels(), 0);
}

// A settings file that cannot be read is reported, and the line-break box
// shows the option that the scans then use.
void TMainWindowTest::lineBreakBoxAfterSettingsError() {
    // Ends the window from init, so that the settings file it left can be replaced before the next
    // one is built on the same analysis.
    form_.reset();
    const QString ini = QDir(appDir_->path()).filePath(QStringLiteral("Veltrana.ini"));
    QVERIFY(QFile::remove(ini));
    QVERIFY(QDir().mkdir(ini));  // exists, but cannot be read as a file
    form_ = std::make_unique<TMainWindow>(*analysis_);
    // Exactly one report from building the window, and it names the file. The list is cleared so
    // that the next count covers the showing alone.
    QCOMPARE(errors_.size(), 1);
    QCOMPARE(errors_[0].Message, QStringLiteral("Cannot open file ") + ini);
    errors_.clear();
    // With the settings unread the option has its default, and the check box must agree with it.
    QVERIFY(analysis_->IsLBSentence);
    QVERIFY(form_->lineBreaksCheck->isChecked());

    WriteDoc("lines.txt", "Line one\r\nLine two\r\n");
    form_->show();
    // The placement is read from the same file when the window is shown.
    QCOMPARE(errors_.size(), 1);
    QCOMPARE(errors_[0].Message, QStringLiteral("Cannot open file ") + ini);
    errors_.clear();
    PickFolder(docs_->path());
    ClickDocument("lines.txt");
    QVERIFY(form_->statisticsLabel->text().contains(QStringLiteral("Sentences: 1\r\n")));
    // One click must turn the option off. A box that started out of step with the analysis would
    // turn it on here instead.
    QTest::mouseClick(form_->lineBreaksCheck, Qt::LeftButton);
    QVERIFY(!analysis_->IsLBSentence);
}

// A document that cannot be held in memory is reported in words, and the
// program goes on. The address space is limited for the moment of the click,
// so that a sparse document of a few gigabytes cannot be read.
void TMainWindowTest::documentLargerThanMemory() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's allocator ends the process when a memory limit is reached");
#endif
    WriteDoc("good.txt", "x good good words words.\r\n");
    // Text in the head that decides whether the file is a document.
    WriteDoc("huge.txt", QByteArray("Some words. ").repeated(800));
    // Extends the file to 4 GiB, or 4294967296 bytes, without writing them, so it takes up little
    // room on disk.
    QVERIFY(::truncate(QFile::encodeName(Doc("huge.txt")).constData(), off_t{4} << 30) == 0);
    PickFolder(docs_->path());
    ClickDocument("good.txt");

    // The limits as they were, to be put back right after the click.
    struct rlimit saved;
    QVERIFY(::getrlimit(RLIMIT_AS, &saved) == 0);
    QFile status(QStringLiteral("/proc/self/status"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("VmSize:");
    QVERIFY(at >= 0);
    // Takes the number between "VmSize:", which is 7 characters long, and the end of the line. The
    // value is in kB: "VmSize:  204800 kB" gives 204800 * 1024 = 209715200 bytes.
    const rlim_t inUse =
        text.mid(at + 7, text.indexOf('\n', at) - at - 7).trimmed().split(' ').first().toULongLong() * 1024;
    struct rlimit limited = saved;
    // 512 MiB above what is in use: enough for the window to handle the click and report the
    // error, far too little for 4 GiB. Only the soft limit is lowered, so it can be raised again
    // without special rights.
    limited.rlim_cur = inUse + (rlim_t{512} << 20);
    QVERIFY(::setrlimit(RLIMIT_AS, &limited) == 0);
    ClickDocument("huge.txt");
    // Put back before anything is checked. A failed check leaves the function at once and would
    // otherwise keep the limit for the tests that follow.
    QVERIFY(::setrlimit(RLIMIT_AS, &saved) == 0);

    QCOMPARE(errors_.size(), 1);
    // Either wording will do, since it depends on where the reading gives up.
    QVERIFY2(errors_[0].Message == u"not enough memory" || errors_[0].Message.contains(u"too large"),
             qPrintable(errors_[0].Message));
    errors_.clear();
    VerifyNormalCursors();
    // A normal scan afterwards shows that the window is still in working order.
    ClickDocument("good.txt");
    QCOMPARE(form_->statisticsLabel->text(), Analyse(Doc("good.txt"), true).StatsText);
}

// Names from an old Latin-1 system or a Windows disk are bytes that are not
// UTF-8; the list shows them as Windows-1252 and opens them by their bytes,
// next to the same name in UTF-8.
void TMainWindowTest::namesThatAreNotUtf8AreListedAndOpened() {
    const QByteArray folder = QFile::encodeName(docs_->path()) + '/';
    // E9 alone is not valid UTF-8, while C3 A9 is the same letter in UTF-8. The third name has an
    // extension that is not listed and must stay out whatever its bytes are.
    for (const auto& [name, text] : {std::pair<QByteArray, QByteArray>{"r\xE9sum\xE9.txt", "x old old name name.\r\n"},
                                     {"r\xC3\xA9sum\xC3\xA9 new.txt", "x new new.\r\n"},
                                     {"caf\xE9.doc", "x\r\n"}}) {
        // The system call takes the name as bytes. QFile would encode a QString and could not
        // produce the lone E9. O_EXCL makes the call fail if the name exists already.
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, text.constData(), static_cast<size_t>(text.size())), text.size());
        ::close(fd);
    }
    // The same text under a plain name. Analyse takes a QString path and could not name the first
    // file, so this copy supplies the expected statistics.
    WriteDoc("same text.txt", "x old old name name.\r\n");
    PickFolder(docs_->path());
    const QString latin1 = QString::fromUtf8("r\xC3\xA9sum\xC3\xA9.txt");
    const QString utf8 = QString::fromUtf8("r\xC3\xA9sum\xC3\xA9 new.txt");
    // Both names are shown with the accented letter. The longer one comes first because a space
    // sorts before a full stop.
    QCOMPARE(Items(form_->fileList), (QStringList{utf8, latin1, "same text.txt"}));

    ClickDocument(latin1);
    // The path in the analysis has the bytes from the disk, not the UTF-8 form of the name shown
    // in the list. That form would name a file that does not exist.
    QCOMPARE(analysis_->DocPath, (folder + "r\xE9sum\xE9.txt").toStdString());
    QCOMPARE(form_->statisticsLabel->text(), Analyse(Doc("same text.txt"), true).StatsText);
    QCOMPARE(Items(form_->wordList), (QStringList{"name - 2", "old - 2"}));
    ClickDocument(utf8);
    QCOMPARE(Items(form_->wordList), QStringList{"new - 2"});
}

// Written out in place of QTEST_MAIN, so that the tests run under the program's own application
// class.
int main(int argc, char** argv) {
    // Must exist before any widget is made, and is declared before the test object so that it
    // outlives it.
    TVeltranaApplication app(argc, argv);
    TMainWindowTest test;
    // Tells QtTest where the sources are, as QTEST_MAIN would do.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
