// A printer for tests that records what is drawn. Its metrics are simple so
// that rows and columns can be worked out by hand: a text is 2 units high
// per point of the font and 1 unit wide per point for each character (bold
// and italic change nothing). The page is 1000 units wide; its height is
// chosen per test.
#pragma once

#include <QCoreApplication>
#include <QFont>
#include <QString>
#include <functional>
#include <vector>

#include "print/printer.h"

namespace veltrana::testing {

struct TDrawn {
    int page;
    int x;
    int y;
    QString text;
    QFont font;
};

class TRecordingPrinter : public TPrinter {
  public:
    explicit TRecordingPrinter(int pageHeight, int pageWidth = 1000) : pageWidth_(pageWidth), pageHeight_(pageHeight) {}

    QString Title() const override { return title; }
    void SetTitle(const QString& t) override { title = t; }
    void BeginDoc() override {
        ++beginDocCalls;
        printing = true;
        pageNumber = 1;
        pages = 1;
    }
    void NewPage() override {
        ++newPageCalls;
        EndingPage();
        if (!printing) return;
        ++pageNumber;
        ++pages;
    }
    void EndDoc() override {
        ++endDocCalls;
        EndingPage();
        if (printing) printing = false;
    }
    void Abort() override {
        ++abortCalls;
        printing = false;
    }
    bool Printing() const override { return printing; }
    int PageNumber() const override { return pageNumber; }
    int PageWidth() const override { return pageWidth_; }
    int PageHeight() const override { return pageHeight_; }
    QFont Font() const override { return font; }
    void SetFont(const QFont& f) override { font = f; }
    void TextOut(int x, int y, const QString& text) override {
        if (!printing) ++drawnWhileIdle;
        drawn.push_back({pageNumber, x, y, text, font});
    }
    int TextWidth(const QString& text) const override { return Points() * static_cast<int>(text.size()); }
    int TextHeight(const QString&) const override { return 2 * Points(); }

    // Texts drawn on one page, in order.
    std::vector<TDrawn> OnPage(int page) const {
        std::vector<TDrawn> out;
        for (const TDrawn& d : drawn) {
            if (d.page == page) out.push_back(d);
        }
        return out;
    }

    // Run inside NewPage and EndDoc, before and after the pending events are
    // processed.
    std::function<void()> onPageEnd;
    std::function<void()> afterPageEndEvents;

    QString title;
    QFont font;
    bool printing = false;
    int pageNumber = 0;
    int pages = 0;
    int beginDocCalls = 0;
    int newPageCalls = 0;
    int endDocCalls = 0;
    int abortCalls = 0;
    int drawnWhileIdle = 0;
    std::vector<TDrawn> drawn;

  private:
    int Points() const { return qRound(font.pointSizeF()); }
    void EndingPage() {
        if (onPageEnd) onPageEnd();
        QCoreApplication::processEvents();
        if (afterPageEndEvents) afterPageEndEvents();
    }

    int pageWidth_;
    int pageHeight_;
};

}  // namespace veltrana::testing
