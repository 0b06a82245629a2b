#include "ui/main_window.h"

#include <sys/stat.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDialog>
#include <QFontInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <initializer_list>

#include "analysis/document.h"
#include "analysis/number_format.h"
#include "analysis/structured_text.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "base/paths.h"
#include "controls/accessibility.h"
#include "controls/focus_frame.h"
#include "controls/hand_cursor.h"
#include "controls/hot_label.h"
#include "print/print_progress.h"
#include "print/report.h"
#include "readers/document_formats.h"
#include "ui/about_box.h"
#include "ui/busy_run.h"
#include "ui/concordance_window.h"
#include "ui/difficult_sentences_window.h"
#include "ui/file_list_box.h"
#include "ui/folder_picker.h"
#include "ui/occurrences_window.h"
#include "ui/placement.h"
#include "ui/veltrana_application.h"

namespace veltrana {

namespace {

constexpr int kItemHeight = 13;

// The choices of the filter box, from the formats' table: what each shows and
// the patterns it gives the file list. The first shows every document.
void AddFilterEntries(QComboBox* combo) {
    for (const TDocumentFilter& filter : DocumentFilters())
        combo->addItem(QString::fromStdString(filter.Caption), QString::fromStdString(filter.Patterns));
}

QString WithSlash(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

constexpr char kWindowTitle[] = "Veltrana";
// What a word list shows for a text too long for word lists.
constexpr char kFileTooLargeListText[] = "(file too large)";

// A save comes as several reports of the watcher (truncate, write, rename):
// the document is scanned again this long after the first.
constexpr int kRescanDelayMs = 300;

// A screen reader sees the main window as an application's window, not as
// a plain container.
QAccessibleInterface* MainWindowAccessibleFactory(const QString&, QObject* object) {
    if (auto* window = qobject_cast<TMainWindow*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

// The word of a word list item, "word - count".
QString WordOfItem(const QString& item) {
    return item.section(QStringLiteral(" - "), 0, 0);
}

// What the rating's numbers are, for a reader who compares them with other
// tools' grades.
constexpr char kRatingToolTip[] =
    "Veltrana's own rating, by its simple counting rules: the reading age is\n"
    "0.39 \u00d7 words per sentence + 11.8 \u00d7 syllables per word \u2212 6.59, and the\n"
    "grade level is the reading age less four. Neither is the Flesch-Kincaid\n"
    "grade that other tools report; veltrana-cli --scores gives that one.";

// The patterns of a filter entry, as the file list splits them.
QStringList FilterPatterns(const QString& patterns) {
    QStringList list;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        if (!pattern.trimmed().isEmpty()) list << pattern.trimmed();
    }
    return list;
}

// The local file or folder that a drag carries: the first URL of a file
// manager's list, or a text that is one file URL. Empty for anything else,
// and for a path that does not exist.
QString DraggedPath(const QMimeData* data) {
    QUrl url;
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (!urls.isEmpty()) url = urls.first();
    } else if (data->hasText()) {
        const QString text = data->text().trimmed();
        if (text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive) && !text.contains(u'\n')) url = QUrl(text);
    }
    if (!url.isValid() || !url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    return QFileInfo::exists(path) ? path : QString();
}

// A line along the top edge of its rectangle, drawn sunken: a shadow line
// with a light line below it.
class TTopLineBevel : public QFrame {
  public:
    using QFrame::QFrame;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width() - 1, 1);
    }
};

// Captions size their controls to the text: a control whose text would not
// fit grows to its size hint, keeping its left edge, or its centre for
// centred text.
void FitWidth(QWidget* control, bool keepCentre = false) {
    const int needed = control->sizeHint().width();
    const QRect r = control->geometry();
    if (needed <= r.width()) return;
    const int left = keepCentre ? r.left() - (needed - r.width() + 1) / 2 : r.left();
    control->setGeometry(left, r.top(), needed, r.height());
}

QLabel* NewLabel(QWidget* parent, const char* name, const QRect& bounds, const QString& caption = {}) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(bounds);
    return label;
}

THotLabel* NewLink(QWidget* parent, const char* name, const QRect& bounds, const QString& caption) {
    auto* link = new THotLabel(caption, parent);
    link->setObjectName(QString::fromLatin1(name));
    link->setGeometry(bounds);
    FitWidth(link, true);
    return link;
}

// The hourglass on the file list and the window while a scan runs. Both get
// their normal cursor back when the scan ends, also when it fails.
class TWaitCursor {
  public:
    TWaitCursor(QWidget* window, QWidget* list) : window_(window), list_(list) {
        window_->setCursor(Qt::WaitCursor);
        list_->setCursor(Qt::WaitCursor);
    }
    ~TWaitCursor() {
        list_->unsetCursor();
        window_->unsetCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

  private:
    QWidget* window_;
    QWidget* list_;
};

}  // namespace

TMainWindow::TMainWindow(TAnalysis& analysis, const QString& firstStartFolder, const QString& settingsDir,
                         QWidget* parent)
    : QWidget(parent), analysis_(analysis), firstStartFolder_(firstStartFolder), settingsDir_(settingsDir) {
    static const bool accessibleAsWindow = [] {
        QAccessible::installFactory(MainWindowAccessibleFactory);
        return true;
    }();
    (void)accessibleAsWindow;
    InstallControlsAccessibility();
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    setAcceptDrops(true);
    // The window font stands in for the classic 8-point dialog font at its
    // pixel size.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    resize(kDesignedClientSize);
    move(208, 165);

    printFont = InitialPrintFont();
    CreateControls();
    ConnectHandlers();
    try {
        FormCreate();
    } catch (const std::exception& error) {
        // Creation goes on without the remaining steps, as a failed handler
        // would.
        ReportException(error);
    }
}

TMainWindow::~TMainWindow() = default;

QString TMainWindow::AppDir() const {
    return WithSlash(QFile::decodeName(QByteArray::fromStdString(analysis_.AppDir)));
}

QString TMainWindow::SettingsDir() const {
    return settingsDir_.isEmpty() ? AppDir() : WithSlash(settingsDir_);
}

void TMainWindow::CreateControls() {
    CreateDocumentPicker();
    CreateDocumentTab();
    CreateFrequencyTab();
    tabs->setCurrentWidget(documentTab);
    CreateLinksAndFooter();
    // The designed places, from which a larger window grows.
    for (QWidget* control :
         std::initializer_list<QWidget*>{folderPicker, fileList, filterCombo, tabs, wordList, viewOccurrencesLink,
                                         phrasesLabel, phrasesList, hideCommonCheck, lineBreaksCheck, printLink,
                                         printerFontLink, concordanceLink, aboutLink, footerLine, footerBar, siteLink})
        designed_.insert(control, control->geometry());
    SetTabOrder();
    SetAccessibleNames();
    // A shortcut, not a menu, so the window keeps its layout.
    openShortcut = new QShortcut(QKeySequence::Open, this);
    openShortcut->setObjectName(QStringLiteral("openShortcut"));
    documentWatcher_ = new QFileSystemWatcher(this);
    rescanTimer_ = new QTimer(this);
    rescanTimer_->setSingleShot(true);
    rescanTimer_->setInterval(kRescanDelayMs);
}

void TMainWindow::CreateDocumentPicker() {
    folderPicker = new TFolderPicker(this);
    folderPicker->setObjectName(QStringLiteral("folderPicker"));
    folderPicker->setGeometry(8, 12, 257, 21);

    fileList = new TFileListBox(this);
    fileList->setObjectName(QStringLiteral("fileList"));
    fileList->setGeometry(8, 36, 257, 178);
    fileList->SetMask(QString::fromStdString(DocumentFilters().front().Patterns));

    filterCombo = new QComboBox(this);
    filterCombo->setObjectName(QStringLiteral("filterCombo"));
    filterCombo->setGeometry(8, 218, 257, 21);
    AddFilterEntries(filterCombo);
    filterCombo->setCurrentIndex(0);
    // The first caption names every type and is wider than the box: the
    // open list is made wide enough to show it whole.
    filterCombo->view()->setMinimumWidth(filterCombo->view()->sizeHintForColumn(0) +
                                         2 * filterCombo->view()->frameWidth());

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setGeometry(272, 12, 197 + kPhrasesPaneWidth, 229);
}

void TMainWindow::CreateDocumentTab() {
    documentTab = new QWidget;
    documentTab->setObjectName(QStringLiteral("documentTab"));
    tabs->addTab(documentTab, QStringLiteral("Document"));
    QFont bold = font();
    bold.setBold(true);
    statisticsHeading = NewLabel(documentTab, "statisticsHeading", {8, 4, 53, 13}, QStringLiteral("Statistics"));
    statisticsHeading->setFont(bold);
    FitWidth(statisticsHeading);
    // The result labels are wider than designed (149) so that the longest
    // lines ("Readability: Young adult fiction", an average in the millions)
    // are not cut off; the sheet has room up to its right margin.
    statisticsLabel = NewLabel(documentTab, "statisticsLabel", {8, 20, 181, 93});
    openHint = NewLabel(documentTab, "openHint", statisticsLabel->geometry(),
                        QStringLiteral("No document is open. Pick one in the list at the left, drop a file on "
                                       "this window or press Ctrl+O."));
    openHint->setWordWrap(true);
    readabilityHeading =
        NewLabel(documentTab, "readabilityHeading", {8, 120, 151, 13}, QStringLiteral("Flesch-Kincaid Readability"));
    readabilityHeading->setFont(bold);
    FitWidth(readabilityHeading);
    readabilityLabel = NewLabel(documentTab, "readabilityLabel", {8, 136, 181, 45});
    readabilityLabel->setToolTip(QString::fromUtf8(kRatingToolTip));
    // Below the rating, where the sheet has room.
    difficultSentencesLink =
        NewLink(documentTab, "difficultSentencesLink", {8, 184, 121, 14}, QStringLiteral("Show difficult sentences"));
    difficultSentencesLink->setEnabled(false);
}

void TMainWindow::CreateFrequencyTab() {
    frequencyTab = new QWidget;
    frequencyTab->setObjectName(QStringLiteral("frequencyTab"));
    tabs->addTab(frequencyTab, QStringLiteral("Word Frequency"));
    aToZRadio = new QRadioButton(QStringLiteral("A to Z"), frequencyTab);
    aToZRadio->setObjectName(QStringLiteral("aToZRadio"));
    aToZRadio->setGeometry(16, 12, 57, 17);
    aToZRadio->setChecked(true);
    FitWidth(aToZRadio);
    byFrequencyRadio = new QRadioButton(QStringLiteral("Frequency"), frequencyTab);
    byFrequencyRadio->setObjectName(QStringLiteral("byFrequencyRadio"));
    byFrequencyRadio->setGeometry(96, 12, 77, 17);
    FitWidth(byFrequencyRadio);
    wordList = new QListWidget(frequencyTab);
    wordList->setObjectName(QStringLiteral("wordList"));
    wordList->setGeometry(4, 36, 181, 145);
    wordList->setSelectionMode(QAbstractItemView::SingleSelection);
    wordList->setUniformItemSizes(true);
    wordList->setItemDelegate(new TFixedRowHeightDelegate(kItemHeight, wordList));
    viewOccurrencesLink =
        NewLink(frequencyTab, "viewOccurrencesLink", {28, 184, 133, 14}, QStringLiteral("View all word occurrences"));
    viewOccurrencesLink->setEnabled(false);
    viewOccurrencesLink->hide();

    // The phrases beside the words, in the width the classic form gains.
    constexpr int phrasesLeft = 192;
    constexpr int phrasesWidth = kPhrasesPaneWidth - 7;
    phrasesLabel =
        NewLabel(frequencyTab, "phrasesLabel", {phrasesLeft, 12, phrasesWidth, 17}, QStringLiteral("Phrases"));
    phrasesLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    phrasesList = new QListWidget(frequencyTab);
    phrasesList->setObjectName(QStringLiteral("phrasesList"));
    phrasesList->setGeometry(phrasesLeft, 36, phrasesWidth, 145);
    phrasesList->setSelectionMode(QAbstractItemView::SingleSelection);
    phrasesList->setUniformItemSizes(true);
    phrasesList->setItemDelegate(new TFixedRowHeightDelegate(kItemHeight, phrasesList));
    phrasesList->setEnabled(false);
    phrasesLabel->setBuddy(phrasesList);
    hideCommonCheck = new QCheckBox(QStringLiteral("Hide common words"), frequencyTab);
    hideCommonCheck->setObjectName(QStringLiteral("hideCommonCheck"));
    hideCommonCheck->setGeometry(phrasesLeft, 183, phrasesWidth, 17);
}

void TMainWindow::CreateLinksAndFooter() {
    lineBreaksCheck = new QCheckBox(QStringLiteral("linebreaks are sentences."), this);
    lineBreaksCheck->setObjectName(QStringLiteral("lineBreaksCheck"));
    lineBreaksCheck->setGeometry(12, 256, 169, 17);
    FitWidth(lineBreaksCheck);
    // The box shows the option the analysis runs with, also when the
    // settings file cannot be read.
    lineBreaksCheck->setChecked(analysis_.IsLBSentence);

    printLink = NewLink(this, "printLink", {200, 256, 71, 14}, QStringLiteral("Print Veltrana"));
    printLink->setEnabled(false);
    printLink->hide();
    printerFontLink = NewLink(this, "printerFontLink", {279, 256, 55, 14}, QStringLiteral("Printer Font"));
    printerFontLink->setEnabled(false);
    printerFontLink->hide();
    aboutLink = NewLink(this, "aboutLink", {436 + kPhrasesPaneWidth, 256, 29, 14}, QStringLiteral("About"));
    concordanceLink = NewLink(this, "concordanceLink", {352, 256, 66, 14}, QStringLiteral("Concordance"));
    concordanceLink->setEnabled(false);

    footerLine = new TTopLineBevel(this);
    footerLine->setObjectName(QStringLiteral("footerLine"));
    footerLine->setGeometry(4, 248, 465 + kPhrasesPaneWidth, 9);
    // The bevel's rectangle overlaps the links below its line; it must not
    // hide them from the mouse.
    footerLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    footerLine->lower();

    footerBar = new QFrame(this);
    footerBar->setObjectName(QStringLiteral("footerBar"));
    footerBar->setGeometry(0, 280, kDesignedClientSize.width(), 16);
    QPalette black = footerBar->palette();
    black.setColor(QPalette::Window, Qt::black);
    footerBar->setPalette(black);
    footerBar->setAutoFillBackground(true);

    // Centred on the bar.
    siteLink = NewLink(this, "siteLink", {154 + kPhrasesPaneWidth / 2, 282, 169, 14}, MakerNotice());
    siteLink->SetColorLink(Qt::white);
    siteLink->SetColorALink(Qt::white);
    siteLink->SetFontColor(Qt::white);
    siteLink->raise();
}

void TMainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutForSize();
}

void TMainWindow::LayOutForSize() {
    // What the window has beyond its designed size; a smaller window (which
    // the placement never gives) keeps the designed places.
    const int dx = std::max(0, width() - kDesignedClientSize.width());
    const int dy = std::max(0, height() - kDesignedClientSize.height());
    // The width goes half to the left column, half to the tabs.
    const int left = dx / 2;
    const int right = dx - left;
    const auto place = [&](QWidget* control, int moveX, int moveY, int growX, int growY) {
        const QRect r = designed_.value(control);
        control->setGeometry(r.x() + moveX, r.y() + moveY, r.width() + growX, r.height() + growY);
    };
    place(folderPicker, 0, 0, left, 0);
    place(fileList, 0, 0, left, dy);
    place(filterCombo, 0, dy, left, 0);
    place(tabs, left, 0, right, dy);
    // The two lists share the tab's width; the link stays centred under
    // the words, the check box under the phrases.
    const int words = right / 2;
    place(wordList, 0, 0, words, dy);
    place(viewOccurrencesLink, words / 2, dy, 0, 0);
    place(phrasesLabel, words, 0, 0, 0);
    place(phrasesList, words, 0, right - words, dy);
    place(hideCommonCheck, words, dy, 0, 0);
    // The bottom row keeps to the bottom edge, About to the right.
    place(lineBreaksCheck, 0, dy, 0, 0);
    place(printLink, 0, dy, 0, 0);
    place(printerFontLink, 0, dy, 0, 0);
    place(concordanceLink, 0, dy, 0, 0);
    place(aboutLink, dx, dy, 0, 0);
    place(footerLine, 0, dy, dx, 0);
    place(footerBar, 0, dy, dx, 0);
    place(siteLink, dx / 2, dy, 0, 0);
}

void TMainWindow::SetAccessibleNames() {
    // What a screen reader calls the controls that have no caption of their
    // own; the links, buttons and tabs are named by their captions.
    SetComboAccessibleName(folderPicker, QStringLiteral("Folder"), folderPicker->TreeView());
    folderPicker->TreeView()->setAccessibleName(QStringLiteral("Folders"));
    fileList->setAccessibleName(QStringLiteral("Documents"));
    SetComboAccessibleName(filterCombo, QStringLiteral("Document type"));
    tabs->setAccessibleName(QStringLiteral("Results"));
    documentTab->setAccessibleName(tabs->tabText(tabs->indexOf(documentTab)));
    frequencyTab->setAccessibleName(tabs->tabText(tabs->indexOf(frequencyTab)));
    wordList->setAccessibleName(QStringLiteral("Repeated words"));
    phrasesList->setAccessibleName(QStringLiteral("Phrases"));
    for (QWidget* list : std::initializer_list<QWidget*>{fileList, wordList, phrasesList}) ShowFocusFrame(list);
}

void TMainWindow::SetTabOrder() {
    // The tab order of the window; the controls of the visible tab follow the
    // tabs themselves.
    QWidget::setTabOrder(folderPicker, fileList);
    QWidget::setTabOrder(fileList, tabs);
    QWidget::setTabOrder(tabs, wordList);
    QWidget::setTabOrder(wordList, aToZRadio);
    QWidget::setTabOrder(aToZRadio, byFrequencyRadio);
    QWidget::setTabOrder(byFrequencyRadio, viewOccurrencesLink);
    QWidget::setTabOrder(viewOccurrencesLink, phrasesList);
    QWidget::setTabOrder(phrasesList, hideCommonCheck);
    QWidget::setTabOrder(hideCommonCheck, filterCombo);
    QWidget::setTabOrder(filterCombo, lineBreaksCheck);
    // The links below the tabs from left to right, the footer last.
    QWidget::setTabOrder(lineBreaksCheck, printLink);
    QWidget::setTabOrder(printLink, printerFontLink);
    QWidget::setTabOrder(printerFontLink, concordanceLink);
    QWidget::setTabOrder(concordanceLink, aboutLink);
    QWidget::setTabOrder(aboutLink, siteLink);
}

void TMainWindow::ConnectHandlers() {
    connect(folderPicker, &TFolderPicker::changed, this, &TMainWindow::FolderChanged);
    connect(fileList, &TFileListBox::fileClicked, this, &TMainWindow::FileClicked);
    connect(filterCombo, &QComboBox::activated, this, &TMainWindow::FilterChanged);
    connect(aToZRadio, &QRadioButton::clicked, this, &TMainWindow::WordOrderClicked);
    connect(byFrequencyRadio, &QRadioButton::clicked, this, &TMainWindow::WordOrderClicked);
    connect(lineBreaksCheck, &QCheckBox::toggled, this, &TMainWindow::LineBreaksClicked);
    connect(viewOccurrencesLink, &THotLabel::clicked, this, &TMainWindow::ViewOccurrencesClicked);
    connect(difficultSentencesLink, &THotLabel::clicked, this, &TMainWindow::DifficultSentencesClicked);
    connect(concordanceLink, &THotLabel::clicked, this, &TMainWindow::ConcordanceClicked);
    wordList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wordList, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!concordanceLink->isEnabled() || wordList->itemAt(at) == nullptr) return;
        wordList->setCurrentItem(wordList->itemAt(at));
        QMenu menu(wordList);
        connect(menu.addAction(QStringLiteral("Concordance")), &QAction::triggered, this,
                &TMainWindow::ConcordanceClicked);
        // The standard word list, once the worker has made it.
        QAction* save = menu.addAction(QStringLiteral("Save..."));
        save->setEnabled(wordStudy_ != nullptr);
        connect(save, &QAction::triggered, this, &TMainWindow::SaveWordsClicked);
        menu.exec(wordList->viewport()->mapToGlobal(at));
    });
    phrasesList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(phrasesList, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!wordStudy_) return;
        QMenu menu(phrasesList);
        if (QListWidgetItem* item = phrasesList->itemAt(at)) {
            phrasesList->setCurrentItem(item);
            connect(menu.addAction(QStringLiteral("Concordance")), &QAction::triggered, this,
                    &TMainWindow::PhraseActivated);
        }
        connect(menu.addAction(QStringLiteral("Save...")), &QAction::triggered, this, &TMainWindow::SavePhrasesClicked);
        connect(menu.addAction(QStringLiteral("Copy")), &QAction::triggered, this, &TMainWindow::CopyPhrasesClicked);
        menu.exec(phrasesList->viewport()->mapToGlobal(at));
    });
    connect(phrasesList, &QListWidget::itemActivated, this, &TMainWindow::PhraseActivated);
    connect(hideCommonCheck, &QCheckBox::clicked, this, &TMainWindow::HideCommonClicked);
    connect(printLink, &THotLabel::clicked, this, &TMainWindow::PrintClicked);
    connect(printerFontLink, &THotLabel::clicked, this, &TMainWindow::PrinterFontClicked);
    connect(aboutLink, &THotLabel::clicked, this, &TMainWindow::AboutClicked);
    connect(siteLink, &THotLabel::clicked, this, &TMainWindow::SiteClicked);
    connect(openShortcut, &QShortcut::activated, this, &TMainWindow::OpenShortcutActivated);
    // The first report starts the wait and later ones join it, so that a
    // folder that changes all the time still gets its document scanned.
    const auto changed = [this] {
        if (!rescanTimer_->isActive()) rescanTimer_->start();
    };
    connect(documentWatcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(documentWatcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    connect(rescanTimer_, &QTimer::timeout, this, &TMainWindow::DocumentChangedOnDisk);
    connect(wordList, &QListWidget::itemDoubleClicked, this, &TMainWindow::WordActivated);
    wordList->installEventFilter(this);
}

void TMainWindow::FormCreate() {
    // The single-instance guard's callback is installed by the program's
    // entry, which owns the guard.
    HandCursor();  // loaded once, here, for every link
    // AppDir came with the analysis object.
    OpenDir = firstStartFolder_.isEmpty() ? AppDir() : WithSlash(firstStartFolder_);
    ReadSettingsFile();
    hideCommonCheck->setChecked(ReadCommonWordsSettings(SettingsFilePath(SettingsDir())).Hide);
    printLink->hide();
    printerFontLink->hide();
    viewOccurrencesLink->hide();
    CheckPrintSettings(Settings);
    // Reports print in the stored font from the start, not only once
    // "Printer Font" has been opened.
    printFont =
        PresetPrintFont(printFont, Settings.PrintFont, Settings.PrintSize, Settings.PrintBold, Settings.PrintItalic);
    fileList->SetDirectory(QDir::homePath());
    folderPicker->SetSelectedPath(OpenDir);
    folderPicker->OpenTreeAtPath(OpenDir);
    // A start folder that no longer exists leaves the home folder listed.
    if (QFileInfo(OpenDir).isDir()) ListFolder(OpenDir);
    if (fileList->Count() > 0) RemoveDuplicateEntries();
}

void TMainWindow::ReadSettingsFile() {
    Settings.IsLBSentence = analysis_.IsLBSentence;
    Settings.OpenDir = OpenDir;
    ReadSettings(SettingsDir(), Settings);
    analysis_.IsLBSentence = Settings.IsLBSentence;
    lineBreaksCheck->setChecked(Settings.IsLBSentence);
    OpenDir = Settings.OpenDir;
}

void TMainWindow::setVisible(bool visible) {
    // Only the first showing: a window shown again keeps where the user put
    // it.
    if (visible && !placementLoaded_) {
        placementLoaded_ = true;
        try {
            LoadFormPlacement(this, SettingsFilePath(SettingsDir()), QStringLiteral("Form"));
        } catch (const std::exception& error) {
            ReportException(error);
        }
    }
    QWidget::setVisible(visible);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == wordList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            WordActivated();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMainWindow::FormDestroy() {
    QFile::remove(QFile::decodeName(QByteArray::fromStdString(analysis_.RawDocPath())));
    Settings.IsLBSentence = analysis_.IsLBSentence;
    Settings.OpenDir = OpenDir;
    SaveSettings(SettingsDir(), Settings);
    SaveFormPlacement(this, SettingsFilePath(SettingsDir()), QStringLiteral("Form"));
}

void TMainWindow::ListFolder(const QString& folder) {
    if (QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) == fileList->Directory()) {
        fileList->Update();
    } else {
        fileList->SetDirectory(folder);
    }
}

void TMainWindow::RemoveDuplicateEntries() {
    for (int i = fileList->Count() - 2; i >= 0; --i) {
        if (fileList->Item(i) == fileList->Item(i + 1)) fileList->DeleteItem(i + 1);
    }
}

void TMainWindow::SetLinksEnabled(bool enabled) {
    printLink->setEnabled(enabled);
    printerFontLink->setEnabled(enabled);
    viewOccurrencesLink->setEnabled(enabled);
}

void TMainWindow::SetWordList(const std::string& text) {
    wordList->clear();
    QString all = AnalysisText(text, analysis_.DocIsAnsi);
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    all.replace(u'\r', u'\n');
    QStringList lines = all.split(u'\n');
    // The line break after the last line starts no further line.
    if (lines.last().isEmpty()) lines.removeLast();
    wordList->addItems(lines);
}

void TMainWindow::FolderChanged() {
    const QString path = folderPicker->SelectedPath();
    fileList->Clear();
    if (path.isEmpty() || !QFileInfo(path).isDir()) return;
    // Picking the folder that is listed already lists it again.
    ListFolder(path);
    if (fileList->Count() > 0) {
        RemoveDuplicateEntries();
        OpenDir = WithSlash(path);
    }
}

void TMainWindow::FilterChanged() {
    fileList->SetMask(filterCombo->currentData().toString());
    if (fileList->Count() > 0) RemoveDuplicateEntries();
}

void TMainWindow::FileClicked() {
    // The path's own bytes: a name need not be UTF-8.
    ScanFile(fileList->FilePath());
}

void TMainWindow::ScanFile(const QByteArray& path) {
    // The pending events processed below may hold another click on the list.
    if (scanning_) return;
    QScopedValueRollback<bool> scanning(scanning_, true);
    TWaitCursor wait(this, fileList);

    printLink->show();
    printerFontLink->show();
    // The occurrences window is reachable only through this link.
    viewOccurrencesLink->show();
    QCoreApplication::processEvents();

    if (path.isEmpty() || !FileExists(path.toStdString())) {
        // The document has gone since the folder was listed: no results
        // rather than those of the previous document (the radio buttons
        // would show its word lists again), and a fresh listing.
        ClearResults();
        fileList->Update();
        if (fileList->Count() > 0) RemoveDuplicateEntries();
        return;
    }
    if (!RunScanKeepingResults(path)) return;
    tabs->setCurrentWidget(documentTab);
    aToZRadio->setChecked(true);
    ShowResults(path);
    ShowReaderWarnings(QFileInfo(QFile::decodeName(path)).fileName());
}

bool TMainWindow::RunScanKeepingResults(const QByteArray& path) {
    // The analysis keeps its results when a document is refused or cannot be
    // read, but for the size flag that a scan resets first.
    const bool wasTooLarge = analysis_.FileTooLarge;
    // A document's reader runs in a child process: the window stays drawn
    // while it works, and Escape or the program's end stops it.
    TBusyRun run;
    analysis_.KeepReading = [&run] { return run.KeepGoing(); };
    const auto forget = qScopeGuard([this] { analysis_.KeepReading = nullptr; });
    try {
        analysis_.RunScan(path.toStdString(), TScratch::File);
    } catch (const EReadCancelled&) {
        analysis_.FileTooLarge = wasTooLarge;
        return false;
    } catch (...) {
        analysis_.FileTooLarge = wasTooLarge;
        throw;
    }
    return true;
}

void TMainWindow::ClearResults() {
    analysis_.WordsAtoZ.clear();
    analysis_.WordsByFrequency.clear();
    statisticsLabel->clear();
    readabilityLabel->clear();
    wordList->clear();
    StopWordStudy();
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    SetLinksEnabled(false);
    difficultSentencesLink->setEnabled(false);
    concordanceLink->setEnabled(false);
    openHint->show();
    shownPath_.clear();
    WatchDocument();
}

void TMainWindow::ShowResults(const QByteArray& path) {
    shownPath_ = path;
    shownMissing_ = false;
    openHint->hide();
    difficultSentencesLink->setEnabled(analysis_.Stats.Words > 0);
    concordanceLink->setEnabled(analysis_.Stats.Words > 0);
    statisticsLabel->setText(AnalysisText(StatisticsText(analysis_.Stats)));
    readabilityLabel->setText(AnalysisText(ReadabilityText(analysis_.Stats)));
    ShowTitle();
    SetLinksEnabled(!analysis_.FileTooLarge && !analysis_.WordsAtoZ.empty());
    WordOrderClicked();
    WatchDocument();
    StartWordStudy();
}

void TMainWindow::StopWordStudy() {
    wordStudyJob_.Cancel();
    wordStudy_.reset();
    phrasesList->clear();
    phrasesList->setEnabled(false);
}

void TMainWindow::StartWordStudy() {
    StopWordStudy();
    if (analysis_.Stats.Words == 0) return;
    // A text too long for the word lists gets no phrases either: their study
    // would take seconds and much memory for a list nobody asked for.
    if (analysis_.FileTooLarge) return ShowPhrasesNote(QString::fromLatin1(kFileTooLargeListText));
    std::vector<std::string> userWords;
    try {
        userWords = ReadCommonWordsSettings(SettingsFilePath(SettingsDir())).UserWords;
    } catch (const std::exception&) {
        // An unreadable settings file leaves the language's common words.
    }
    wordStudyJob_.Start(
        [path = analysis_.DocPath, userWords] {
            // A document gone since its scan reads nothing, without an error.
            if (!FileExists(path)) throw EFOpenError(path);
            return std::make_shared<const TWordStudyLists>(StudyWordLists(ReadStructuredText(path), userWords));
        },
        [this](std::shared_ptr<const TWordStudyLists> lists) {
            wordStudy_ = std::move(lists);
            phrasesList->setEnabled(true);
            FillPhrases();
        },
        [this](const QString& error) { ShowPhrasesNote(AnalysisText(error.toStdString())); });
}

void TMainWindow::ShowPhrasesNote(const QString& note) {
    // The list says why it stays empty.
    phrasesList->clear();
    auto* item = new QListWidgetItem(note, phrasesList);
    item->setFlags(Qt::NoItemFlags);
    item->setToolTip(note);
}

void TMainWindow::FollowConcordanceCheckBox() {
    // Without a settings file the window stored nothing, and the box stays.
    const QString file = SettingsFilePath(SettingsDir());
    if (!QFileInfo::exists(file)) return;
    hideCommonCheck->setChecked(ReadCommonWordsSettings(file).Hide);
    FillPhrases();
}

void TMainWindow::FillPhrases() {
    if (wordStudy_) FillPhrasesList(phrasesList, wordStudy_->Phrases(hideCommonCheck->isChecked()));
}

void TMainWindow::HideCommonClicked() {
    FillPhrases();
    // The Concordance window opens with the same choice.
    try {
        SaveHideCommonWords(SettingsFilePath(SettingsDir()), hideCommonCheck->isChecked());
    } catch (const std::exception& error) {
        ReportException(error);
    }
}

std::string TMainWindow::WordsCsvText() const {
    return wordStudy_ ? veltrana::WordsCsvText(wordStudy_->Words(hideCommonCheck->isChecked())) : std::string();
}

std::string TMainWindow::PhrasesCsvText() const {
    return wordStudy_ ? veltrana::PhrasesCsvText(wordStudy_->Phrases(hideCommonCheck->isChecked())) : std::string();
}

QString TMainWindow::PhrasesCopyText() const {
    return wordStudy_ ? veltrana::PhrasesCopyText(wordStudy_->Phrases(hideCommonCheck->isChecked())) : QString();
}

bool TMainWindow::SaveCsv(const QString& path, const std::string& csv) {
    try {
        WriteFileAtomic(QFile::encodeName(path).toStdString(), csv);
    } catch (const std::exception& error) {
        ReportException(error);
        return false;
    }
    return true;
}

void TMainWindow::SaveWordsClicked() {
    if (!wordStudy_) return;
    const QString path = AskCsvPath(this);
    if (!path.isEmpty()) SaveCsv(path, WordsCsvText());
}

void TMainWindow::SavePhrasesClicked() {
    if (!wordStudy_) return;
    const QString path = AskCsvPath(this);
    if (!path.isEmpty()) SaveCsv(path, PhrasesCsvText());
}

void TMainWindow::CopyPhrasesClicked() {
    if (wordStudy_) QApplication::clipboard()->setText(PhrasesCopyText());
}

void TMainWindow::PhraseActivated() {
    const QListWidgetItem* item = phrasesList->currentItem();
    if (!wordStudy_ || item == nullptr) return;
    ShowConcordance(this, analysis_, SettingsDir(), item->data(Qt::UserRole).toString());
    FollowConcordanceCheckBox();
}

void TMainWindow::ShowTitle() {
    QString title = QFileInfo(QFile::decodeName(shownPath_)).fileName();
    if (shownMissing_) title += QStringLiteral(" (deleted)");
    setWindowTitle(title + QStringLiteral(" - ") + QString::fromLatin1(kWindowTitle));
}

void TMainWindow::WatchDocument() {
    const QStringList watched = documentWatcher_->files() + documentWatcher_->directories();
    if (!watched.isEmpty()) documentWatcher_->removePaths(watched);
    if (shownPath_.isEmpty()) return;
    const QFileInfo info(QFile::decodeName(shownPath_));
    shownStamp_ = FileStamp(shownPath_);
    // The folder too: an editor that saves by writing a new file and
    // renaming it over the old one leaves the watch on the old file.
    documentWatcher_->addPath(info.absolutePath());
    if (info.exists()) documentWatcher_->addPath(info.absoluteFilePath());
}

TMainWindow::TFileStamp TMainWindow::FileStamp(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return {};
    return {static_cast<quint64>(st.st_ino), static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

void TMainWindow::DocumentChangedOnDisk() {
    if (shownPath_.isEmpty()) return;
    // A scan or a dialog works on the results on display: the rescan waits,
    // but for the difficult sentences view, which follows the new text.
    TDifficultSentencesWindow* sentences = ShownDifficultSentences();
    QWidget* modal = QApplication::activeModalWidget();
    if (scanning_ || (modal != nullptr && modal != sentences)) {
        rescanTimer_->start();
        return;
    }
    if (!FileExists(shownPath_.toStdString())) {
        // The last results stay; the title says the file is gone.
        if (!shownMissing_) {
            shownMissing_ = true;
            ShowTitle();
        }
        return;
    }
    // A change elsewhere in the folder leaves the document as it was.
    if (!shownMissing_ && FileStamp(shownPath_) == shownStamp_) return;
    RescanShownDocument();
    if (sentences != nullptr) sentences->Reload(analysis_.DocPath);
}

void TMainWindow::RescanShownDocument() {
    if (shownPath_.isEmpty() || scanning_) return;
    QScopedValueRollback<bool> scanning(scanning_, true);
    TWaitCursor wait(this, fileList);
    // The tab, the word order and the selected word stay as they were.
    const QString chosenWord = wordList->currentItem() ? WordOfItem(wordList->currentItem()->text()) : QString();
    const int scrolledTo = wordList->verticalScrollBar()->value();
    const QByteArray path = shownPath_;
    try {
        if (!RunScanKeepingResults(path)) {
            WatchDocument();
            return;
        }
    } catch (...) {
        // Watched again, so that the next save is seen.
        WatchDocument();
        throw;
    }
    ShowResults(path);
    if (!chosenWord.isEmpty()) {
        for (int row = 0; row < wordList->count(); ++row) {
            if (WordOfItem(wordList->item(row)->text()) != chosenWord) continue;
            wordList->setCurrentRow(row);
            break;
        }
    }
    wordList->verticalScrollBar()->setValue(scrolledTo);
    if (wordList->currentItem()) wordList->scrollToItem(wordList->currentItem());
}

void TMainWindow::ShowReaderWarnings(const QString& name) {
    if (analysis_.Warnings.empty()) return;
    QString text = name + QStringLiteral(":");
    for (const std::string& warning : analysis_.Warnings)
        text += QStringLiteral("\n") + QString::fromStdString(warning);
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(kWindowTitle), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("readerWarningsBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool TMainWindow::ShowInFilter(const QString& name) {
    const auto shows = [&](int index) {
        return QDir::match(FilterPatterns(filterCombo->itemData(index).toString()), name);
    };
    if (filterCombo->currentIndex() >= 0 && shows(filterCombo->currentIndex())) return true;
    for (int index = 0; index < filterCombo->count(); ++index) {
        if (!shows(index)) continue;
        filterCombo->setCurrentIndex(index);
        fileList->SetMask(filterCombo->itemData(index).toString());
        return true;
    }
    return false;
}

void TMainWindow::OpenDocument(const QString& path) {
    // A scan in progress or a dialog (a print run, the occurrences of the
    // document on display) works on the current results: they stay until it
    // ends. Only the last path asked for is opened then.
    if (scanning_ || QApplication::activeModalWidget() != nullptr) {
        const bool waiting = !pendingOpen_.isEmpty();
        pendingOpen_ = path;
        if (!waiting) QTimer::singleShot(200, this, &TMainWindow::OpenPendingDocument);
        return;
    }
    try {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QString folder = WithSlash(QDir::cleanPath(info.absoluteFilePath()));
            folderPicker->OpenTreeAtPath(folder);
            folderPicker->SetSelectedPath(folder);
            FolderChanged();
            return;
        }
        // Checked before anything changes, so a failure leaves the window
        // as it was. Only regular files: reading a pipe or a device could
        // block the window.
        CheckReadableFile(QFile::encodeName(path).toStdString());

        const QString folder = WithSlash(QDir::cleanPath(info.absolutePath()));
        const QString name = info.fileName();
        ShowInFilter(name);
        folderPicker->OpenTreeAtPath(folder);
        folderPicker->SetSelectedPath(folder);
        ListFolder(folder);
        if (fileList->Count() > 0) {
            RemoveDuplicateEntries();
            OpenDir = folder;
        }
        // A document that no filter entry shows (or a hidden one) is scanned
        // all the same, with nothing selected in the list.
        const QList<QListWidgetItem*> found = fileList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found.isEmpty()) {
            fileList->setCurrentRow(-1);
        } else {
            fileList->setCurrentItem(found.first());
            fileList->scrollToItem(found.first());
        }
        ScanFile(QFile::encodeName(folder + name));
    } catch (const std::exception& error) {
        ReportException(error);
    }
}

void TMainWindow::OpenPendingDocument() {
    if (pendingOpen_.isEmpty()) return;
    if (scanning_ || QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(200, this, &TMainWindow::OpenPendingDocument);
        return;
    }
    const QString path = pendingOpen_;
    pendingOpen_.clear();
    OpenDocument(path);
}

void TMainWindow::OpenShortcutActivated() {
    if (scanning_) return;
    QStringList filters;
    for (int index = 0; index < filterCombo->count(); ++index) {
        // The dialog reads the patterns from the parentheses at the end,
        // separated by spaces; the entries list theirs with commas.
        QString description = filterCombo->itemText(index);
        const qsizetype open = description.lastIndexOf(QStringLiteral(" ("));
        if (open > 0 && description.endsWith(u')')) description.truncate(open);
        filters << description + QStringLiteral(" (") +
                       FilterPatterns(filterCombo->itemData(index).toString()).join(u' ') + u')';
    }
    filters << QStringLiteral("All files (*)");
    QFileDialog openDialog(this, QStringLiteral("Open Document"), OpenDir);
    openDialog.setObjectName(QStringLiteral("openDialog"));
    openDialog.setFileMode(QFileDialog::ExistingFile);
    openDialog.setAcceptMode(QFileDialog::AcceptOpen);
    openDialog.setNameFilters(filters);
    if (filterCombo->currentIndex() >= 0) openDialog.selectNameFilter(filters[filterCombo->currentIndex()]);
    if (openDialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = openDialog.selectedFiles();
    if (!chosen.isEmpty()) OpenDocument(chosen.first());
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (DraggedPath(event->mimeData()).isEmpty()) {
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
}

void TMainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (DraggedPath(event->mimeData()).isEmpty()) {
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
}

void TMainWindow::dropEvent(QDropEvent* event) {
    const QString path = DraggedPath(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop has ended, so that the file manager is not kept
    // waiting by the scan or an error box.
    QTimer::singleShot(0, this, [this, path] { OpenDocument(path); });
}

void TMainWindow::WordOrderClicked() {
    if (shownPath_.isEmpty()) {
        wordList->clear();
    } else if (analysis_.FileTooLarge) {
        SetWordList(kFileTooLargeListText);
    } else {
        SetWordList(aToZRadio->isChecked() ? analysis_.WordsAtoZ : analysis_.WordsByFrequency);
    }
}

void TMainWindow::LineBreaksClicked() {
    analysis_.IsLBSentence = lineBreaksCheck->isChecked();
    // The numbers on display follow the box at once.
    if (!shownPath_.isEmpty() && !shownMissing_) RescanShownDocument();
}

void TMainWindow::ViewOccurrencesClicked() {
    ViewOccurrences(this, wordList, analysis_);
}

void TMainWindow::DifficultSentencesClicked() {
    ShowDifficultSentences(this, analysis_, SettingsDir());
}

void TMainWindow::ConcordanceClicked() {
    const QListWidgetItem* item = wordList->currentItem();
    // A line of the list is "word - count".
    // Its settings live with the others, which an installed copy keeps
    // apart from AppDir.
    ShowConcordance(this, analysis_, SettingsDir(), item ? WordOfItem(item->text()) : QString());
    FollowConcordanceCheckBox();
}

void TMainWindow::WordActivated() {
    // As the link: only while it is offered, so "(file too large)" opens
    // nothing.
    if (!viewOccurrencesLink->isVisible() || !viewOccurrencesLink->isEnabled()) return;
    if (wordList->currentItem() == nullptr) return;
    ViewOccurrencesClicked();
}

void TMainWindow::PrintClicked() {
    if (analysis_.WordsByFrequency.empty() || analysis_.WordsAtoZ.empty()) {
        QMessageBox::information(this, QStringLiteral("Information"),
                                 QStringLiteral("Please select a document to scan."));
        return;
    }
    // A run in progress processes events while it ends a page; a second run
    // must not start inside it.
    if (CurrentPrintProgress()) return;
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog printDialog(printer_.get(), this);
    if (printDialog.exec() != QDialog::Accepted) return;
    PrintReport(*printer_, analysis_.DocPath, statisticsLabel->text(), readabilityLabel->text(), analysis_.WordsAtoZ,
                analysis_.WordsByFrequency, printFont, analysis_.DocIsAnsi, this);
}

void TMainWindow::PrinterFontClicked() {
    printFont =
        PresetPrintFont(printFont, Settings.PrintFont, Settings.PrintSize, Settings.PrintBold, Settings.PrintItalic);
    // A family that the system knows only as an alias ("Arial" for Liberation
    // Sans) is offered as the family that stands in for it, so that the
    // dialog selects it.
    printFont.setFamily(QFontInfo(printFont).family());
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, printFont, this);
    if (!ok) return;
    printFont = chosen;
    Settings.PrintFont = chosen.family();
    Settings.PrintSize = chosen.pointSize();
    Settings.PrintBold = chosen.bold();
    Settings.PrintItalic = chosen.italic();
}

void TMainWindow::AboutClicked() {
    ShowProductAboutBox(this);
}

void TMainWindow::SiteClicked() {
    OpenProductPage();
}

}  // namespace veltrana
