/*
 * Records a print job in memory and paints it in one go. BeginDoc starts with one empty page,
 * TextOut adds to the last page, NewPage appends another, and EndDoc paints the chosen ones. The
 * printing_ flag ties them together: until BeginDoc sets it, and again after Abort or EndDoc,
 * TextOut, NewPage and EndDoc return at once.
 */
#include "print/qt_printer.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPageRanges>
#include <QPainter>

namespace veltrana {

TQtPrinter::TQtPrinter(QPrinter& printer) : printer_(printer) {}

void TQtPrinter::BeginDoc() {
    printer_.setDocName(title_);
    pages_.clear();
    pages_.emplace_back();
    pageNumber_ = 1;
    printing_ = true;
    sent_ = false;
}

void TQtPrinter::NewPage() {
    if (!printing_) return;
    // The abort hook: a cancel handled here calls Abort.
    QCoreApplication::processEvents();
    if (!printing_) return;
    pages_.emplace_back();
    ++pageNumber_;
}

void TQtPrinter::EndDoc() {
    if (!printing_) return;
    QCoreApplication::processEvents();
    if (!printing_) return;
    printing_ = false;

    std::vector<int> chosen;
    const QPageRanges ranges = printer_.pageRanges();
    // Pages count from 1 here and in the range, but from 0 in pages_. With four pages and range
    // 2-3, chosen is {2, 3} and newPage is called once, between the two.
    for (int page = 1; page <= static_cast<int>(pages_.size()); ++page) {
        if (printer_.printRange() != QPrinter::PageRange || ranges.isEmpty() || ranges.contains(page)) {
            chosen.push_back(page);
        }
    }
    if (!chosen.empty()) {
        QPainter painter;
        if (painter.begin(&printer_)) {
            painter.setPen(Qt::black);
            bool first = true;
            for (int page : chosen) {
                if (!first) printer_.newPage();
                first = false;
                for (const TDrawnText& drawn : pages_[page - 1]) {
                    painter.setFont(drawn.font);
                    // y is the top of the text, while drawText wants the baseline: y 100 with an
                    // ascent of 12 draws at 112.
                    painter.drawText(drawn.x, drawn.y + painter.fontMetrics().ascent(), drawn.text);
                }
            }
            sent_ = painter.end();
        }
    }
    pages_.clear();
}

void TQtPrinter::Abort() {
    printing_ = false;
    pages_.clear();
}

int TQtPrinter::PageWidth() const {
    return printer_.width();
}

int TQtPrinter::PageHeight() const {
    return printer_.height();
}

void TQtPrinter::TextOut(int x, int y, const QString& text) {
    if (!printing_ || text.isEmpty()) return;
    pages_.back().push_back({font_, x, y, text});
}

int TQtPrinter::TextWidth(const QString& text) const {
    return QFontMetrics(font_, &printer_).horizontalAdvance(text);
}

int TQtPrinter::TextHeight(const QString& text) const {
    Q_UNUSED(text);
    return QFontMetrics(font_, &printer_).height();
}

}  // namespace veltrana
