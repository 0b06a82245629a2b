#include "ui/occurrences_window.h"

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
#include "analysis/errors.h"
#include "analysis/text_search.h"
#include "controls/hot_label.h"
#include "print/report.h"
#include "ui/key_preview.h"
#include "ui/placement.h"

namespace veltrana {

TForm2::TForm2(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(603, 314);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(201, 223, 245));
    setPalette(background);
    setAutoFillBackground(true);
    QFont formFont;
    formFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    formFont.setPixelSize(11);
    setFont(formFont);

    // The text box is created first: it is first in the tab order and takes
    // the focus when the window opens.
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(12, 44, 577, 237);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 8, 577, 25);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    hbClose = new THotLabel(QStringLiteral("Close"), this);
    hbClose->setObjectName(QStringLiteral("hbClose"));
    hbClose->setGeometry(288, 290, 27, 14);
    connect(hbClose, &THotLabel::clicked, this, &TForm2::hbCloseClick);

    // Key preview: the window sees every key of its controls before they do.
    InstallKeyPreview(this);
}

void TForm2::ShowText(const std::string& word, int64_t count, const std::string& occurrenceText, bool isAnsi) {
    const QString shownWord = AnalysisText(word, isAnsi);
    Label1->setText(QStringLiteral("Due to wordwrap in the source document, a \"line\" may be an entire paragraph and "
                                   "multiple instances of \"") +
                    shownWord + QStringLiteral("\" may occur in the same \"line\"."));
    setWindowTitle(QString::number(count) + QStringLiteral(" occurrences of \"") + shownWord + u'"');

    // A CR LF pair is one line break; left alone, QTextDocument would make
    // the CR a line of its own.
    QString text = AnalysisText(occurrenceText, isAnsi);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    RichEdit1->setPlainText(text);
    HighlightWord(shownWord);

    QTextCursor caret(RichEdit1->document());
    caret.setPosition(0);
    RichEdit1->setTextCursor(caret);
}

// Every whole-word match in the text, in any letter case, the "Line n:"
// headings included, in bold blue.
void TForm2::HighlightWord(const QString& word) {
    if (word.isEmpty()) return;
    QTextCharFormat highlight;
    highlight.setForeground(QColor(0, 0, 255));
    highlight.setFontWeight(QFont::Bold);
    QTextDocument* document = RichEdit1->document();
    QTextCursor match = document->find(word, 0, QTextDocument::FindWholeWords);
    while (!match.isNull()) {
        match.mergeCharFormat(highlight);
        match = document->find(word, match.selectionEnd(), QTextDocument::FindWholeWords);
    }
}

void TForm2::hbCloseClick() {
    accept();
}

void TForm2::FormKeyUp(int key) {
    if (key == Qt::Key_Escape) accept();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (PreviewEscape(event, [this](int key) { FormKeyUp(key); })) return true;
    return QDialog::eventFilter(watched, event);
}

void ShowOccurrences(QWidget* owner, TAnalysis& analysis) {
    analysis.FindOccurrences(analysis.OccurrenceWord, analysis.OccurrenceCount);
    TForm2 form(owner);
    if (owner) CenterOnForm(owner, &form);
    form.ShowText(analysis.OccurrenceWord, analysis.OccurrenceCount, analysis.OccurrenceText, analysis.DocIsAnsi);
    form.RichEdit1->setFocus();
    form.exec();
}

void ViewOccurrences(QWidget* owner, const QListWidget* lbWords, TAnalysis& analysis) {
    if (lbWords->count() == 0) return;
    const QList<QListWidgetItem*> selected = lbWords->selectedItems();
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
