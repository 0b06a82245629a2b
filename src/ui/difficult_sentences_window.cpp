#include "ui/difficult_sentences_window.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/document.h"
#include "analysis/number_format.h"
#include "base/encoding.h"
#include "base/file_io.h"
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

}  // namespace

TDifficultSentencesWindow::TDifficultSentencesWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DifficultSentences"));
    setWindowTitle(QStringLiteral("Difficult sentences"));
    setSizeGripEnabled(true);
    resize(960, 620);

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
    lbHardest = new QListWidget(this);
    lbHardest->setObjectName(QStringLiteral("lbHardest"));
    lbHardest->setUniformItemSizes(true);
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

    btnCopy = new QPushButton(QStringLiteral("&Copy"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setToolTip(QStringLiteral("Copies the scores and the hardest sentences, tab-separated."));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    btnCopy->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(tblScores, 3);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(lblTarget);
    targetRow->addWidget(seTarget);
    targetRow->addStretch(1);
    left->addLayout(targetRow);
    left->addWidget(lblHardest);
    left->addWidget(lbHardest, 3);
    left->addWidget(lblHardWords);
    left->addWidget(lbHardWords, 2);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addWidget(edText, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);

    setTabOrder(tblScores, seTarget);
    setTabOrder(seTarget, lbHardest);
    setTabOrder(lbHardest, lbHardWords);
    setTabOrder(lbHardWords, edText);
    setTabOrder(edText, btnCopy);
    setTabOrder(btnCopy, btnClose);

    connect(seTarget, &QSpinBox::valueChanged, this, &TDifficultSentencesWindow::seTargetChange);
    connect(lbHardest, &QListWidget::currentRowChanged, this, &TDifficultSentencesWindow::lbHardestChoose);
    connect(lbHardWords, &QListWidget::currentRowChanged, this, &TDifficultSentencesWindow::lbHardWordsChoose);
    connect(btnCopy, &QPushButton::clicked, this, &TDifficultSentencesWindow::btnCopyClick);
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
    for (int k : hardestOrder_) {
        const QString sentence = OneLine(shown_.mid(starts_[size_t(k)], ends_[size_t(k)] - starts_[size_t(k)]));
        lbHardest->addItem(QString::fromStdString(FormatNumber2(sentences[size_t(k)].Grade)) + QStringLiteral("  ") +
                           FirstWords(sentence));
    }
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
    const int row = lbHardest->currentRow();
    if (row < 0 || row >= static_cast<int>(hardestOrder_.size())) return;
    const auto k = static_cast<size_t>(hardestOrder_[size_t(row)]);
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
    if (PreviewEscape(event, [this](int key) { FormKeyUp(key); })) return true;
    return QDialog::eventFilter(watched, event);
}

void ShowDifficultSentences(QWidget* owner, const TAnalysis& analysis, const QString& appDir) {
    const QString settingsFile = SettingsFilePath(appDir);
    int target = kDefaultTargetGrade;
    if (QFileInfo::exists(settingsFile)) {
        target =
            TryStrToInt(ValueOf(LoadSettingsLines(settingsFile), SettingsKey("Target"))).value_or(kDefaultTargetGrade);
    }
    TDifficultSentencesWindow window(owner);
    window.Load(ReadFileBytes(analysis.RawDocPath()), analysis.IsLBSentence, target);
    if (owner) CenterOnForm(owner, &window);
    LoadFormPlacement(&window, settingsFile, QLatin1String(kSentencesSettingsPrefix));
    window.exec();
    SaveFormPlacement(&window, settingsFile, QLatin1String(kSentencesSettingsPrefix));
    SaveSettingsValue(settingsFile, SettingsKey("Target"), QString::number(window.seTarget->value()));
}

}  // namespace veltrana
