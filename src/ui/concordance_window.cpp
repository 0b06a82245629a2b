/*
 * Finds the occurrences of a query in a document and lists them as sortable rows, with the
 * document's repeated phrases beside them. Load builds a TLoaded, on a worker thread for a path
 * and on the calling thread for a ready text; Loaded then installs it and runs the query that was
 * waiting. Search replaces lines_, SortBy rebuilds order_ as a permutation of indexes into lines_,
 * and the table model reads both by reference, so a change of either must end in the model's
 * Reset. Copying, saving and the place of a row go through order_ too, so they follow the order on
 * screen.
 */
#include "ui/concordance_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "analysis/document.h"
#include "analysis/structured_text.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "base/paths.h"
#include "scan/standard/common_words.h"
#include "ui/difficult_sentences_window.h"
#include "ui/key_preview.h"
#include "ui/placement.h"
#include "ui/settings.h"
#include "ui/word_study_lists.h"

namespace veltrana {

namespace {

// Pixels of a row beyond its line of text.
constexpr int kRowPadding = 6;

// The values are the table's section numbers and also index kNames in headerData. ColumnCount must
// stay last, since it is the column count the model reports.
enum TColumn { LeftColumn, MatchColumn, RightColumn, ColumnCount };

// The left column is cut at its start, so that the words next to the match
// stay in view.
class TElideLeftDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    // The base class fills the option first, elide mode included, so the mode has to be set after
    // that call to last.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideLeft;
    }
};

}  // namespace

// The lines as the window orders them; the row header is the line number.
class TConcordanceModel : public QAbstractTableModel {
  public:
    // Keeps references, not copies: both vectors must outlive the use of the model by a view, and
    // whoever changes them must call Reset() afterwards.
    TConcordanceModel(const std::vector<TConcordanceLine>& lines, const std::vector<int>& order, QObject* parent)
        : QAbstractTableModel(parent), lines_(lines), order_(order) {}

    // Makes the view forget its row count and selection and ask for everything again. The vectors
    // have already been changed by the caller.
    void Reset() {
        beginResetModel();
        endResetModel();
    }

    // A table's cells have no children, so a valid parent must give 0 here and in columnCount, or
    // Qt would take the model for a tree.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(order_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override {
        // order_ turns the shown row into an index into lines_: with order_ {2, 0, 1}, row 0 shows
        // lines_[2].
        const TConcordanceLine& line = lines_[static_cast<size_t>(order_[static_cast<size_t>(index.row())])];
        switch (role) {
            case Qt::DisplayRole:
                return QString::fromStdString(index.column() == LeftColumn    ? line.Left
                                              : index.column() == MatchColumn ? line.Match
                                                                              : line.Right);
            case Qt::TextAlignmentRole:
                // The words before the match are set flush right and those after it flush left, so
                // both contexts meet the match and the matches stand under each other.
                return QVariant::fromValue(Qt::AlignVCenter | (index.column() == LeftColumn    ? Qt::AlignRight
                                                               : index.column() == MatchColumn ? Qt::AlignHCenter
                                                                                               : Qt::AlignLeft));
            case Qt::FontRole:
                if (index.column() == MatchColumn) {
                    // Bold is the one property set, so the delegate takes the family and size from
                    // the view's font.
                    QFont bold;
                    bold.setBold(true);
                    return bold;
                }
                return {};
            default:
                return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // The header shows the line number stored with the occurrence, not the position of the
        // row, so after a sort the numbers need not rise.
        if (orientation == Qt::Vertical) return lines_[static_cast<size_t>(order_[static_cast<size_t>(section)])].Line;
        static const char* const kNames[] = {"Left", "Word", "Right"};
        return QString::fromLatin1(kNames[section]);
    }

  private:
    const std::vector<TConcordanceLine>& lines_;
    const std::vector<int>& order_;
};

// What the worker thread makes of a document. The index refers to the
// analysis, so the object stays where it is made.
struct TConcordanceWindow::TLoaded {
    // Members are built in the order of their declarations, and each step reads an earlier one:
    // Index needs Analysis, Common needs its language, the phrase lists need Index and the second
    // also Common. Reordering the declarations would read members not yet built.
    TLoaded(TStructuredText text, const std::vector<std::string>& userCommonWords)
        : Analysis(AnalyseStandard(std::move(text), {})),
          Index(Analysis),
          Common(Analysis.Language, userCommonWords),
          AllPhrases(RepeatedPhrases(Index)),
          ShownPhrases(RepeatedPhrases(Index, {.Hidden = &Common})) {}

    TStandardAnalysis Analysis;
    TWordIndex Index;
    TCommonWords Common;
    std::vector<TPhrase> AllPhrases, ShownPhrases;  // the second without common words at their ends
};

// The signals are connected after the controls are filled and model_ is set. Adding the first
// entries to cbSort changes its index, and a SortBy() at that point would call Reset() on a model
// that does not exist yet.
TConcordanceWindow::TConcordanceWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Concordance"));
    setWindowTitle(QStringLiteral("Concordance"));
    setSizeGripEnabled(true);
    resize(900, 560);

    auto* searchLabel = new QLabel(QStringLiteral("Word or phrase:"), this);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    searchLabel->setBuddy(edSearch);
    auto* sortLabel = new QLabel(QStringLiteral("Sort by:"), this);
    cbSort = new QComboBox(this);
    cbSort->setObjectName(QStringLiteral("cbSort"));
    // The entries stand in the order of kSortDistances, because SortBy takes the index of the
    // entry as an index into it: entry 4, "1st word right", is distance 1.
    cbSort->addItems({QStringLiteral("Document order"), QStringLiteral("1st word left"),
                      QStringLiteral("2nd word left"), QStringLiteral("3rd word left"),
                      QStringLiteral("1st word right"), QStringLiteral("2nd word right"),
                      QStringLiteral("3rd word right")});
    sortLabel->setBuddy(cbSort);
    chkHideCommon = new QCheckBox(QStringLiteral("Hide common words"), this);
    chkHideCommon->setObjectName(QStringLiteral("chkHideCommon"));

    tvLines = new QTableView(this);
    tvLines->setObjectName(QStringLiteral("tvLines"));
    model_ = new TConcordanceModel(lines_, order_, this);
    tvLines->setModel(model_);
    tvLines->setItemDelegateForColumn(LeftColumn, new TElideLeftDelegate(tvLines));
    tvLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvLines->setShowGrid(false);
    tvLines->setWordWrap(false);
    // The match column takes the width of its contents and the two contexts share the rest
    // equally, which keeps the match near the middle.
    tvLines->horizontalHeader()->setSectionResizeMode(LeftColumn, QHeaderView::Stretch);
    tvLines->horizontalHeader()->setSectionResizeMode(MatchColumn, QHeaderView::ResizeToContents);
    tvLines->horizontalHeader()->setSectionResizeMode(RightColumn, QHeaderView::Stretch);
    tvLines->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text a row, as in a list.
    tvLines->verticalHeader()->setDefaultSectionSize(tvLines->fontMetrics().height() + kRowPadding);
    lblCount = new QLabel(QStringLiteral("Reading the document…"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    lblPhrases = new QLabel(QStringLiteral("Phrases"), this);
    lblPhrases->setObjectName(QStringLiteral("lblPhrases"));
    lbPhrases = new QListWidget(this);
    lbPhrases->setObjectName(QStringLiteral("lbPhrases"));
    lbPhrases->setUniformItemSizes(true);
    lblPhrases->setBuddy(lbPhrases);

    btnSave = new QPushButton(QStringLiteral("Save..."), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCopy = new QPushButton(QStringLiteral("Copy"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter searches the box's text; no button takes it.
    for (QPushButton* button : {btnSave, btnCopy, btnClose}) button->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(searchLabel);
    top->addWidget(edSearch, 1);
    top->addWidget(sortLabel);
    top->addWidget(cbSort);
    top->addWidget(chkHideCommon);
    auto* linesPane = new QWidget(this);
    auto* linesLayout = new QVBoxLayout(linesPane);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->addWidget(tvLines);
    linesLayout->addWidget(lblCount);
    auto* phrasesPane = new QWidget(this);
    auto* phrasesLayout = new QVBoxLayout(phrasesPane);
    phrasesLayout->setContentsMargins(0, 0, 0, 0);
    phrasesLayout->addWidget(lblPhrases);
    phrasesLayout->addWidget(lbPhrases);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(linesPane);
    splitter->addWidget(phrasesPane);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // The search box takes a query at once; the rest waits for the document.
    edSearch->setFocus();
    // Loaded() enables all child widgets again, so a control added here needs no line of its own
    // there.
    for (QWidget* control :
         {static_cast<QWidget*>(cbSort), static_cast<QWidget*>(chkHideCommon), static_cast<QWidget*>(tvLines),
          static_cast<QWidget*>(lbPhrases), static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnCopy)})
        control->setEnabled(false);

    // No test for readiness is needed: Search() keeps a query entered too early, and Loaded() runs
    // it.
    connect(edSearch, &QLineEdit::returnPressed, this, [this] { Search(edSearch->text()); });
    connect(cbSort, &QComboBox::currentIndexChanged, this, &TConcordanceWindow::SortBy);
    // The check box changes the phrases and the completion but not the lines found, so the search
    // is not run again.
    connect(chkHideCommon, &QCheckBox::toggled, this, [this] {
        FillPhrases();
        FillCompletion();
    });
    // OnShowPlace may be left unset, and calling an empty std::function throws, hence the test.
    connect(tvLines, &QTableView::activated, this, [this](const QModelIndex& index) {
        if (OnShowPlace && index.isValid()) OnShowPlace(ShownPlace(index.row()));
    });
    // The query is the item's UserRole data, not its caption. Setting the box's text does not send
    // returnPressed, so the search is started here.
    connect(lbPhrases, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        edSearch->setText(item->data(Qt::UserRole).toString());
        Search(edSearch->text());
    });
    lbPhrases->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbPhrases, &QListWidget::customContextMenuRequested, this, &TConcordanceWindow::PhrasesMenu);
    connect(btnSave, &QPushButton::clicked, this, &TConcordanceWindow::btnSaveClick);
    connect(btnCopy, &QPushButton::clicked, this, &TConcordanceWindow::btnCopyClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    InstallKeyPreview(this);
}

TConcordanceWindow::~TConcordanceWindow() {
    // The model reads lines_ and order_, which go before the view does.
    tvLines->setModel(nullptr);
}

// The worker's lambda holds copies of path and the words and does not touch the window; the two
// handlers after it do. If a first load fails, the message goes to lblCount, index_ stays null and
// the controls stay disabled.
void TConcordanceWindow::Load(const std::string& path, const QString& query,
                              const std::vector<std::string>& userCommonWords) {
    pendingQuery_ = query;
    edSearch->setText(query);
    job_.Start(
        [path, userCommonWords] {
            // A scan of a path where nothing is reads nothing, without an error.
            if (!FileExists(path)) throw EFOpenError(path);
            // make_shared builds the object in its final place and the handlers pass on a pointer,
            // so the reference that Index holds to Analysis stays valid.
            return std::make_shared<TLoaded>(ReadStructuredText(path), userCommonWords);
        },
        [this](std::shared_ptr<TLoaded> loaded) { Loaded(std::move(loaded)); },
        [this](const QString& error) { lblCount->setText(error); });
}

// The analysis is done inside this call, so IsReady() is true on return unless it throws.
void TConcordanceWindow::Load(TStructuredText text, const QString& query,
                              const std::vector<std::string>& userCommonWords) {
    pendingQuery_ = query;
    edSearch->setText(query);
    Loaded(std::make_shared<TLoaded>(std::move(text), userCommonWords));
}

// index_ points into loaded_, so both are replaced together and before the fills and the search,
// which read them. A non-null index_ is also what IsReady() tests.
void TConcordanceWindow::Loaded(std::shared_ptr<TLoaded> loaded) {
    loaded_ = std::move(loaded);
    index_ = &loaded_->Index;
    for (QWidget* control : findChildren<QWidget*>()) control->setEnabled(true);
    FillPhrases();
    FillCompletion();
    // pendingQuery_ may be newer than the query given to Load(): Enter pressed during the reading
    // replaces it, and the latest one is searched.
    Search(pendingQuery_);
}

// Before the document is ready this just remembers the query. Afterwards SortBy() must follow the
// new lines_ at once, because order_ still belongs to the old result: after 10 lines become 3, it
// would hold indexes up to 9.
void TConcordanceWindow::Search(const QString& query) {
    pendingQuery_ = query;
    if (!IsReady()) return;
    lines_ = Concordance(*index_, query.toStdString());
    SortBy(cbSort->currentIndex());
    // The number is put in first and the query last, so a "%1" typed by the user is shown as
    // typed.
    lblCount->setText(query.simplified().isEmpty()
                          ? QString()
                          : QStringLiteral("%1 occurrences of \"%2\"").arg(lines_.size()).arg(query.simplified()));
}

// Starts again from 0, 1, 2 and so on, so the result does not depend on the previous sort, and
// document order is simply the case in which nothing is sorted.
void TConcordanceWindow::SortBy(int choice) {
    order_.resize(lines_.size());
    std::iota(order_.begin(), order_.end(), 0);
    // A combo box without a choice reports -1, which the clamp turns into 0, document order. A
    // choice of 9 would become 6, the third word to the right.
    const int distance = kSortDistances[std::clamp(choice, 0, static_cast<int>(std::size(kSortDistances)) - 1)];
    if (distance != 0 && index_) {
        std::vector<std::string_view> keys(lines_.size());
        // The neighbour is looked up once a line here rather than twice in each comparison of the
        // sort.
        for (size_t k = 0; k < lines_.size(); ++k) keys[k] = NeighbourForm(*index_, lines_[k], distance);
        // Lines without a word there come last.
        std::stable_sort(order_.begin(), order_.end(), [&keys](int a, int b) {
            // When just one key is empty, the line that has a word goes first: "apple" against ""
            // gives true. Two empty keys count as equal and keep document order through the stable
            // sort. Keys are compared byte by byte, not by the rules of a language.
            const std::string_view ka = keys[static_cast<size_t>(a)], kb = keys[static_cast<size_t>(b)];
            if (ka.empty() != kb.empty()) return kb.empty();
            return ka < kb;
        });
    }
    model_->Reset();
}

// There is no range check: row must lie from 0 to ShownLines() - 1.
const TConcordanceLine& TConcordanceWindow::ShownLine(int row) const {
    return lines_[static_cast<size_t>(order_[static_cast<size_t>(row)])];
}

int TConcordanceWindow::ShownLines() const {
    return static_cast<int>(order_.size());
}

// A match of 3 words whose First is 40 runs from the Begin of word 40 to the End of word 42. This
// needs a loaded index and a line of at least one word.
TTextPlace TConcordanceWindow::ShownPlace(int row) const {
    const TConcordanceLine& line = ShownLine(row);
    const std::span<const TIndexedWord> words = index_->Words();
    return {line.Block, words[line.First].Begin, words[line.First + line.Words - 1].End};
}

std::string TConcordanceWindow::CsvText() const {
    // Rows end in CR LF, as RFC 4180 has them.
    std::string csv = std::string(kConcordanceCsvHeader) + "\r\n";
    for (int row = 0; row < ShownLines(); ++row) {
        AppendConcordanceCsvFields(csv, ShownLine(row));
        csv += "\r\n";
    }
    return csv;
}

// Each line, the last included, ends in a bare LF, unlike the CSV rows, and there is no header
// row. No lines give an empty string.
QString TConcordanceWindow::CopyText() const {
    QString text;
    for (int row = 0; row < ShownLines(); ++row) {
        const TConcordanceLine& line = ShownLine(row);
        text += QString::fromStdString(line.Left + '\t' + line.Match + '\t' + line.Right) + u'\n';
    }
    return text;
}

void TConcordanceWindow::SaveCsv(const QString& path) const {
    WriteFileAtomic(path.toStdString(), {CsvText()});
}

// The result is a reference into loaded_, or to a static empty list before a document is there, so
// callers need no null test. It must not be kept across a Load(), which replaces loaded_.
const std::vector<TPhrase>& TConcordanceWindow::ShownPhrases() const {
    static const std::vector<TPhrase> kNone;
    if (!loaded_) return kNone;
    return chkHideCommon->isChecked() ? loaded_->ShownPhrases : loaded_->AllPhrases;
}

// The namespace is written out because this member hides the free function of the same name;
// without it the call would not compile.
std::string TConcordanceWindow::PhrasesCsvText() const {
    return veltrana::PhrasesCsvText(ShownPhrases());
}

QString TConcordanceWindow::PhrasesCopyText() const {
    return veltrana::PhrasesCopyText(ShownPhrases());
}

void TConcordanceWindow::SavePhrasesCsv(const QString& path) const {
    WriteFileAtomic(path.toStdString(), {PhrasesCsvText()});
}

// The menu lives on the stack: exec() blocks until it closes, and its actions go with it. The
// position comes in the coordinates of the list's viewport, so it is the viewport that maps it to
// the screen.
void TConcordanceWindow::PhrasesMenu(const QPoint& at) {
    if (!loaded_) return;
    QMenu menu(lbPhrases);
    connect(menu.addAction(QStringLiteral("Save...")), &QAction::triggered, this, [this] {
        const QString path = AskCsvPath(this);
        if (!path.isEmpty()) SavePhrasesCsv(path);
    });
    connect(menu.addAction(QStringLiteral("Copy")), &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(PhrasesCopyText()); });
    menu.exec(lbPhrases->viewport()->mapToGlobal(at));
}

void TConcordanceWindow::FillPhrases() {
    FillPhrasesList(lbPhrases, ShownPhrases());
}

// loaded_ is set whenever index_ is, so the test of index_ covers the use of both.
void TConcordanceWindow::FillCompletion() {
    if (!index_) return;
    QStringList words;
    for (uint32_t form = 0; form < index_->FormCount(); ++form) {
        if (chkHideCommon->isChecked() && loaded_->Common.Holds(index_->Form(form))) continue;
        words.append(QString::fromUtf8(index_->Form(form)));
    }
    words.sort();
    auto* completer = new QCompleter(words, edSearch);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // The completer is a child of edSearch and is rebuilt at each toggle of the check box, so the
    // previous one is removed first. On the first call there is none, and deleting null does
    // nothing.
    delete edSearch->completer();
    edSearch->setCompleter(completer);
}

void TConcordanceWindow::btnSaveClick() {
    const QString path = AskCsvPath(this);
    if (!path.isEmpty()) SaveCsv(path);
}

void TConcordanceWindow::btnCopyClick() {
    QApplication::clipboard()->setText(CopyText());
}

// Escape rejects while Close accepts; ShowConcordance ignores the result of exec(), so the place
// and the check box are stored either way.
void TConcordanceWindow::FormKeyUp(int key) {
    if (key == Qt::Key_Escape) reject();
}

bool TConcordanceWindow::eventFilter(QObject* watched, QEvent* event) {
    if (PreviewEscape(event, [this](int key) { FormKeyUp(key); })) return true;
    return QDialog::eventFilter(watched, event);
}

// The check box is set before Load(), so the first fill of the phrases and the completion already
// follows the stored choice.
void ShowConcordance(QWidget* owner, const TAnalysis& analysis, const QString& settingsDir, const QString& word) {
    const QString settingsFile = SettingsFilePath(settingsDir);
    const TCommonWordsSettings common = ReadCommonWordsSettings(settingsFile);
    TConcordanceWindow window(owner);
    window.chkHideCommon->setChecked(common.Hide);
    window.Load(analysis.DocPath, word, common.UserWords);
    // Capturing by reference is enough, because exec() below returns before window or the
    // arguments go out of scope.
    window.OnShowPlace = [&](const TTextPlace& place) {
        ShowDifficultSentences(&window, analysis, settingsDir, place);
    };
    if (owner) CenterOnForm(owner, &window);
    // Must come after the centring, so that a stored place replaces it.
    LoadFormPlacement(&window, settingsFile, QLatin1String(kConcordanceSettingsPrefix));
    window.exec();
    SaveFormPlacement(&window, settingsFile, QLatin1String(kConcordanceSettingsPrefix));
    SaveHideCommonWords(settingsFile, window.chkHideCommon->isChecked());
}

}  // namespace veltrana
