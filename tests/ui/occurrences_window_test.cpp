// The occurrences window and the word-list link that opens it: which word
// and count the selected line gives, the information box without a
// selection, the caption and label, the bold blue whole-word highlight, the
// decoding of the occurrence text, the layout, and closing by the Close
// link and by the release of Escape.
#include "ui/occurrences_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <string>

#include "analysis/document.h"
#include "base/errors.h"
#include "controls/hot_label.h"
#include "modal_run.h"
#include "ui/busy_run.h"

using veltrana::TAnalysis;
using veltrana::TOccurrencesWindow;

namespace {

using veltrana::test::Near;
using veltrana::test::RunModal;
using veltrana::test::TModalRun;

// The runs of text set in bold blue, in document order. A run that is only
// bold or only blue is reported with a "half:" prefix.
QStringList HighlightedRuns(const QTextDocument* document) {
    QStringList runs;
    // A fragment is a stretch of one character format inside one block, so a match set off by
    // plain text comes back as its own entry. In "theory meets theory" the plain " meets " keeps
    // the two runs apart.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const bool bold = format.fontWeight() >= QFont::Bold;
            // The property check asks for a colour that was set on the text itself; text without
            // one counts as not blue, whatever brush foreground() falls back to.
            const bool blue =
                format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().color() == QColor(0, 0, 255);
            if (bold && blue) {
                runs << fragment.text();
            } else if (bold || blue) {
                // The prefix makes the list differ from the expected one, so a match that got only
                // half its format fails the comparison and the failure output shows which text it
                // was.
                runs << QStringLiteral("half:") + fragment.text();
            }
        }
    }
    return runs;
}

}  // namespace

// Tests ViewOccurrences and ShowOccurrences through RunModal, the window alone through ShowText,
// and TBusyRun directly. Qt Test calls init() and cleanup() around each test function and each
// data row, so the analysis, the owner window and the word list start fresh every time and nothing
// a row stores there reaches the next one.
class TOccurrencesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void WordListLineOpensTheWindow_data();
    void WordListLineOpensTheWindow();
    void CountThatIsNotANumberIsAnError();
    void CaptionAndLabelNameWordAndCount();
    void WholeWordMatchesAreBoldBlue_data();
    void WholeWordMatchesAreBoldBlue();
    void TextIsDecodedForDisplay();
    void LayoutOfTheWindow();
    void CloseLinkAndEscapeReleaseClose();
    void WithoutScratchFileTheTextIsEmpty();
    void LongLineIsHighlightedThroughout();
    void LongRunShowsWaitCursorAndEscapeCancels();
    void ProgramEndCancelsALongRun();

  private:
    void WriteRawDoc(const QByteArray& bytes);

    // The test owns these three objects and deletes them in cleanup(). The word list below is a
    // child of owner_ and goes with it, so it must not be deleted separately.
    QTemporaryDir* dir_ = nullptr;
    TAnalysis* analysis_ = nullptr;
    QWidget* owner_ = nullptr;
    QListWidget* lbWords_ = nullptr;
};

void TOccurrencesWindowTest::init() {
    dir_ = new QTemporaryDir;
    QVERIFY(dir_->isValid());
    // The analysis works in the temporary folder, the same one WriteRawDoc() writes to; that is
    // how a test gives it a document without running a scan.
    analysis_ = new TAnalysis(dir_->path().toStdString());
    owner_ = new QWidget;
    // A fixed place on the screen gives the owner a known centre, which
    // CloseLinkAndEscapeReleaseClose() compares with the centre of the opened window.
    owner_->setGeometry(100, 100, 700, 500);
    lbWords_ = new QListWidget(owner_);
    owner_->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner_));
}

void TOccurrencesWindowTest::cleanup() {
    // The widgets go first, then the analysis, and the folder last: the QTemporaryDir destructor
    // removes the directory with the files in it, so it should outlive what works there.
    delete owner_;
    delete analysis_;
    delete dir_;
}

// Puts the bytes into rawdoc.txt exactly as given. The file is opened without text mode, so "\r\n"
// in a test's literal is what lands on disk on every platform.
void TOccurrencesWindowTest::WriteRawDoc(const QByteArray& bytes) {
    QFile file(dir_->filePath(QStringLiteral("rawdoc.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // There is no explicit close: the QFile destructor flushes and closes at the end of this
    // function, so the bytes are on disk before the caller opens a window that reads them.
    file.write(bytes);
}

void TOccurrencesWindowTest::WordListLineOpensTheWindow_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");         // -1: nothing selected
    // Class names as the meta object reports them, so the project's own window carries its
    // namespace and the Qt message box does not.
    QTest::addColumn<QStringList>("dialogs");  // what opens, in order
    QTest::addColumn<QString>("word");         // OccurrenceWord afterwards
    QTest::addColumn<qint64>("count");         // OccurrenceCount afterwards
    QTest::addColumn<QString>("caption");      // caption of the window, if one opened

    const QStringList words{QStringLiteral("apple - 3"), QStringLiteral("theory - 12"), QStringLiteral("zebra - 2")};
    // An empty list and a filled list without a selection differ: the first opens nothing at all,
    // the second opens the information box. Both leave the stored word empty and the count 0.
    QTest::newRow("empty list") << QStringList() << -1 << QStringList() << QString() << qint64(0) << QString();
    QTest::newRow("nothing selected") << words << -1 << QStringList{QStringLiteral("QMessageBox")} << QString()
                                      << qint64(0) << QString();
    QTest::newRow("theory - 12") << words << 1 << QStringList{QStringLiteral("veltrana::TOccurrencesWindow")}
                                 << QStringLiteral("theory") << qint64(12)
                                 << QStringLiteral("12 occurrences of \"theory\"");
    // A count of 0 is a valid number, so this is no error, but nothing opens and the word "theory"
    // is not stored either.
    QTest::newRow("count 0") << QStringList{QStringLiteral("theory - 0")} << 0 << QStringList() << QString()
                             << qint64(0) << QString();
    // Here the separator stands at the very start of the line, which leaves no word before it. The
    // valid count 4 is then not stored, and no window opens.
    QTest::newRow("empty word") << QStringList{QStringLiteral(" - 4")} << 0 << QStringList() << QString() << qint64(0)
                                << QString();
    // Only the first " - " separates: a hyphenated word keeps its hyphen.
    QTest::newRow("word with a hyphen") << QStringList{QStringLiteral("well-known - 2")} << 0
                                        << QStringList{QStringLiteral("veltrana::TOccurrencesWindow")}
                                        << QStringLiteral("well-known") << qint64(2)
                                        << QStringLiteral("2 occurrences of \"well-known\"");
}

void TOccurrencesWindowTest::WordListLineOpensTheWindow() {
    QFETCH(QStringList, items);
    QFETCH(int, selected);
    QFETCH(QStringList, dialogs);
    QFETCH(QString, word);
    QFETCH(qint64, count);
    QFETCH(QString, caption);

    WriteRawDoc("A theory here.\r\nwell-known words\r\n");
    lbWords_->addItems(items);
    if (selected >= 0) lbWords_->setCurrentRow(selected);
    QString seenCaption;
    QString messageTitle;
    QString messageText;
    QMessageBox::StandardButtons messageButtons;
    QMessageBox::Icon messageIcon = QMessageBox::NoIcon;
    // The pointers turn null when their widgets are destroyed, so the check at the end can tell a
    // deleted dialog from one that was merely hidden.
    QList<QPointer<QWidget>> opened;
    const TModalRun run = RunModal([&] { veltrana::ViewOccurrences(owner_, lbWords_, *analysis_); },
                                   [&](QWidget* modal) {
                                       opened << modal;
                                       // Each kind of dialog is read first and then closed the way
                                       // a user would do it. A dialog of another kind stays open
                                       // here until RunModal's time limit rejects it, which sets
                                       // timedOut and fails the row.
                                       if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                                           messageTitle = box->windowTitle();
                                           messageText = box->text();
                                           messageButtons = box->standardButtons();
                                           messageIcon = box->icon();
                                           box->button(QMessageBox::Ok)->click();
                                       } else if (auto* form = qobject_cast<TOccurrencesWindow*>(modal)) {
                                           seenCaption = form->windowTitle();
                                           QTest::mouseClick(form->hbClose, Qt::LeftButton);
                                       }
                                   });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.classes, dialogs);
    // Checked after the dialogs have closed, so the rows also show that the word and count stay in
    // the analysis once the window is gone.
    QCOMPARE(QString::fromStdString(analysis_->OccurrenceWord), word);
    QCOMPARE(qint64(analysis_->OccurrenceCount), count);
    QCOMPARE(seenCaption, caption);
    if (dialogs.contains(QStringLiteral("QMessageBox"))) {
        QCOMPARE(messageTitle, QStringLiteral("Information"));
        QCOMPARE(messageText, QStringLiteral("Please select a word to view occurrences of."));
        QCOMPARE(messageButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(messageIcon, QMessageBox::Information);
    }
    for (const QPointer<QWidget>& dialog : opened) QVERIFY(dialog.isNull());  // destroyed when closed
}

// Three ways to have no number: text after the separator, no separator at all, and digits followed
// by a letter, so "12x" is not read as 12. Each must throw before a window opens and before the
// word is stored.
void TOccurrencesWindowTest::CountThatIsNotANumberIsAnError() {
    for (const char* line : {"theory - many", "theory", "theory - 12x"}) {
        lbWords_->clear();
        lbWords_->addItem(QString::fromLatin1(line));
        lbWords_->setCurrentRow(0);
        TModalRun run;
        bool threw = false;
        try {
            run = RunModal([&] { veltrana::ViewOccurrences(owner_, lbWords_, *analysis_); },
                           [](QWidget* modal) { modal->close(); });
        } catch (const veltrana::EVeltranaError& error) {
            // An EVeltranaError with some other message leaves threw false, so the test fails for
            // the wrong error as well as for none.
            threw = QString::fromUtf8(error.what()).contains(QStringLiteral("not a valid integer"));
        }
        QVERIFY2(threw, line);
        QVERIFY2(run.classes.isEmpty(), line);
        QVERIFY2(analysis_->OccurrenceWord.empty(), line);
    }
}

// The count in the caption is the number passed in, not a count of matches: the text holds
// "theory" once and the caption still says 12. The window is never shown, so ShowText alone must
// set both texts.
void TOccurrencesWindowTest::CaptionAndLabelNameWordAndCount() {
    TOccurrencesWindow form;
    form.ShowText("theory", 12, "Line 1:\r\ntheory\r\n\r\n");
    QCOMPARE(form.windowTitle(), QStringLiteral("12 occurrences of \"theory\""));
    QCOMPARE(
        form.readabilityHeading->text(),
        QStringLiteral("Due to wordwrap in the source document, a \"line\" may be an entire paragraph and multiple "
                       "instances of \"theory\" may occur in the same \"line\"."));
}

void TOccurrencesWindowTest::WholeWordMatchesAreBoldBlue_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("runs");

    // The semicolon ends a word, so the second "theory" counts, while "the" before the third is no
    // match for the longer word.
    QTest::newRow("three in one block") << QByteArray("theory")
                                        << QByteArray("Line 4:\r\ntheory meets theory; the theory holds.\r\n\r\n")
                                        << QStringList{QStringLiteral("theory"), QStringLiteral("theory"),
                                                       QStringLiteral("theory")};
    // Letters and digits on either side rule a match out: "theorylike", "atheory", "theory2" and
    // "2theory" give nothing, while the comma and full stop do not get in the way. The runs keep
    // the spelling of the text, not that of the word searched for.
    QTest::newRow("any letter case, not inside longer words")
        << QByteArray("theory")
        << QByteArray(
               "Line 2:\r\nTheory, THEORY and theorylike or atheory\r\n\r\nLine 9:\r\ntheory2 2theory "
               "theory.\r\n\r\n")
        << QStringList{QStringLiteral("Theory"), QStringLiteral("THEORY"), QStringLiteral("theory")};
    // The "Line n:" headings are searched like the rest of the text. The two headings give "Line"
    // each and the lines below give "line", "LINE" and "line", five runs in all; "lines" is a
    // longer word and stays plain.
    QTest::newRow("line also in the headings")
        << QByteArray("line") << QByteArray("Line 1:\r\nline up the LINE, lines\r\n\r\nLine 12:\r\nline\r\n\r\n")
        << QStringList{QStringLiteral("Line"), QStringLiteral("line"), QStringLiteral("LINE"), QStringLiteral("Line"),
                       QStringLiteral("line")};
    // Nothing follows the last letter, not even a line break, so the end of the text has to count
    // as the end of a word.
    QTest::newRow("match at the very end of the text")
        << QByteArray("end") << QByteArray("Line 3:\r\nthe end") << QStringList{QStringLiteral("end")};
    QTest::newRow("word with an apostrophe")
        << QByteArray("don't") << QByteArray("Line 5:\r\ndon't stop, DON'T\r\n\r\n")
        << QStringList{QStringLiteral("don't"), QStringLiteral("DON'T")};
    QTest::newRow("no match") << QByteArray("absent") << QByteArray("Line 1:\r\nnothing here\r\n\r\n") << QStringList();
}

void TOccurrencesWindowTest::WholeWordMatchesAreBoldBlue() {
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, runs);
    TOccurrencesWindow form;
    // The count is 3 for every row, even the one without a match: it goes into the caption and
    // must not limit or force the highlighting.
    form.ShowText(word.toStdString(), 3, text.toStdString());
    QCOMPARE(HighlightedRuns(form.occurrencesText->document()), runs);
    // The text itself is unchanged, one line per line, and the caret waits
    // at the start with nothing selected.
    QCOMPARE(form.occurrencesText->toPlainText(),
             QString::fromLatin1(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(form.occurrencesText->textCursor().position(), 0);
    QVERIFY(!form.occurrencesText->textCursor().hasSelection());
}

void TOccurrencesWindowTest::TextIsDecodedForDisplay() {
    const struct {
        const char* name;
        // A hex escape in a C++ literal takes in every hex digit that follows it. In the rows
        // below the next character is always a space, a backslash or a letter past f, so a new
        // text must keep to that or split the literal.
        std::string bytes;
    } rows[] = {
        {"utf-8", "Line 1:\r\ntheory of the caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve\r\n\r\n"},
        {"windows-1252", "Line 1:\r\ntheory of the caf\xE9 \x97 na\xEFve\r\n\r\n"},
    };
    // Both rows must give the same characters. In the second, E9 is followed by a space, which is
    // not valid UTF-8, and 97 is a dash in windows-1252 but a control character in Latin-1, so the
    // row tells these encodings apart.
    for (const auto& row : rows) {
        TOccurrencesWindow form;
        form.ShowText("theory", 1, row.bytes);
        QVERIFY2(form.occurrencesText->toPlainText() ==
                     QStringLiteral("Line 1:\ntheory of the caf\u00E9 \u2014 na\u00EFve\n\n"),
                 row.name);
        QVERIFY2(HighlightedRuns(form.occurrencesText->document()) == QStringList{QStringLiteral("theory")}, row.name);
    }
}

void TOccurrencesWindowTest::LayoutOfTheWindow() {
    TOccurrencesWindow form;
    form.ShowText("theory", 12, "Line 1:\r\ntheory\r\n\r\n");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(603, 314));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, so the fixed
    // bounds below hold for as long as it is open.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(
        !(form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));
    // The point (5, 300) lies left of the controls, which start at x = 12 or further right, and
    // below the text box, which ends at 44 + 237 = 281. The pixel is therefore plain window
    // background.
    QCOMPARE(form.grab().toImage().pixelColor(5, 300), QColor(201, 223, 245));

    const struct {
        QWidget* control;
        QRect bounds;
    } controls[] = {
        {form.readabilityHeading, QRect(12, 8, 577, 25)},
        {form.occurrencesText, QRect(12, 44, 577, 237)},
        {form.hbClose, QRect(288, 290, 27, 14)},
    };
    for (const auto& c : controls) QCOMPARE(c.control->geometry(), c.bounds);
    QCOMPARE(form.hbClose->text(), QStringLiteral("Close"));
    // The two-line label fits its box, and so does the link text.
    QVERIFY(form.readabilityHeading->heightForWidth(577) <= 25 + 2);
    // As with the label above, 2 pixels of slack allow for small differences in font measurements
    // between systems.
    QVERIFY(form.hbClose->sizeHint().width() <= 27 + 2);
    // The text can be edited, and the Escape test relies on that when it types into it.
    QVERIFY(!form.occurrencesText->isReadOnly());
    QCOMPARE(form.occurrencesText->lineWrapMode(), QTextEdit::WidgetWidth);
    QCOMPARE(form.occurrencesText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form.occurrencesText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TOccurrencesWindowTest::CloseLinkAndEscapeReleaseClose() {
    WriteRawDoc("theory one\r\nno match\r\nand theory two\r\nTHEORY three\r\ntheory four\r\n");
    enum TWay { kCloseLink, kEscapeWhileTyping };
    for (const TWay way : {kCloseLink, kEscapeWhileTyping}) {
        // ShowOccurrences takes the word and count from the analysis, so the test sets them
        // directly instead of going through a list line.
        analysis_->OccurrenceWord = "theory";
        analysis_->OccurrenceCount = 2;
        QString shown;
        QString caption;
        bool openAfterPress = false;
        QPoint centre;
        const TModalRun run = RunModal([&] { veltrana::ShowOccurrences(owner_, *analysis_); },
                                       [&](QWidget* modal) {
                                           auto* form = qobject_cast<TOccurrencesWindow*>(modal);
                                           QVERIFY(form);
                                           // Text, caption and position are read before anything
                                           // is typed, because the typing below changes the text,
                                           // and the window is gone once RunModal returns.
                                           shown = form->occurrencesText->toPlainText();
                                           caption = form->windowTitle();
                                           centre = form->geometry().center();
                                           if (way == kCloseLink) {
                                               QTest::mouseClick(form->hbClose, Qt::LeftButton);
                                               return;
                                           }
                                           form->occurrencesText->setFocus();
                                           QTest::keyClicks(form->occurrencesText, QStringLiteral("typed "));
                                           // Press and release are sent separately to look at the
                                           // window in between: it must still be visible after the
                                           // press and close only on the release, even with the
                                           // focus in the edit box.
                                           QTest::keyPress(form->occurrencesText, Qt::Key_Escape);
                                           openAfterPress = form->isVisible();
                                           QTest::keyRelease(form->occurrencesText, Qt::Key_Escape);
                                       });
        QVERIFY(!run.timedOut);
        QCOMPARE(run.classes, QStringList{QStringLiteral("veltrana::TOccurrencesWindow")});
        // Four lines hold the word; the count of 2 shows the first two.
        QCOMPARE(shown, QStringLiteral("Line 1:\ntheory one\n\nLine 3:\ntheory two\n\n"));
        QCOMPARE(caption, QStringLiteral("2 occurrences of \"theory\""));
        QVERIFY2(Near(centre, owner_->geometry().center()),
                 qPrintable(QStringLiteral("window centred at %1,%2").arg(centre.x()).arg(centre.y())));
        if (way == kEscapeWhileTyping) QVERIFY(openAfterPress);
    }
}

void TOccurrencesWindowTest::WithoutScratchFileTheTextIsEmpty() {
    analysis_->OccurrenceWord = "theory";
    analysis_->OccurrenceCount = 5;
    // Left over from an earlier run, as it were. With no rawdoc.txt in the folder the window must
    // come up empty rather than show this text again.
    analysis_->OccurrenceText = "Line 1:\r\nstale theory\r\n\r\n";
    // Differs from the expected empty string, so the comparison at the end also proves that the
    // window opened and was read.
    QString shown = QStringLiteral("unset");
    QString label;
    const TModalRun run = RunModal([&] { veltrana::ShowOccurrences(owner_, *analysis_); },
                                   [&](QWidget* modal) {
                                       auto* form = qobject_cast<TOccurrencesWindow*>(modal);
                                       QVERIFY(form);
                                       shown = form->occurrencesText->toPlainText();
                                       label = form->readabilityHeading->text();
                                       form->accept();
                                   });
    QVERIFY(!run.timedOut);
    QCOMPARE(shown, QString());
    QVERIFY(label.endsWith(QStringLiteral("\"theory\" may occur in the same \"line\".")));
}

// A document without line breaks gives one long line: every whole-word
// match in it is highlighted, the last one included.
void TOccurrencesWindowTest::LongLineIsHighlightedThroughout() {
    std::string line = "Line 1:\r\n";
    // Even steps add "The other " and odd ones "the theme ", 10,000 of each. With the closing
    // "the" that makes 20,001 matches, 10,000 of them capitalised. "other" and "theme" contain the
    // same letters, so a search that ignored word limits would find far more.
    for (int i = 0; i < 20'000; ++i) line += i % 2 ? "the theme " : "The other ";
    line += "the\r\n\r\n";
    TOccurrencesWindow form;
    QVERIFY(form.ShowText("the", 1, line));
    const QStringList runs = HighlightedRuns(form.occurrencesText->document());
    QCOMPARE(runs.size(), 20'001);
    QCOMPARE(runs.count(QStringLiteral("The")), 10'000);
    QCOMPARE(runs.last(), QStringLiteral("the"));
}

// A run past half a second shows the wait cursor and keeps the windows
// alive; Escape then stops it, other input waits for no one and is dropped.
// Afterwards the cursor is normal and keys reach the windows again.
void TOccurrencesWindowTest::LongRunShowsWaitCursorAndEscapeCancels() {
    auto* button = new QPushButton(QStringLiteral("Other"), owner_);
    button->show();
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&] { ++clicks; });
    {
        // The inner block ends the run before the checks that follow it, since the normal cursor
        // comes back when this object is destroyed.
        veltrana::TBusyRun run;
        QVERIFY(run.KeepGoing());
        QVERIFY(!run.ShowsWaitCursor());
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < veltrana::TBusyRun::kWaitCursorAfterMs + 100) QVERIFY(run.KeepGoing());
        QVERIFY(run.ShowsWaitCursor());
        QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);

        // The click comes while the run is busy and must be lost; the Escape after it must be
        // noticed by one of the next KeepGoing() calls.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(owner_, Qt::Key_Escape);
        elapsed.restart();
        // The loop normally ends when KeepGoing() returns false. The 5 s limit only keeps a run
        // that ignores Escape from hanging the test; Cancelled() then fails.
        while (run.KeepGoing() && elapsed.elapsed() < 5000) {
        }
        QVERIFY(run.Cancelled());
        QCOMPARE(clicks, 0);
    }
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Exactly 1 afterwards shows both that clicks work again and that the one made during the run
    // was not kept and delivered late.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

// A signal or a closed main window ends the event loop while a run goes
// on: the run stops rather than open a window nobody will see.
void TOccurrencesWindowTest::ProgramEndCancelsALongRun() {
    bool cancelled = false;
    // The run has to happen inside the event loop, because quit() does nothing when no loop is
    // running. The timer fires once exec() below has started.
    QTimer::singleShot(0, [&] {
        veltrana::TBusyRun run;
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < veltrana::TBusyRun::kWaitCursorAfterMs + 100) run.KeepGoing();
        // The loop cannot return before this function does, so the run itself has to notice the
        // request and stop.
        QCoreApplication::quit();
        elapsed.restart();
        while (run.KeepGoing() && elapsed.elapsed() < 5000) {
        }
        // Copied out because the run is destroyed with this function, while the check comes after
        // exec() has returned.
        cancelled = run.Cancelled();
    });
    QCoreApplication::exec();
    QVERIFY(cancelled);
}

// Creates the QApplication that the widgets need and runs the slots. The class with Q_OBJECT is
// defined in a .cpp file, so the moc output has to be included here, after the class.
QTEST_MAIN(TOccurrencesWindowTest)
#include "occurrences_window_test.moc"
