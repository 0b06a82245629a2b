// TQtPrinter: the engine's printer on a QPrinter (a system printer or a PDF
// file). Device units are the QPrinter's resolution; fonts are measured on
// the QPrinter itself. The pages are kept as lists of drawn texts until
// EndDoc and only then painted onto the QPrinter, because Qt's printer back
// ends cannot take back a job once painting has begun: Abort thus leaves no
// output at all, neither a PDF file nor a spooled job.
#pragma once

#include <QPrinter>
#include <vector>

#include "print/printer.h"

namespace veltrana {

class TQtPrinter : public TPrinter {
  public:
    // printer must outlive this object; its settings (output, page size,
    // resolution) should not change during a job.
    explicit TQtPrinter(QPrinter& printer);

    QString Title() const override { return title_; }
    void SetTitle(const QString& title) override { title_ = title; }
    void BeginDoc() override;
    void NewPage() override;
    // Paints every page onto the QPrinter. Honours a page range chosen in
    // the print dialog. Returns with Printing() false also when the QPrinter
    // cannot be opened (Qt reports that on its own).
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return printing_; }
    int PageNumber() const override { return pageNumber_; }
    int PageWidth() const override;
    int PageHeight() const override;
    QFont Font() const override { return font_; }
    void SetFont(const QFont& font) override { font_ = font; }
    void TextOut(int x, int y, const QString& text) override;
    int TextWidth(const QString& text) const override;
    int TextHeight(const QString& text) const override;

    // Whether the last EndDoc painted its pages onto the QPrinter.
    bool Sent() const { return sent_; }

  private:
    struct TDrawnText {
        QFont font;
        int x;
        int y;
        QString text;
    };

    QPrinter& printer_;
    QString title_;
    QFont font_;
    bool printing_ = false;
    bool sent_ = false;
    int pageNumber_ = 0;
    std::vector<std::vector<TDrawnText>> pages_;
};

}  // namespace veltrana
