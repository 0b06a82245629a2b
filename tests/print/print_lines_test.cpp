/*
 * Runs PrintLines against a recording printer and checks what was drawn, on which page and row,
 * and in which font. NumberedLines builds the input, and BodyCounts and FooterRows condense the
 * recording into one number per page. PrintLines also changes the list it is given, removing the
 * markup prefix from lines as it prints them, which the markup and cancel tests rely on. The
 * progress tests hook into the printer's page ends, where the progress window is alive and a
 * cancel can be queued.
 */
#include "print/print_lines.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include "controls/hot_button.h"
#include "print/print_progress.h"
#include "recording_printer.h"

using veltrana::CurrentPrintProgress;
using veltrana::PrintLines;
using veltrana::TPrintProgress;
using veltrana::testing::TDrawn;
using veltrana::testing::TRecordingPrinter;

// With the recording printer's metrics, a 10-point base font gives a line
// height of 20 and a margin of 50; a page 1400 high has 70 rows, and the
// three columns of a 1000-wide page start at 50, 350 and 650.
namespace {

// Holds for the 10-point base font only. VeryLargeFont uses other heights and so compares counts,
// not rows.
constexpr int kLineHeight = 20;
constexpr int kMargin = 50;
const QString kTitle = QStringLiteral("Veltrana: essay.txt");

QFont BaseFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    return font;
}

QStringList NumberedLines(int n, const QString& prefix = QString()) {
    QStringList lines;
    // The prefix goes before the word line. IsBodyLine still finds these lines in the recording,
    // because a markup prefix is gone by the time the text is drawn.
    for (int i = 1; i <= n; ++i) lines << prefix + QStringLiteral("line %1").arg(i);
    return lines;
}

// Titles, blank rows and Page footers do not start this way, so this alone separates the body from
// the rest.
bool IsBodyLine(const TDrawn& d) {
    return d.text.startsWith(QLatin1String("line "));
}

// Body lines per page.
QList<int> BodyCounts(const TRecordingPrinter& printer) {
    QList<int> counts;
    for (int page = 1; page <= printer.pages; ++page) {
        int n = 0;
        for (const TDrawn& d : printer.OnPage(page)) n += IsBodyLine(d) ? 1 : 0;
        // A page without body lines adds a 0, so a trailing page with only a header and footer
        // shows up in the result.
        counts << n;
    }
    return counts;
}

// Rows of the "Page N" footers, page by page (-1 where a page has none).
QList<int> FooterRows(const TRecordingPrinter& printer) {
    QList<int> rows;
    for (int page = 1; page <= printer.pages; ++page) {
        int row = -1;
        for (const TDrawn& d : printer.OnPage(page)) {
            // The number must match the page it is drawn on, so a footer with a wrong number
            // counts as none and gives -1.
            if (d.text == QStringLiteral("Page %1").arg(page)) row = d.y / kLineHeight;
        }
        rows << row;
    }
    return rows;
}

void PostClick(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // Posted, not sent: the click waits in the queue until events are processed during the page
    // end, as a real one would. The queue takes ownership of posted events, so they must come from
    // new.
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

void PostKeyRelease(QWidget* w, int key) {
    // Only the release is posted, so the cancel has to react to the release of the key and not to
    // its press.
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

}  // namespace

// Qt Test runs the slots in this order and calls a slot once for each row of its _data partner.
// Each run makes its own printer and list.
class PrintLinesTest : public QObject {
    Q_OBJECT
  private slots:
    void PagesBreakAfterTheLineThatFillsThem_data();
    void PagesBreakAfterTheLineThatFillsThem();
    void PageNumbersOnlyWithFlagOne_data();
    void PageNumbersOnlyWithFlagOne();
    void HeadersAndFooters();
    void Markup_data();
    void Markup();
    void VeryLargeFont_data();
    void VeryLargeFont();
    void ProgressWindowFollowsThePages();
    void CancelDuringAPageEnd_data();
    void CancelDuringAPageEnd();
};

void PrintLinesTest::PagesBreakAfterTheLineThatFillsThem_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("bodyPerPage");
    QTest::addColumn<QList<int>>("footerRows");
    // Page 1 holds 59 lines, on rows 7 to 65, with its footer on rows 66 to 68. Later pages hold
    // 60, on rows 7 to 66, with the footer ending on row 69. The footer keeps its row however few
    // lines the page has, even with an empty list.
    QTest::newRow("empty list") << 0 << QList<int>{0} << QList<int>{68};
    QTest::newRow("58 lines") << 58 << QList<int>{58} << QList<int>{68};
    // The page breaks as soon as it is full, not when another line needs room, so 59 lines leave a
    // second page without body text. 119 = 59 + 60 does the same with page 3.
    QTest::newRow("59 fill page 1") << 59 << QList<int>{59, 0} << QList<int>{68, 69};
    QTest::newRow("60 lines") << 60 << QList<int>{59, 1} << QList<int>{68, 69};
    QTest::newRow("118 lines") << 118 << QList<int>{59, 59} << QList<int>{68, 69};
    QTest::newRow("119 fill page 2") << 119 << QList<int>{59, 60, 0} << QList<int>{68, 69, 69};
}

void PrintLinesTest::PagesBreakAfterTheLineThatFillsThem() {
    QFETCH(int, lines);
    QFETCH(QList<int>, bodyPerPage);
    QFETCH(QList<int>, footerRows);
    TRecordingPrinter printer(70 * kLineHeight);
    QStringList list = NumberedLines(lines);
    PrintLines(printer, kTitle, list, 1, 1.0f, BaseFont());

    QCOMPARE(printer.title, kTitle);
    QCOMPARE(printer.beginDocCalls, 1);
    QCOMPARE(printer.endDocCalls, 1);
    QCOMPARE(printer.abortCalls, 0);
    QVERIFY(!printer.printing);
    QCOMPARE(BodyCounts(printer), bodyPerPage);
    QCOMPARE(FooterRows(printer), footerRows);

    // Every line once, in order, on consecutive rows from row 7 of its page.
    int next = 1;
    for (int page = 1; page <= printer.pages; ++page) {
        int row = 7;
        for (const TDrawn& d : printer.OnPage(page)) {
            // Header and footer drawings are skipped before row is advanced, so row counts body
            // lines only.
            if (!IsBodyLine(d)) continue;
            QCOMPARE(d.text, QStringLiteral("line %1").arg(next++));
            QCOMPARE(d.y, row++ * kLineHeight);
            QCOMPARE(d.x, kMargin);
        }
    }
    // Catches lines missing at the end, which the loop above cannot notice. For the empty list
    // next is still 1.
    QCOMPARE(next, lines + 1);
}

void PrintLinesTest::PageNumbersOnlyWithFlagOne_data() {
    QTest::addColumn<int>("flag");
    QTest::newRow("0") << 0;
    QTest::newRow("2") << 2;
    QTest::newRow("255") << 255;
}

void PrintLinesTest::PageNumbersOnlyWithFlagOne() {
    QFETCH(int, flag);
    TRecordingPrinter printer(70 * kLineHeight);
    QStringList list = NumberedLines(119);
    PrintLines(printer, kTitle, list, static_cast<uint8_t>(flag), 1.0f, BaseFont());
    // The same split as with page numbers: the footer rows stay reserved even when nothing is
    // drawn in them.
    QCOMPARE(BodyCounts(printer), (QList<int>{59, 60, 0}));
    for (int page = 1; page <= printer.pages; ++page) {
        int blanks = 0;
        for (const TDrawn& d : printer.OnPage(page)) {
            QVERIFY2(!d.text.startsWith(QLatin1String("Page")), qPrintable(d.text));
            if (d.text == QLatin1String(" ")) {
                ++blanks;
                QVERIFY2(d.y < 7 * kLineHeight, "a footer blank row was drawn");
            }
        }
        // The header's blanks are rows 0, 1 and 3 to 6; the title takes row 2. With page numbers
        // on, footer blanks would add to this count.
        QCOMPARE(blanks, 6);
    }
}

// The whole drawing of a two-page run, header and footer rows included, in
// an underlined base font (which the blank rows must carry).
void PrintLinesTest::HeadersAndFooters() {
    TRecordingPrinter printer(70 * kLineHeight);
    // Underlining serves as a marker: it shows that the title, blank rows and page numbers take
    // their font from the base font and differ in size only.
    QFont base = BaseFont();
    base.setUnderline(true);
    QStringList list = NumberedLines(60);
    PrintLines(printer, kTitle, list, 1, 1.0f, base);

    const int titleLength = static_cast<int>(kTitle.size());
    struct TExpected {
        int row;
        int x;
        QString text;
        int points;
    };
    // A failed check returns from the lambda, not from the test, so page 2 is still compared after
    // a failure on page 1.
    auto check = [&](int page, const QList<TExpected>& want) {
        QList<TExpected> got;
        for (const TDrawn& d : printer.OnPage(page)) {
            if (IsBodyLine(d)) continue;
            got.append({d.y / kLineHeight, d.x, d.text, d.font.pointSize()});
            // Makes sure that the division above dropped no remainder, so a drawing between two
            // rows cannot pass as being on one.
            QCOMPARE(d.y % kLineHeight, 0);
            QVERIFY2(d.font.underline(), qPrintable(d.text));
            QVERIFY(!d.font.bold());
        }
        // Comes before the loop because that indexes got by the length of want; a shorter
        // recording must end the check here.
        QCOMPARE(got.size(), want.size());
        for (qsizetype i = 0; i < want.size(); ++i) {
            const QString where = QStringLiteral("page %1, drawing %2").arg(page).arg(i);
            QVERIFY2(got[i].row == want[i].row, qPrintable(where));
            QVERIFY2(got[i].x == want[i].x, qPrintable(where));
            QVERIFY2(got[i].text == want[i].text, qPrintable(where));
            QVERIFY2(got[i].points == want[i].points, qPrintable(where));
        }
    };
    // The recorded widths are the point size times the number of characters. The title has 19, so
    // it starts at (1000 - 304 - 50) / 2 = 323 on page 1 and, at 10 points, at 380 on page 2. Page
    // 1 and Page 2 have 6 characters and start at 445.
    const QString blank = QStringLiteral(" ");
    // The first title is 16 points: (1000 - 16 * length - 50) / 2.
    check(1, {{0, kMargin, blank, 10},
              {1, kMargin, blank, 10},
              {2, (1000 - 16 * titleLength - kMargin) / 2, kTitle, 16},
              {3, kMargin, blank, 10},
              {4, kMargin, blank, 10},
              {5, kMargin, blank, 10},
              {6, kMargin, blank, 10},
              {66, kMargin, blank, 10},
              {67, kMargin, blank, 10},
              {68, (1000 - 10 * 6 - kMargin) / 2, QStringLiteral("Page 1"), 10}});
    check(2, {{0, kMargin, blank, 10},
              {1, kMargin, blank, 10},
              {2, (1000 - 10 * titleLength - kMargin) / 2, kTitle, 10},
              {3, kMargin, blank, 10},
              {4, kMargin, blank, 10},
              {5, kMargin, blank, 10},
              {6, kMargin, blank, 10},
              {67, kMargin, blank, 10},
              {68, kMargin, blank, 10},
              {69, (1000 - 10 * 6 - kMargin) / 2, QStringLiteral("Page 2"), 10}});
}

// One marked line and a plain line after it. cells are the non-empty texts
// drawn on the first body row as "x:text"; style is what they are drawn in
// (b, i, u); rewritten is the line as the list holds it afterwards.
void PrintLinesTest::Markup_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("rewritten");
    // What stands before the first bar is searched for tags and then dropped, bar included. The
    // rest is printed and is also what the list holds afterwards.
    QTest::newRow("bold underlined heading") << "<b/><u/>|Statistics" << QStringList{"50:Statistics"} << "bu"
                                             << "Statistics";
    QTest::newRow("italic") << "<i/>|Reading" << QStringList{"50:Reading"} << "i"
                            << "Reading";
    // Text between the tags is dropped with them. The style letters are only looked up, so their
    // order here does not matter.
    QTest::newRow("tags in any order among other text") << "<u/>x<i/> <b/>|All" << QStringList{"50:All"} << "biu"
                                                        << "All";
    QTest::newRow("line starting with a bar") << "|plain text" << QStringList{"50:plain text"} << ""
                                              << "plain text";
    QTest::newRow("later bars are printed") << "note|a|b||c" << QStringList{"50:a|b||c"} << ""
                                            << "a|b||c";
    QTest::newRow("tag after the first bar is text") << "|<b/>|x" << QStringList{"50:<b/>|x"} << ""
                                                     << "<b/>|x";
    QTest::newRow("three cells") << "<columns/>|alpha - 3\tbeta - 2\tgamma - 2"
                                 << QStringList{"50:alpha - 3", "350:beta - 2", "650:gamma - 2"} << ""
                                 << "alpha - 3\tbeta - 2\tgamma - 2";
    // The two empty cells are filtered out of the comparison, but their tabs must survive in the
    // list.
    QTest::newRow("word and two tabs") << "<columns/>|alone\t\t" << QStringList{"50:alone"} << ""
                                       << "alone\t\t";
    QTest::newRow("bold columns") << "<columns/><b/>|a\tb\tc" << QStringList{"50:a", "350:b", "650:c"} << "b"
                                  << "a\tb\tc";
    QTest::newRow("columns, one tab") << "<columns/>|a\tb" << QStringList{"50:a", "350:b"} << ""
                                      << "a\tb";
    QTest::newRow("columns, no tab") << "<columns/>|a b" << QStringList{"50:a b"} << ""
                                     << "a b";
    // Without a bar there is no markup, so tabs do not split the line and the list keeps it
    // unchanged.
    QTest::newRow("tabs without a bar stay in one piece") << "a\tb\tc" << QStringList{"50:a\tb\tc"} << ""
                                                          << "a\tb\tc";
}

void PrintLinesTest::Markup() {
    QFETCH(QString, line);
    QFETCH(QStringList, cells);
    QFETCH(QString, style);
    QFETCH(QString, rewritten);
    TRecordingPrinter printer(70 * kLineHeight);
    QStringList list{line, QStringLiteral("next line")};
    PrintLines(printer, kTitle, list, 1, 1.0f, BaseFont());

    QStringList drawn;
    for (const TDrawn& d : printer.OnPage(1)) {
        // Row 7 is the first body row. Columns share it, so one line can give up to three entries
        // here, and each must carry the full style.
        if (d.y != 7 * kLineHeight || d.text.isEmpty()) continue;
        drawn << QStringLiteral("%1:%2").arg(d.x).arg(d.text);
        QCOMPARE(d.font.bold(), style.contains('b'));
        QCOMPARE(d.font.italic(), style.contains('i'));
        QCOMPARE(d.font.underline(), style.contains('u'));
        QCOMPARE(d.font.pointSize(), 10);
    }
    QCOMPARE(drawn, cells);
    for (const TDrawn& d : printer.OnPage(1)) {
        if (d.y != 8 * kLineHeight) continue;
        QCOMPARE(d.text, QStringLiteral("next line"));
        // The style of the marked line must not carry over to the plain one after it.
        QVERIFY(!d.font.bold() && !d.font.italic() && !d.font.underline());
    }
    // PrintLines works on the caller's list, so the prefix is gone from it after the run.
    QCOMPARE(list, (QStringList{rewritten, QStringLiteral("next line")}));
}

void PrintLinesTest::VeryLargeFont_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<QList<int>>("bodyPerPage");
    // Page height 1400: 58 points give 12 rows per page, 100 points 7.
    QTest::newRow("12 rows per page") << 58 << QList<int>{1, 2, 1};
    // Seven rows leave no room beside the header and footer, yet each page still takes one line,
    // so printing always advances. The fourth line fills its page too, which adds the empty fifth.
    QTest::newRow("7 rows per page") << 100 << QList<int>{1, 1, 1, 1, 0};
}

void PrintLinesTest::VeryLargeFont() {
    QFETCH(int, points);
    QFETCH(QList<int>, bodyPerPage);
    TRecordingPrinter printer(1400);
    QFont font = BaseFont();
    font.setPointSize(points);
    QStringList list = NumberedLines(4);
    PrintLines(printer, kTitle, list, 1, 1.0f, font);
    QCOMPARE(BodyCounts(printer), bodyPerPage);
    QCOMPARE(printer.endDocCalls, 1);
}

void PrintLinesTest::ProgressWindowFollowsThePages() {
    TRecordingPrinter printer(70 * kLineHeight);
    QStringList labels;
    QPointer<TPrintProgress> progress;
    // Runs at each page end, the last one included, so 119 lines give three labels. The window is
    // looked up again each time, as it exists only while PrintLines runs.
    printer.onPageEnd = [&] {
        progress = CurrentPrintProgress();
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        // A modal window would block the user's other windows during printing.
        QVERIFY(!progress->isModal());
        labels << progress->lblPrintProgress->text();
    };
    QStringList list = NumberedLines(119);
    PrintLines(printer, kTitle, list, 1, 1.0f, BaseFont());
    QCOMPARE(labels, (QStringList{"Printing page 1...", "Printing page 2+...", "Printing page 3+..."}));
    // A QPointer turns null when its object is destroyed, so this checks the deletion itself and
    // not just that the window was hidden.
    QVERIFY(progress.isNull());  // freed after the run
    QVERIFY(CurrentPrintProgress() == nullptr);
}

// 119 marked lines print on three pages: two NewPage calls and an EndDoc.
// The cancel arrives among the events processed while page `at` is ended.
void PrintLinesTest::CancelDuringAPageEnd_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("cancels");
    // Pages 1 and 2 end in NewPage and page 3 in EndDoc, so the rows with 3 test the cancel on a
    // different path.
    QTest::newRow("Cancel clicked, page 1") << "click" << 1 << true;
    QTest::newRow("Escape released, page 2") << "escape" << 2 << true;
    QTest::newRow("Cancel clicked, last page") << "click" << 3 << true;
    QTest::newRow("Escape released, last page") << "escape" << 3 << true;
    // The control row: a key release that is not Escape must let all three pages print.
    QTest::newRow("Return released: no cancel") << "return" << 1 << false;
}

void PrintLinesTest::CancelDuringAPageEnd() {
    QFETCH(QString, how);
    QFETCH(int, at);
    QFETCH(bool, cancels);
    TRecordingPrinter printer(70 * kLineHeight);
    int pageEnds = 0;
    QPointer<TPrintProgress> progress;
    size_t drawnAtCancel = 0;
    QString labelAfter;
    bool visibleAfter = true;
    printer.onPageEnd = [&] {
        // Acts at the chosen page end only. The increment sits in the condition, so pageEnds
        // already counts this page when the second hook compares it.
        if (++pageEnds != at) return;
        progress = CurrentPrintProgress();
        QVERIFY(progress);
        if (how == "click") {
            // The click goes to the cancel button, the key to the window itself, so both ways of
            // cancelling are covered.
            PostClick(progress->hbPrintCancel);
        } else {
            PostKeyRelease(progress, how == "escape" ? Qt::Key_Escape : Qt::Key_Return);
        }
    };
    // Runs once the queued events have been handled but before PrintLines goes on. The label and
    // visibility must be read now, because the window is deleted by the end of the run.
    printer.afterPageEndEvents = [&] {
        if (pageEnds != at) return;
        labelAfter = progress->lblPrintProgress->text();
        visibleAfter = progress->isVisible();
        drawnAtCancel = printer.drawn.size();
    };
    // The prefix marks progress: it disappears from a line when that line is printed, so the list
    // shows afterwards how far the run got.
    QStringList list = NumberedLines(119, QStringLiteral("<b/>|"));
    PrintLines(printer, kTitle, list, 1, 1.0f, BaseFont());

    QVERIFY(progress.isNull());
    QVERIFY(CurrentPrintProgress() == nullptr);
    // Checked for the run that is not cancelled too, so it stands before the early return.
    QCOMPARE(printer.drawnWhileIdle, 0);
    if (!cancels) {
        QCOMPARE(printer.abortCalls, 0);
        QCOMPARE(printer.endDocCalls, 1);
        QCOMPARE(printer.pages, 3);
        return;
    }
    QCOMPARE(printer.abortCalls, 1);
    QCOMPARE(labelAfter, QStringLiteral("Printing Cancelled !!!"));
    QVERIFY(!visibleAfter);
    // Nothing is drawn after the cancel, and no EndDoc follows one in NewPage.
    QCOMPARE(printer.drawn.size(), drawnAtCancel);
    // The page count stays at the page being ended, so a cancel during NewPage starts no further
    // page.
    QCOMPARE(printer.pages, at);
    // On page 3 the cancel arrives inside an EndDoc call that has already been counted, hence one
    // there and none for pages 1 and 2.
    QCOMPARE(printer.endDocCalls, at == 3 ? 1 : 0);
    // The lines after the page that was being ended keep their prefix.
    const int printed = at == 1 ? 59 : 119;
    for (int i = 0; i < list.size(); ++i) {
        // Cuts both ways: lines before printed must have lost the prefix and the others must still
        // have it. With a cancel on page 1 that is 59 lines without it and 60 with it; from page 2
        // on, all 119 were already printed.
        QCOMPARE(list[i].startsWith(QLatin1String("<b/>|")), i >= printed);
    }
}

QTEST_MAIN(PrintLinesTest)
#include "print_lines_test.moc"
