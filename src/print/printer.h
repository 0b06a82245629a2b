// The printer as the print engine sees it: one job of pages measured in the
// device units of the back end, a canvas font, and text drawn with its
// top-left corner at a point. While a page is being ended (NewPage, EndDoc)
// the printer lets the application process its pending events; that is the
// only time a cancel from the progress dialog can arrive, and the engine
// learns of it by testing Printing() when the call returns.
#pragma once

#include <QFont>
#include <QString>

namespace veltrana {

class TPrinter {
  public:
    virtual ~TPrinter() = default;

    // The document name under which BeginDoc starts the job.
    virtual QString Title() const = 0;
    virtual void SetTitle(const QString& title) = 0;

    // Starts the job and its first page: Printing() becomes true, PageNumber() 1.
    virtual void BeginDoc() = 0;
    // Ends the current page (processing pending events) and, unless the job
    // was aborted meanwhile, starts the next: PageNumber() grows by 1. The
    // canvas font stays as it was.
    virtual void NewPage() = 0;
    // Ends the last page (processing pending events) and, unless the job was
    // aborted meanwhile, the job: Printing() becomes false.
    virtual void EndDoc() = 0;
    // Abandons the job at once; nothing of it is output. Printing() becomes false.
    virtual void Abort() = 0;

    virtual bool Printing() const = 0;
    // The page being drawn, from 1.
    virtual int PageNumber() const = 0;
    // The printable area in device units.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;

    // The canvas font; its size is kept in points.
    virtual QFont Font() const = 0;
    virtual void SetFont(const QFont& font) = 0;
    // Draws text in the canvas font with its top-left corner at (x, y).
    virtual void TextOut(int x, int y, const QString& text) = 0;
    virtual int TextWidth(const QString& text) const = 0;
    virtual int TextHeight(const QString& text) const = 0;
};

}  // namespace veltrana
