// The difficult sentences window: the scores table, the tints against the
// target grade (also under a dark palette), the hardest sentences list and
// its jump, the hard words and their highlight, Copy, Escape, and the main
// window's link with the settings the window keeps.
#include "ui/difficult_sentences_window.h"

#include <QApplication>
#include <QClipboard>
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
#include "modal_run.h"
#include "ui/file_list_box.h"
#include "ui/folder_picker.h"
#include "ui/main_window.h"
#include "ui/veltrana_application.h"

using namespace veltrana;
using veltrana::test::RunModal;
using veltrana::test::TModalRun;

namespace {

// rawdoc.txt of a plain-text document of these lines.
std::string RawDoc(const TLineList& lines) {
    return JoinLines(lines) + std::string(10, ' ') + "\r\n";
}

// Grades with line breaks as sentence ends: 12.52, 1.31, -4.2 and -4.2.
const TLineList kLines = {"Readability matters a lot!", "Everyone agrees.", "The cat sat on the mat. It was happy."};

// The marks that cover position at, with their background colours.
QList<QTextEdit::ExtraSelection> MarksAt(const QPlainTextEdit* edit, int at) {
    QList<QTextEdit::ExtraSelection> found;
    for (const QTextEdit::ExtraSelection& mark : edit->extraSelections()) {
        if (mark.cursor.selectionStart() <= at && at < mark.cursor.selectionEnd()) found.append(mark);
    }
    return found;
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
        for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(k)->text(c);
        rows << cells.join(u'|');
    }
    return rows;
}

}  // namespace

class TDifficultSentencesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void scoresTableWithMeaningsAndCounts();
    void tintsFollowTheTargetGrade();
    void tintsStayReadableUnderADarkPalette();
    void hardestListJumpsToTheSentence();
    void hardWordChosenIsHighlighted();
    void copyPutsScoresAndHardestTabSeparated();
    void hardestColumnsSort();
    void sentencesTellTheirNumbers();
    void saveWritesCsvAndTintedHtml();
    void defaultSizeCutsNothing();
    void openViewFollowsTheDocumentOnDisk();
    void escapeCloses();
    void linkOpensTheWindowAndSettingsAreKept();

  private:
    void Open(const TLineList& lines, int target = kDefaultTargetGrade);
    std::unique_ptr<TDifficultSentencesWindow> window_;
};

void TDifficultSentencesWindowTest::init() {
    window_ = std::make_unique<TDifficultSentencesWindow>();
}

void TDifficultSentencesWindowTest::cleanup() {
    window_.reset();
}

void TDifficultSentencesWindowTest::Open(const TLineList& lines, int target) {
    window_->Load(RawDoc(lines), true, target);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QApplication::processEvents();
}

void TDifficultSentencesWindowTest::scoresTableWithMeaningsAndCounts() {
    Open({"Readability matters a lot!", "Everyone agrees."});
    QTableWidget* table = window_->tblScores;
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        rows << table->item(r, 0)->text() + u'=' + table->item(r, 1)->text();
        QVERIFY2(!table->item(r, 0)->toolTip().isEmpty(), qPrintable(table->item(r, 0)->text()));
    }
    QCOMPARE(rows, QStringList({"Flesch Reading Ease=42.62", "Flesch-Kincaid Grade=9.05", "Gunning Fog=14.23",
                                "SMOG=11.21", "Coleman-Liau=10.21", "Automated Readability Index=6.29", "Words=7",
                                "Sentences=1", "Syllables=13", "Polysyllables=2", "Letters=36"}));

    // Without a sentence end the scores are absent.
    window_->Load(RawDoc({"Readability matters a lot!", "Everyone agrees."}), false, 8);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("n/a"));
    QCOMPARE(table->item(7, 1)->text(), QStringLiteral("0"));
}

void TDifficultSentencesWindowTest::tintsFollowTheTargetGrade() {
    Open(kLines);
    struct Row {
        int target;
        int levels[4];  // of the four sentences
    };
    const Row rows[] = {{8, {2, 0, 0, 0}}, {10, {1, 0, 0, 0}}, {0, {2, 1, 0, 0}}, {13, {0, 0, 0, 0}}};
    for (const Row& row : rows) {
        window_->seTarget->setValue(row.target);
        for (int k = 0; k < 4; ++k) {
            const QList<QTextEdit::ExtraSelection> marks = MarksAt(window_->edText, window_->SentenceStart(k) + 1);
            const int level = row.levels[k];
            QList<QColor> backgrounds;
            for (const auto& mark : marks) {
                if (mark.format.hasProperty(QTextFormat::BackgroundBrush))
                    backgrounds << mark.format.background().color();
            }
            if (level == 0) {
                QVERIFY2(backgrounds.isEmpty(),
                         qPrintable(QStringLiteral("target %1, sentence %2").arg(row.target).arg(k)));
            } else {
                QCOMPARE(backgrounds, QList<QColor>({window_->TintColor(level)}));
            }
        }
    }
    QVERIFY(window_->TintColor(1) != window_->TintColor(2));
}

void TDifficultSentencesWindowTest::tintsStayReadableUnderADarkPalette() {
    for (bool dark : {false, true}) {
        QPalette palette = window_->edText->palette();
        palette.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
        palette.setColor(QPalette::Text, dark ? QColor(230, 230, 230) : QColor(0, 0, 0));
        window_->edText->setPalette(palette);
        for (int level : {1, 2}) {
            const int contrast =
                qAbs(window_->TintColor(level).lightness() - palette.color(QPalette::Text).lightness());
            QVERIFY2(contrast > 120,
                     qPrintable(QStringLiteral("dark %1, level %2: %3").arg(dark).arg(level).arg(contrast)));
        }
    }
}

void TDifficultSentencesWindowTest::hardestListJumpsToTheSentence() {
    TLineList lines(300, "The cat sat.");
    lines.push_back("Readability matters a lot!");
    Open(lines, 0);
    QCOMPARE(Rows(window_->lbHardest), QStringList({"12.52|4|301|Readability matters a lot!"}));
    const int start = window_->SentenceStart(static_cast<int>(window_->Analysis().Sentences.size()) - 1);
    QVERIFY(window_->edText->cursorForPosition(window_->edText->viewport()->rect().bottomLeft()).position() < start);

    QTreeWidget* list = window_->lbHardest;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    QPlainTextEdit* edit = window_->edText;
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("Readability matters a lot!"));
    QVERIFY(edit->viewport()->rect().contains(edit->cursorRect().center()));
    // The lines scrolled into view get their tint.
    QCOMPARE(MarksAt(edit, start + 1).size() >= 1, true);
}

void TDifficultSentencesWindowTest::hardWordChosenIsHighlighted() {
    Open(kLines);
    QCOMPARE(Items(window_->lbHardWords), QStringList({"everyone - 1", "readability - 1"}));
    QPlainTextEdit* edit = window_->edText;
    // Every hard word is marked, none highlighted yet.
    const QColor highlight = edit->palette().color(QPalette::Highlight);
    auto highlighted = [&](int at) {
        for (const auto& mark : MarksAt(edit, at)) {
            if (mark.format.hasProperty(QTextFormat::BackgroundBrush) && mark.format.background().color() == highlight)
                return true;
        }
        return false;
    };
    auto underlined = [&](int at) {
        for (const auto& mark : MarksAt(edit, at)) {
            if (mark.format.fontUnderline()) return true;
        }
        return false;
    };
    const int everyone = window_->SentenceStart(1);
    QVERIFY(underlined(0) && underlined(everyone));
    QVERIFY(!underlined(window_->SentenceStart(2)));
    QVERIFY(!highlighted(0));

    window_->lbHardWords->setFocus();
    window_->lbHardWords->setCurrentRow(1);  // "readability", as the arrow keys choose it
    QVERIFY(highlighted(0) && highlighted(10));
    QVERIFY(!highlighted(11) && !highlighted(everyone));
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("Readability"));
}

void TDifficultSentencesWindowTest::copyPutsScoresAndHardestTabSeparated() {
    Open(kLines, 0);
    QTest::mouseClick(window_->btnCopy, Qt::LeftButton);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    const QString text = data->text();
    QVERIFY2(text.startsWith(QStringLiteral("Score\tValue\nFlesch Reading Ease\t")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\nWords\t17\nSentences\t3\n")));
    QVERIFY2(text.endsWith(QStringLiteral("\n\nGrade\tLine\tSentence\n12.52\t1\tReadability matters a lot!\n"
                                          "1.31\t2\tEveryone agrees.\n")),
             qPrintable(text));
    QCOMPARE(QString::fromUtf8(data->data(QStringLiteral("text/tab-separated-values"))), text);
}

void TDifficultSentencesWindowTest::escapeCloses() {
    Open(kLines);
    window_->lbHardest->setFocus();
    QTest::keyPress(window_->lbHardest, Qt::Key_Escape);
    QVERIFY(window_->isVisible());  // the release closes it
    QTest::keyRelease(window_->lbHardest, Qt::Key_Escape);
    QVERIFY(!window_->isVisible());
    QCOMPARE(window_->result(), int(QDialog::Accepted));
}

void TDifficultSentencesWindowTest::linkOpensTheWindowAndSettingsAreKept() {
    QTemporaryDir appDir, docs;
    QVERIFY(appDir.isValid() && docs.isValid());
    auto analysis = std::make_unique<TAnalysis>(QFile::encodeName(appDir.path()).toStdString());
    auto form = std::make_unique<TMainWindow>(*analysis);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    THotLabel* link = form->findChild<THotLabel*>(QStringLiteral("difficultSentencesLink"));
    QVERIFY(link);
    QCOMPARE(link->text(), QStringLiteral("Show difficult sentences"));
    QVERIFY(!link->isEnabled());

    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(docs.path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("hard.txt"), "Readability matters a lot!\nEveryone agrees.\n");
    write(QStringLiteral("empty.txt"), "");
    form->folderPicker->SetSelectedPath(docs.path());
    form->FolderChanged();
    auto scan = [&](const QString& name) {
        TFileListBox* list = form->fileList;
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    };
    scan(QStringLiteral("empty.txt"));
    QVERIFY(!link->isEnabled());
    scan(QStringLiteral("hard.txt"));
    QVERIFY(link->isEnabled());

    const QString ini = QDir(appDir.path()).filePath(QStringLiteral("Veltrana.ini"));
    auto open = [&](const std::function<void(TDifficultSentencesWindow*)>& drive) {
        const TModalRun run = RunModal([&] { QTest::mouseClick(link, Qt::LeftButton); },
                                       [&](QWidget* modal) {
                                           auto* window = qobject_cast<TDifficultSentencesWindow*>(modal);
                                           QVERIFY(window);
                                           drive(window);
                                       });
        QVERIFY(!run.timedOut);
        QCOMPARE(run.classes, QStringList({"veltrana::TDifficultSentencesWindow"}));
    };
    open([&](TDifficultSentencesWindow* window) {
        QCOMPARE(window->seTarget->value(), 8);  // no key yet
        QCOMPARE(window->lbHardest->topLevelItemCount(), 1);
        window->seTarget->setValue(11);
        window->resize(700, 500);
        QTest::keyClick(window->seTarget, Qt::Key_Escape);
    });
    QByteArray stored = veltrana::ReadFileBytes(QFile::encodeName(ini).toStdString()).c_str();
    QVERIFY2(stored.contains("\r\nSentencesTarget=11\r\n") && stored.contains("\r\nSentencesWidth=700\r\n"),
             stored.constData());

    // The exit keeps the window's keys among the sorted option lines.
    form->FormDestroy();
    stored = veltrana::ReadFileBytes(QFile::encodeName(ini).toStdString()).c_str();
    QVERIFY2(stored.contains("PrintSize=10\r\nSentencesHeight=500\r\n") && stored.contains("SentencesTarget=11\r\n"),
             stored.constData());

    // The exit took rawdoc.txt away: a new scan brings it back.
    scan(QStringLiteral("hard.txt"));
    open([&](TDifficultSentencesWindow* window) {
        QCOMPARE(window->seTarget->value(), 11);
        QCOMPARE(window->size(), QSize(700, 500));
        window->btnClose->click();
    });
}

void TDifficultSentencesWindowTest::hardestColumnsSort() {
    // Grades above and below 10, all above target 0.
    const std::string last = "Conversation improves everything we attempt.";
    Open({"Readability matters a lot!", "Everyone agrees.", "Unbelievable, honestly.", last}, 0);
    QTreeWidget* list = window_->lbHardest;
    const auto column = [&](int c) {
        QStringList cells;
        for (int k = 0; k < list->topLevelItemCount(); ++k) cells << list->topLevelItem(k)->text(c);
        return cells;
    };
    // Hardest first at the start, by number: "1.31" would sort above "13.11"
    // as text.
    const QStringList hardestFirst = column(0);
    QVERIFY2(hardestFirst.size() == 4 && hardestFirst.first().toDouble() >= 10 && hardestFirst.last().toDouble() < 10,
             qPrintable(hardestFirst.join(u' ')));
    struct TCase {
        int Column;
        Qt::SortOrder Order;
    };
    for (const TCase& c : {TCase{0, Qt::AscendingOrder}, TCase{1, Qt::DescendingOrder}, TCase{2, Qt::AscendingOrder},
                           TCase{2, Qt::DescendingOrder}}) {
        // As a click on the header sorts.
        list->sortByColumn(c.Column, c.Order);
        QList<double> values;
        for (const QString& cell : column(c.Column)) values << cell.toDouble();
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        if (c.Order == Qt::DescendingOrder) std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(values, sorted);
    }
    QVERIFY(list->header()->sectionsClickable());
    // A sorted list still jumps to the sentence of the row chosen.
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("4"));
    list->setCurrentItem(list->topLevelItem(0));
    QCOMPARE(window_->edText->textCursor().selectedText(), QString::fromStdString(last));
    // The target's change refills the list in the order chosen.
    window_->seTarget->setValue(1);
    QCOMPARE(list->sortColumn(), 2);
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("4"));
}

void TDifficultSentencesWindowTest::sentencesTellTheirNumbers() {
    Open(kLines, 0);
    QCOMPARE(window_->SentenceTip(0), QStringLiteral("Grade 12.52, 4 words, 9 syllables"));
    QCOMPARE(window_->lbHardest->topLevelItem(0)->toolTip(3), window_->SentenceTip(0));
    // Every position of a sentence gives it, none between sentences.
    for (int k = 0; k < static_cast<int>(window_->Analysis().Sentences.size()); ++k) {
        QCOMPARE(window_->SentenceAt(window_->SentenceStart(k)), k);
        QCOMPARE(window_->SentenceAt(window_->SentenceEnd(k) - 1), k);
    }
    QCOMPARE(window_->SentenceAt(window_->SentenceEnd(0)), -1);
    // The text box shows it when the mouse rests on a sentence.
    QPlainTextEdit* edit = window_->edText;
    QTextCursor at(edit->document());
    at.setPosition(window_->SentenceStart(1) + 2);
    const QPoint pos = edit->cursorRect(at).center();
    QHelpEvent help(QEvent::ToolTip, pos, edit->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(edit->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), window_->SentenceTip(1));
    // The legend names the marks in the colours of the text.
    QVERIFY(window_->lblLegend->isVisible());
    const QString legend = window_->lblLegend->text();
    QVERIFY(legend.contains(QStringLiteral("above the target grade")));
    QVERIFY(legend.contains(window_->TintColor(1).name()) && legend.contains(window_->TintColor(2).name()));
    QVERIFY(legend.contains(QStringLiteral("<u>underlined</u>")));
}

void TDifficultSentencesWindowTest::saveWritesCsvAndTintedHtml() {
    Open({"Readability matters a lot!", "Everyone agrees.", "The \"cat\" sat on the mat, <sic>. It was happy."}, 8);
    QTemporaryDir out;
    const QString csvPath = QDir(out.path()).filePath(QStringLiteral("sentences.csv"));
    const QString htmlPath = QDir(out.path()).filePath(QStringLiteral("sentences.HTML"));
    window_->SaveTo(csvPath);
    window_->SaveTo(htmlPath);
    const QString csv = QString::fromUtf8(veltrana::ReadFileBytes(QFile::encodeName(csvPath).toStdString()));
    QVERIFY2(csv.startsWith(QStringLiteral("Score,Value\r\nFlesch Reading Ease,")), qPrintable(csv));
    // Every sentence in the text's order; a quote is doubled inside quotes.
    QVERIFY2(csv.endsWith(QStringLiteral("\r\nGrade,Words,Syllables,Line,Sentence\r\n"
                                         "12.52,4,9,1,Readability matters a lot!\r\n"
                                         "1.31,3,4,2,Everyone agrees.\r\n"
                                         "-3.42,6,5,3,\"The \"\"cat\"\" sat on the mat, <sic>.\"\r\n"
                                         "-4.20,5,4,3,It was happy.\r\n")),
             qPrintable(csv.right(260)));

    const QString html = QString::fromUtf8(veltrana::ReadFileBytes(QFile::encodeName(htmlPath).toStdString()));
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    // The hard sentence with its strong tint and its text colour, its hard
    // word underlined, its numbers as a tooltip; the markup of the text
    // escaped.
    const QString strong = QStringLiteral(
                               "<span title=\"Grade 12.52, 4 words, 9 syllables\" "
                               "style=\"background-color:%1; color:")
                               .arg(window_->TintColor(2).name());
    QVERIFY2(html.contains(strong), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("<u>Readability</u> matters a lot!</span>")));
    QVERIFY(html.contains(QStringLiteral("<span title=\"Grade 1.31, 3 words, 4 syllables\"><u>Everyone</u> agrees.")));
    QVERIFY(html.contains(QStringLiteral("The &quot;cat&quot; sat on the mat, &lt;sic&gt;.</span>")));
    QVERIFY(html.contains(QStringLiteral("Flesch Reading Ease")));

    // A folder that does not exist gives the error, naming the file.
    const QString nowhere = QDir(out.path()).filePath(QStringLiteral("missing/sentences.csv"));
    try {
        window_->SaveTo(nowhere);
        QFAIL("no error");
    } catch (const EFCreateError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Cannot create file ") + nowhere + QStringLiteral(": No such file or directory"));
    }
}

void TDifficultSentencesWindowTest::defaultSizeCutsNothing() {
    TLineList lines;
    for (int k = 0; k < 40; ++k) lines.push_back("Extraordinary communication" + std::to_string(k) + " matters.");
    Open(lines);
    // The scores table shows every row without scrolling.
    QTableWidget* table = window_->tblScores;
    QCOMPARE(table->verticalScrollBar()->maximum(), 0);
    const int lastRow = table->rowCount() - 1;
    QVERIFY(table->viewport()->rect().contains(table->visualItemRect(table->item(lastRow, 1))));
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    // No name or value elided.
    const QAbstractItemView* view = table;
    QVERIFY(table->columnWidth(0) >= view->sizeHintForColumn(0));
    QVERIFY(table->columnWidth(1) >= view->sizeHintForColumn(1));
    // The hard words' rows are whole: the list shows whole rows, or scrolls.
    QListWidget* words = window_->lbHardWords;
    QVERIFY(words->count() > 0);
    QCOMPARE(words->horizontalScrollBar()->maximum(), 0);
    const int rowHeight = words->visualItemRect(words->item(0)).height();
    QVERIFY(words->viewport()->height() >= 3 * rowHeight);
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
    const auto write = [&](const QByteArray& first) {
        QByteArray text = first + "\n";
        for (int k = 0; k < 200; ++k) text += "The cat sat on the mat.\n";
        QFile file(doc);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("Readability matters a lot!");
    form->OpenDocument(doc);
    const QString before = form->statisticsLabel->text();
    const TModalRun run = RunModal([&] { QTest::mouseClick(form->difficultSentencesLink, Qt::LeftButton); },
                                   [&](QWidget* modal) {
                                       auto* window = qobject_cast<TDifficultSentencesWindow*>(modal);
                                       QVERIFY(window);
                                       QCOMPARE(ShownDifficultSentences(), window);
                                       window->seTarget->setValue(5);
                                       QScrollBar* bar = window->edText->verticalScrollBar();
                                       QVERIFY(bar->maximum() > 20);
                                       bar->setValue(bar->maximum() / 2);
                                       const int scrolledTo = bar->value();
                                       write("Extraordinary institutional communication matters unbelievably!");
                                       QTRY_VERIFY(window->Analysis().Sentences[0].Grade > 20);
                                       QCOMPARE(bar->value(), scrolledTo);
                                       QCOMPARE(window->seTarget->value(), 5);
                                       QVERIFY(form->statisticsLabel->text() != before);
                                       window->btnClose->click();
                                   });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.classes, QStringList({"veltrana::TDifficultSentencesWindow"}));
    QCOMPARE(ShownDifficultSentences(), nullptr);
}

QTEST_MAIN(TDifficultSentencesWindowTest)
#include "difficult_sentences_window_test.moc"
