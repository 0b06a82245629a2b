#include "ui/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include "analysis/document.h"
#include "analysis/errors.h"
#include "analysis/line_list.h"
#include "analysis/number_format.h"
#include "controls/hand_cursor.h"
#include "controls/hot_label.h"
#include "print/print_progress.h"
#include "print/report.h"
#include "ui/about_box.h"
#include "ui/difficult_sentences_window.h"
#include "ui/file_list_box.h"
#include "ui/folder_picker.h"
#include "ui/occurrences_window.h"
#include "ui/placement.h"
#include "ui/veltrana_application.h"

namespace veltrana {

namespace {

constexpr int kItemHeight = 13;

// The four choices of the filter box: what it shows and the patterns it
// gives the file list.
struct TFilterEntry {
    const char* Description;
    const char* Patterns;
};
constexpr TFilterEntry kFilterEntries[] = {
    {"All Documents (*.docx, *.epub, *.htm, *.html, *.markdown, *.md, *.odt, *.pdf, *.rtf, *.txt)",
     "*.docx;*.epub;*.htm;*.html;*.markdown;*.md;*.odt;*.pdf;*.rtf;*.txt"},
    {"HTML Documents (*.htm, *.html)", "*.htm;*.html"},
    {"Rich Text Format (*.rtf)", "*.rtf"},
    {"Text Documetns (*.txt)", "*.txt"},
    {"Word Documents (*.docx)", "*.docx"},
    {"OpenDocument Text (*.odt)", "*.odt"},
    {"E-books (*.epub)", "*.epub"},
    {"Markdown (*.md, *.markdown)", "*.md;*.markdown"},
    {"PDF Documents (*.pdf)", "*.pdf"},
};

QString WithSlash(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

constexpr char kWindowTitle[] = "Veltrana";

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

TForm1::TForm1(TAnalysis& analysis, const QString& firstStartFolder, QWidget* parent)
    : QWidget(parent), analysis_(analysis), firstStartFolder_(firstStartFolder) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    setAcceptDrops(true);
    // The window font stands in for the classic 8-point dialog font at its
    // pixel size.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    resize(478, 297);
    move(208, 165);

    FontDialog1 = InitialPrintFont();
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

TForm1::~TForm1() = default;

QString TForm1::AppDir() const {
    return WithSlash(QFile::decodeName(QByteArray::fromStdString(analysis_.AppDir)));
}

void TForm1::CreateControls() {
    lsDir = new TFolderPicker(this);
    lsDir->setObjectName(QStringLiteral("lsDir"));
    lsDir->setGeometry(8, 12, 257, 21);

    lbFiles = new TFileListBox(this);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    lbFiles->setGeometry(8, 36, 257, 178);
    lbFiles->SetMask(QString::fromLatin1(kFilterEntries[0].Patterns));

    FilterComboBox1 = new QComboBox(this);
    FilterComboBox1->setObjectName(QStringLiteral("FilterComboBox1"));
    FilterComboBox1->setGeometry(8, 218, 257, 21);
    for (const TFilterEntry& entry : kFilterEntries)
        FilterComboBox1->addItem(QString::fromLatin1(entry.Description), QString::fromLatin1(entry.Patterns));
    FilterComboBox1->setCurrentIndex(0);
    // The first caption names every type and is wider than the box: the
    // open list is made wide enough to show it whole.
    FilterComboBox1->view()->setMinimumWidth(FilterComboBox1->view()->sizeHintForColumn(0) +
                                             2 * FilterComboBox1->view()->frameWidth());

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(272, 12, 197, 229);

    tsStats = new QWidget;
    tsStats->setObjectName(QStringLiteral("tsStats"));
    PageControl1->addTab(tsStats, QStringLiteral("Document"));
    QFont bold = font();
    bold.setBold(true);
    Label2 = NewLabel(tsStats, "Label2", {8, 4, 53, 13}, QStringLiteral("Statistics"));
    Label2->setFont(bold);
    FitWidth(Label2);
    // The result labels are wider than designed (149) so that the longest
    // lines ("Readability: Young adult fiction", an average in the millions)
    // are not cut off; the sheet has room up to its right margin.
    lblStats = NewLabel(tsStats, "lblStats", {8, 20, 181, 93});
    Label1 = NewLabel(tsStats, "Label1", {8, 120, 151, 13}, QStringLiteral("Flesch-Kincaid Readability"));
    Label1->setFont(bold);
    FitWidth(Label1);
    lblReadability = NewLabel(tsStats, "lblReadability", {8, 136, 181, 45});
    // Below the rating, where the sheet has room.
    hbDifficultSentences =
        NewLink(tsStats, "hbDifficultSentences", {8, 184, 121, 14}, QStringLiteral("Show difficult sentences"));
    hbDifficultSentences->setEnabled(false);

    tsFrequency = new QWidget;
    tsFrequency->setObjectName(QStringLiteral("tsFrequency"));
    PageControl1->addTab(tsFrequency, QStringLiteral("Word Frequency"));
    rbAtoZ = new QRadioButton(QStringLiteral("A to Z"), tsFrequency);
    rbAtoZ->setObjectName(QStringLiteral("rbAtoZ"));
    rbAtoZ->setGeometry(16, 12, 57, 17);
    rbAtoZ->setChecked(true);
    FitWidth(rbAtoZ);
    RadioButton1 = new QRadioButton(QStringLiteral("Frequency"), tsFrequency);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(96, 12, 77, 17);
    FitWidth(RadioButton1);
    lbWords = new QListWidget(tsFrequency);
    lbWords->setObjectName(QStringLiteral("lbWords"));
    lbWords->setGeometry(4, 36, 181, 145);
    lbWords->setSelectionMode(QAbstractItemView::SingleSelection);
    lbWords->setUniformItemSizes(true);
    lbWords->setItemDelegate(new TFixedRowHeightDelegate(kItemHeight, lbWords));
    hbViewOccurrences =
        NewLink(tsFrequency, "hbViewOccurrences", {28, 184, 133, 14}, QStringLiteral("View all word occurrences"));
    PageControl1->setCurrentWidget(tsStats);

    cbIsLBSentence = new QCheckBox(QStringLiteral("linebreaks are sentences."), this);
    cbIsLBSentence->setObjectName(QStringLiteral("cbIsLBSentence"));
    cbIsLBSentence->setGeometry(12, 256, 169, 17);
    FitWidth(cbIsLBSentence);
    // The box shows the option the analysis runs with, also when the
    // settings file cannot be read.
    cbIsLBSentence->setChecked(analysis_.IsLBSentence);

    hbPrintVeltrana = NewLink(this, "hbPrintVeltrana", {200, 256, 71, 14}, QStringLiteral("Print Veltrana"));
    hbPrintVeltrana->setEnabled(false);
    hbPrintVeltrana->hide();
    hbPrinterFont = NewLink(this, "hbPrinterFont", {279, 256, 55, 14}, QStringLiteral("Printer Font"));
    hbPrinterFont->setEnabled(false);
    hbPrinterFont->hide();
    hbViewOccurrences->setEnabled(false);
    hbViewOccurrences->hide();
    HotLabel1 = NewLink(this, "HotLabel1", {436, 256, 29, 14}, QStringLiteral("About"));

    Bevel1 = new TTopLineBevel(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(4, 248, 465, 9);
    // The bevel's rectangle overlaps the links below its line; it must not
    // hide them from the mouse.
    Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Bevel1->lower();

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(0, 280, 478, 16);
    QPalette black = Shape1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Shape1->setPalette(black);
    Shape1->setAutoFillBackground(true);

    hbGoSiteURL = NewLink(this, "hbGoSiteURL", {154, 282, 169, 14}, MakerNotice());
    hbGoSiteURL->SetColorLink(Qt::white);
    hbGoSiteURL->SetColorALink(Qt::white);
    hbGoSiteURL->SetFontColor(Qt::white);
    hbGoSiteURL->raise();

    // The tab order of the window; the controls of the visible tab follow the
    // tabs themselves.
    QWidget::setTabOrder(lsDir, lbFiles);
    QWidget::setTabOrder(lbFiles, PageControl1);
    QWidget::setTabOrder(PageControl1, lbWords);
    QWidget::setTabOrder(lbWords, rbAtoZ);
    QWidget::setTabOrder(rbAtoZ, RadioButton1);
    QWidget::setTabOrder(RadioButton1, hbViewOccurrences);
    QWidget::setTabOrder(hbViewOccurrences, FilterComboBox1);
    QWidget::setTabOrder(FilterComboBox1, cbIsLBSentence);
    // The links below the tabs from left to right, the footer last.
    QWidget::setTabOrder(cbIsLBSentence, hbPrintVeltrana);
    QWidget::setTabOrder(hbPrintVeltrana, hbPrinterFont);
    QWidget::setTabOrder(hbPrinterFont, HotLabel1);
    QWidget::setTabOrder(HotLabel1, hbGoSiteURL);

    // A shortcut, not a menu, so the window keeps its layout.
    scOpen = new QShortcut(QKeySequence::Open, this);
    scOpen->setObjectName(QStringLiteral("scOpen"));
}

void TForm1::ConnectHandlers() {
    connect(lsDir, &TFolderPicker::changed, this, &TForm1::lsDirChange);
    connect(lbFiles, &TFileListBox::fileClicked, this, &TForm1::lbFilesClick);
    connect(FilterComboBox1, &QComboBox::activated, this, &TForm1::FilterComboBox1Change);
    connect(rbAtoZ, &QRadioButton::clicked, this, &TForm1::rbAtoZClick);
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm1::rbAtoZClick);
    connect(cbIsLBSentence, &QCheckBox::toggled, this, &TForm1::cbIsLBSentenceClick);
    connect(hbViewOccurrences, &THotLabel::clicked, this, &TForm1::hbViewOccurrencesClick);
    connect(hbDifficultSentences, &THotLabel::clicked, this, &TForm1::hbDifficultSentencesClick);
    connect(hbPrintVeltrana, &THotLabel::clicked, this, &TForm1::hbPrintVeltranaClick);
    connect(hbPrinterFont, &THotLabel::clicked, this, &TForm1::hbPrinterFontClick);
    connect(HotLabel1, &THotLabel::clicked, this, &TForm1::HotLabel1Click);
    connect(hbGoSiteURL, &THotLabel::clicked, this, &TForm1::hbGoSiteURLClick);
    connect(scOpen, &QShortcut::activated, this, &TForm1::scOpenActivated);
    connect(lbWords, &QListWidget::itemDoubleClicked, this, &TForm1::lbWordsActivate);
    lbWords->installEventFilter(this);
}

void TForm1::FormCreate() {
    // The single-instance guard's callback is installed by the program's
    // entry, which owns the guard.
    HandCursor();  // loaded once, here, for every link
    // AppDir came with the analysis object.
    OpenDir = firstStartFolder_.isEmpty() ? AppDir() : WithSlash(firstStartFolder_);
    ReadSettingsFile();
    hbPrintVeltrana->hide();
    hbPrinterFont->hide();
    hbViewOccurrences->hide();
    CheckPrintSettings(Settings);
    // Reports print in the stored font from the start, not only once
    // "Printer Font" has been opened.
    FontDialog1 =
        PresetPrintFont(FontDialog1, Settings.PrintFont, Settings.PrintSize, Settings.PrintBold, Settings.PrintItalic);
    lbFiles->SetDirectory(QDir::homePath());
    lsDir->SetSelectedPath(OpenDir);
    lsDir->OpenTreeAtPath(OpenDir);
    // A start folder that no longer exists leaves the home folder listed.
    if (QFileInfo(OpenDir).isDir()) ListFolder(OpenDir);
    if (lbFiles->Count() > 0) RemoveDuplicateEntries();
}

void TForm1::ReadSettingsFile() {
    Settings.IsLBSentence = analysis_.IsLBSentence;
    Settings.OpenDir = OpenDir;
    ReadSettings(AppDir(), Settings);
    analysis_.IsLBSentence = Settings.IsLBSentence;
    cbIsLBSentence->setChecked(Settings.IsLBSentence);
    OpenDir = Settings.OpenDir;
}

void TForm1::setVisible(bool visible) {
    // Only the first showing: a window shown again keeps where the user put
    // it.
    if (visible && !placementLoaded_) {
        placementLoaded_ = true;
        try {
            LoadFormPlacement(this, SettingsFilePath(AppDir()), QStringLiteral("Form"));
        } catch (const std::exception& error) {
            ReportException(error);
        }
    }
    QWidget::setVisible(visible);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbWords && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lbWordsActivate();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::FormDestroy() {
    QFile::remove(QFile::decodeName(QByteArray::fromStdString(analysis_.RawDocPath())));
    Settings.IsLBSentence = analysis_.IsLBSentence;
    Settings.OpenDir = OpenDir;
    SaveSettings(AppDir(), Settings);
    SaveFormPlacement(this, SettingsFilePath(AppDir()), QStringLiteral("Form"));
}

void TForm1::ListFolder(const QString& folder) {
    if (QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) == lbFiles->Directory()) {
        lbFiles->Update();
    } else {
        lbFiles->SetDirectory(folder);
    }
}

void TForm1::RemoveDuplicateEntries() {
    for (int i = lbFiles->Count() - 2; i >= 0; --i) {
        if (lbFiles->Item(i) == lbFiles->Item(i + 1)) lbFiles->DeleteItem(i + 1);
    }
}

void TForm1::SetLinksEnabled(bool enabled) {
    hbPrintVeltrana->setEnabled(enabled);
    hbPrinterFont->setEnabled(enabled);
    hbViewOccurrences->setEnabled(enabled);
}

void TForm1::SetWordList(const std::string& text) {
    lbWords->clear();
    QString all = AnalysisText(text, analysis_.DocIsAnsi);
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    all.replace(u'\r', u'\n');
    QStringList lines = all.split(u'\n');
    // The line break after the last line starts no further line.
    if (lines.last().isEmpty()) lines.removeLast();
    lbWords->addItems(lines);
}

void TForm1::lsDirChange() {
    const QString path = lsDir->SelectedPath();
    lbFiles->Clear();
    if (path.isEmpty() || !QFileInfo(path).isDir()) return;
    // Picking the folder that is listed already lists it again.
    ListFolder(path);
    if (lbFiles->Count() > 0) {
        RemoveDuplicateEntries();
        OpenDir = WithSlash(path);
    }
}

void TForm1::FilterComboBox1Change() {
    lbFiles->SetMask(FilterComboBox1->currentData().toString());
    if (lbFiles->Count() > 0) RemoveDuplicateEntries();
}

void TForm1::lbFilesClick() {
    // The path's own bytes: a name need not be UTF-8.
    ScanFile(lbFiles->FilePath());
}

void TForm1::ScanFile(const QByteArray& path) {
    // The pending events processed below may hold another click on the list.
    if (scanning_) return;
    QScopedValueRollback<bool> scanning(scanning_, true);
    TWaitCursor wait(this, lbFiles);

    analysis_.FileTooLarge = false;
    hbPrintVeltrana->show();
    hbPrinterFont->show();
    // The occurrences window is reachable only through this link.
    hbViewOccurrences->show();
    PageControl1->setCurrentWidget(tsStats);
    rbAtoZ->setChecked(true);
    lblStats->clear();
    lblReadability->clear();
    lbWords->clear();
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    SetLinksEnabled(false);
    hbDifficultSentences->setEnabled(false);
    // Show the cleared results while the scan runs.
    lblStats->repaint();
    lblReadability->repaint();
    QCoreApplication::processEvents();

    if (path.isEmpty() || !FileExists(path.toStdString())) {
        // The document has gone since the folder was listed: no results
        // rather than those of the previous document (the radio buttons
        // would show its word lists again), and a fresh listing.
        analysis_.WordsAtoZ.clear();
        analysis_.WordsByFrequency.clear();
        lbFiles->Update();
        if (lbFiles->Count() > 0) RemoveDuplicateEntries();
        return;
    }
    analysis_.RunScan(path.toStdString(), TScratch::File);
    hbDifficultSentences->setEnabled(analysis_.Stats.Words > 0);
    lblStats->setText(AnalysisText(StatisticsText(analysis_.Stats)));
    lblReadability->setText(AnalysisText(ReadabilityText(analysis_.Stats)));
    setWindowTitle(QFileInfo(QFile::decodeName(path)).fileName() + QStringLiteral(" - ") +
                   QString::fromLatin1(kWindowTitle));
    if (analysis_.FileTooLarge) SetWordList("(file too large)");
    if (lbWords->count() == 0 && !analysis_.FileTooLarge) {
        if (!analysis_.WordsAtoZ.empty()) SetLinksEnabled(true);
        SetWordList(rbAtoZ->isChecked() ? analysis_.WordsAtoZ : analysis_.WordsByFrequency);
    }
}

bool TForm1::ShowInFilter(const QString& name) {
    const auto shows = [&](int index) {
        return QDir::match(FilterPatterns(FilterComboBox1->itemData(index).toString()), name);
    };
    if (FilterComboBox1->currentIndex() >= 0 && shows(FilterComboBox1->currentIndex())) return true;
    for (int index = 0; index < FilterComboBox1->count(); ++index) {
        if (!shows(index)) continue;
        FilterComboBox1->setCurrentIndex(index);
        lbFiles->SetMask(FilterComboBox1->itemData(index).toString());
        return true;
    }
    return false;
}

void TForm1::OpenDocument(const QString& path) {
    // A scan in progress or a dialog (a print run, the occurrences of the
    // document on display) works on the current results: they stay until it
    // ends. Only the last path asked for is opened then.
    if (scanning_ || QApplication::activeModalWidget() != nullptr) {
        const bool waiting = !pendingOpen_.isEmpty();
        pendingOpen_ = path;
        if (!waiting) QTimer::singleShot(200, this, &TForm1::OpenPendingDocument);
        return;
    }
    try {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QString folder = WithSlash(QDir::cleanPath(info.absoluteFilePath()));
            lsDir->OpenTreeAtPath(folder);
            lsDir->SetSelectedPath(folder);
            lsDirChange();
            return;
        }
        // Checked before anything changes, so a failure leaves the window
        // as it was. Only regular files: reading a pipe or a device could
        // block the window.
        QFile file(path);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) throw EFOpenError(QFile::encodeName(path).toStdString());
        file.close();

        const QString folder = WithSlash(QDir::cleanPath(info.absolutePath()));
        const QString name = info.fileName();
        ShowInFilter(name);
        lsDir->OpenTreeAtPath(folder);
        lsDir->SetSelectedPath(folder);
        ListFolder(folder);
        if (lbFiles->Count() > 0) {
            RemoveDuplicateEntries();
            OpenDir = folder;
        }
        // A document that no filter entry shows (or a hidden one) is scanned
        // all the same, with nothing selected in the list.
        const QList<QListWidgetItem*> found = lbFiles->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found.isEmpty()) {
            lbFiles->setCurrentRow(-1);
        } else {
            lbFiles->setCurrentItem(found.first());
            lbFiles->scrollToItem(found.first());
        }
        ScanFile(QFile::encodeName(folder + name));
    } catch (const std::exception& error) {
        ReportException(error);
    }
}

void TForm1::OpenPendingDocument() {
    if (pendingOpen_.isEmpty()) return;
    if (scanning_ || QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(200, this, &TForm1::OpenPendingDocument);
        return;
    }
    const QString path = pendingOpen_;
    pendingOpen_.clear();
    OpenDocument(path);
}

void TForm1::scOpenActivated() {
    if (scanning_) return;
    QStringList filters;
    for (int index = 0; index < FilterComboBox1->count(); ++index) {
        // The dialog reads the patterns from the parentheses at the end,
        // separated by spaces; the entries list theirs with commas.
        QString description = FilterComboBox1->itemText(index);
        const qsizetype open = description.lastIndexOf(QStringLiteral(" ("));
        if (open > 0 && description.endsWith(u')')) description.truncate(open);
        filters << description + QStringLiteral(" (") +
                       FilterPatterns(FilterComboBox1->itemData(index).toString()).join(u' ') + u')';
    }
    filters << QStringLiteral("All files (*)");
    QFileDialog OpenDialog1(this, QStringLiteral("Open Document"), OpenDir);
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1.setNameFilters(filters);
    if (FilterComboBox1->currentIndex() >= 0) OpenDialog1.selectNameFilter(filters[FilterComboBox1->currentIndex()]);
    if (OpenDialog1.exec() != QDialog::Accepted) return;
    const QStringList chosen = OpenDialog1.selectedFiles();
    if (!chosen.isEmpty()) OpenDocument(chosen.first());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (DraggedPath(event->mimeData()).isEmpty()) {
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (DraggedPath(event->mimeData()).isEmpty()) {
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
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

void TForm1::rbAtoZClick() {
    if (analysis_.FileTooLarge) {
        SetWordList("(file too large)");
    } else {
        SetWordList(rbAtoZ->isChecked() ? analysis_.WordsAtoZ : analysis_.WordsByFrequency);
    }
}

void TForm1::cbIsLBSentenceClick() {
    analysis_.IsLBSentence = cbIsLBSentence->isChecked();
}

void TForm1::hbViewOccurrencesClick() {
    ViewOccurrences(this, lbWords, analysis_);
}

void TForm1::hbDifficultSentencesClick() {
    ShowDifficultSentences(this, analysis_, AppDir());
}

void TForm1::lbWordsActivate() {
    // As the link: only while it is offered, so "(file too large)" opens
    // nothing.
    if (!hbViewOccurrences->isVisible() || !hbViewOccurrences->isEnabled()) return;
    if (lbWords->currentItem() == nullptr) return;
    hbViewOccurrencesClick();
}

void TForm1::hbPrintVeltranaClick() {
    if (analysis_.WordsByFrequency.empty() || analysis_.WordsAtoZ.empty()) {
        QMessageBox::information(this, QStringLiteral("Information"),
                                 QStringLiteral("Please select a document to scan."));
        return;
    }
    // A run in progress processes events while it ends a page; a second run
    // must not start inside it.
    if (CurrentPrintProgress()) return;
    if (!PrintDialog1Printer_) PrintDialog1Printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog PrintDialog1(PrintDialog1Printer_.get(), this);
    if (PrintDialog1.exec() != QDialog::Accepted) return;
    PrintReport(*PrintDialog1Printer_, analysis_.DocPath, lblStats->text(), lblReadability->text(), analysis_.WordsAtoZ,
                analysis_.WordsByFrequency, FontDialog1, analysis_.DocIsAnsi, this);
}

void TForm1::hbPrinterFontClick() {
    FontDialog1 =
        PresetPrintFont(FontDialog1, Settings.PrintFont, Settings.PrintSize, Settings.PrintBold, Settings.PrintItalic);
    // A family that the system knows only as an alias ("Arial" for Liberation
    // Sans) is offered as the family that stands in for it, so that the
    // dialog selects it.
    FontDialog1.setFamily(QFontInfo(FontDialog1).family());
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FontDialog1, this);
    if (!ok) return;
    FontDialog1 = chosen;
    Settings.PrintFont = chosen.family();
    Settings.PrintSize = chosen.pointSize();
    Settings.PrintBold = chosen.bold();
    Settings.PrintItalic = chosen.italic();
}

void TForm1::HotLabel1Click() {
    ShowProductAboutBox(this);
}

void TForm1::hbGoSiteURLClick() {
    OpenProductPage();
}

}  // namespace veltrana
