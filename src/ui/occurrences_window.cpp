#include "ui/occurrences_window.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPalette>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "analysis/document.h"
#include "base/errors.h"
#include "base/text_search.h"
#include "controls/hot_label.h"
#include "controls/palette_colors.h"
#include "print/report.h"
#include "ui/busy_run.h"
#include "ui/key_preview.h"
#include "ui/placement.h"

namespace veltrana {

namespace {

// The window's background on a light and on a dark palette.
constexpr QRgb kLightWindowTint = 0xffc9dff5;
constexpr QRgb kDarkWindowTint = 0xff1e2d3e;

}  // namespace

TOccurrencesWindow::TOccurrencesWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("OccurrencesWindow"));
    setFixedSize(603, 314);
    // The window's tint, with a text colour that reads on it: the designed
    // light blue under black on a light palette, a dark blue under the
    // palette's light text on a dark one.
    QPalette background = palette();
    const bool dark = IsDarkPalette(background);
    const QColor tint = dark ? QColor::fromRgb(kDarkWindowTint) : QColor::fromRgb(kLightWindowTint);
    background.setColor(QPalette::Window, tint);
    background.setColor(QPalette::WindowText,
                        dark ? ReadableOn(background.color(QPalette::WindowText), tint) : QColor(Qt::black));
    setPalette(background);
    setAutoFillBackground(true);
    QFont formFont;
    formFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    formFont.setPixelSize(11);
    setFont(formFont);

    // The text box is created first: it is first in the tab order and takes
    // the focus when the window opens.
    occurrencesText = new QTextEdit(this);
    occurrencesText->setObjectName(QStringLiteral("occurrencesText"));
    occurrencesText->setGeometry(12, 44, 577, 237);
    occurrencesText->setAcceptRichText(false);
    occurrencesText->setLineWrapMode(QTextEdit::WidgetWidth);
    occurrencesText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    occurrencesText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    occurrencesText->setAccessibleName(QStringLiteral("Occurrences"));

    readabilityHeading = new QLabel(this);
    readabilityHeading->setObjectName(QStringLiteral("readabilityHeading"));
    readabilityHeading->setGeometry(12, 8, 577, 25);
    readabilityHeading->setWordWrap(true);
    readabilityHeading->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    hbClose = new THotLabel(QStringLiteral("Close"), this);
    hbClose->setObjectName(QStringLiteral("hbClose"));
    hbClose->setGeometry(288, 290, 27, 14);
    connect(hbClose, &THotLabel::clicked, this, &TOccurrencesWindow::hbCloseClick);

    // Key preview: the window sees every key of its controls before they do.
    InstallKeyPreview(this);
}

bool TOccurrencesWindow::ShowText(const std::string& word, int64_t count, const std::string& occurrenceText,
                                  bool isAnsi, TBusyRun* run) {
    const QString shownWord = AnalysisText(word, isAnsi);
    readabilityHeading->setText(
        QStringLiteral("Due to wordwrap in the source document, a \"line\" may be an entire paragraph and "
                       "multiple instances of \"") +
        shownWord + QStringLiteral("\" may occur in the same \"line\"."));
    setWindowTitle(QString::number(count) + QStringLiteral(" occurrences of \"") + shownWord + u'"');

    // A CR LF pair is one line break; left alone, QTextDocument would make
    // the CR a line of its own.
    QString text = AnalysisText(occurrenceText, isAnsi);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    occurrencesText->setPlainText(text);
    if (!HighlightWord(shownWord, run)) return false;

    QTextCursor caret(occurrencesText->document());
    caret.setPosition(0);
    occurrencesText->setTextCursor(caret);
    return true;
}

// Every whole-word match in the text, in any letter case, the "Line n:"
// headings included, in bold blue. A match is whole when no letter or digit
// touches it; the search goes on after the end of a match. The text is
// searched once as a whole, and the document is relaid out once at the end:
// searching the document itself would copy a long line again for every
// match, and each format change would lay the line out again.
bool TOccurrencesWindow::HighlightWord(const QString& word, TBusyRun* run) {
    if (word.isEmpty()) return true;
    // Bold blue on a light palette; on a dark one the palette's link colour,
    // made readable on the text's background, which is set with it.
    const QPalette& colours = occurrencesText->palette();
    const QColor base = colours.color(QPalette::Base);
    QTextCharFormat highlight;
    highlight.setForeground(IsDarkPalette(colours) ? ReadableOn(colours.color(QPalette::Link), base)
                                                   : QColor::fromRgb(kLinkBlue));
    highlight.setBackground(base);
    highlight.setFontWeight(QFont::Bold);
    QTextDocument* document = occurrencesText->document();
    // Positions in the plain text are the document's positions.
    const QString text = document->toPlainText();
    const qsizetype n = text.size();
    const qsizetype length = word.size();
    document->setUndoRedoEnabled(false);
    QTextCursor match(document);
    match.beginEditBlock();
    bool finished = true;
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(word, from, Qt::CaseInsensitive)) >= 0;) {
        if (run && !run->KeepGoing()) {
            finished = false;
            break;
        }
        const qsizetype end = at + length;
        if ((at > 0 && text[at - 1].isLetterOrNumber()) || (end < n && text[end].isLetterOrNumber())) {
            from = at + 1;
            continue;
        }
        match.setPosition(static_cast<int>(at));
        match.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
        match.mergeCharFormat(highlight);
        from = end;
    }
    match.endEditBlock();
    document->setUndoRedoEnabled(true);
    return finished;
}

void TOccurrencesWindow::hbCloseClick() {
    accept();
}

void TOccurrencesWindow::FormKeyUp(int key) {
    if (key == Qt::Key_Escape) accept();
}

bool TOccurrencesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (PreviewEscape(event, [this](int key) { FormKeyUp(key); })) return true;
    return QDialog::eventFilter(watched, event);
}

void ShowOccurrences(QWidget* owner, TAnalysis& analysis) {
    TBusyRun run;
    if (!analysis.FindOccurrences(analysis.OccurrenceWord, analysis.OccurrenceCount,
                                  [&run] { return run.KeepGoing(); }))
        return;
    TOccurrencesWindow form(owner);
    if (owner) CenterOnForm(owner, &form);
    if (!form.ShowText(analysis.OccurrenceWord, analysis.OccurrenceCount, analysis.OccurrenceText, analysis.DocIsAnsi,
                       &run))
        return;
    // Laying the text out belongs to the run too; Escape is the window's own
    // again afterwards.
    form.occurrencesText->document()->documentLayout()->documentSize();
    run.Finish();
    form.occurrencesText->setFocus();
    form.exec();
}

void ViewOccurrences(QWidget* owner, const QListWidget* wordList, TAnalysis& analysis) {
    if (wordList->count() == 0) return;
    const QList<QListWidgetItem*> selected = wordList->selectedItems();
    if (selected.isEmpty()) {
        QMessageBox::information(owner, QStringLiteral("Information"),
                                 QStringLiteral("Please select a word to view occurrences of."), QMessageBox::Ok);
        return;
    }
    std::string word;
    std::string countText;
    SplitAt(selected.first()->text().toStdString(), " - ", word, countText);
    bool isNumber = false;
    const qlonglong count = QString::fromStdString(countText).toLongLong(&isNumber, 10);
    if (!isNumber) throw EVeltranaError("'" + countText + "' is not a valid integer value");
    if (word.empty() || count == 0) return;
    analysis.OccurrenceWord = word;
    analysis.OccurrenceCount = count;
    ShowOccurrences(owner, analysis);
}

}  // namespace veltrana
