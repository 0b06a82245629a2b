// The main window: the folder picker, the list of the folder's documents and
// its filter on the left; on the right the "Document" tab with the statistics
// and readability labels and the "Word Frequency" tab with the list of
// repeated words and, beside it, the "Phrases" list of repeated phrases with
// its "Hide common words" check box; below them the line-break option, the print links, the
// About link and the black footer bar with the maker's notice.
//
// A click on a document scans it with the analysis object that the window is
// given (which outlives it) and shows the results. Errors of a scan are not
// caught here: they reach the application's error box.
//
// A document also opens from outside the lists (OpenDocument): from the
// command line, from a second start, by dropping it on the window and through
// the Ctrl+O dialog. The title names the document whose results are shown.
// A document that cannot be read or is refused leaves the results on display
// as they were. The document on display is watched: when it changes on disk
// it is scanned again, keeping the tab and the selected word (and an open
// difficult sentences view follows the new text); when it goes,
// its results stay and the title says so. The line-break option scans it
// again too.
//
// The phrases and the standard word list (which the word list's context menu
// saves as CSV) come from the standard analysis of the document, made on a
// worker thread once the scan has shown its results, so that those appear as
// fast as without it. The check box is the Concordance window's setting,
// shared through Veltrana.ini; it hides the phrases that start or end with a
// common word and the common words of the saved list, not the classic word
// list. Activating a phrase opens the Concordance window on it.
//
// The controls keep their designed positions (pixels at 96 dpi) at the
// designed size (the classic form widened by kPhrasesPaneWidth for the
// phrases list); in a larger window the file list, the tabs and the two
// lists grow, and the bottom row keeps to the bottom edge.
#pragma once

#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "ui/background_job.h"
#include "ui/settings.h"
#include "ui/word_study_lists.h"

class QCheckBox;
class QFileSystemWatcher;
class QShortcut;
class QTimer;
class QPrinter;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QRadioButton;
class QTabWidget;

namespace veltrana {

class TAnalysis;
class TFileListBox;
class TFolderPicker;
class THotLabel;

class TMainWindow : public QWidget {
    Q_OBJECT
  public:
    // firstStartFolder is the folder listed when the settings file names
    // none (a first start); empty gives AppDir. settingsDir holds
    // Veltrana.ini; empty gives AppDir, the folder of the scratch file.
    explicit TMainWindow(TAnalysis& analysis, const QString& firstStartFolder = QString(),
                         const QString& settingsDir = QString(), QWidget* parent = nullptr);

    ~TMainWindow() override;

    TAnalysis& Analysis() const { return analysis_; }

    // The folder listed at start-up; the last folder listed with at least one
    // document. Ends in "/".
    QString OpenDir;

    // The options of the settings file: the line-break option (also held by
    // the analysis) and the print font settings.
    TSettings Settings;

    // The font of the font dialog, in which reports are printed: the stored
    // print font from the moment the settings are read, then the user's
    // choice in "Printer Font" (with any underline, strike-out and colour,
    // which the settings do not keep).
    QFont printFont;

    // Controls, named as their object names.
    TFolderPicker* folderPicker;
    TFileListBox* fileList;
    QComboBox* filterCombo;
    QTabWidget* tabs;
    QWidget* documentTab;
    QLabel* statisticsHeading;
    QLabel* statisticsLabel;
    QLabel* openHint;  // how to open a document, until one is open
    QLabel* readabilityHeading;
    QLabel* readabilityLabel;
    QWidget* frequencyTab;
    QRadioButton* aToZRadio;
    QRadioButton* byFrequencyRadio;
    QListWidget* wordList;
    THotLabel* viewOccurrencesLink;
    THotLabel* difficultSentencesLink;  // enabled after a scan that found words
    THotLabel* concordanceLink;         // the same; also on the word list's context menu
    QLabel* phrasesLabel;
    QListWidget* phrasesList;  // "phrase - count", the most frequent first
    QCheckBox* hideCommonCheck;
    QCheckBox* lineBreaksCheck;
    THotLabel* printLink;
    THotLabel* printerFontLink;
    THotLabel* aboutLink;
    QFrame* footerLine;
    QFrame* footerBar;
    THotLabel* siteLink;
    QShortcut* openShortcut;  // Ctrl+O

    // Opens path as if the user had picked it: a document's folder is listed
    // (the filter switched to an entry that shows the document when the
    // current one hides it), the document selected and scanned; a folder is
    // listed as if picked in the folder picker. A path that does not exist
    // or cannot be read shows the error box and changes nothing. While a
    // dialog is open or a scan runs the opening waits for them.
    void OpenDocument(const QString& path);

    // Handlers.
    void FolderChanged();
    void FileClicked();
    void WordOrderClicked();
    void LineBreaksClicked();
    void FilterChanged();
    void ViewOccurrencesClicked();
    void DifficultSentencesClicked();
    // The concordance of the word chosen in the word list (none: an empty search).
    void ConcordanceClicked();
    void PrintClicked();
    void PrinterFontClicked();
    void AboutClicked();
    void SiteClicked();
    // The file dialog of Ctrl+O: starts in OpenDir, filtered like the filter
    // box, with an "All files" entry.
    void OpenShortcutActivated();

    // The phrases and the standard word list of the document on display,
    // once the worker has made them; null before.
    const TWordStudyLists* WordStudy() const { return wordStudy_.get(); }
    // The CSV of the standard word list and of the phrases as the check box
    // shows them (all phrases, also beyond those listed); "phrase\tcount"
    // lines for Copy. Empty before WordStudy() is there.
    std::string WordsCsvText() const;
    std::string PhrasesCsvText() const;
    QString PhrasesCopyText() const;
    // Writes csv (UTF-8) to path in one step, so that a failure leaves
    // the file that was there; a failure shows the error box and gives false.
    bool SaveCsv(const QString& path, const std::string& csv);
    // The word list's and the phrases list's Save... (the file dialog, then
    // SaveCsv), and the phrases list's Copy.
    void SaveWordsClicked();
    void SavePhrasesClicked();
    void CopyPhrasesClicked();
    // The Concordance window on the chosen phrase.
    void PhraseActivated();

    // At the end of the program, before the window goes: deletes rawdoc.txt
    // and writes the options, then the window's placement, to the settings
    // file. Throws EFCreateError when the file cannot be written.
    void FormDestroy();

    // AppDir as a folder path, ending in "/".
    QString AppDir() const;
    // The folder of Veltrana.ini, ending in "/".
    QString SettingsDir() const;

    // The first showing of the window restores its stored placement. It is
    // applied before the native window exists: once it does, a window
    // manager has yet to add its frame, and a move would place the client
    // area where the frame belongs, so that the window would climb by its
    // title bar at every start.
    void setVisible(bool visible) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A dragged local file or folder can be dropped; anything else cannot.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void CreateControls();
    // The parts of CreateControls: the folder picker, the file list and its
    // filter, and the tabs; the statistics tab; the word list tab; the
    // check box, the links and the black footer bar below the tabs.
    void CreateDocumentPicker();
    void CreateDocumentTab();
    void CreateFrequencyTab();
    void CreateLinksAndFooter();
    void SetTabOrder();
    void SetAccessibleNames();
    // The controls placed for the window's size, from their designed places.
    void LayOutForSize();
    void ConnectHandlers();
    void FormCreate();

    // Reads the settings file (creating it when missing) into IsLBSentence
    // (with the check mark), OpenDir and the print font settings.
    void ReadSettingsFile();

    // Lists folder in the file list, again when it is listed already.
    void ListFolder(const QString& folder);
    // Leaves each name of the file list once (equal names are adjacent).
    void RemoveDuplicateEntries();
    void SetLinksEnabled(bool enabled);
    // The phrases and the standard word list of the document on display, on
    // the worker; StopWordStudy empties the list and drops a result to come.
    void StartWordStudy();
    // One item in the Phrases list, which cannot be chosen: why it holds no phrases.
    void ShowPhrasesNote(const QString& note);
    void StopWordStudy();
    void FillPhrases();
    void HideCommonClicked();
    // The check box as the Concordance window has just stored it.
    void FollowConcordanceCheckBox();
    // Enter or a double-click on a word: its occurrences, as the link opens them.
    void WordActivated();
    // One list item per line of a byte text.
    void SetWordList(const std::string& text);
    // The scan of FileClicked for the document at path.
    void ScanFile(const QByteArray& path);
    // What the reader left out of the document just scanned (an e-book
    // chapter that cannot be parsed), in a message box that does not block
    // and leaves the results in place.
    void ShowReaderWarnings(const QString& name);
    // Makes the filter box show name: the current entry when it does, else
    // the first one that does; false when none does.
    bool ShowInFilter(const QString& name);
    void OpenPendingDocument();

    // The scan of a document for display; a failure leaves the analysis'
    // results as they were. False when the read was cancelled (Escape).
    bool RunScanKeepingResults(const QByteArray& path);
    // The results of the last scan, of the document at path, on display.
    void ShowResults(const QByteArray& path);
    // No document on display.
    void ClearResults();
    void ShowTitle();
    // Watches the document on display and its folder, and nothing else.
    void WatchDocument();
    // The watcher's report, a moment after the last change.
    void DocumentChangedOnDisk();
    // Scans the document on display again, keeping the tab, the word order,
    // the selected word and the word list's scroll position.
    void RescanShownDocument();

    // What tells a changed file from the one scanned.
    struct TFileStamp {
        quint64 Inode = 0;
        qint64 Size = -1;
        qint64 ModifiedNs = 0;
        bool operator==(const TFileStamp&) const = default;
    };
    static TFileStamp FileStamp(const QByteArray& path);

    TAnalysis& analysis_;
    bool scanning_ = false;
    bool placementLoaded_ = false;
    QString pendingOpen_;  // waits for a dialog or a scan to end
    QString firstStartFolder_;
    QString settingsDir_;                // empty: AppDir
    std::unique_ptr<QPrinter> printer_;  // the printer that the print dialog sets up
    QByteArray shownPath_;               // the document on display; empty when none is
    bool shownMissing_ = false;          // it has gone from the disk since
    TFileStamp shownStamp_;              // its file as scanned
    QFileSystemWatcher* documentWatcher_ = nullptr;
    QTimer* rescanTimer_ = nullptr;  // gathers the reports of one save
    std::shared_ptr<const TWordStudyLists> wordStudy_;
    TBackgroundJob wordStudyJob_{this};
    QHash<QWidget*, QRect> designed_;  // the controls that move or grow, at their designed places
};

}  // namespace veltrana
