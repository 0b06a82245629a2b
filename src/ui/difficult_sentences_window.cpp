#include "ui/difficult_sentences_window.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "analysis/document.h"
#include "analysis/number_format.h"
#include "base/csv.h"
#include "base/encoding.h"
#include "base/file_io.h"
#include "controls/focus_frame.h"
#include "controls/palette_colors.h"
#include "print/report.h"
#include "ui/key_preview.h"
#include "ui/placement.h"
#include "ui/settings.h"

namespace veltrana {

namespace {

QString SettingsKey(const char* word) {
    return QLatin1String(kSentencesSettingsPrefix) + QLatin1String(word);
}

// A sentence on one line: white space runs (line breaks, tabs) become one
// space.
QString OneLine(const QString& text) {
    return text.simplified();
}

// The first words of a sentence, for the list.
QString FirstWords(const QString& oneLine, int words = 10) {
    int seen = 0;
    for (int k = 0; k < oneLine.size(); ++k) {
        if (oneLine[k] == u' ' && ++seen == words) return oneLine.left(k) + QStringLiteral(" …");
    }
    return oneLine;
}

// ASCII letters in lower case, as the hard words are kept.
QString AsciiLower(QString text) {
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    }
    return text;
}

bool IsWordLetter(QChar c) {
    return c.isLetterOrNumber() || c == u'\'' || c == u'-' || c == u'`';
}

// The columns of the hardest sentences list.
enum THardestColumn { kGradeColumn, kWordsColumn, kLineColumn, kSentenceColumn };

// The sentence an item of the list stands for.
constexpr int kSentenceRole = Qt::UserRole;
// The number a numeric column sorts by.
constexpr int kSortRole = Qt::UserRole + 1;

// An item of the hardest sentences list: its numeric columns sort as
// numbers.
class THardestItem : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : kGradeColumn;
        if (column == kSentenceColumn) return QTreeWidgetItem::operator<(other);
        return data(column, kSortRole).toDouble() < other.data(column, kSortRole).toDouble();
    }
};

QString HtmlColor(const QColor& color) {
    return color.name(QColor::HexRgb);
}

}  // namespace

TDifficultSentencesWindow::TDifficultSentencesWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DifficultSentences"));
    setWindowTitle(QStringLiteral("Difficult sentences"));
    setSizeGripEnabled(true);
    resize(960, 700);

    tblScores = new QTableWidget(this);
    tblScores->setObjectName(QStringLiteral("tblScores"));
    tblScores->setColumnCount(2);
    tblScores->setHorizontalHeaderLabels({QStringLiteral("Score"), QStringLiteral("Value")});
    tblScores->verticalHeader()->hide();
    tblScores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblScores->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblScores->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tblScores->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tblScores->setWordWrap(false);
    tblScores->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* lblTarget = new QLabel(QStringLiteral("&Target grade:"), this);
    seTarget = new QSpinBox(this);
    seTarget->setObjectName(QStringLiteral("seTarget"));
    seTarget->setRange(0, 30);
    seTarget->setValue(kDefaultTargetGrade);
    seTarget->setToolTip(QStringLiteral("Sentences above this grade are tinted; more than four above, strongly."));
    lblTarget->setBuddy(seTarget);
    seTarget->setAccessibleName(QStringLiteral("Target grade"));
    tblScores->setAccessibleName(QStringLiteral("Standard scores"));

    lblHardest = new QLabel(QStringLiteral("&Hardest sentences"), this);
    lbHardest = new QTreeWidget(this);
    lbHardest->setObjectName(QStringLiteral("lbHardest"));
    lbHardest->setColumnCount(4);
    lbHardest->setHeaderLabels(
        {QStringLiteral("Grade"), QStringLiteral("Words"), QStringLiteral("Line"), QStringLiteral("Sentence")});
    lbHardest->setRootIsDecorated(false);
    lbHardest->setUniformRowHeights(true);
    lbHardest->setAllColumnsShowFocus(true);
    lbHardest->setSortingEnabled(true);
    lbHardest->sortByColumn(kGradeColumn, Qt::DescendingOrder);
    for (int column : {kGradeColumn, kWordsColumn, kLineColumn})
        lbHardest->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    lbHardest->header()->setStretchLastSection(true);
    lblHardest->setBuddy(lbHardest);
    lbHardest->setAccessibleName(QStringLiteral("Hardest sentences"));

    lblHardWords = new QLabel(QStringLiteral("Hard &words"), this);
    lbHardWords = new QListWidget(this);
    lbHardWords->setObjectName(QStringLiteral("lbHardWords"));
    lbHardWords->setUniformItemSizes(true);
    lbHardWords->setToolTip(QStringLiteral("Words of three or more syllables, most frequent first."));
    lblHardWords->setBuddy(lbHardWords);
    lbHardWords->setAccessibleName(QStringLiteral("Hard words"));

    edText = new QPlainTextEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setReadOnly(true);
    edText->setAccessibleName(QStringLiteral("Text by sentence"));
    edText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    lblLegend = new QLabel(this);
    lblLegend->setObjectName(QStringLiteral("lblLegend"));
    lblLegend->setTextFormat(Qt::RichText);
    lblLegend->setWordWrap(true);
    lblLegend->setText(LegendText());

    btnSave = new QPushButton(QStringLiteral("&Save..."), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setToolTip(QStringLiteral("Saves the scores and the sentences as CSV, or the tinted text as HTML."));
    btnSave->setAutoDefault(false);
    btnCopy = new QPushButton(QStringLiteral("&Copy"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setToolTip(QStringLiteral("Copies the scores and the hardest sentences, tab-separated."));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    btnCopy->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(tblScores);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(lblTarget);
    targetRow->addWidget(seTarget);
    targetRow->addStretch(1);
    left->addLayout(targetRow);
    left->addWidget(lblHardest);
    left->addWidget(lbHardest, 1);
    left->addWidget(lblHardWords);
    left->addWidget(lbHardWords, 1);
    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(edText, 1);
    textColumn->addWidget(lblLegend);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addLayout(textColumn, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);

    for (QWidget* list : std::initializer_list<QWidget*>{tblScores, lbHardest, lbHardWords}) ShowFocusFrame(list);
    setTabOrder(tblScores, seTarget);
    setTabOrder(seTarget, lbHardest);
    setTabOrder(lbHardest, lbHardWords);
    setTabOrder(lbHardWords, edText);
    setTabOrder(edText, btnSave);
    setTabOrder(btnSave, btnCopy);
    setTabOrder(btnCopy, btnClose);

    connect(seTarget, &QSpinBox::valueChanged, this, &TDifficultSentencesWindow::seTargetChange);
    connect(lbHardest, &QTreeWidget::currentItemChanged, this, &TDifficultSentencesWindow::lbHardestChoose);
    connect(lbHardWords, &QListWidget::currentRowChanged, this, &TDifficultSentencesWindow::lbHardWordsChoose);
    connect(btnCopy, &QPushButton::clicked, this, &TDifficultSentencesWindow::btnCopyClick);
    connect(btnSave, &QPushButton::clicked, this, &TDifficultSentencesWindow::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(edText->verticalScrollBar(), &QScrollBar::valueChanged, this, &TDifficultSentencesWindow::UpdateMarks);
    connect(edText->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TDifficultSentencesWindow::UpdateMarks);

    InstallKeyPreview(this);
    // A new size shows other lines: their marks are made once the text has
    // been laid out again.
    edText->viewport()->installEventFilter(this);
}

void TDifficultSentencesWindow::Load(std::string rawDoc, bool isLBSentence, int targetGrade) {
    rawDoc_ = std::move(rawDoc);
    analysis_ = AnalyseSentences(rawDoc_, isLBSentence);

    // The shown text: the whole text decoded once (UTF-8 when it is valid,
    // else Windows-1252, one character per byte), CR LF as one break. The
    // sentence bounds are found by walking the bytes once, counting the
    // UTF-16 units that each byte adds.
    const bool utf8 = IsValidUtf8(rawDoc_);
    shown_ = AnalysisText(rawDoc_);
    shown_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    starts_.clear();
    ends_.clear();
    starts_.reserve(analysis_.Sentences.size());
    ends_.reserve(analysis_.Sentences.size());
    const auto* t = reinterpret_cast<const unsigned char*>(rawDoc_.data());
    const int64_t size = static_cast<int64_t>(rawDoc_.size());
    int64_t byte = 0;
    int unit = 0;
    auto advanceTo = [&](int64_t target) {
        for (; byte < target; ++byte) {
            const unsigned char c = t[byte];
            if (c == '\r' && byte + 1 < size && t[byte + 1] == '\n') continue;
            if (!utf8 || c < 0x80 || (c >= 0xC0 && c < 0xF0)) {
                ++unit;
            } else if (c >= 0xF0) {
                unit += 2;  // a surrogate pair
            }
        }
        return unit;
    };
    for (const TSentence& s : analysis_.Sentences) {
        starts_.push_back(advanceTo(s.Offset));
        ends_.push_back(advanceTo(s.Offset + s.Length));
    }
    edText->setPlainText(shown_);

    FillScores();
    FillHardWords();
    {
        // The target's own signal fills the list; a target equal to the
        // current value sends none.
        const QSignalBlocker block(seTarget);
        seTarget->setValue(targetGrade);
    }
    FillHardest();
    UpdateMarks();
}

void TDifficultSentencesWindow::Reload(std::string rawDoc, bool isLBSentence) {
    const int scrolledTo = edText->verticalScrollBar()->value();
    Load(std::move(rawDoc), isLBSentence, seTarget->value());
    edText->verticalScrollBar()->setValue(scrolledTo);
    UpdateMarks();
}

int TDifficultSentencesWindow::TintLevel(double grade) const {
    const double target = seTarget->value();
    if (grade <= target) return 0;
    return grade > target + 4 ? 2 : 1;
}

QColor TDifficultSentencesWindow::TintColor(int level) const {
    const bool dark = edText->palette().color(QPalette::Base).lightness() < 128;
    if (level <= 0) return {};
    if (dark) return level == 1 ? QColor(92, 74, 18) : QColor(112, 34, 40);
    return level == 1 ? QColor(255, 236, 179) : QColor(255, 196, 200);
}

void TDifficultSentencesWindow::FillScores() {
    const TStandardScores& s = analysis_.Scores;
    struct TRow {
        QString name, value, meaning;
    };
    QList<TRow> rows;
    for (const TScoreRow& row : ScoreRows(s)) {
        rows.append({QString::fromUtf8(row.Name),
                     row.Value ? QString::fromStdString(FormatNumber2(*row.Value)) : QStringLiteral("n/a"),
                     QString::fromUtf8(row.Meaning)});
    }
    rows.append(
        {QStringLiteral("Words"), QString::number(s.Words), QStringLiteral("Word starts, as the scan counts them.")});
    rows.append({QStringLiteral("Sentences"), QString::number(s.Sentences),
                 QStringLiteral("Sentence ends, as the scan counts them.")});
    rows.append({QStringLiteral("Syllables"), QString::number(s.Syllables), QStringLiteral("Syllables of all words.")});
    rows.append({QStringLiteral("Polysyllables"), QString::number(s.Polysyllables),
                 QStringLiteral("Words of three or more syllables.")});
    rows.append({QStringLiteral("Letters"), QString::number(s.Letters), QStringLiteral("Letters and digits.")});
    tblScores->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        auto* name = new QTableWidgetItem(rows[r].name);
        auto* value = new QTableWidgetItem(rows[r].value);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        name->setToolTip(rows[r].meaning);
        value->setToolTip(rows[r].meaning);
        tblScores->setItem(r, 0, name);
        tblScores->setItem(r, 1, value);
    }
    // Every row and every name shown whole, none behind a scroll bar.
    tblScores->resizeRowsToContents();
    int height = tblScores->horizontalHeader()->sizeHint().height() + 2 * tblScores->frameWidth();
    for (int r = 0; r < tblScores->rowCount(); ++r) height += tblScores->rowHeight(r);
    tblScores->setMinimumHeight(height);
    const QAbstractItemView* view = tblScores;
    tblScores->setMinimumWidth(view->sizeHintForColumn(0) + view->sizeHintForColumn(1) + 2 * tblScores->frameWidth() +
                               tblScores->verticalScrollBar()->sizeHint().width());
}

void TDifficultSentencesWindow::FillHardest() {
    hardestOrder_.clear();
    const auto& sentences = analysis_.Sentences;
    for (size_t k = 0; k < sentences.size(); ++k) {
        if (TintLevel(sentences[k].Grade) > 0) hardestOrder_.push_back(static_cast<int>(k));
    }
    std::stable_sort(hardestOrder_.begin(), hardestOrder_.end(),
                     [&](int a, int b) { return sentences[size_t(a)].Grade > sentences[size_t(b)].Grade; });
    const size_t above = hardestOrder_.size();
    if (above > size_t(kMaxHardestListed)) hardestOrder_.resize(kMaxHardestListed);

    const QSignalBlocker block(lbHardest);
    lbHardest->clear();
    // Sorted once, after all items are in.
    const int sortColumn = lbHardest->sortColumn();
    const Qt::SortOrder sortOrder = lbHardest->header()->sortIndicatorOrder();
    lbHardest->setSortingEnabled(false);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(hardestOrder_.size()));
    for (int k : hardestOrder_) {
        const TSentence& s = sentences[size_t(k)];
        const QString sentence = OneLine(shown_.mid(starts_[size_t(k)], ends_[size_t(k)] - starts_[size_t(k)]));
        auto* item =
            new THardestItem(QStringList{QString::fromStdString(FormatNumber2(s.Grade)), QString::number(s.Words),
                                         QString::number(s.Line), FirstWords(sentence)});
        item->setData(kGradeColumn, kSentenceRole, k);
        item->setData(kGradeColumn, kSortRole, s.Grade);
        item->setData(kWordsColumn, kSortRole, static_cast<double>(s.Words));
        item->setData(kLineColumn, kSortRole, static_cast<double>(s.Line));
        for (int column : {kGradeColumn, kWordsColumn, kLineColumn})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        const QString tip = SentenceTip(k);
        for (int column = 0; column <= kSentenceColumn; ++column) item->setToolTip(column, tip);
        items.append(item);
    }
    lbHardest->addTopLevelItems(items);
    lbHardest->setSortingEnabled(true);
    lbHardest->sortByColumn(sortColumn, sortOrder);
    QString caption = QStringLiteral("&Hardest sentences: %1 above grade %2").arg(above).arg(seTarget->value());
    if (above > hardestOrder_.size()) caption += QStringLiteral(", the %1 hardest listed").arg(hardestOrder_.size());
    lblHardest->setText(caption);
}

void TDifficultSentencesWindow::FillHardWords() {
    const QSignalBlocker block(lbHardWords);
    lbHardWords->clear();
    hardWordSet_.clear();
    QStringList items;
    items.reserve(static_cast<qsizetype>(analysis_.HardWords.size()));
    for (const THardWord& word : analysis_.HardWords) {
        const QString shown = AnalysisText(word.Word);
        hardWordSet_.append(shown);
        items.append(shown + QStringLiteral(" - ") + QString::number(word.Count));
    }
    lbHardWords->addItems(items);
    std::sort(hardWordSet_.begin(), hardWordSet_.end());
}

void TDifficultSentencesWindow::UpdateMarks() {
    if (updatingMarks_) return;
    updatingMarks_ = true;
    QList<QTextEdit::ExtraSelection> marks;
    const QTextBlock first = edText->cursorForPosition(QPoint(0, 0)).block();
    if (first.isValid()) {
        const QTextCursor bottom = edText->cursorForPosition(edText->viewport()->rect().bottomRight());
        const int from = first.position();
        const int to = bottom.block().position() + bottom.block().length();
        QTextDocument* document = edText->document();

        // Tints of the sentences that reach into the visible lines.
        auto k = static_cast<size_t>(std::upper_bound(ends_.begin(), ends_.end(), from) - ends_.begin());
        for (; k < starts_.size() && starts_[k] < to; ++k) {
            const int level = TintLevel(analysis_.Sentences[k].Grade);
            if (level == 0) continue;
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(document);
            mark.cursor.setPosition(std::max(starts_[k], from));
            mark.cursor.setPosition(std::min(ends_[k], to - 1), QTextCursor::KeepAnchor);
            // The text colour with the tint, so that a palette's text
            // colour never meets a tint it was not made for.
            mark.format.setBackground(TintColor(level));
            mark.format.setForeground(ReadableOn(edText->palette().color(QPalette::Text), TintColor(level)));
            marks.append(mark);
        }

        // Hard words underlined, the chosen one highlighted.
        const QColor underline = edText->palette().color(QPalette::Link);
        for (QTextBlock block = first; block.isValid() && block.position() < to; block = block.next()) {
            const QString line = block.text();
            for (int i = 0; i < line.size();) {
                if (!IsWordLetter(line[i])) {
                    ++i;
                    continue;
                }
                int e = i;
                while (e < line.size() && IsWordLetter(line[e])) ++e;
                // Punctuation at the ends is no part of the word.
                int b = i, f = e;
                while (b < f && !line[b].isLetterOrNumber()) ++b;
                while (f > b && !line[f - 1].isLetterOrNumber()) --f;
                const QString word = AsciiLower(line.mid(b, f - b));
                const bool chosen = !chosenWord_.isEmpty() && word == chosenWord_;
                if (chosen || std::binary_search(hardWordSet_.begin(), hardWordSet_.end(), word)) {
                    QTextEdit::ExtraSelection mark;
                    mark.cursor = QTextCursor(document);
                    mark.cursor.setPosition(block.position() + b);
                    mark.cursor.setPosition(block.position() + f, QTextCursor::KeepAnchor);
                    if (chosen) {
                        mark.format.setBackground(edText->palette().color(QPalette::Highlight));
                        mark.format.setForeground(edText->palette().color(QPalette::HighlightedText));
                    } else {
                        mark.format.setFontUnderline(true);
                        mark.format.setUnderlineColor(underline);
                    }
                    marks.append(mark);
                }
                i = e;
            }
        }
    }
    edText->setExtraSelections(marks);
    updatingMarks_ = false;
}

void TDifficultSentencesWindow::seTargetChange() {
    FillHardest();
    UpdateMarks();
}

void TDifficultSentencesWindow::lbHardestChoose() {
    const QTreeWidgetItem* item = lbHardest->currentItem();
    if (item == nullptr) return;
    const auto k = static_cast<size_t>(item->data(kGradeColumn, kSentenceRole).toInt());
    if (k >= starts_.size()) return;
    QTextCursor cursor(edText->document());
    cursor.setPosition(starts_[k]);
    cursor.setPosition(ends_[k], QTextCursor::KeepAnchor);
    edText->setTextCursor(cursor);
    edText->centerCursor();
    UpdateMarks();
}

void TDifficultSentencesWindow::lbHardWordsChoose() {
    const int row = lbHardWords->currentRow();
    if (row < 0 || row >= static_cast<int>(analysis_.HardWords.size())) return;
    chosenWord_ = AnalysisText(analysis_.HardWords[size_t(row)].Word);
    // The first occurrence after the caret, or else from the start.
    QTextDocument* document = edText->document();
    const QTextDocument::FindFlags whole = QTextDocument::FindWholeWords;
    QTextCursor found = document->find(chosenWord_, edText->textCursor().selectionEnd(), whole);
    if (found.isNull()) found = document->find(chosenWord_, 0, whole);
    if (!found.isNull()) {
        edText->setTextCursor(found);
        edText->centerCursor();
    }
    UpdateMarks();
}

QString TDifficultSentencesWindow::CopyText() const {
    QString text = QStringLiteral("Score\tValue\n");
    for (int r = 0; r < tblScores->rowCount(); ++r) {
        text += tblScores->item(r, 0)->text() + u'\t' + tblScores->item(r, 1)->text() + u'\n';
    }
    text += QStringLiteral("\nGrade\tLine\tSentence\n");
    for (int k : hardestOrder_) {
        const TSentence& s = analysis_.Sentences[size_t(k)];
        const QString sentence = OneLine(shown_.mid(starts_[size_t(k)], ends_[size_t(k)] - starts_[size_t(k)]));
        text +=
            QString::fromStdString(FormatNumber2(s.Grade)) + u'\t' + QString::number(s.Line) + u'\t' + sentence + u'\n';
    }
    return text;
}

QString TDifficultSentencesWindow::SentenceTip(int k) const {
    const TSentence& s = analysis_.Sentences[size_t(k)];
    return QStringLiteral("Grade %1, %2 words, %3 syllables")
        .arg(QString::fromStdString(FormatNumber2(s.Grade)))
        .arg(s.Words)
        .arg(s.Syllables);
}

int TDifficultSentencesWindow::SentenceAt(int at) const {
    const auto after = std::upper_bound(ends_.begin(), ends_.end(), at);
    if (after == ends_.end()) return -1;
    const auto k = static_cast<size_t>(after - ends_.begin());
    return starts_[k] <= at ? static_cast<int>(k) : -1;
}

QString TDifficultSentencesWindow::LegendText() const {
    const QColor text = edText->palette().color(QPalette::Text);
    const auto swatch = [&](int level, const QString& caption) {
        return QStringLiteral("<span style=\"background-color:%1; color:%2\">&nbsp;%3&nbsp;</span>")
            .arg(HtmlColor(TintColor(level)), HtmlColor(ReadableOn(text, TintColor(level))), caption);
    };
    return swatch(1, QStringLiteral("above the target grade")) + QStringLiteral("&nbsp;&nbsp;") +
           swatch(2, QStringLiteral("more than four grades above it")) +
           QStringLiteral("&nbsp;&nbsp;<u>underlined</u>: a word of three or more syllables");
}

QString TDifficultSentencesWindow::CsvText() const {
    std::string out = "Score,Value\r\n";
    const auto field = [&out](const QString& text) { AppendCsvField(out, text.toStdString()); };
    for (int r = 0; r < tblScores->rowCount(); ++r) {
        field(tblScores->item(r, 0)->text());
        out += ',';
        field(tblScores->item(r, 1)->text());
        out += "\r\n";
    }
    out += "\r\nGrade,Words,Syllables,Line,Sentence\r\n";
    for (size_t k = 0; k < analysis_.Sentences.size(); ++k) {
        const TSentence& s = analysis_.Sentences[k];
        out += FormatNumber2(s.Grade) + ',' + std::to_string(s.Words) + ',' + std::to_string(s.Syllables) + ',' +
               std::to_string(s.Line) + ',';
        field(OneLine(shown_.mid(starts_[k], ends_[k] - starts_[k])));
        out += "\r\n";
    }
    return QString::fromStdString(out);
}

QString TDifficultSentencesWindow::HtmlText() const {
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Difficult sentences</title>"
        "</head>\n<body>\n<table>\n");
    for (int r = 0; r < tblScores->rowCount(); ++r) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                    .arg(tblScores->item(r, 0)->text().toHtmlEscaped(), tblScores->item(r, 1)->text().toHtmlEscaped());
    }
    html +=
        QStringLiteral("</table>\n<p>") + LegendText() + QStringLiteral("</p>\n<p style=\"white-space: pre-wrap\">");
    // The text between the sentences as it is; each sentence in a span with
    // its tint and tooltip, its hard words underlined.
    const QColor text = edText->palette().color(QPalette::Text);
    const auto marked = [&](const QString& part) {
        QString out;
        for (int i = 0; i < part.size();) {
            if (!IsWordLetter(part[i])) {
                out += QString(part[i]).toHtmlEscaped();
                ++i;
                continue;
            }
            int e = i;
            while (e < part.size() && IsWordLetter(part[e])) ++e;
            const QString word = part.mid(i, e - i);
            int b = 0, f = static_cast<int>(word.size());
            while (b < f && !word[b].isLetterOrNumber()) ++b;
            while (f > b && !word[f - 1].isLetterOrNumber()) --f;
            const bool hard =
                std::binary_search(hardWordSet_.begin(), hardWordSet_.end(), AsciiLower(word.mid(b, f - b)));
            out += hard ? QStringLiteral("<u>") + word.toHtmlEscaped() + QStringLiteral("</u>") : word.toHtmlEscaped();
            i = e;
        }
        return out;
    };
    int at = 0;
    for (size_t k = 0; k < starts_.size(); ++k) {
        html += marked(shown_.mid(at, starts_[k] - at));
        const int level = TintLevel(analysis_.Sentences[k].Grade);
        QString style;
        if (level > 0) {
            style = QStringLiteral(" style=\"background-color:%1; color:%2\"")
                        .arg(HtmlColor(TintColor(level)), HtmlColor(ReadableOn(text, TintColor(level))));
        }
        html += QStringLiteral("<span title=\"%1\"%2>").arg(SentenceTip(static_cast<int>(k)).toHtmlEscaped(), style) +
                marked(shown_.mid(starts_[k], ends_[k] - starts_[k])) + QStringLiteral("</span>");
        at = ends_[k];
    }
    html += marked(shown_.mid(at));
    html += QStringLiteral("</p>\n</body></html>\n");
    return html;
}

void TDifficultSentencesWindow::SaveTo(const QString& path) const {
    const QString ext = QFileInfo(path).suffix().toLower();
    const bool html = ext == QLatin1String("html") || ext == QLatin1String("htm");
    const QByteArray bytes = (html ? HtmlText() : CsvText()).toUtf8();
    WriteFileAtomic(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())));
}

void TDifficultSentencesWindow::btnSaveClick() {
    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString html = QStringLiteral("HTML (*.html *.htm)");
    QString filter = csv;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save difficult sentences"), QString(),
                                                csv + QStringLiteral(";;") + html, &filter);
    if (path.isEmpty()) return;
    // The type chosen in the dialog, when the name has no extension.
    if (QFileInfo(path).suffix().isEmpty()) path += filter == html ? QStringLiteral(".html") : QStringLiteral(".csv");
    SaveTo(path);
}

void TDifficultSentencesWindow::btnCopyClick() {
    const QString text = CopyText();
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("text/tab-separated-values"), text.toUtf8());
    QApplication::clipboard()->setMimeData(data);
}

void TDifficultSentencesWindow::FormKeyUp(int key) {
    if (key == Qt::Key_Escape) accept();
}

bool TDifficultSentencesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edText->viewport() && event->type() == QEvent::Resize) {
        QTimer::singleShot(0, this, &TDifficultSentencesWindow::UpdateMarks);
    }
    if (watched == edText->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int k = SentenceAt(edText->cursorForPosition(help->pos()).position());
        if (k >= 0) {
            QToolTip::showText(help->globalPos(), SentenceTip(k), edText->viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    if (PreviewEscape(event, [this](int key) { FormKeyUp(key); })) return true;
    return QDialog::eventFilter(watched, event);
}

namespace {

QPointer<TDifficultSentencesWindow>& ShownWindow() {
    static QPointer<TDifficultSentencesWindow> shown;
    return shown;
}

}  // namespace

TDifficultSentencesWindow* ShownDifficultSentences() {
    return ShownWindow();
}

void ShowDifficultSentences(QWidget* owner, const TAnalysis& analysis, const QString& settingsDir) {
    const QString settingsFile = SettingsFilePath(settingsDir);
    int target = kDefaultTargetGrade;
    if (QFileInfo::exists(settingsFile)) {
        target =
            TryStrToInt(ValueOf(LoadSettingsLines(settingsFile), SettingsKey("Target"))).value_or(kDefaultTargetGrade);
    }
    TDifficultSentencesWindow window(owner);
    window.Load(ReadFileBytes(analysis.RawDocPath()), analysis.IsLBSentence, target);
    if (owner) CenterOnForm(owner, &window);
    LoadFormPlacement(&window, settingsFile, QLatin1String(kSentencesSettingsPrefix));
    const QScopedValueRollback<QPointer<TDifficultSentencesWindow>> shown(ShownWindow(), &window);
    window.exec();
    SaveFormPlacement(&window, settingsFile, QLatin1String(kSentencesSettingsPrefix));
    SaveSettingsValue(settingsFile, SettingsKey("Target"), QString::number(window.seTarget->value()));
}

}  // namespace veltrana
