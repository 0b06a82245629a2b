// The difficult sentences window on the standard analysis: the sentences
// and the blocks without one, the scores of the language, the bands against
// the target grade (also under a dark palette), the marks and their
// switches, the language's choice, the hardest sentences list and its jump,
// the hard words and their highlight, a place shown, Copy and Save, the
// reading off the UI thread, Escape, and the main window's link with the
// settings the window keeps.
#include "ui/difficult_sentences_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "analysis/document.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "controls/hot_label.h"
#include "controls/palette_colors.h"
#include "modal_run.h"
#include "ui/file_list_box.h"
#include "ui/folder_picker.h"
#include "ui/main_window.h"
#include "ui/veltrana_application.h"

using namespace veltrana;
using veltrana::test::RunModal;
using veltrana::test::TModalRun;

namespace {

// A structured text of these blocks.
TStructuredText Blocks(std::initializer_list<std::pair<TBlockKind, const char*>> blocks) {
    TStructuredText text;
    // A block's place in this list is its number in TStandardSentence::Block and in ShowPlace(),
    // counted from 0.
    for (const auto& [kind, t] : blocks) text.Blocks.push_back({kind, 0, t});
    return text;
}

// A heading, a paragraph of three sentences (the first very hard at grade
// 17.00 with every English mark, the others short), a table cell, code, and
// a paragraph whose marks follow characters of two and four UTF-8 bytes.
TStructuredText English() {
    // Many tests depend on this exact text. Its five blocks give seven entries: 0 the heading, 1
    // to 3 the sentences of the paragraph, 4 the table cell, 5 the code and 6 the last sentence. A
    // changed word alters the grades, counts and marks expected below.
    return Blocks({{TBlockKind::Heading, "Difficult sentences"},
                   {TBlockKind::Paragraph,
                    "The report was written by the committee in order to explain the extraordinarily complicated "
                    "situation of the organisation. It really helps. The cat sat on the mat."},
                   {TBlockKind::TableCell, "Quarterly figures"},
                   {TBlockKind::Code, "int x = 1;"},
                   {TBlockKind::Paragraph, "Naïve 😀 readers were told the story quickly."}});
}

// The entry of the analysis' sentences whose text starts with start.
int EntryStarting(const TDifficultSentencesWindow& window, std::string_view start) {
    const TStandardAnalysis& a = window.Analysis();
    for (size_t k = 0; k < a.Sentences.size(); ++k) {
        // Compares UTF-8 bytes, so a start such as "Naïve" matches too. The first match wins, and
        // -1 means there is none.
        if (a.SentenceText(a.Sentences[k]).starts_with(start)) return static_cast<int>(k);
    }
    return -1;
}

// The shown text from position from to to.
QString ShownText(const QPlainTextEdit* edit, int from, int to) {
    // Positions count UTF-16 units, as in QString, and to is the first position after the text;
    // mid() wants a length, hence the difference.
    return edit->toPlainText().mid(from, to - from);
}

// The marks that cover position at, with their background colours.
QList<QTextEdit::ExtraSelection> MarksAt(const QPlainTextEdit* edit, int at) {
    QList<QTextEdit::ExtraSelection> found;
    for (const QTextEdit::ExtraSelection& mark : edit->extraSelections()) {
        // A selection's end is not part of it: a mark from 4 to 9 covers the positions 4 to 8.
        if (mark.cursor.selectionStart() <= at && at < mark.cursor.selectionEnd()) found.append(mark);
    }
    return found;
}

// The colours behind one character, in the order of the text box's selections. Underlines carry no
// background and are left out, so an empty list means that nothing is tinted there.
QList<QColor> BackgroundsAt(const QPlainTextEdit* edit, int at) {
    QList<QColor> backgrounds;
    for (const auto& mark : MarksAt(edit, at)) {
        // The property is asked for first, because a format without a background still returns a
        // brush with a colour.
        if (mark.format.hasProperty(QTextFormat::BackgroundBrush)) backgrounds << mark.format.background().color();
    }
    return backgrounds;
}

// The texts drawn with the underline of kind, in text order.
QStringList Underlined(const QPlainTextEdit* edit, QTextCharFormat::UnderlineStyle style) {
    // The texts come in the order of extraSelections() and are not sorted here, so the expected
    // lists also check the order in which the window lays its marks.
    QStringList texts;
    for (const QTextEdit::ExtraSelection& mark : edit->extraSelections()) {
        if (mark.format.hasProperty(QTextFormat::TextUnderlineStyle) && mark.format.underlineStyle() == style)
            texts << mark.cursor.selectedText();
    }
    return texts;
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int k = 0; k < list->count(); ++k) items << list->item(k)->text();
    return items;
}

// The rows of the hardest sentences list as shown, columns joined by "|".
QStringList Rows(const QTreeWidget* list) {
    QStringList rows;
    for (int k = 0; k < list->topLevelItemCount(); ++k) {
        QStringList cells;
        // For example "17.00|18|2|The report …": the grade, the words, the block counted from 1
        // and the beginning of the sentence.
        for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(k)->text(c);
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList ScoreNames(const QTableWidget* table) {
    QStringList names;
    for (int r = 0; r < table->rowCount(); ++r) names << table->item(r, 0)->text();
    return names;
}

// Finds the row by the name in column 0 and returns the value in column 1. An unknown name gives
// an empty string, so a comparison with the expected value fails instead of reading a missing
// item.
QString ScoreValue(const QTableWidget* table, const QString& name) {
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0)->text() == name) return table->item(r, 1)->text();
    }
    return {};
}

}  // namespace

// Each test gets a new window from init(), and most fill it through Open() with a text in memory,
// whose analysis they read straight away. The tests of the documents on disk load by path or go
// through the main window, and wait for IsReady().
class TDifficultSentencesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void showsTheStandardSentencesAndBlocks();
    void scoresOfTheLanguageWithTheCounts();
    void bandsFollowTheTargetGrade();
    void tintsStayReadableUnderADarkPalette();
    void marksAreDrawnAndSwitchedOff();
    void changingTheLanguageAnalysesAgain();
    void hardestListJumpsToTheSentence();
    void hardWordChosenIsHighlighted();
    void showPlaceChoosesTheSentenceAndTheWord();
    void copyPutsScoresAndHardestTabSeparated();
    void hardestColumnsSort();
    void sentencesTellTheirNumbers();
    void saveWritesCsvAndMarkedHtml();
    void defaultSizeCutsNothing();
    void readsTheDocumentOffTheUiThread();
    void openViewFollowsTheDocumentOnDisk();
    void escapeCloses();
    void linkOpensTheWindowAndSettingsAreKept();

  private:
    void Open(TStructuredText text, int target = kDefaultTargetGrade);
    // Lives for one test function: made in init(), destroyed in cleanup().
    std::unique_ptr<TDifficultSentencesWindow> window_;
};

void TDifficultSentencesWindowTest::init() {
    window_ = std::make_unique<TDifficultSentencesWindow>();
}

// Qt Test calls this after a failed test too, so no window is left over for the next one.
void TDifficultSentencesWindowTest::cleanup() {
    window_.reset();
}

// May be called again within a test. The window and its controls are the same ones then, so
// pointers to them stay good while the analysis and the shown text are replaced.
void TDifficultSentencesWindowTest::Open(TStructuredText text, int target) {
    window_->Load(std::move(text), target);
    window_->show();
    // QVERIFY returns from Open() alone: the test is marked as failed, but the caller goes on.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Handles what showing the window has queued, since the marks are laid once the text box has
    // its size.
    QApplication::processEvents();
}

void TDifficultSentencesWindowTest::showsTheStandardSentencesAndBlocks() {
    Open(English());
    const TStandardAnalysis& a = window_->Analysis();
    QPlainTextEdit* edit = window_->edText;
    // Every entry where the text box shows it, the blocks a blank line apart.
    QStringList kinds;
    // SentenceStart() and SentenceEnd() are positions in the text box, while SentenceText() is cut
    // from the UTF-8 block. The two must give the same text for every entry.
    for (int k = 0; k < static_cast<int>(a.Sentences.size()); ++k) {
        const TStandardSentence& s = a.Sentences[size_t(k)];
        kinds << QString::fromLatin1(s.IsSentence ? "sentence" : BlockKindName(s.Kind).data());
        QCOMPARE(ShownText(edit, window_->SentenceStart(k), window_->SentenceEnd(k)),
                 QString::fromUtf8(a.SentenceText(s)));
    }
    // The first paragraph splits into three sentences, while each block that is not a paragraph
    // stays one entry under its kind's name.
    QCOMPARE(kinds, QStringList({"heading", "sentence", "sentence", "sentence", "tableCell", "code", "sentence"}));
    QVERIFY(edit->toPlainText().startsWith(QStringLiteral("Difficult sentences\n\nThe report was written")));

    // Only the very hard sentence is tinted: the heading's grade is higher,
    // but a heading is not graded.
    for (int k = 0; k < static_cast<int>(a.Sentences.size()); ++k) {
        // Entry 1 is the long sentence and level 2 the strong tint. The position is one character
        // inside the entry, away from its border.
        const QList<QColor> expected = k == 1 ? QList<QColor>({window_->TintColor(2)}) : QList<QColor>();
        QCOMPARE(BackgroundsAt(edit, window_->SentenceStart(k) + 1), expected);
    }
    QCOMPARE(window_->SentenceTip(0), QStringLiteral("Heading: not a sentence, not graded"));
    QCOMPARE(window_->SentenceTip(4), QStringLiteral("Table cell: not a sentence, not graded"));
    // At the default target one sentence is listed. Its block shows as 2 because the list counts
    // blocks from 1, where Blocks[1] is the paragraph.
    QCOMPARE(Rows(window_->lbHardest),
             QStringList({"17.00|18|2|The report was written by the committee in order to …"}));

    // Each mark where the analysis put it, also after characters that take
    // two UTF-16 units.
    int checked = 0;
    for (int k = 0; k < static_cast<int>(a.Sentences.size()); ++k) {
        const TStandardSentence& s = a.Sentences[size_t(k)];
        // Marks are byte offsets in their block, and MarkBounds() turns them into positions in the
        // text box. In the last block "were told" begins at byte 20 but at UTF-16 unit 17: ï takes
        // two bytes for one unit, and the emoji four bytes for two units.
        const std::string_view block = a.Text.Blocks[s.Block].Text;
        for (int m = 0; m < static_cast<int>(s.Marks.size()); ++m) {
            const TMark& mark = s.Marks[size_t(m)];
            const auto [from, to] = window_->MarkBounds(k, m);
            QCOMPARE(ShownText(edit, from, to), QString::fromUtf8(block.substr(mark.Begin, mark.End - mark.Begin)));
            ++checked;
        }
    }
    // Makes sure that the loop had something to compare: marks in the sentence with the longer
    // characters, and at least nine in all.
    QVERIFY(!a.Sentences[6].Marks.empty() && checked > 8);
}

void TDifficultSentencesWindowTest::scoresOfTheLanguageWithTheCounts() {
    Open(English());
    QCOMPARE(window_->lblScores->text(), QStringLiteral("Standard scores"));
    // The pointer is used after the later Open() calls as well, which fill the same table again.
    QTableWidget* table = window_->tblScores;
    // The order is part of the check: six scores first, then the counts they rest on and the
    // reading time.
    QCOMPARE(ScoreNames(table),
             QStringList({"Flesch Reading Ease", "Flesch-Kincaid Grade", "Gunning Fog", "SMOG", "Coleman-Liau",
                          "Automated Readability Index", "Words", "Sentences", "Syllables", "Letters", "Polysyllables",
                          "Paragraphs", "Reading time (minutes)"}));
    for (int r = 0; r < table->rowCount(); ++r)
        QVERIFY2(!table->item(r, 0)->toolTip().isEmpty(), qPrintable(table->item(r, 0)->text()));
    // The counts of the sentences alone: not the heading, the cell or the
    // code.
    const TStandardAnalysis& a = window_->Analysis();
    int words = 0;
    for (const TStandardSentence& s : a.Sentences) words += s.IsSentence ? s.Words : 0;
    QCOMPARE(ScoreValue(table, QStringLiteral("Words")), QString::number(words));
    // Three sentences in the first paragraph and one in the last.
    QCOMPARE(ScoreValue(table, QStringLiteral("Sentences")), QStringLiteral("4"));
    // The heading, the table cell and the code are not paragraphs, which leaves two of the five
    // blocks.
    QCOMPARE(ScoreValue(table, QStringLiteral("Paragraphs")), QStringLiteral("2"));

    // German has its own scores; a text without sentences has none.
    Open(Blocks({{TBlockKind::Paragraph, "Die Katze sitzt auf der Matte und schläft. Der Hund bellt nicht."}}));
    QCOMPARE(ScoreNames(table).mid(0, 2), QStringList({"Flesch Reading Ease", "Wiener Sachtextformel"}));
    // Both languages have a row named Flesch Reading Ease, so the tooltip has to tell which
    // formula is used.
    QVERIFY(table->item(0, 0)->toolTip().contains(QStringLiteral("Amstad")));
    Open(Blocks({{TBlockKind::Heading, "Only a heading"}}));
    // The formulas divide by the numbers of words and sentences. With none of either there is no
    // score to show, while the counts are a plain 0.
    QCOMPARE(ScoreValue(table, QStringLiteral("Flesch Reading Ease")), QStringLiteral("n/a"));
    QCOMPARE(ScoreValue(table, QStringLiteral("Words")), QStringLiteral("0"));
}

void TDifficultSentencesWindowTest::bandsFollowTheTargetGrade() {
    // Grades 17.00 (18 words, 16.997 to be exact), 12.83 (9 words) and 35.92
    // (5 words, too short for a band).
    Open(Blocks({{TBlockKind::Paragraph,
                  "The report was written by the committee in order to explain the extraordinarily complicated "
                  "situation of the organisation. Complicated explanations sometimes confuse the "
                  "readers of long reports. Extraordinary institutional communication matters everywhere."}}));
    // The reference is kept while the target changes, and the bands read through it below must
    // follow each change.
    const TStandardAnalysis& a = window_->Analysis();
    QCOMPARE(a.Sentences.size(), size_t(3));
    // A target grade and the tint level expected for each of the three sentences: 0 none, 1 hard,
    // 2 very hard.
    struct TRow {
        int Target;
        int Levels[3];
    };
    // The limits show in the first two grades. At target 17 the exact 16.997 is not above it, so
    // nothing is tinted. At 13 it lies 3.997 above and is still hard, while 12.83 at target 8 lies
    // 4.83 above and is very hard. The third sentence stays at 0 even at target 0.
    const TRow rows[] = {{8, {2, 2, 0}}, {10, {2, 1, 0}}, {13, {1, 0, 0}}, {17, {0, 0, 0}}, {0, {2, 2, 0}}};
    for (const TRow& row : rows) {
        // No events are handled between this and the checks, so the tints, the list and its label
        // must be up to date when setValue() returns.
        window_->seTarget->setValue(row.Target);
        QStringList levels, hardest;
        for (int k = 0; k < 3; ++k) {
            const QList<QColor> backgrounds = BackgroundsAt(window_->edText, window_->SentenceStart(k) + 1);
            const int level = TDifficultSentencesWindow::TintLevel(a.Sentences[size_t(k)].Band);
            levels << QString::number(level);
            // Level 0 means no background at all, not one in the colour of the base.
            QCOMPARE(backgrounds, level == 0 ? QList<QColor>() : QList<QColor>({window_->TintColor(level)}));
            QCOMPARE(level, row.Levels[k]);
        }
        int listed = 0;
        // Adds 1 for each tinted sentence: the row for target 10 has the levels 2, 1, 0, so two
        // are listed and the label reads "2 above grade 10".
        for (int level : row.Levels) listed += level > 0;
        QCOMPARE(window_->lbHardest->topLevelItemCount(), listed);
        QCOMPARE(window_->lblHardest->text(),
                 QStringLiteral("&Hardest sentences: %1 above grade %2").arg(listed).arg(row.Target));
    }
    // If the two tints were equal, the comparisons above could not tell hard from very hard.
    QVERIFY(window_->TintColor(1) != window_->TintColor(2));
}

void TDifficultSentencesWindowTest::tintsStayReadableUnderADarkPalette() {
    for (bool dark : {false, true}) {
        QPalette palette = window_->edText->palette();
        palette.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
        palette.setColor(QPalette::Text, dark ? QColor(230, 230, 230) : QColor(0, 0, 0));
        // The palette is given to the text box alone and no text is loaded. The colours are asked
        // for after the change, so they must be worked out from the palette the text box has at
        // that moment.
        window_->edText->setPalette(palette);
        for (int level : {1, 2}) {
            // Lightness runs from 0 to 255. With black text, a tint needs a lightness of more than
            // 120 to pass.
            const int contrast =
                qAbs(window_->TintColor(level).lightness() - palette.color(QPalette::Text).lightness());
            QVERIFY2(contrast > 120,
                     qPrintable(QStringLiteral("dark %1, level %2: %3").arg(dark).arg(level).arg(contrast)));
        }
        // The marks' lines stand out from the base in either palette.
        for (TMarkKind kind : kMarkKinds)
            QVERIFY(ContrastRatio(window_->MarkColor(kind), palette.color(QPalette::Base)) >= 3);
    }
}

void TDifficultSentencesWindowTest::marksAreDrawnAndSwitchedOff() {
    Open(English());
    QPlainTextEdit* edit = window_->edText;
    // A kind of mark, the underline style it is drawn with and the texts it covers in English().
    // The styles differ from kind to kind, which is how Underlined() picks out the marks of one.
    struct TCase {
        TMarkKind Kind;
        QTextCharFormat::UnderlineStyle Style;
        QStringList Texts;
    };
    const TCase cases[] = {
        {TMarkKind::Passive, QTextCharFormat::WaveUnderline, {"was written", "were told"}},
        {TMarkKind::Adverb, QTextCharFormat::DotLine, {"extraordinarily", "really", "quickly"}},
        // "extraordinarily" is an adverb too: its adverb's line is drawn.
        {TMarkKind::ComplexWord,
         QTextCharFormat::SingleUnderline,
         {"committee", "complicated", "situation", "organisation"}},
        {TMarkKind::WordyPhrase, QTextCharFormat::DashUnderline, {"in order to"}},
    };
    for (const TCase& c : cases) QCOMPARE(Underlined(edit, c.Style), c.Texts);
    // Each check box takes its own marks away and brings them back; the
    // others stay.
    for (const TCase& c : cases) {
        // The boxes are stored by the numeric value of TMarkKind, so the order of that enum and of
        // chkMarks must agree.
        QCheckBox* box = window_->chkMarks[static_cast<size_t>(c.Kind)];
        QVERIFY(box->isEnabled() && box->isChecked() && !box->accessibleName().isEmpty());
        box->click();
        QVERIFY(!window_->MarkShown(c.Kind));
        for (const TCase& other : cases) {
            QStringList expected = other.Kind == c.Kind ? QStringList() : other.Texts;
            // "extraordinarily" is both an adverb and a complex word, and one line is drawn for
            // it. With the adverbs off, the complex word's line takes over, at index 1 because the
            // word stands between "committee" and "complicated".
            if (c.Kind == TMarkKind::Adverb && other.Kind == TMarkKind::ComplexWord)
                expected.insert(1, QStringLiteral("extraordinarily"));
            QCOMPARE(Underlined(edit, other.Style), expected);
        }
        // Switched on again before the next case, so that one kind at a time is missing.
        box->click();
        QCOMPARE(Underlined(edit, c.Style), c.Texts);
    }
    // The marks' lines are in the legend: each box shows its line.
    for (QCheckBox* box : window_->chkMarks) QVERIFY(!box->icon().isNull());
    const QString legend = window_->lblLegend->text();
    QVERIFY(legend.contains(QStringLiteral("hard: above the target grade")) &&
            legend.contains(QStringLiteral("very hard")));
    // name() is the "#rrggbb" form that the legend's markup holds, so the legend must use the same
    // tints as the text.
    QVERIFY(legend.contains(window_->TintColor(1).name()) && legend.contains(window_->TintColor(2).name()));
}

void TDifficultSentencesWindowTest::changingTheLanguageAnalysesAgain() {
    Open(Blocks({{TBlockKind::Paragraph,
                  "Die Katze sitzt auf der Matte und schläft, weil sie sehr müde ist. Der "
                  "Hund bellt nicht, und die Kinder spielen im Garten."}}));
    QComboBox* combo = window_->cbLanguage;
    // The language is not passed to Open(): it has to be found from the text.
    QCOMPARE(window_->Analysis().Language, TLanguage::German);
    QCOMPARE(combo->currentText(), QStringLiteral("German (de)"));
    QCOMPARE(window_->lblLanguage->text(), QStringLiteral("detected"));
    QStringList items;
    for (int k = 0; k < combo->count(); ++k) items << combo->itemText(k);
    QCOMPARE(items,
             QStringList({"English (en)", "German (de)", "French (fr)", "Spanish (es)", "Italian (it)", "Dutch (nl)"}));
    // Marks are English only.
    for (QCheckBox* box : window_->chkMarks) QVERIFY(!box->isEnabled());
    // Kept for the way back, when the same text in the same language must give the same score
    // again.
    const QString german = ScoreValue(window_->tblScores, QStringLiteral("Flesch Reading Ease"));

    // Chosen from the keyboard, as a user does: the text is analysed again.
    combo->setFocus();
    // Home chooses the first item, English. Down later moves one further to German, so both keys
    // rely on the order of the items checked above.
    QTest::keyClick(combo, Qt::Key_Home);
    // The new analysis arrives later. Not being busy would not by itself tell the new analysis
    // from the old one, so the language is awaited too.
    QTRY_VERIFY(!window_->IsBusy() && window_->Analysis().Language == TLanguage::English);
    QCOMPARE(window_->lblLanguage->text(), QStringLiteral("chosen; detected: German"));
    QCOMPARE(ScoreNames(window_->tblScores).mid(0, 2), QStringList({"Flesch Reading Ease", "Flesch-Kincaid Grade"}));
    // The row has the same name in both languages, but the value has to come from the English
    // analysis now.
    QVERIFY(ScoreValue(window_->tblScores, QStringLiteral("Flesch Reading Ease")) != german);
    for (QCheckBox* box : window_->chkMarks) QVERIFY(box->isEnabled());
    // The choice does not overwrite what was detected; the label needs both.
    QCOMPARE(window_->DetectedLanguage(), TLanguage::German);

    // Back to the language detected.
    QTest::keyClick(combo, Qt::Key_Down);
    QTRY_VERIFY(!window_->IsBusy() && window_->Analysis().Language == TLanguage::German);
    // Choosing the detected language reads as "detected" again, not as a choice that happens to
    // agree with it.
    QCOMPARE(window_->lblLanguage->text(), QStringLiteral("detected"));
    QCOMPARE(ScoreValue(window_->tblScores, QStringLiteral("Flesch Reading Ease")), german);
}

void TDifficultSentencesWindowTest::hardestListJumpsToTheSentence() {
    std::string text;
    // 300 short lines push the hard sentence far below the visible part. They have three words
    // each, too few for a band, so even with target 0 they stay out of the list.
    for (int k = 0; k < 300; ++k) text += "The cat sat.\n";
    TStructuredText blocks = Blocks({{TBlockKind::Paragraph, ""}});
    // Blocks() takes C strings, so the text that was put together is set in the block afterwards.
    blocks.Blocks[0].Text = text + "The report was written by the committee to explain the complicated situation.";
    Open(std::move(blocks), 0);
    QCOMPARE(window_->lbHardest->topLevelItemCount(), 1);
    const int last = static_cast<int>(window_->Analysis().Sentences.size()) - 1;
    const int start = window_->SentenceStart(last);
    QPlainTextEdit* edit = window_->edText;
    // The premise of the jump: the last position visible at the bottom lies before the sentence.
    QVERIFY(edit->cursorForPosition(edit->viewport()->rect().bottomLeft()).position() < start);

    QTreeWidget* list = window_->lbHardest;
    // Items are drawn on the viewport and visualItemRect() is in its coordinates, so the click
    // goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    QCOMPARE(edit->textCursor().selectedText(),
             QStringLiteral("The report was written by the committee to explain the complicated situation."));
    // cursorRect() is in viewport coordinates, so this tells that the text has scrolled to the
    // selected sentence.
    QVERIFY(edit->viewport()->rect().contains(edit->cursorRect().center()));
    // The lines scrolled into view get their tint and marks.
    QCOMPARE(BackgroundsAt(edit, start + 1), QList<QColor>({window_->TintColor(2)}));
    QVERIFY(Underlined(edit, QTextCharFormat::WaveUnderline).contains(QStringLiteral("was written")));
}

void TDifficultSentencesWindowTest::hardWordChosenIsHighlighted() {
    Open(Blocks({{TBlockKind::Paragraph,
                  "Everyone agrees. Readability matters to everyone, and readability "
                  "helps."}}));
    // Upper and lower case count as one word: "Everyone" and "everyone" together make 2.
    QCOMPARE(Items(window_->lbHardWords), QStringList({"everyone - 2", "readability - 2"}));
    QPlainTextEdit* edit = window_->edText;
    // A mark of the chosen word is recognised by this colour, which must therefore come from the
    // text box's own palette.
    const QColor highlight = edit->palette().color(QPalette::Highlight);
    const auto highlighted = [&] {
        QStringList texts;
        for (const auto& mark : edit->extraSelections()) {
            if (mark.format.hasProperty(QTextFormat::BackgroundBrush) && mark.format.background().color() == highlight)
                texts << mark.cursor.selectedText();
        }
        return texts;
    };
    QCOMPARE(highlighted(), QStringList());
    window_->lbHardWords->setFocus();
    window_->lbHardWords->setCurrentRow(1);  // "readability", as the arrow keys choose it
    // Both places are marked, each in its own spelling, and the text cursor selects the first of
    // them.
    QCOMPARE(highlighted(), QStringList({"Readability", "readability"}));
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("Readability"));
}

void TDifficultSentencesWindowTest::showPlaceChoosesTheSentenceAndTheWord() {
    Open(English());
    QPlainTextEdit* edit = window_->edText;
    const TStandardAnalysis& a = window_->Analysis();
    // A block, a word in it to show, and the beginning of the entry that should become the chosen
    // one.
    struct TCase {
        uint32_t Block;
        const char* Word;
        const char* Sentence;  // its start
    };
    // The third case lies after the characters of several bytes, and the last is in a table cell,
    // which is an entry but not a sentence.
    const TCase cases[] = {{1, "committee", "The report"},
                           {1, "cat sat", "The cat"},
                           {4, "quickly", "Naïve"},
                           {2, "figures", "Quarterly"}};
    for (const TCase& c : cases) {
        const std::string_view block = a.Text.Blocks[c.Block].Text;
        // A place is given in bytes: find() and strlen() count bytes of the UTF-8 block, while the
        // cursor checked below counts UTF-16 units.
        const auto begin = static_cast<uint32_t>(block.find(c.Word));
        window_->ShowPlace({c.Block, begin, begin + static_cast<uint32_t>(strlen(c.Word))});
        QCOMPARE(edit->textCursor().selectedText(), QString::fromUtf8(c.Word));
        const int k = EntryStarting(*window_, c.Sentence);
        // The selected word must lie inside the entry whose beginning the case names.
        QCOMPARE(window_->SentenceAt(edit->textCursor().selectionStart()), k);
        // The sentence in the colour of the chosen one, over its band's tint.
        QCOMPARE(BackgroundsAt(edit, window_->SentenceStart(k)), QList<QColor>({window_->ChosenSentenceColor()}));
    }
    // A place beyond the text changes nothing.
    const QTextCursor before = edit->textCursor();
    // English() has the blocks 0 to 4, so number 99 must be turned away before it is used as an
    // index.
    window_->ShowPlace({99, 0, 3});
    QCOMPARE(edit->textCursor(), before);
}

void TDifficultSentencesWindowTest::copyPutsScoresAndHardestTabSeparated() {
    // Target 0 lists whatever has a band. The other sentences are too short for one, so the copied
    // list has a single row.
    Open(English(), 0);
    QTest::mouseClick(window_->btnCopy, Qt::LeftButton);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    const QString text = data->text();
    // The copy has two tables, the scores and the hardest sentences, with tabs between the cells,
    // \n at the line ends and an empty line between the tables.
    QVERIFY2(text.startsWith(QStringLiteral("Score\tValue\nFlesch Reading Ease\t")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\nSentences\t4\n")));
    // The sentence is copied whole, while the list on screen shows its beginning with an ellipsis.
    QVERIFY2(text.endsWith(QStringLiteral("\n\nGrade\tBlock\tSentence\n17.00\t2\tThe report was written by the "
                                          "committee in order to explain the extraordinarily complicated situation "
                                          "of the organisation.\n")),
             qPrintable(text));
    // The same text is offered a second time under the type for tab-separated tables, for programs
    // that ask for it.
    QCOMPARE(QString::fromUtf8(data->data(QStringLiteral("text/tab-separated-values"))), text);
}

void TDifficultSentencesWindowTest::escapeCloses() {
    Open(English());
    // With the focus in a child control, the key has to reach the window through the list.
    window_->lbHardest->setFocus();
    // Press and release are sent one by one to tell which of them closes the window.
    QTest::keyPress(window_->lbHardest, Qt::Key_Escape);
    QVERIFY(window_->isVisible());  // the release closes it
    QTest::keyRelease(window_->lbHardest, Qt::Key_Escape);
    QVERIFY(!window_->isVisible());
    // The plain Escape of a QDialog would reject it; this window must end as accepted.
    QCOMPARE(window_->result(), int(QDialog::Accepted));
}

// A hard sentence of 18 words for the documents on disk.
constexpr char kHardSentence[] =
    "The report was written by the committee in order to explain the extraordinarily complicated situation of "
    "the organisation.";

void TDifficultSentencesWindowTest::linkOpensTheWindowAndSettingsAreKept() {
    QTemporaryDir appDir, docs;
    QVERIFY(appDir.isValid() && docs.isValid());
    // Made before the main window that uses it, and so destroyed after it.
    auto analysis = std::make_unique<TAnalysis>(QFile::encodeName(appDir.path()).toStdString());
    auto form = std::make_unique<TMainWindow>(*analysis);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    THotLabel* link = form->findChild<THotLabel*>(QStringLiteral("difficultSentencesLink"));
    QVERIFY(link);
    QCOMPARE(link->text(), QStringLiteral("Show difficult sentences"));
    // Nothing has been analysed yet, so there is no document to open the view for.
    QVERIFY(!link->isEnabled());

    // The QFile closes when the lambda returns, so the bytes are on disk before the file is
    // scanned.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(docs.path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("hard.txt"), QByteArray(kHardSentence) + "\nEveryone agrees.\n");
    write(QStringLiteral("empty.txt"), "");
    form->folderPicker->SetSelectedPath(docs.path());
    // Setting the path is followed by an explicit call, which brings the new folder's files into
    // the list.
    form->FolderChanged();
    // Chooses a document as a user does, with a click on its row. The file must be listed exactly
    // once, otherwise first() would have nothing to return or the wrong row could be clicked.
    auto scan = [&](const QString& name) {
        TFileListBox* list = form->fileList;
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    };
    // A document without any text leaves the link disabled, as before the first scan.
    scan(QStringLiteral("empty.txt"));
    QVERIFY(!link->isEnabled());
    scan(QStringLiteral("hard.txt"));
    QVERIFY(link->isEnabled());

    const QString ini = QDir(appDir.path()).filePath(QStringLiteral("Veltrana.ini"));
    // The click on the link does not return until the dialog closes, so drive runs while the
    // dialog is open. It has to close the window itself, or the run times out. The list of classes
    // also proves that no second dialog came up.
    auto open = [&](const std::function<void(TDifficultSentencesWindow*)>& drive) {
        const TModalRun run = RunModal([&] { QTest::mouseClick(link, Qt::LeftButton); },
                                       [&](QWidget* modal) {
                                           auto* window = qobject_cast<TDifficultSentencesWindow*>(modal);
                                           QVERIFY(window);
                                           // The document is read on another thread, so the
                                           // controls can be checked only once the text has
                                           // arrived.
                                           QTRY_VERIFY(window->IsReady());
                                           drive(window);
                                       });
        QVERIFY(!run.timedOut);
        QCOMPARE(run.classes, QStringList({"veltrana::TDifficultSentencesWindow"}));
    };
    open([&](TDifficultSentencesWindow* window) {
        QCOMPARE(window->seTarget->value(), 8);  // no key yet
        // "Everyone agrees." has two words, too few for a band, which leaves the long sentence.
        QCOMPARE(window->lbHardest->topLevelItemCount(), 1);
        for (TMarkKind kind : kMarkKinds) QVERIFY(window->MarkShown(kind));
        // The target, one switch and the size each move away from their first values, so that a
        // stored value can be told from a default.
        window->seTarget->setValue(11);
        window->chkMarks[static_cast<size_t>(TMarkKind::Adverb)]->click();
        window->resize(700, 560);
        QTest::keyClick(window->seTarget, Qt::Key_Escape);
    });
    QByteArray stored = veltrana::ReadFileBytes(QFile::encodeName(ini).toStdString()).c_str();
    // Read while the main window is still there, so closing the dialog alone must have stored the
    // keys. The \r\n in front makes sure that a whole key is matched. The switch that was not
    // touched is stored as well, as 1.
    QVERIFY2(stored.contains("\r\nSentencesTarget=11\r\n") && stored.contains("\r\nSentencesWidth=700\r\n") &&
                 stored.contains("\r\nSentencesShowAdverbs=0\r\n") && stored.contains("\r\nSentencesShowPassive=1\r\n"),
             stored.constData());

    // The exit keeps the window's keys among the sorted option lines.
    form->FormDestroy();
    stored = veltrana::ReadFileBytes(QFile::encodeName(ini).toStdString()).c_str();
    // SentencesHeight directly after PrintSize shows that the dialog's keys are sorted in with the
    // others and not added at the end.
    QVERIFY2(stored.contains("PrintSize=10\r\nSentencesHeight=560\r\n") && stored.contains("SentencesTarget=11\r\n") &&
                 stored.contains("SentencesShowAdverbs=0\r\n"),
             stored.constData());

    scan(QStringLiteral("hard.txt"));
    open([&](TDifficultSentencesWindow* window) {
        // A new dialog on the same main window must start with the values that the first one left.
        QCOMPARE(window->seTarget->value(), 11);
        QCOMPARE(window->size(), QSize(700, 560));
        QVERIFY(!window->MarkShown(TMarkKind::Adverb) && window->MarkShown(TMarkKind::Passive));
        // The document contains "extraordinarily", so the empty list comes from the stored switch
        // and not from a text without adverbs.
        QCOMPARE(Underlined(window->edText, QTextCharFormat::DotLine), QStringList());
        window->btnClose->click();
    });
}

void TDifficultSentencesWindowTest::hardestColumnsSort() {
    // Four sentences of eight words or more, grades above and below 10, all
    // above target 0.
    const std::string last = "Conversation improves everything that we attempt in our lives.";
    TStructuredText text = Blocks({{TBlockKind::Paragraph, kHardSentence},
                                   {TBlockKind::Paragraph, "The cat sat on the mat and it was very happy."},
                                   {TBlockKind::Paragraph,
                                    "Unbelievable, honestly, how much the readers of this "
                                    "story enjoyed it."},
                                   {TBlockKind::Paragraph, ""}});
    text.Blocks[3].Text = last;
    Open(std::move(text), 0);
    QTreeWidget* list = window_->lbHardest;
    // Reads the cells from the rows as they stand now, so each call after a sort sees the new
    // order.
    const auto column = [&](int c) {
        QStringList cells;
        for (int k = 0; k < list->topLevelItemCount(); ++k) cells << list->topLevelItem(k)->text(c);
        return cells;
    };
    // Hardest first at the start, by number: "1.31" would sort above "13.11"
    // as text.
    const QStringList hardestFirst = column(0);
    // Grades on both sides of 10 are needed, because a sort by text and one by number differ when
    // the numbers of digits do.
    QVERIFY2(hardestFirst.size() == 4 && hardestFirst.first().toDouble() >= 10 && hardestFirst.last().toDouble() < 10,
             qPrintable(hardestFirst.join(u' ')));
    // A column and the direction to sort it in: 0 is the grade, 1 the words and 2 the block.
    struct TCase {
        int Column;
        Qt::SortOrder Order;
    };
    for (const TCase& c : {TCase{0, Qt::AscendingOrder}, TCase{1, Qt::DescendingOrder}, TCase{2, Qt::AscendingOrder},
                           TCase{2, Qt::DescendingOrder}}) {
        // As a click on the header sorts.
        list->sortByColumn(c.Column, c.Order);
        QList<double> values;
        // The cells are turned into numbers before they are compared, so an order made by text
        // would show up as wrong. Equal values may stand in any order.
        for (const QString& cell : column(c.Column)) values << cell.toDouble();
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        if (c.Order == Qt::DescendingOrder) std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(values, sorted);
    }
    QVERIFY(list->header()->sectionsClickable());
    // A sorted list still jumps to the sentence of the row chosen.
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("4"));
    // The last case sorted by block from the highest down, so row 0 holds block 4. The row must
    // know its own sentence: its index in the list no longer tells which one it is.
    list->setCurrentItem(list->topLevelItem(0));
    QCOMPARE(window_->edText->textCursor().selectedText(), QString::fromStdString(last));
    // The target's change refills the list in the order chosen.
    window_->seTarget->setValue(1);
    // The refill removes the rows and adds them again; the block column, from the highest down,
    // must still set their order.
    QCOMPARE(list->sortColumn(), 2);
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("4"));
}

void TDifficultSentencesWindowTest::sentencesTellTheirNumbers() {
    Open(English(), 0);
    // The grade follows from the two counts: 0.39 × 18 + 11.8 × 39 / 18 - 15.59 = 16.997, shown as
    // 17.00.
    QCOMPARE(window_->SentenceTip(1), QStringLiteral("Grade 17.00, 18 words, 39 syllables, very hard"));
    // Here 0.39 × 3 + 11.8 × 4 / 3 - 15.59 = 1.31. It is above target 0, but with three words the
    // sentence gets no band, so the text ends after the syllables.
    QCOMPARE(window_->SentenceTip(2), QStringLiteral("Grade 1.31, 3 words, 4 syllables"));
    // Column 3 holds the sentence, which is cut short in the list, and its tooltip tells the same
    // numbers as the text box does.
    QCOMPARE(window_->lbHardest->topLevelItem(0)->toolTip(3), window_->SentenceTip(1));
    // Every position of an entry gives it, none between them.
    for (int k = 0; k < static_cast<int>(window_->Analysis().Sentences.size()); ++k) {
        QCOMPARE(window_->SentenceAt(window_->SentenceStart(k)), k);
        // SentenceEnd() is the first position after the entry, so the last one inside is one less.
        QCOMPARE(window_->SentenceAt(window_->SentenceEnd(k) - 1), k);
    }
    // The position after the heading belongs to the empty line between the blocks, and the one
    // after sentence 1 is the space before the next sentence. Neither is part of an entry.
    QCOMPARE(window_->SentenceAt(window_->SentenceEnd(0)), -1);
    QCOMPARE(window_->SentenceAt(window_->SentenceEnd(1)), -1);
    // The text box shows it when the mouse rests on a sentence.
    QPlainTextEdit* edit = window_->edText;
    QTextCursor at(edit->document());
    at.setPosition(window_->SentenceStart(2) + 2);
    const QPoint pos = edit->cursorRect(at).center();
    // The event is sent by hand instead of waiting for a mouse to rest. It needs the place in the
    // viewport, which picks the sentence, and the same place on the screen.
    QHelpEvent help(QEvent::ToolTip, pos, edit->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(edit->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), window_->SentenceTip(2));
    QVERIFY(window_->lblLegend->isVisible());
}

void TDifficultSentencesWindowTest::saveWritesCsvAndMarkedHtml() {
    TStructuredText text = English();
    // A text with quotes, a comma and angle brackets, to test the quoting of CSV and the escaping
    // of HTML in the same sentence.
    text.Blocks.push_back({TBlockKind::Paragraph, 0, "The \"cat\" sat on the mat, <sic>. It was happy."});
    Open(std::move(text), 8);
    QTemporaryDir out;
    const QString csvPath = QDir(out.path()).filePath(QStringLiteral("sentences.csv"));
    // The ending chooses the format, and capitals must not matter.
    const QString htmlPath = QDir(out.path()).filePath(QStringLiteral("sentences.HTML"));
    window_->SaveTo(csvPath);
    window_->SaveTo(htmlPath);
    const QString csv = QString::fromUtf8(veltrana::ReadFileBytes(QFile::encodeName(csvPath).toStdString()));
    QVERIFY2(csv.startsWith(QStringLiteral("Score,Value\r\nFlesch Reading Ease,")), qPrintable(csv));
    // Every sentence and block in the text's order; a quote is doubled
    // inside quotes.
    const QString rows = csv.mid(csv.indexOf(QStringLiteral("\r\n\r\n")) + 4);
    // The blocks count from 1. A heading has no grade and no band, so these two fields stay empty
    // while its words and syllables are still counted.
    QVERIFY2(rows.startsWith(QStringLiteral("Kind,Grade,Band,Words,Syllables,Block,Text\r\n"
                                            "heading,,,2,6,1,Difficult sentences\r\n"
                                            "sentence,17.00,veryHard,18,39,2,The report was written")),
             qPrintable(rows));
    // This sentence has a grade but no band, so just the third field is empty.
    QVERIFY2(rows.contains(QStringLiteral("\r\nsentence,1.31,,3,4,2,It really helps.\r\n")), qPrintable(rows));
    QVERIFY2(rows.contains(QStringLiteral("\r\ncode,,,3,3,4,int x = 1;\r\n")), qPrintable(rows));
    // The first sentence contains quotes and a comma and is put in quotes, each inner quote
    // doubled; the second needs none. A grade may be negative: 0.39 × 7 + 11.8 × 7 / 7 - 15.59 =
    // -1.06.
    QVERIFY2(rows.endsWith(QStringLiteral("\r\nsentence,-1.06,,7,7,6,\"The \"\"cat\"\" sat on the mat, <sic>.\"\r\n"
                                          "sentence,1.31,,3,4,6,It was happy.\r\n")),
             qPrintable(rows.right(200)));

    const QString html = QString::fromUtf8(veltrana::ReadFileBytes(QFile::encodeName(htmlPath).toStdString()));
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(html.contains(QStringLiteral("<h2>Standard scores</h2>")));
    // The hard sentence with its strong tint and its text colour, its marks
    // as on screen, its numbers as a tooltip; the markup of the text
    // escaped; a heading neither tinted nor marked.
    const QString strong = QStringLiteral(
                               "<span title=\"Grade 17.00, 18 words, 39 syllables, very hard\" "
                               "style=\"background-color:%1; color:")
                               .arg(window_->TintColor(2).name());
    QVERIFY2(html.contains(strong), qPrintable(html));
    // The wavy line and its colour are the same as those on screen, written as CSS, and the title
    // names the kind of mark.
    QVERIFY(html.contains(QStringLiteral("The report <span title=\"passive voice\" style=\"text-decoration: underline "
                                         "wavy %1\">was written</span> by the ")
                              .arg(window_->MarkColor(TMarkKind::Passive).name())));
    QVERIFY(
        html.contains(QStringLiteral("<p class=\"heading\" style=\"white-space: pre-wrap\"><span title=\"Heading: "
                                     "not a sentence, not graded\">Difficult sentences</span></p>")));
    // Quotes are escaped along with the angle brackets, although this is text between tags.
    QVERIFY(html.contains(QStringLiteral("The &quot;cat&quot; sat on the mat, &lt;sic&gt;.</span>")));
    QVERIFY(html.contains(QStringLiteral("<span title=\"adverb\" style=\"text-decoration: underline dotted %1\">"
                                         "extraordinarily</span>")
                              .arg(window_->MarkColor(TMarkKind::Adverb).name())));
    // A mark switched off is not in the file.
    window_->SetMarkShown(TMarkKind::Passive, false);
    // HtmlText() gives the page without a file, and must follow the switches as they are at the
    // moment of the call.
    QVERIFY(!window_->HtmlText().contains(QStringLiteral("passive voice")));

    // A folder that does not exist gives the error, naming the file.
    const QString nowhere = QDir(out.path()).filePath(QStringLiteral("missing/sentences.csv"));
    try {
        window_->SaveTo(nowhere);
        // Reached when SaveTo() returns as if it had worked, which must count as a failure.
        QFAIL("no error");
    } catch (const EFCreateError& error) {
        // The message carries the full path that was asked for and the system's reason.
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Cannot create file ") + nowhere + QStringLiteral(": No such file or directory"));
    }
}

void TDifficultSentencesWindowTest::defaultSizeCutsNothing() {
    std::string many;
    // The number makes each of the 40 words a different one, so the list of hard words is longer
    // than its box.
    for (int k = 0; k < 40; ++k) many += "Extraordinary communication" + std::to_string(k) + " matters. ";
    TStructuredText text = Blocks({{TBlockKind::Paragraph, ""}});
    text.Blocks[0].Text = many;
    Open(std::move(text));
    // The scores table shows every row without scrolling.
    QTableWidget* table = window_->tblScores;
    // A maximum of 0 means that there is nothing to scroll to.
    QCOMPARE(table->verticalScrollBar()->maximum(), 0);
    const int lastRow = table->rowCount() - 1;
    QVERIFY(table->viewport()->rect().contains(table->visualItemRect(table->item(lastRow, 1))));
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    // No name or value elided.
    const QAbstractItemView* view = table;
    // Asked through the base class, where sizeHintForColumn() is public; QTableWidget does not
    // offer it to callers.
    QVERIFY(table->columnWidth(0) >= view->sizeHintForColumn(0));
    QVERIFY(table->columnWidth(1) >= view->sizeHintForColumn(1));
    // The hard words' rows are whole: the list shows whole rows, or scrolls.
    QListWidget* words = window_->lbHardWords;
    QVERIFY(words->count() > 0);
    QCOMPARE(words->horizontalScrollBar()->maximum(), 0);
    const int rowHeight = words->visualItemRect(words->item(0)).height();
    // At least three whole rows must fit; the rest may be reached by scrolling.
    QVERIFY(words->viewport()->height() >= 3 * rowHeight);
    // The switches, the language and its label whole.
    for (QWidget* control :
         std::initializer_list<QWidget*>{window_->chkMarks[0], window_->chkMarks[1], window_->chkMarks[2],
                                         window_->chkMarks[3], window_->cbLanguage, window_->lblLanguage})
        QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(control->objectName()));
}

void TDifficultSentencesWindowTest::readsTheDocumentOffTheUiThread() {
    QTemporaryDir docs;
    const QString path = QDir(docs.path()).filePath(QStringLiteral("doc.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(kHardSentence) + "\n");
    }
    // The place asked for before the text is there is shown once it is.
    window_->Load(QFile::encodeName(path).toStdString(), kDefaultTargetGrade);
    // The place is given in bytes of block 0: "The report was written by the " takes 30, and
    // "committee" the next 9.
    window_->ShowPlace({0, 30, 39});
    // No events have been handled since Load(), so the window must still count as reading: nothing
    // to save yet, and a line that says so.
    QVERIFY(!window_->IsReady());
    QVERIFY(!window_->btnSave->isEnabled());
    QCOMPARE(window_->lblStatus->text(), QStringLiteral("Reading the document…"));
    window_->show();
    QTRY_VERIFY(window_->IsReady());
    // The place asked for earlier has been kept until the text arrived.
    QCOMPARE(window_->edText->textCursor().selectedText(), QStringLiteral("committee"));
    QVERIFY(window_->btnSave->isEnabled() && window_->lblStatus->text().isEmpty());

    // A document that is gone says so.
    TDifficultSentencesWindow missing;
    missing.Load(QFile::encodeName(path + QStringLiteral(".gone")).toStdString(), kDefaultTargetGrade);
    // Waits for the end of the work and not for IsReady(), which stays false when there is no text
    // to show.
    QTRY_VERIFY(!missing.IsBusy());
    QVERIFY(!missing.IsReady());
    QVERIFY2(missing.lblStatus->text().contains(QStringLiteral("doc.txt.gone")), qPrintable(missing.lblStatus->text()));

    // Escape closes it while it reads; the worker's result goes nowhere.
    auto reading = std::make_unique<TDifficultSentencesWindow>();
    reading->Load(QFile::encodeName(path).toStdString(), kDefaultTargetGrade);
    reading->show();
    QVERIFY(QTest::qWaitForWindowExposed(reading.get()));
    // The key goes to the window itself, and closing must not wait for the reading to end.
    QTest::keyClick(reading.get(), Qt::Key_Escape);
    QVERIFY(!reading->isVisible());
    reading.reset();
    // Gives a late result the time to arrive after the window has been destroyed, so that a use of
    // the window would show up here.
    QTest::qWait(50);
}

// The document saved again while the view is open: the view shows the new
// text where it was scrolled to, with its target grade, and the main window
// the new statistics.
void TDifficultSentencesWindowTest::openViewFollowsTheDocumentOnDisk() {
    QTemporaryDir appDir, docs;
    QVERIFY(appDir.isValid() && docs.isValid());
    auto analysis = std::make_unique<TAnalysis>(QFile::encodeName(appDir.path()).toStdString());
    auto form = std::make_unique<TMainWindow>(*analysis);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QString doc = QDir(docs.path()).filePath(QStringLiteral("live.txt"));
    // Writes the document anew with another first sentence and the same 200 after it. They make
    // the text long enough to scroll, and opening with WriteOnly removes the old content.
    const auto write = [&](const QByteArray& first) {
        QByteArray text = first + "\n\n";
        for (int k = 0; k < 200; ++k) text += "The cat sat on the mat.\n\n";
        QFile file(doc);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("Readability matters a lot!");
    form->OpenDocument(doc);
    // The statistics of the first version, to tell later that the main window has changed as well.
    const QString before = form->statisticsLabel->text();
    // The dialog holds up the click until it is closed, so the document is changed from the second
    // function, while the view is open.
    const TModalRun run = RunModal([&] { QTest::mouseClick(form->difficultSentencesLink, Qt::LeftButton); },
                                   [&](QWidget* modal) {
                                       auto* window = qobject_cast<TDifficultSentencesWindow*>(modal);
                                       QVERIFY(window);
                                       QCOMPARE(ShownDifficultSentences(), window);
                                       QTRY_VERIFY(window->IsReady());
                                       // A value other than the default 8, so that a reload that
                                       // reset the target would be noticed.
                                       window->seTarget->setValue(5);
                                       QScrollBar* bar = window->edText->verticalScrollBar();
                                       // Makes sure that the middle is well away from the top,
                                       // where a view that lost its place would end up.
                                       QVERIFY(bar->maximum() > 20);
                                       bar->setValue(bar->maximum() / 2);
                                       const int scrolledTo = bar->value();
                                       // Nothing but the file changes here, so the program has to
                                       // notice it on its own.
                                       write("Extraordinary institutional communication matters unbelievably!");
                                       // The new first sentence has a far higher grade, which is
                                       // the sign that the new text has been read and analysed.
                                       QTRY_VERIFY(window->Analysis().Sentences[0].Grade > 20);
                                       QCOMPARE(bar->value(), scrolledTo);
                                       QCOMPARE(window->seTarget->value(), 5);
                                       // The main window behind the dialog must have taken in the
                                       // new version too, not just the view.
                                       QVERIFY(form->statisticsLabel->text() != before);
                                       window->btnClose->click();
                                   });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.classes, QStringList({"veltrana::TDifficultSentencesWindow"}));
    // The pointer to the open view is null again once the dialog has closed, so it doesn't lead to
    // a window that is gone.
    QCOMPARE(ShownDifficultSentences(), nullptr);
}

QTEST_MAIN(TDifficultSentencesWindowTest)
#include "difficult_sentences_window_test.moc"
