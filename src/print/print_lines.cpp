/*
 * Lays out the whole job in one pass: it measures the base font, derives a row grid from it, and
 * draws header, lines and footer by moving y down that grid. Beside y runs rowCounter, which alone
 * decides when a page is full. The canvas font is shared state: a marked line or the large title
 * changes it, and the base font is put back before anything else is drawn. A cancel is noticed
 * after NewPage, which ends the loop.
 */
#include "print/print_lines.h"

#include <QLabel>
#include <algorithm>
#include <memory>

#include "print/print_progress.h"
#include "print/printer.h"

namespace veltrana {

namespace {

// The canvas keeps sizes in points; a font given by its pixel size is taken
// as pixels at 96 per inch.
QFont InPoints(QFont font) {
    // A font set in pixels reports a point size of -1, and the title size, computed as base plus
    // 6, would then come out as 5. With the conversion, 11 pixels give 8.25 points.
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    return font;
}

// The three cells of a columns line. Missing TABs leave the later cells empty.
void SplitCells(const QString& text, QString& cell1, QString& cell2, QString& cell3) {
    const qsizetype first = text.indexOf(QLatin1Char('\t'));
    if (first < 0) {
        cell1 = text;
        cell2.clear();
        cell3.clear();
        return;
    }
    cell1 = text.left(first);
    const qsizetype second = text.indexOf(QLatin1Char('\t'), first + 1);
    if (second < 0) {
        cell2 = text.mid(first + 1);
        cell3.clear();
        return;
    }
    cell2 = text.mid(first + 1, second - first - 1);
    // Later TABs stay in the third cell: "a\tb\tc\td" gives "a", "b" and "c\td".
    cell3 = text.mid(second + 1);
}

}  // namespace

void PrintLines(TPrinter& printer, const QString& title, QStringList& lines, uint8_t pageNumberFlag, float factor,
                const QFont& font, QWidget* owner) {
    const QFont base = InPoints(font);
    // CurrentPrintProgress reports this window from its construction to its destruction, so it
    // spans the whole run, even after a cancel has closed it.
    auto progress = std::make_unique<TPrintProgress>(printer, owner);
    progress->show();

    printer.SetTitle(title);
    printer.BeginDoc();
    printer.SetFont(base);

    // The height is rounded down to an even number before factor applies, so 17 counts as 16.
    const int textHeight = printer.TextHeight(QStringLiteral("M"));
    // A line height below 1 would divide by zero; no real font gets there.
    const int lineHeight = std::max(1, static_cast<int>(static_cast<double>(textHeight / 2 * 2) * factor));
    const int rowsPerPage = printer.PageHeight() / lineHeight;
    const int margin = printer.TextWidth(QStringLiteral("MMMMM"));
    progress->lblPrintProgress->setText(QStringLiteral("Printing page 1..."));

    const QString blank = QStringLiteral(" ");
    auto blankRows = [&](int from, int to) {
        for (int row = from; row <= to; ++row) printer.TextOut(margin, row * lineHeight, blank);
    };
    auto centredX = [&](const QString& text) { return (printer.PageWidth() - printer.TextWidth(text) - margin) / 2; };

    // First-page header; the enlarged title counts as two rows.
    blankRows(0, 1);
    QFont titleFont = base;
    titleFont.setPointSizeF(base.pointSizeF() + 6);
    printer.SetFont(titleFont);
    // centredX measures in the current canvas font, so the title font must be set before this
    // call.
    printer.TextOut(centredX(title), 2 * lineHeight, title);
    printer.SetFont(base);
    blankRows(3, 6);
    int y = 7 * lineHeight;
    // One more than the seven rows y has moved, for the enlarged title. With 60 rows per page the
    // break comes when the counter reaches 57: after 49 lines here, after 50 on later pages, which
    // start at 7.
    int rowCounter = 8;

    // Three equal columns share what five margins leave. A width of 5000 and a margin of 250 give
    // a gap of 1250 and columns at 250, 1750 and 3250.
    const int columnGap = (printer.PageWidth() - 5 * margin) / 3;
    const int column1 = margin;
    const int column2 = 2 * margin + columnGap;
    const int column3 = 3 * margin + 2 * columnGap;

    auto footer = [&] {
        if (pageNumberFlag != 1) return;
        printer.TextOut(margin, y, blank);
        y += lineHeight;
        printer.TextOut(margin, y, blank);
        y += lineHeight;
        // The number is read from the printer, so the footer has to be drawn before NewPage
        // advances it.
        const QString text = QStringLiteral("Page ") + QString::number(printer.PageNumber());
        printer.TextOut(centredX(text), y, text);
    };

    const qsizetype count = lines.size();
    bool cancelled = false;
    for (qsizetype i = 0; i < count && !cancelled; ++i) {
        bool marked = false;
        bool columns = false;
        const qsizetype bar = lines[i].indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            const QString prefix = lines[i].left(bar);
            QFont lineFont = printer.Font();
            if (prefix.contains(QLatin1String("<b/>"))) lineFont.setBold(true);
            if (prefix.contains(QLatin1String("<i/>"))) lineFont.setItalic(true);
            if (prefix.contains(QLatin1String("<u/>"))) lineFont.setUnderline(true);
            printer.SetFont(lineFont);
            columns = prefix.contains(QLatin1String("<columns/>"));
            // Text that itself contains a bar needs one in front: "|a|b" prints "a|b".
            lines[i] = lines[i].mid(bar + 1);
            marked = true;
        }

        const QString& line = lines[i];
        if (columns) {
            QString cell1, cell2, cell3;
            SplitCells(line, cell1, cell2, cell3);
            printer.TextOut(column1, y, cell1);
            printer.TextOut(column2, y, cell2);
            printer.TextOut(column3, y, cell3);
        } else {
            printer.TextOut(margin, y, line);
        }
        // The next marked line starts from the canvas font, so without this its styles would add
        // to those of this line.
        if (marked) printer.SetFont(base);

        y += lineHeight;
        ++rowCounter;
        // The test follows the drawing, so a page always takes at least one line.
        if (rowCounter > rowsPerPage - 4) {
            footer();
            printer.NewPage();
            if (!printer.Printing()) {
                cancelled = true;
                break;
            }
            progress->lblPrintProgress->setText(QStringLiteral("Printing page %1+...").arg(printer.PageNumber()));
            // Continuation header: the title in the base font, one row.
            blankRows(0, 1);
            printer.TextOut(centredX(title), 2 * lineHeight, title);
            blankRows(3, 6);
            y = 7 * lineHeight;
            rowCounter = 7;
        }
    }

    if (!cancelled) {
        // Down to where a full page has its footer block.
        while (rowCounter <= rowsPerPage - 4) {
            // Both advance together, so the footer lands where a full page has it: ten lines on a
            // first page of 60 rows leave the counter at 18, and 39 steps bring it to 57. An empty
            // list still yields one page with header and footer.
            ++rowCounter;
            y += lineHeight;
        }
        footer();
        if (printer.Printing()) printer.EndDoc();
    }
    progress->hide();
}

}  // namespace veltrana
