/*
 * Shows a text with its standard scores, tints the sentences graded above a target, underlines the
 * marks in them, and saves or copies the result. Loading or choosing a language produces a
 * TStandardAnalysis, on a worker through Start or at once for a ready text, and Show installs it.
 * MakeShownText joins the blocks into one string and turns byte offsets into positions in it; from
 * then on starts_ and ends_ run parallel to the analysis's sentences, which painting, lookup and
 * export rely on. UpdateMarks paints just the visible lines, so scrolling, resizing and changes of
 * target, palette or choice must call it again.
 */
#include "ui/difficult_sentences_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "analysis/document.h"
#include "analysis/number_format.h"
#include "analysis/scores_output.h"
#include "analysis/structured_text.h"
#include "base/csv.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "base/paths.h"
#include "controls/accessibility.h"
#include "controls/focus_frame.h"
#include "controls/palette_colors.h"
#include "scan/score_rows.h"
#include "scan/standard/utf8_walk.h"
#include "ui/key_preview.h"
#include "ui/placement.h"
#include "ui/settings.h"

namespace veltrana {

namespace {

QString SettingsKey(const char* word) {
    return QLatin1String(kSentencesSettingsPrefix) + QLatin1String(word);
}

// The threads the analysis of a long text may share out to.
unsigned AnalysisThreads() {
    // At least 1 and at most 4: a machine that reports 16 gets 4, one that reports 2 gets 2.
    return static_cast<unsigned>(std::clamp(QThread::idealThreadCount(), 1, 4));
}

// A sentence on one line: white space runs (line breaks, tabs) become one
// space.
QString OneLine(const QString& text) {
    return text.simplified();
}

// The first words of a sentence, for the list.
QString FirstWords(const QString& oneLine, int words = 10) {
    // Counts spaces, so the text must already be simplified: single spaces and none at the ends.
    int seen = 0;
    for (int k = 0; k < oneLine.size(); ++k) {
        // The tenth space ends the tenth word. A sentence of 10 words has 9 spaces and comes back
        // whole; one of 11 is cut after the tenth word.
        if (oneLine[k] == u' ' && ++seen == words) return oneLine.left(k) + QStringLiteral(" …");
    }
    return oneLine;
}

// Apostrophes and hyphens count, so "don't" and "well-known" are one word each. UpdateMarks trims
// them again where they stand at the ends.
bool IsWordLetter(QChar c) {
    return c.isLetterOrNumber() || c == u'\'' || c == u'-' || c == u'’';
}

// The UTF-16 units of a block's UTF-8 text up to byte offsets asked in
// rising order, stepping as the shown text was decoded (a byte that starts no
// valid character is one U+FFFD).
class TUnitWalk {
  public:
    // Keeps a view, so the text must outlive the walk.
    explicit TUnitWalk(std::string_view text) : text_(text) {}
    // Moves forward only: a smaller offset than the last one returns the count already reached. In
    // a text of a 1-byte, a 2-byte and a 4-byte character, offsets 0, 1, 3 and 7 give 0, 1, 2 and
    // 4 units, the last character being a surrogate pair. An offset inside a character counts that
    // character whole, so 2 gives 2.
    int To(size_t offset) {
        offset = std::min(offset, text_.size());
        while (byte_ < offset) {
            char32_t cp = 0;
            byte_ += CodePointAt(text_, byte_, cp);
            units_ += cp > 0xFFFF ? 2 : 1;
        }
        return units_;
    }

  private:
    std::string_view text_;
    size_t byte_ = 0;
    int units_ = 0;
};

// text decoded as TUnitWalk counts it, appended to out.
void AppendDecoded(QString& out, std::string_view text) {
    // Must step and count exactly as TUnitWalk::To() does. If one of them treated a byte
    // differently, the positions after it would be shifted against the shown text.
    for (size_t at = 0; at < text.size();) {
        char32_t cp = 0;
        at += CodePointAt(text, at, cp);
        if (cp > 0xFFFF) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(static_cast<char16_t>(cp));
        }
    }
}

// The shown text puts a blank line between blocks.
constexpr int kBlockGap = 2;

const char* LanguageName(TLanguage language) {
    // Indexed by the value of the enum, so the names must stand in the order of TLanguage.
    static const char* const kNames[] = {"English", "German", "French", "Spanish", "Italian", "Dutch"};
    return kNames[static_cast<size_t>(language)];
}

// A block kind for people, for a tooltip.
QString KindCaption(TBlockKind kind) {
    // There is no default case, so a compiler that warns about unhandled enum values points here
    // when a kind is added.
    switch (kind) {
        case TBlockKind::Heading:
            return QStringLiteral("Heading");
        case TBlockKind::ListItem:
            return QStringLiteral("List item");
        case TBlockKind::TableCell:
            return QStringLiteral("Table cell");
        case TBlockKind::Caption:
            return QStringLiteral("Caption");
        case TBlockKind::Code:
            return QStringLiteral("Code");
        case TBlockKind::Quote:
            return QStringLiteral("Quote");
        case TBlockKind::Paragraph:
            return QStringLiteral("Paragraph");
        case TBlockKind::Other:
            break;
    }
    return QStringLiteral("Block");
}

// What each mark is called: the check box, its settings word, the tooltip
// of a marked word, and the line it is drawn with.
struct TMarkStyle {
    // Holds the "&" of the shortcut, which the constructor removes for the accessible name.
    const char* Caption;
    // Also gives the check box its object name: the constructor drops the first four letters, so
    // "ShowPassive" becomes "chkPassive".
    const char* SettingsWord;
    const char* Name;
    const char* Tip;
    QTextCharFormat::UnderlineStyle Underline;
    const char* CssLine;  // the text-decoration style of the HTML file
    // MarkColor() takes Light on a light base and Dark on a dark one.
    QRgb Light, Dark;
};

const TMarkStyle& StyleOf(TMarkKind kind) {
    // Indexed by the value of TMarkKind: a new kind needs its row at the matching position, and a
    // place in kMarkDrawOrder.
    static const TMarkStyle kStyles[] = {
        {"&Passive voice", "ShowPassive", "passive voice", "A form of \"be\" with a past participle: who does it?",
         QTextCharFormat::WaveUnderline, "wavy", qRgb(0, 84, 200), qRgb(120, 170, 255)},
        {"A&dverbs", "ShowAdverbs", "adverb", "A word in -ly: would a stronger verb do?", QTextCharFormat::DotLine,
         "dotted", qRgb(0, 120, 40), qRgb(110, 210, 120)},
        {"Co&mplex words", "ShowComplexWords", "complex word", "A word of three or more syllables.",
         QTextCharFormat::SingleUnderline, "solid", qRgb(130, 0, 160), qRgb(210, 150, 255)},
        {"W&ordy phrases", "ShowWordyPhrases", "wordy phrase", "A phrase that says in many words what one says.",
         QTextCharFormat::DashUnderline, "dashed", qRgb(170, 80, 0), qRgb(255, 170, 80)},
    };
    return kStyles[static_cast<size_t>(kind)];
}

// The order the marks are drawn in, and a mark's place in it.
constexpr TMarkKind kMarkDrawOrder[] = {TMarkKind::ComplexWord, TMarkKind::WordyPhrase, TMarkKind::Adverb,
                                        TMarkKind::Passive};
// ComplexWord ranks 0 and Passive 3; where marks overlap, the higher rank wins. A kind absent from
// the array would rank 4, above all the others.
int DrawRank(TMarkKind kind) {
    return static_cast<int>(std::find(std::begin(kMarkDrawOrder), std::end(kMarkDrawOrder), kind) -
                            std::begin(kMarkDrawOrder));
}

// A sample of a mark's line, for its check box.
QIcon MarkIcon(TMarkKind kind, const QColor& color, qreal ratio) {
    const QSize size(24, 12);
    // The pixmap is larger by the ratio while the drawing stays in a 24 by 12 space: a ratio of 2
    // gives 48 by 24 pixels and keeps the line sharp.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2);
    const qreal y = 8;
    painter.setPen(pen);
    switch (StyleOf(kind).Underline) {
        case QTextCharFormat::WaveUnderline: {
            QPolygonF wave;
            // One wave takes 8 units of x, so the line shows a little under three. With a height
            // of 2.5 around y = 8 and a pen 2 wide it stays within the 12 units of the icon.
            for (qreal x = 1; x <= 23; x += 0.5) wave << QPointF(x, y + 2.5 * std::sin(x * 3.14159 / 4));
            painter.drawPolyline(wave);
            break;
        }
        case QTextCharFormat::DotLine:
            // The painter holds its own copy of the pen, so a change of style has no effect until
            // the pen is set again.
            pen.setStyle(Qt::DotLine);
            painter.setPen(pen);
            painter.drawLine(QPointF(1, y), QPointF(23, y));
            break;
        case QTextCharFormat::DashUnderline:
            pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            painter.drawLine(QPointF(1, y), QPointF(23, y));
            break;
        default:
            painter.drawLine(QPointF(1, y), QPointF(23, y));
            break;
    }
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

// The columns of the hardest sentences list.
enum THardestColumn { kGradeColumn, kWordsColumn, kBlockColumn, kSentenceColumn };

// The sentence an item of the list stands for.
constexpr int kSentenceRole = Qt::UserRole;
// The number a numeric column sorts by.
constexpr int kSortRole = Qt::UserRole + 1;

// An item of the hardest sentences list: its numeric columns sort as
// numbers.
class THardestItem : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Called by the tree while it sorts. As text "10.50" would come before "9.20", so all columns
    // but the sentence compare the numbers that FillHardest stores under kSortRole. An item
    // outside a tree compares by grade.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : kGradeColumn;
        if (column == kSentenceColumn) return QTreeWidgetItem::operator<(other);
        return data(column, kSortRole).toDouble() < other.data(column, kSortRole).toDouble();
    }
};

QString HtmlColor(const QColor& color) {
    return color.name(QColor::HexRgb);
}

// What a score or a count of the table means, by its key.
QString RowMeaning(const TStandardRow& row, const TStandardAnalysis& analysis) {
    // Three sources are asked in turn and the first match wins: the adaptation for the language,
    // the meanings of the score rows, then the table below. An unknown key gives an empty string,
    // and so no tooltip.
    const std::string_view key = row.Key;
    // Comes before the score rows, so that a text not in English gets the formula of its own
    // language whatever those rows hold under the same key.
    if (key == "fleschReadingEase" && analysis.Language != TLanguage::English) {
        // Indexed by the language; the empty first entry keeps the place of English, which the
        // condition above excludes.
        static const char* const kAdaptations[] = {
            "",
            "Amstad's adaptation for German: 180 − words a sentence − 58.5 × syllables a word; higher is easier.",
            "Kandel and Moles' adaptation for French: 207 − 1.015 × words a sentence − 73.6 × syllables a word.",
            "Fernández Huerta's adaptation for Spanish: 206.84 − 60 × syllables a word − 1.02 × words a sentence.",
            "Franchina and Vacca's adaptation for Italian: 206 − 65 × syllables a word − words a sentence.",
            "Douma's adaptation for Dutch: 206.835 − 0.93 × words a sentence − 77 × syllables a word.",
        };
        return QString::fromUtf8(kAdaptations[static_cast<size_t>(analysis.Language)]);
    }
    for (const TScoreRow& score : ScoreRows(analysis.Scores)) {
        if (key == score.Key) return QString::fromUtf8(score.Meaning);
    }
    static const std::pair<std::string_view, const char*> kMeanings[] = {
        {"wienerSachtextformel", "The first Wiener Sachtextformel, for German: a school grade from 4 (easy) to 15."},
        {"szigrisztPazos",
         "Szigriszt-Pazos' perspicuity, for Spanish: 206.835 − 62.3 × syllables a word − words a "
         "sentence; higher is easier."},
        {"gulpease",
         "The Gulpease index, for Italian: 89 + (300 × sentences − 10 × letters) / words; 0 (hard) to "
         "100 (easy)."},
        {"words", "Words of the sentences; headings, table cells, captions and code are not counted."},
        {"sentences", "Sentences, inside paragraphs, quotes and list items with sentence punctuation."},
        {"syllables", "Syllables of the words of the sentences."},
        {"letters", "Letters and digits of the words of the sentences."},
        {"polysyllables", "Words of three or more syllables."},
        {"paragraphs", "Blocks that hold at least one sentence."},
        {"readingTimeMinutes", "The words at 238 words a minute."},
    };
    for (const auto& [name, meaning] : kMeanings) {
        if (key == name) return QString::fromUtf8(meaning);
    }
    return {};
}

// The scores of the language first, then the counts and the reading time.
std::vector<TStandardRow> ShownRows(const TStandardAnalysis& analysis) {
    std::vector<TStandardRow> rows = StandardRows(analysis);
    // Stable, so both groups keep the order in which StandardRows gave them. The reading time is
    // named by its key so that it joins the counts whatever its IsCount says.
    std::stable_partition(rows.begin(), rows.end(), [](const TStandardRow& row) {
        return !row.IsCount && std::string_view(row.Key) != "readingTimeMinutes";
    });
    return rows;
}

QString RowValue(const TStandardRow& row) {
    // A score that could not be given reads "n/a", so that nobody takes it for a zero.
    if (!row.Value) return QStringLiteral("n/a");
    if (row.IsCount) return QString::number(static_cast<qint64>(*row.Value));
    return QString::fromStdString(FormatNumber2(*row.Value));
}

}  // namespace

QString MarkSettingsKey(TMarkKind kind) {
    return SettingsKey(StyleOf(kind).SettingsWord);
}

// analysis_ starts as an empty analysis rather than null, because ShowMarkSwitches(), called
// below, reads its language before any document is there.
TDifficultSentencesWindow::TDifficultSentencesWindow(QWidget* parent)
    : QDialog(parent), analysis_(std::make_shared<TStandardAnalysis>()) {
    setObjectName(QStringLiteral("DifficultSentences"));
    setWindowTitle(QStringLiteral("Difficult sentences"));
    setSizeGripEnabled(true);
    resize(960, 700);

    lblScores = new QLabel(QStringLiteral("Standard scores"), this);
    lblScores->setObjectName(QStringLiteral("lblScores"));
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
    lblScores->setBuddy(tblScores);
    tblScores->setAccessibleName(QStringLiteral("Standard scores"));

    auto* lblTarget = new QLabel(QStringLiteral("&Target grade:"), this);
    seTarget = new QSpinBox(this);
    seTarget->setObjectName(QStringLiteral("seTarget"));
    seTarget->setRange(0, 30);
    seTarget->setValue(kDefaultTargetGrade);
    seTarget->setToolTip(QStringLiteral("Sentences of %1 words or more above this grade are hard; more than four "
                                        "grades above it, very hard.")
                             .arg(kBandWords));
    lblTarget->setBuddy(seTarget);
    seTarget->setAccessibleName(QStringLiteral("Target grade"));

    auto* lblLanguageCaption = new QLabel(QStringLiteral("&Language:"), this);
    cbLanguage = new QComboBox(this);
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    // FillLanguage() selects an entry by the value of the enum, so kLanguages must follow the
    // order of TLanguage. The value is stored with the entry as well, and cbLanguageChange() reads
    // it from there.
    for (TLanguage language : kLanguages) {
        cbLanguage->addItem(
            QStringLiteral("%1 (%2)").arg(QLatin1String(LanguageName(language)), QLatin1String(LanguageCode(language))),
            static_cast<int>(language));
    }
    cbLanguage->setToolTip(
        QStringLiteral("The language of the syllables, the scores and the marks; choosing "
                       "another analyses the text again in it."));
    SetComboAccessibleName(cbLanguage, QStringLiteral("Language"));
    lblLanguageCaption->setBuddy(cbLanguage);
    lblLanguage = new QLabel(this);
    lblLanguage->setObjectName(QStringLiteral("lblLanguage"));

    lblHardest = new QLabel(QStringLiteral("&Hardest sentences"), this);
    lbHardest = new QTreeWidget(this);
    lbHardest->setObjectName(QStringLiteral("lbHardest"));
    lbHardest->setColumnCount(4);
    lbHardest->setHeaderLabels(
        {QStringLiteral("Grade"), QStringLiteral("Words"), QStringLiteral("Block"), QStringLiteral("Sentence")});
    lbHardest->setRootIsDecorated(false);
    lbHardest->setUniformRowHeights(true);
    lbHardest->setAllColumnsShowFocus(true);
    lbHardest->setSortingEnabled(true);
    // The sort the list starts with. FillHardest() reads the sort back at each fill, so a later
    // choice of the user stays.
    lbHardest->sortByColumn(kGradeColumn, Qt::DescendingOrder);
    for (int column : {kGradeColumn, kWordsColumn, kBlockColumn})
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
    edText->setPlaceholderText(QStringLiteral("Reading the document…"));

    lblLegend = new QLabel(this);
    lblLegend->setObjectName(QStringLiteral("lblLegend"));
    lblLegend->setTextFormat(Qt::RichText);
    lblLegend->setWordWrap(true);
    lblLegend->setAccessibleName(QStringLiteral("Legend"));
    auto* lblMarks = new QLabel(QStringLiteral("Marks:"), this);
    for (TMarkKind kind : kMarkKinds) {
        const TMarkStyle& style = StyleOf(kind);
        QCheckBox* box = new QCheckBox(QString::fromUtf8(style.Caption), this);
        box->setObjectName(QStringLiteral("chk") + QString::fromLatin1(style.SettingsWord).mid(4));
        // Checked before the signal is connected, so UpdateMarks() is not called while the window
        // is still being built.
        box->setChecked(true);
        box->setAccessibleName(QString::fromUtf8(style.Caption).remove(u'&'));
        box->setAccessibleDescription(QStringLiteral("Draws the marks of this kind in the text"));
        connect(box, &QCheckBox::toggled, this, &TDifficultSentencesWindow::UpdateMarks);
        chkMarks[static_cast<size_t>(kind)] = box;
    }

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    btnSave = new QPushButton(QStringLiteral("&Save..."), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setToolTip(QStringLiteral("Saves the scores and the sentences as CSV, or the marked text as HTML."));
    btnCopy = new QPushButton(QStringLiteral("&Copy"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setToolTip(QStringLiteral("Copies the scores and the hardest sentences, tab-separated."));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* button : {btnSave, btnCopy, btnClose}) button->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(lblScores);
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
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(lblLanguageCaption);
    languageRow->addWidget(cbLanguage);
    languageRow->addWidget(lblLanguage, 1);
    // The switches two by two, so that a narrow window keeps them whole.
    auto* marksGrid = new QGridLayout;
    marksGrid->addWidget(lblMarks, 0, 0);
    // Column 0 holds the "Marks:" label, hence the + 1: switch 3 goes to row 1, column 2.
    for (size_t k = 0; k < chkMarks.size(); ++k)
        marksGrid->addWidget(chkMarks[k], static_cast<int>(k / 2), static_cast<int>(k % 2) + 1);
    marksGrid->setColumnStretch(3, 1);
    auto* textColumn = new QVBoxLayout;
    textColumn->addLayout(languageRow);
    textColumn->addWidget(edText, 1);
    textColumn->addWidget(lblLegend);
    textColumn->addLayout(marksGrid);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addLayout(textColumn, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus, 1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);

    for (QWidget* list : std::initializer_list<QWidget*>{tblScores, lbHardest, lbHardWords}) ShowFocusFrame(list);
    // setTabOrder() links two widgets at a time, so the pairs are made from first to last; a new
    // control needs its place in this array.
    QWidget* order[] = {tblScores,   seTarget,    lbHardest,   lbHardWords, cbLanguage, edText,  chkMarks[0],
                        chkMarks[1], chkMarks[2], chkMarks[3], btnSave,     btnCopy,    btnClose};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);

    connect(seTarget, &QSpinBox::valueChanged, this, &TDifficultSentencesWindow::seTargetChange);
    // activated comes from a choice by the user, not from setCurrentIndex(). It also comes when
    // the entry already shown is chosen, which cbLanguageChange() sorts out.
    connect(cbLanguage, &QComboBox::activated, this, &TDifficultSentencesWindow::cbLanguageChange);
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
    ShowMarkSwitches();
    // Until the document is read, there is nothing to choose.
    for (QWidget* control : std::initializer_list<QWidget*>{cbLanguage, lbHardest, lbHardWords, btnSave, btnCopy})
        control->setEnabled(false);
}

TDifficultSentencesWindow::~TDifficultSentencesWindow() = default;

// work runs on the worker thread and must not touch the window; that is left to the two handlers.
// After a failure the previous analysis stays in place, and the error also becomes the
// placeholder, which can be seen only while the text is empty.
void TDifficultSentencesWindow::Start(std::function<std::shared_ptr<TStandardAnalysis>()> work, const QString& status) {
    lblStatus->setText(status);
    job_.Start(
        std::move(work),
        [this](std::shared_ptr<TStandardAnalysis> analysis) {
            lblStatus->clear();
            Show(std::move(analysis));
        },
        [this](const QString& error) {
            lblStatus->setText(error);
            edText->setPlaceholderText(error);
        });
}

// An empty chosenLanguage_ leaves the language to the analysis, and Show() then records it as the
// detected one. The worker gets its own copies of path and options.
void TDifficultSentencesWindow::Load(const std::string& path, int targetGrade) {
    // The box limits the target to 0 to 30, and Show() makes the bands again from the box: a
    // target of 45 ends up as 30.
    seTarget->setValue(targetGrade);
    const TStandardOptions options{.Language = chosenLanguage_,
                                   .TargetGrade = static_cast<double>(targetGrade),
                                   .WantMarks = true,
                                   .WantWordCounts = true,
                                   .Threads = AnalysisThreads()};
    Start(
        [path, options] {
            // A scan of a path where nothing is reads nothing, without an error.
            if (!FileExists(path)) throw EFOpenError(path);
            return std::make_shared<TStandardAnalysis>(AnalyseStandard(ReadStructuredText(path), options));
        },
        QStringLiteral("Reading the document…"));
}

// Uses the same options as the load from a path, but analyses and shows the text before it
// returns, without the status line.
void TDifficultSentencesWindow::Load(TStructuredText text, int targetGrade) {
    seTarget->setValue(targetGrade);
    const TStandardOptions options{.Language = chosenLanguage_,
                                   .TargetGrade = static_cast<double>(targetGrade),
                                   .WantMarks = true,
                                   .WantWordCounts = true,
                                   .Threads = AnalysisThreads()};
    Show(std::make_shared<TStandardAnalysis>(AnalyseStandard(std::move(text), options)));
}

void TDifficultSentencesWindow::Reload(const std::string& path) {
    // A first load has no position worth keeping. Show() takes the flag and clears it.
    keepScroll_ = ready_;
    Load(path, seTarget->value());
}

// nullopt goes back to the detected language. While no text is shown the choice is just stored,
// and the next Load() takes it into its options.
void TDifficultSentencesWindow::SetLanguage(std::optional<TLanguage> language) {
    chosenLanguage_ = language;
    if (!ready_) return;
    // Filled in either case, since the status text below dereferences it.
    const TStandardOptions options{.Language = language.value_or(detected_),
                                   .TargetGrade = static_cast<double>(seTarget->value()),
                                   .WantMarks = true,
                                   .WantWordCounts = true,
                                   .Threads = AnalysisThreads()};
    keepScroll_ = true;
    // The capture copies the text on this thread before the job starts, so the analysis on screen
    // stays whole while the worker moves from its own copy. That move is why the lambda is
    // mutable.
    Start(
        [text = analysis_->Text, options]() mutable {
            return std::make_shared<TStandardAnalysis>(AnalyseStandard(std::move(text), options));
        },
        QStringLiteral("Analysing the text in %1…").arg(QLatin1String(LanguageName(*options.Language))));
}

// The order matters: the text and its positions first, then ready_, without which UpdateMarks()
// returns at once, then the lists, and at the end the scroll position and the waiting place, which
// need the new text in the editor.
void TDifficultSentencesWindow::Show(std::shared_ptr<TStandardAnalysis> analysis) {
    // Read before setPlainText(), which takes the view back to the top.
    const int scrolledTo = edText->verticalScrollBar()->value();
    // Cleared as it is read, so that a later plain Load() starts at the top.
    const bool keepScroll = std::exchange(keepScroll_, false);
    analysis_ = std::move(analysis);
    // With a language chosen, the analysis only repeats the choice, so detected_ keeps what was
    // found before.
    if (!chosenLanguage_) detected_ = analysis_->Language;
    // The target may have changed while the worker ran.
    for (TStandardSentence& s : analysis_->Sentences) s.Band = BandOf(s, seTarget->value());
    // The word and the sentence index belong to the old text; kept, the index could tint an
    // unrelated sentence of the new one.
    chosenWord_.clear();
    chosenSentence_ = -1;
    MakeShownText();
    {
        // Replacing the text can move the scroll bars, whose signals call UpdateMarks(). The flag
        // makes those calls return; the marks are made once, at the end.
        const QScopedValueRollback<bool> quiet(updatingMarks_, true);
        edText->setPlainText(shown_);
    }
    ready_ = true;
    for (QWidget* control : findChildren<QWidget*>()) control->setEnabled(true);
    FillScores();
    FillLanguage();
    FillHardest();
    FillHardWords();
    // Must follow the loop that enables all children, which would otherwise leave the mark
    // switches on for a text not in English.
    ShowMarkSwitches();
    // The scroll bar limits the value to its new range, so a shorter text ends up at its bottom.
    if (keepScroll) edText->verticalScrollBar()->setValue(scrolledTo);
    UpdateMarks();
    // Comes after the scroll position, so the place wins over it. The exchange empties
    // pendingPlace_, so the next Show() does not jump there again.
    if (pendingPlace_) ShowPlace(*std::exchange(pendingPlace_, std::nullopt));
}

// Two blocks "One." and "Two." give the string "One.", a blank line, "Two.", with blockStarts_ {0,
// 6}. The tables made after it hold positions in that string, which are the editor's cursor
// positions too.
void TDifficultSentencesWindow::MakeShownText() {
    const TStandardAnalysis& a = *analysis_;
    size_t bytes = 0;
    // A character takes at least as many UTF-8 bytes as UTF-16 units, so this sum is an upper
    // bound and the string need not grow while it is filled.
    for (const TTextBlock& block : a.Text.Blocks) bytes += block.Text.size() + kBlockGap;
    shown_.clear();
    shown_.reserve(static_cast<qsizetype>(bytes));
    blockStarts_.clear();
    blockStarts_.reserve(a.Text.Blocks.size());
    for (const TTextBlock& block : a.Text.Blocks) {
        // No gap before the first block. The length added here must equal kBlockGap, which
        // HtmlText() subtracts to find the end of a block.
        if (!blockStarts_.empty()) shown_ += QStringLiteral("\n\n");
        blockStarts_.push_back(static_cast<int>(shown_.size()));
        AppendDecoded(shown_, block.Text);
    }

    // The entries' bounds and marks, walking each block's bytes once: the
    // entries of a block follow each other, their marks inside them.
    starts_.clear();
    ends_.clear();
    marks_.clear();
    firstMarks_.clear();
    starts_.reserve(a.Sentences.size());
    ends_.reserve(a.Sentences.size());
    firstMarks_.reserve(a.Sentences.size() + 1);
    std::optional<TUnitWalk> walk;
    uint32_t walkBlock = 0;
    std::vector<uint32_t> offsets;
    for (const TStandardSentence& s : a.Sentences) {
        // One walk serves all sentences of a block, which relies on their coming in block order
        // and, within a block, in rising order, as the walk cannot go back.
        if (!walk || walkBlock != s.Block) {
            walk.emplace(a.Text.Blocks[s.Block].Text);
            walkBlock = s.Block;
        }
        // Marks may touch the ends of the sentence or each other, so the offsets are sorted and
        // made unique before the walk sees them. A sentence 10 to 40 with a mark 20 to 25 gives
        // 10, 20, 25, 40.
        offsets.assign({s.Begin, s.End});
        for (const TMark& mark : s.Marks) {
            offsets.push_back(mark.Begin);
            offsets.push_back(mark.End);
        }
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        std::vector<int> units(offsets.size());
        for (size_t k = 0; k < offsets.size(); ++k) units[k] = walk->To(offsets[k]);
        const int base = blockStarts_[s.Block];
        // Finds the index of the offset and takes the unit count at the same index. The offset
        // must be one of those collected above; for another the neighbour's count would be
        // returned.
        const auto at = [&](uint32_t offset) {
            return base + units[size_t(std::lower_bound(offsets.begin(), offsets.end(), offset) - offsets.begin())];
        };
        starts_.push_back(at(s.Begin));
        ends_.push_back(at(s.End));
        // Where this sentence's marks begin in marks_; they end where the next sentence's begin.
        // Sentences with 2, 0 and 3 marks give {0, 2, 2, 5}, the 5 being the closing entry.
        firstMarks_.push_back(static_cast<int>(marks_.size()));
        for (const TMark& mark : s.Marks) marks_.push_back({at(mark.Begin), at(mark.End), mark.Kind});
    }
    // The closing entry lets firstMarks_[k + 1] be read for the last sentence too.
    firstMarks_.push_back(static_cast<int>(marks_.size()));
}

// True when a mark of a higher rank, of a kind that is switched on, holds this one whole. A
// partial overlap does not count, and a mark cannot cover itself, as its rank is not above its
// own. Switching off adverbs thus brings back the complex words inside them.
bool TDifficultSentencesWindow::Covered(size_t k, const TShownMark& mark) const {
    for (int m = firstMarks_[k]; m < firstMarks_[k + 1]; ++m) {
        const TShownMark& other = marks_[size_t(m)];
        if (MarkShown(other.Kind) && DrawRank(other.Kind) > DrawRank(mark.Kind) && other.Start <= mark.Start &&
            mark.End <= other.End)
            return true;
    }
    return false;
}

// m counts within sentence k: with firstMarks_ {0, 2, 2, 5}, mark 1 of sentence 2 is marks_[3].
// Neither number is checked.
std::pair<int, int> TDifficultSentencesWindow::MarkBounds(int k, int m) const {
    const TShownMark& mark = marks_[static_cast<size_t>(firstMarks_[static_cast<size_t>(k)] + m)];
    return {mark.Start, mark.End};
}

// Level 1 is hard and anything above it very hard; level 0 gives an invalid colour, which stands
// for no tint. A base with a lightness below 128 counts as dark.
QColor TDifficultSentencesWindow::TintColor(int level) const {
    const bool dark = edText->palette().color(QPalette::Base).lightness() < 128;
    if (level <= 0) return {};
    if (dark) return level == 1 ? QColor(92, 74, 18) : QColor(112, 34, 40);
    return level == 1 ? QColor(255, 236, 179) : QColor(255, 196, 200);
}

// Fitted to the plain base here; UpdateMarks() fits the result again to the tint that lies under
// the mark.
QColor TDifficultSentencesWindow::MarkColor(TMarkKind kind) const {
    const QColor base = edText->palette().color(QPalette::Base);
    const TMarkStyle& style = StyleOf(kind);
    return ReadableOn(QColor::fromRgb(base.lightness() < 128 ? style.Dark : style.Light), base);
}

QColor TDifficultSentencesWindow::ChosenSentenceColor() const {
    const QColor base = edText->palette().color(QPalette::Base);
    const QColor highlight = edText->palette().color(QPalette::Highlight);
    // A third of the way from the base to the highlight.
    return QColor::fromRgbF(base.redF() + (highlight.redF() - base.redF()) / 3,
                            base.greenF() + (highlight.greenF() - base.greenF()) / 3,
                            base.blueF() + (highlight.blueF() - base.blueF()) / 3);
}

bool TDifficultSentencesWindow::MarkShown(TMarkKind kind) const {
    return chkMarks[static_cast<size_t>(kind)]->isChecked();
}

// Goes through the check box, whose signal repaints the text if the state really changes.
void TDifficultSentencesWindow::SetMarkShown(TMarkKind kind, bool shown) {
    chkMarks[static_cast<size_t>(kind)]->setChecked(shown);
}

// Called at construction, after each new analysis and on a change of palette, since the icons and
// the legend carry fixed colours and the switches depend on the language. Until a text is ready
// the switches stay enabled.
void TDifficultSentencesWindow::ShowMarkSwitches() {
    const qreal ratio = devicePixelRatioF();
    const bool english = analysis_->Language == TLanguage::English;
    for (TMarkKind kind : kMarkKinds) {
        QCheckBox* box = chkMarks[static_cast<size_t>(kind)];
        box->setIcon(MarkIcon(kind, MarkColor(kind), ratio));
        // Only English sentences are marked.
        box->setEnabled(english || !ready_);
        box->setToolTip(english ? QString::fromUtf8(StyleOf(kind).Tip)
                                : QStringLiteral("Marks are made for English text only."));
    }
    lblLegend->setText(LegendText());
}

// The icons, the legend and the selections hold colours worked out from the old palette, so all of
// them are made again.
void TDifficultSentencesWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        ShowMarkSwitches();
        UpdateMarks();
    }
    QDialog::changeEvent(event);
}

void TDifficultSentencesWindow::FillScores() {
    const std::vector<TStandardRow> rows = ShownRows(*analysis_);
    tblScores->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TStandardRow& row = rows[size_t(r)];
        auto* name = new QTableWidgetItem(QString::fromUtf8(row.Name));
        auto* value = new QTableWidgetItem(RowValue(row));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QString meaning = RowMeaning(row, *analysis_);
        name->setToolTip(meaning);
        value->setToolTip(meaning);
        // The table owns its items and deletes the one replaced, so filling it again leaves
        // nothing behind.
        tblScores->setItem(r, 0, name);
        tblScores->setItem(r, 1, value);
    }
    // Every row and every name shown whole, none behind a scroll bar.
    tblScores->resizeRowsToContents();
    int height = tblScores->horizontalHeader()->sizeHint().height() + 2 * tblScores->frameWidth();
    for (int r = 0; r < tblScores->rowCount(); ++r) height += tblScores->rowHeight(r);
    tblScores->setMinimumHeight(height);
    // sizeHintForColumn() is public in QAbstractItemView but protected in QTableView, hence the
    // pointer to the base class.
    const QAbstractItemView* view = tblScores;
    tblScores->setMinimumWidth(view->sizeHintForColumn(0) + view->sizeHintForColumn(1) + 2 * tblScores->frameWidth() +
                               tblScores->verticalScrollBar()->sizeHint().width());
}

void TDifficultSentencesWindow::FillLanguage() {
    const QSignalBlocker block(cbLanguage);
    cbLanguage->setCurrentIndex(static_cast<int>(analysis_->Language));
    const QString detected = QLatin1String(LanguageName(detected_));
    // A chosen language that equals the detected one still reads as chosen, because
    // chosenLanguage_ is set.
    lblLanguage->setText(analysis_->Language == detected_ && !chosenLanguage_
                             ? QStringLiteral("detected")
                             : QStringLiteral("chosen; detected: %1").arg(detected));
}

// hardestOrder_ holds the indexes of the sentences that have a band, hardest first. It does not
// change when the user sorts the list, and CopyText() uses it in this order.
void TDifficultSentencesWindow::FillHardest() {
    hardestOrder_.clear();
    const auto& sentences = analysis_->Sentences;
    for (size_t k = 0; k < sentences.size(); ++k) {
        if (sentences[k].Band != TBand::None) hardestOrder_.push_back(static_cast<int>(k));
    }
    // The indexes were added in text order, so the stable sort leaves sentences of equal grade in
    // that order.
    std::stable_sort(hardestOrder_.begin(), hardestOrder_.end(),
                     [&](int a, int b) { return sentences[size_t(a)].Grade > sentences[size_t(b)].Grade; });
    // Taken before the list is cut, so the caption can tell how many there are beside how many are
    // listed.
    const size_t above = hardestOrder_.size();
    if (above > size_t(kMaxHardestListed)) hardestOrder_.resize(kMaxHardestListed);

    // Clearing and filling would report new current items, and lbHardestChoose() would move the
    // text under the user.
    const QSignalBlocker block(lbHardest);
    lbHardest->clear();
    // Sorted once, after all items are in.
    const int sortColumn = lbHardest->sortColumn();
    // The user's column and direction are read here and set again after the fill, so a new target
    // grade does not undo the chosen sort.
    const Qt::SortOrder sortOrder = lbHardest->header()->sortIndicatorOrder();
    lbHardest->setSortingEnabled(false);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(hardestOrder_.size()));
    for (int k : hardestOrder_) {
        const TStandardSentence& s = sentences[size_t(k)];
        const QString sentence = OneLine(shown_.mid(starts_[size_t(k)], ends_[size_t(k)] - starts_[size_t(k)]));
        // The block is shown counting from 1, while its sort value below counts from 0; the order
        // is the same.
        auto* item =
            new THardestItem(QStringList{QString::fromStdString(FormatNumber2(s.Grade)), QString::number(s.Words),
                                         QString::number(s.Block + 1), FirstWords(sentence)});
        // Ties the row to its sentence however the list is sorted; lbHardestChoose() reads it
        // back.
        item->setData(kGradeColumn, kSentenceRole, k);
        item->setData(kGradeColumn, kSortRole, s.Grade);
        item->setData(kWordsColumn, kSortRole, static_cast<double>(s.Words));
        item->setData(kBlockColumn, kSortRole, static_cast<double>(s.Block));
        for (int column : {kGradeColumn, kWordsColumn, kBlockColumn})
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

// hardWords_ and the rows of the list run parallel, because lbHardWordsChoose() uses the row as an
// index: a word skipped for one must be skipped for the other.
void TDifficultSentencesWindow::FillHardWords() {
    const QSignalBlocker block(lbHardWords);
    lbHardWords->clear();
    hardWords_.clear();
    QStringList items;
    for (const TWordFrequency& word : analysis_->WordCounts) {
        if (word.Syllables < kPolysyllable) continue;
        hardWords_.push_back(word.Word);
        items.append(QString::fromStdString(word.Word) + QStringLiteral(" - ") + QString::number(word.Count));
    }
    lbHardWords->addItems(items);
}

// Builds the full set of selections anew: tints first, then the marks, then the chosen word, so
// that the later lie over the earlier. updatingMarks_ stops a signal raised on the way from
// starting a second round.
void TDifficultSentencesWindow::UpdateMarks() {
    if (updatingMarks_ || !ready_) return;
    const QScopedValueRollback<bool> updating(updatingMarks_, true);
    QList<QTextEdit::ExtraSelection> marks;
    // The range is widened to whole paragraphs, so one that is partly in view is marked
    // throughout.
    const QTextBlock first = edText->cursorForPosition(QPoint(0, 0)).block();
    if (first.isValid()) {
        const QTextCursor bottom = edText->cursorForPosition(edText->viewport()->rect().bottomRight());
        const int from = first.position();
        // length() counts the separator that ends the paragraph, so in the last paragraph this is
        // one past the last position a cursor can take. That is why add() limits the end to to -
        // 1.
        const int to = bottom.block().position() + bottom.block().length();
        QTextDocument* document = edText->document();
        const QColor text = edText->palette().color(QPalette::Text);
        // Clips the stretch to the visible range and returns the format of the entry just added.
        // The reference holds until the next call, which may move the list's entries.
        const auto add = [&](int start, int end) -> QTextCharFormat& {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(document);
            mark.cursor.setPosition(std::max(start, from));
            mark.cursor.setPosition(std::clamp(end, from, to - 1), QTextCursor::KeepAnchor);
            marks.append(mark);
            return marks.last().format;
        };

        // Tints of the sentences that reach into the visible lines, the
        // chosen one in a colour of its own; then their marks.
        const auto firstEntry = static_cast<size_t>(std::upper_bound(ends_.begin(), ends_.end(), from) - ends_.begin());
        // firstEntry skips the sentences that end at or before from: ends_ {10, 25, 40} and from
        // 25 give 2. The loop stops at the first sentence that starts at or after to.
        size_t k = firstEntry;
        for (; k < starts_.size() && starts_[k] < to; ++k) {
            const bool chosen = static_cast<int>(k) == chosenSentence_;
            const int level = TintLevel(analysis_->Sentences[k].Band);
            // A chosen sentence is coloured even when it is not hard.
            if (level == 0 && !chosen) continue;
            const QColor background = chosen ? ChosenSentenceColor() : TintColor(level);
            QTextCharFormat& format = add(starts_[k], ends_[k]);
            // The text colour with the tint, so that a palette's text
            // colour never meets a tint it was not made for.
            format.setBackground(background);
            format.setForeground(ReadableOn(text, background));
        }
        // The loop ended one past the last visible sentence; the marks below go over the same
        // sentences once for each kind.
        const size_t lastEntry = k;
        // Where marks overlap, the one drawn last shows, and a mark inside
        // one drawn later is left out: a complex word gives way to the
        // adverb or the passive it is part of.
        for (TMarkKind kind : kMarkDrawOrder) {
            if (!MarkShown(kind)) continue;
            for (k = firstEntry; k < lastEntry; ++k) {
                const int level = TintLevel(analysis_->Sentences[k].Band);
                // The same choice of background as for the tints above, so that the underline is
                // fitted to the colour it really lies on.
                const QColor under = static_cast<int>(k) == chosenSentence_ ? ChosenSentenceColor()
                                     : level > 0                            ? TintColor(level)
                                                                            : edText->palette().color(QPalette::Base);
                for (int m = firstMarks_[k]; m < firstMarks_[k + 1]; ++m) {
                    const TShownMark& shown = marks_[size_t(m)];
                    // The range tests must come before add(): with to at 100, a mark from 120 to
                    // 125 would be clipped to run from 120 back to 99.
                    if (shown.Kind != kind || shown.End <= from || shown.Start >= to || Covered(k, shown)) continue;
                    QTextCharFormat& format = add(shown.Start, shown.End);
                    format.setUnderlineStyle(StyleOf(kind).Underline);
                    format.setUnderlineColor(ReadableOn(MarkColor(kind), under));
                }
            }
        }

        // The chosen hard word highlighted.
        if (!chosenWord_.isEmpty()) {
            for (QTextBlock block = first; block.isValid() && block.position() < to; block = block.next()) {
                const QString line = block.text();
                // i jumps from one run of word letters to the end of the next, so each character
                // is looked at as part of one run.
                for (int i = 0; i < line.size();) {
                    if (!IsWordLetter(line[i])) {
                        ++i;
                        continue;
                    }
                    // The run "-rock'" has 6 characters and is narrowed to "rock"; the apostrophe
                    // inside "don't" stays, as just the ends are trimmed.
                    int e = i;
                    while (e < line.size() && IsWordLetter(line[e])) ++e;
                    // Punctuation at the ends is no part of the word.
                    int b = i, f = e;
                    while (b < f && !line[b].isLetterOrNumber()) ++b;
                    while (f > b && !line[f - 1].isLetterOrNumber()) --f;
                    // The word in the text is case-folded but chosenWord_ is not, so a match needs
                    // the counted words to be in folded form already.
                    if (line.mid(b, f - b).toCaseFolded() == chosenWord_) {
                        QTextCharFormat& format = add(block.position() + b, block.position() + f);
                        format.setBackground(edText->palette().color(QPalette::Highlight));
                        format.setForeground(edText->palette().color(QPalette::HighlightedText));
                    }
                    i = e;
                }
            }
        }
    }
    // Replaces the previous selections as a whole; an empty list removes them.
    edText->setExtraSelections(marks);
}

// The band follows from the finished sentence and the target, so no new analysis is needed. Before
// a text is shown there is nothing to do, as Show() makes the bands from the box.
void TDifficultSentencesWindow::seTargetChange() {
    if (!ready_) return;
    for (TStandardSentence& s : analysis_->Sentences) s.Band = BandOf(s, seTarget->value());
    FillHardest();
    UpdateMarks();
}

void TDifficultSentencesWindow::cbLanguageChange() {
    const auto language = static_cast<TLanguage>(cbLanguage->currentData().toInt());
    // Choosing the language already shown changes nothing, unless a job is running: its result may
    // be in another language, so the choice then goes through.
    if (language == analysis_->Language && !IsBusy()) return;
    // The detected language is passed on as no choice, so a later Reload() leaves the language to
    // the analysis again.
    SetLanguage(language == detected_ ? std::nullopt : std::optional<TLanguage>(language));
}

void TDifficultSentencesWindow::lbHardestChoose() {
    const QTreeWidgetItem* item = lbHardest->currentItem();
    // The signal also comes when the list no longer has a current item.
    if (item == nullptr) return;
    const auto k = static_cast<size_t>(item->data(kGradeColumn, kSentenceRole).toInt());
    if (k >= starts_.size()) return;
    QTextCursor cursor(edText->document());
    cursor.setPosition(starts_[k]);
    cursor.setPosition(ends_[k], QTextCursor::KeepAnchor);
    // The selection also moves the point from which lbHardWordsChoose() looks for the next
    // occurrence.
    edText->setTextCursor(cursor);
    edText->centerCursor();
    UpdateMarks();
}

void TDifficultSentencesWindow::lbHardWordsChoose() {
    const int row = lbHardWords->currentRow();
    // A list without a current row reports -1.
    if (row < 0 || row >= static_cast<int>(hardWords_.size())) return;
    chosenWord_ = QString::fromStdString(hardWords_[size_t(row)]);
    // The first occurrence after the caret, or else from the start.
    QTextDocument* document = edText->document();
    // FindCaseSensitively is left out, so "The" is found for "the".
    const QTextDocument::FindFlags whole = QTextDocument::FindWholeWords;
    // Starting at the end of the selection steps over an occurrence that is already selected.
    QTextCursor found = document->find(chosenWord_, edText->textCursor().selectionEnd(), whole);
    if (found.isNull()) found = document->find(chosenWord_, 0, whole);
    if (!found.isNull()) {
        edText->setTextCursor(found);
        edText->centerCursor();
    }
    // Needed even if nothing was found or the view did not move, because the highlighted word has
    // changed.
    UpdateMarks();
}

// Before a text is ready the place is kept, and Show() calls this again with it. A second call
// before then replaces the first place.
void TDifficultSentencesWindow::ShowPlace(const TTextPlace& place) {
    if (!ready_) {
        pendingPlace_ = place;
        return;
    }
    const auto& sentences = analysis_->Sentences;
    // A place in a block the shown text does not have is ignored.
    if (place.Block >= blockStarts_.size()) return;
    // The last entry of the block that starts at or before the place.
    const auto after = std::upper_bound(sentences.begin(), sentences.end(), place,
                                        [](const TTextPlace& p, const TStandardSentence& s) {
                                            // Compares by block and then by start, the order the
                                            // sentences are in, so after is the first entry that
                                            // begins behind the place. With starts 0, 30 and 70 in
                                            // the block, a place at 45 gives the third, and the
                                            // second is taken.
                                            return p.Block < s.Block || (p.Block == s.Block && p.Begin < s.Begin);
                                        });
    // Either nothing comes before the place or the entry before it is in another block; the view
    // then stays as it is.
    if (after == sentences.begin() || std::prev(after)->Block != place.Block) return;
    chosenSentence_ = static_cast<int>(std::prev(after) - sentences.begin());
    // The walk starts at the head of the block and cannot go back, so the beginning has to be
    // asked for before the end.
    TUnitWalk walk(analysis_->Text.Blocks[place.Block].Text);
    const int begin = blockStarts_[place.Block] + walk.To(place.Begin);
    // An End before Begin is raised to Begin, which gives an empty selection.
    const int end = blockStarts_[place.Block] + walk.To(std::max(place.Begin, place.End));
    QTextCursor cursor(edText->document());
    cursor.setPosition(begin);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    edText->setTextCursor(cursor);
    edText->centerCursor();
    UpdateMarks();
}

// The scores are read from the table, so their rounding and "n/a" match the screen. The sentences
// are those listed, hardest first, whatever column the list is sorted by.
QString TDifficultSentencesWindow::CopyText() const {
    QString text = QStringLiteral("Score\tValue\n");
    for (int r = 0; r < tblScores->rowCount(); ++r) {
        text += tblScores->item(r, 0)->text() + u'\t' + tblScores->item(r, 1)->text() + u'\n';
    }
    text += QStringLiteral("\nGrade\tBlock\tSentence\n");
    for (int k : hardestOrder_) {
        const TStandardSentence& s = analysis_->Sentences[size_t(k)];
        // Also removes tabs and line breaks inside the sentence, which would split the row when it
        // is pasted.
        const QString sentence = OneLine(shown_.mid(starts_[size_t(k)], ends_[size_t(k)] - starts_[size_t(k)]));
        text += QString::fromStdString(FormatNumber2(s.Grade)) + u'\t' + QString::number(s.Block + 1) + u'\t' +
                sentence + u'\n';
    }
    return text;
}

// Serves the list, the tooltip over the text and the HTML file. Not every entry is a sentence; the
// others have no grade to show and are named by the kind of their block.
QString TDifficultSentencesWindow::SentenceTip(int k) const {
    const TStandardSentence& s = analysis_->Sentences[size_t(k)];
    if (!s.IsSentence) return KindCaption(s.Kind) + QStringLiteral(": not a sentence, not graded");
    QString tip = QStringLiteral("Grade %1, %2 words, %3 syllables")
                      .arg(QString::fromStdString(FormatNumber2(s.Grade)))
                      .arg(s.Words)
                      .arg(s.Syllables);
    if (s.Band == TBand::Hard) tip += QStringLiteral(", hard");
    if (s.Band == TBand::VeryHard) tip += QStringLiteral(", very hard");
    return tip;
}

// Ends are exclusive, so the search gives the first entry that ends after the position; that entry
// may still begin later, when the position lies in a gap. With entries 0 to 10 and 12 to 20,
// position 5 gives 0, position 12 gives 1, and positions 10, 11 and 20 give -1.
int TDifficultSentencesWindow::SentenceAt(int at) const {
    const auto after = std::upper_bound(ends_.begin(), ends_.end(), at);
    if (after == ends_.end()) return -1;
    const auto k = static_cast<size_t>(after - ends_.begin());
    return starts_[k] <= at ? static_cast<int>(k) : -1;
}

// Serves both the label and the HTML file, so the colours are written into the text itself.
QString TDifficultSentencesWindow::LegendText() const {
    const QColor text = edText->palette().color(QPalette::Text);
    const auto swatch = [&](int level, const QString& caption) {
        return QStringLiteral("<span style=\"background-color:%1; color:%2\">&nbsp;%3&nbsp;</span>")
            .arg(HtmlColor(TintColor(level)), HtmlColor(ReadableOn(text, TintColor(level))), caption);
    };
    return swatch(1, QStringLiteral("hard: above the target grade")) + QStringLiteral("&nbsp;&nbsp;") +
           swatch(2, QStringLiteral("very hard: more than four grades above it")) +
           QStringLiteral("&nbsp;&nbsp;Headings, table cells, captions and code are not graded.");
}

// Two tables in one file with an empty line between them: the scores, then all entries in text
// order, graded or not, unlike CopyText(), which has the hardest alone.
QString TDifficultSentencesWindow::CsvText() const {
    std::string out = "Score,Value\r\n";
    const auto field = [&out](const QString& text) { AppendCsvField(out, text.toStdString()); };
    for (int r = 0; r < tblScores->rowCount(); ++r) {
        field(tblScores->item(r, 0)->text());
        out += ',';
        field(tblScores->item(r, 1)->text());
        out += "\r\n";
    }
    out += "\r\nKind,Grade,Band,Words,Syllables,Block,Text\r\n";
    for (size_t k = 0; k < analysis_->Sentences.size(); ++k) {
        const TStandardSentence& s = analysis_->Sentences[k];
        out += std::string(s.IsSentence ? "sentence" : BlockKindName(s.Kind)) + ',';
        // An entry without a grade leaves Grade and Band as empty fields, so that the columns
        // after them stay in line.
        if (s.IsSentence)
            out += FormatNumber2(s.Grade) + ',' + std::string(BandName(s.Band)) + ',';
        else
            out += ",,";
        out += std::to_string(s.Words) + ',' + std::to_string(s.Syllables) + ',' + std::to_string(s.Block + 1) + ',';
        field(OneLine(shown_.mid(starts_[k], ends_[k] - starts_[k])));
        out += "\r\n";
    }
    return QString::fromStdString(out);
}

// Uses the colours of the present palette and the marks that are switched on, so the file follows
// the state of the window at the time of saving.
QString TDifficultSentencesWindow::HtmlText() const {
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Difficult sentences</title>"
        "</head>\n<body>\n<h2>Standard scores</h2>\n<table>\n");
    for (int r = 0; r < tblScores->rowCount(); ++r) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                    .arg(tblScores->item(r, 0)->text().toHtmlEscaped(), tblScores->item(r, 1)->text().toHtmlEscaped());
    }
    html += QStringLiteral("</table>\n<p>") + LegendText() + QStringLiteral("</p>\n");
    const QColor text = edText->palette().color(QPalette::Text);
    // Text of the document goes in through this, so a "<" in it is shown and not read as a tag.
    const auto escaped = [this](int from, int to) { return shown_.mid(from, to - from).toHtmlEscaped(); };
    // Entry k from its start to its end, each stretch under the last mark
    // shown that covers it, as on screen.
    const auto marked = [&](size_t k) {
        // Cutting at both ends of each mark gives stretches that each lie wholly inside or outside
        // any mark. A sentence 0 to 30 with marks 5 to 15 and 10 to 20 is cut at 0, 5, 10, 15, 20
        // and 30.
        std::vector<int> cuts = {starts_[k], ends_[k]};
        for (int m = firstMarks_[k]; m < firstMarks_[k + 1]; ++m) {
            cuts.push_back(marks_[size_t(m)].Start);
            cuts.push_back(marks_[size_t(m)].End);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        QString out;
        for (size_t c = 0; c + 1 < cuts.size(); ++c) {
            const TShownMark* over = nullptr;
            // The highest rank wins, and at equal rank the later mark. If 5 to 15 is a complex
            // word and 10 to 20 an adverb, the stretch 10 to 15 is the adverb's and the complex
            // word keeps 5 to 10.
            for (int m = firstMarks_[k]; m < firstMarks_[k + 1]; ++m) {
                const TShownMark& mark = marks_[size_t(m)];
                if (MarkShown(mark.Kind) && mark.Start <= cuts[c] && cuts[c + 1] <= mark.End &&
                    (over == nullptr || DrawRank(mark.Kind) >= DrawRank(over->Kind)))
                    over = &mark;
            }
            if (over == nullptr) {
                out += escaped(cuts[c], cuts[c + 1]);
                continue;
            }
            const TMarkStyle& style = StyleOf(over->Kind);
            out += QStringLiteral("<span title=\"%1\" style=\"text-decoration: underline %2 %3\">")
                       .arg(QLatin1String(style.Name), QLatin1String(style.CssLine), HtmlColor(MarkColor(over->Kind))) +
                   escaped(cuts[c], cuts[c + 1]) + QStringLiteral("</span>");
        }
        return out;
    };
    // Each block a paragraph; its entries in spans with their tint and
    // tooltip, the text between them as it is.
    size_t k = 0;
    const auto& sentences = analysis_->Sentences;
    // k is not set back for each block: the sentences come in block order, so each block goes on
    // where the one before stopped.
    for (size_t b = 0; b < blockStarts_.size(); ++b) {
        // The next block's start less the blank line is the end of this one: with blockStarts_ {0,
        // 6} the first block ends at 4. The last ends with the text.
        const int blockEnd = b + 1 < blockStarts_.size() ? blockStarts_[b + 1] - kBlockGap : int(shown_.size());
        html += QStringLiteral("<p class=\"%1\" style=\"white-space: pre-wrap\">")
                    .arg(QLatin1String(BlockKindName(analysis_->Text.Blocks[b].Kind)));
        int at = blockStarts_[b];
        for (; k < sentences.size() && sentences[k].Block == b; ++k) {
            // Writes what lies between two entries, such as the space after a full stop, which
            // belongs to neither.
            html += escaped(at, starts_[k]);
            const int level = TintLevel(sentences[k].Band);
            QString style;
            if (level > 0) {
                style = QStringLiteral(" style=\"background-color:%1; color:%2\"")
                            .arg(HtmlColor(TintColor(level)), HtmlColor(ReadableOn(text, TintColor(level))));
            }
            html +=
                QStringLiteral("<span title=\"%1\"%2>").arg(SentenceTip(static_cast<int>(k)).toHtmlEscaped(), style) +
                marked(k) + QStringLiteral("</span>");
            at = ends_[k];
        }
        // The rest after the last entry, or the whole block when it has none.
        html += escaped(at, blockEnd) + QStringLiteral("</p>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return html;
}

// The extension alone decides, in upper or lower case: html and htm give HTML, anything else, or
// none, gives CSV.
void TDifficultSentencesWindow::SaveTo(const QString& path) const {
    const QString ext = QFileInfo(path).suffix().toLower();
    const bool html = ext == QLatin1String("html") || ext == QLatin1String("htm");
    const QByteArray bytes = (html ? HtmlText() : CsvText()).toUtf8();
    // The view points into bytes, which lives until the end of this function.
    WriteFileAtomic(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())));
}

void TDifficultSentencesWindow::btnSaveClick() {
    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString html = QStringLiteral("HTML (*.html *.htm)");
    // Goes in as the type selected at first and comes back as the one the user left selected.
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
    // Not deleted here, as the clipboard takes ownership. The same text is offered as plain text
    // and as tab-separated values, so the receiving program can pick.
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("text/tab-separated-values"), text.toUtf8());
    QApplication::clipboard()->setMimeData(data);
}

// Escape ends the dialog as Close does, and ShowDifficultSentences stores the settings after
// either.
void TDifficultSentencesWindow::FormKeyUp(int key) {
    if (key == Qt::Key_Escape) accept();
}

bool TDifficultSentencesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edText->viewport() && event->type() == QEvent::Resize) {
        // The filter sees the event before the editor does, while the lines still have their old
        // layout. The zero timer lets the editor finish first, and a window destroyed meanwhile
        // gets no call.
        QTimer::singleShot(0, this, &TDifficultSentencesWindow::UpdateMarks);
    }
    if (watched == edText->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // -1 stands both for no text yet and for a position between two entries; either hides the
        // tooltip.
        const int k = ready_ ? SentenceAt(edText->cursorForPosition(help->pos()).position()) : -1;
        if (k >= 0) {
            QToolTip::showText(help->globalPos(), SentenceTip(k), edText->viewport());
        } else {
            QToolTip::hideText();
        }
        // The tooltip has been dealt with, so the event goes no further.
        return true;
    }
    if (PreviewEscape(event, [this](int key) { FormKeyUp(key); })) return true;
    return QDialog::eventFilter(watched, event);
}

namespace {

// One pointer for the whole program, made at first use. QPointer becomes null by itself when the
// window is destroyed.
QPointer<TDifficultSentencesWindow>& ShownWindow() {
    static QPointer<TDifficultSentencesWindow> shown;
    return shown;
}

}  // namespace

TDifficultSentencesWindow* ShownDifficultSentences() {
    return ShownWindow();
}

// The stored target and switches are read first, since the target is an argument of Load().
// Without a settings file the default target holds and all marks stay on.
void ShowDifficultSentences(QWidget* owner, const TAnalysis& analysis, const QString& settingsDir,
                            std::optional<TTextPlace> place) {
    const QString settingsFile = SettingsFilePath(settingsDir);
    TDifficultSentencesWindow window(owner);
    int target = kDefaultTargetGrade;
    if (QFileInfo::exists(settingsFile)) {
        const QStringList lines = LoadSettingsLines(settingsFile);
        // A value that is not a number gives the default target.
        target = TryStrToInt(ValueOf(lines, SettingsKey("Target"))).value_or(kDefaultTargetGrade);
        // A kind is hidden just when its stored value reads as 0; a value that is no number leaves
        // it shown.
        for (TMarkKind kind : kMarkKinds)
            window.SetMarkShown(kind, TryStrToInt(ValueOf(lines, MarkSettingsKey(kind))).value_or(1) != 0);
    }
    window.Load(analysis.DocPath, target);
    // The worker has usually not finished yet, in which case the place waits for Show().
    if (place) window.ShowPlace(*place);
    if (owner) CenterOnForm(owner, &window);
    LoadFormPlacement(&window, settingsFile, QLatin1String(kSentencesSettingsPrefix));
    // Declared after window and so undone before window is destroyed. It puts back the pointer
    // that was there before, so closing a window opened over another one leaves the outer one
    // registered.
    const QScopedValueRollback<QPointer<TDifficultSentencesWindow>> shown(ShownWindow(), &window);
    window.exec();
    // Everything is stored after exec() returns, whichever way the dialog was closed.
    SaveFormPlacement(&window, settingsFile, QLatin1String(kSentencesSettingsPrefix));
    SaveSettingsValue(settingsFile, SettingsKey("Target"), QString::number(window.seTarget->value()));
    for (TMarkKind kind : kMarkKinds) {
        SaveSettingsValue(settingsFile, MarkSettingsKey(kind),
                          window.MarkShown(kind) ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

}  // namespace veltrana
