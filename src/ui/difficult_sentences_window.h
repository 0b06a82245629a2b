// The difficult sentences window: where the scanned document is hard, by
// the standard analysis of its structured text. It shows the "Standard
// scores" of the document's language with its counts; the text block by
// block, each sentence tinted by its band against a target grade (hard, very
// hard), the blocks that hold no sentence (headings, table cells, captions,
// code, short list items) shown but neither tinted nor graded; the English
// marks (passive voice, adverbs, complex words, wordy phrases) drawn in the
// text, each with a check box that turns it on and off and that is its
// legend; the language, detected or chosen (choosing another analyses the
// text again in it); the hardest sentences (choosing one scrolls the text to
// it; the columns sort) and the hard words (choosing one highlights it).
// Each sentence tells its grade, words and syllables in a tooltip. Copy puts
// the scores and the hardest sentences on the clipboard, tab-separated; Save
// writes the scores and every sentence and block as CSV, or the scores and
// the tinted, marked text as HTML. Escape closes it.
//
// The document is read and analysed on a worker thread, so that the window
// answers at once, also for a long novel. It keeps its size and place, the
// target grade and the mark switches in Veltrana.ini under the keys that
// start with kSentencesSettingsPrefix.
#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scan/standard/standard_analysis.h"
#include "ui/background_job.h"

class QCheckBox;
class QComboBox;
class QEvent;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTreeWidget;

namespace veltrana {

class TAnalysis;

// The settings keys of the window: "SentencesHeight", "SentencesLeft",
// "SentencesTop", "SentencesWidth", "SentencesTarget", and one per mark
// switch (MarkSettingsKey), 1 when the mark is drawn and 0 when not.
inline constexpr char kSentencesSettingsPrefix[] = "Sentences";

// "SentencesShowPassive", "SentencesShowAdverbs", "SentencesShowComplexWords"
// and "SentencesShowWordyPhrases".
QString MarkSettingsKey(TMarkKind kind);

// At most this many sentences are listed as the hardest.
inline constexpr int kMaxHardestListed = 500;

// The marks in the order of their switches.
inline constexpr std::array kMarkKinds = {TMarkKind::Passive, TMarkKind::Adverb, TMarkKind::ComplexWord,
                                          TMarkKind::WordyPhrase};

class TDifficultSentencesWindow : public QDialog {
    Q_OBJECT
  public:
    explicit TDifficultSentencesWindow(QWidget* parent = nullptr);
    ~TDifficultSentencesWindow() override;

    // Reads the document at path and analyses it on a worker thread, then
    // fills the window; until then it says that it is reading.
    void Load(const std::string& path, int targetGrade);
    // The same at once, on this thread, for a structured text already made.
    void Load(TStructuredText text, int targetGrade);
    // The document saved again: read and analysed again, keeping the target
    // grade, the language chosen and the part of the text in view.
    void Reload(const std::string& path);
    bool IsReady() const { return ready_; }
    // Whether a read or an analysis is under way.
    bool IsBusy() const { return job_.Running(); }

    // Analyses the text again in language, or in the language detected
    // from it, on a worker thread.
    void SetLanguage(std::optional<TLanguage> language);
    // The language the text was detected to be in.
    TLanguage DetectedLanguage() const { return detected_; }

    // Scrolls to the sentence that holds place, marks it as chosen and
    // selects the place itself; once the window is filled, when it is not
    // yet. A place outside the text does nothing.
    void ShowPlace(const TTextPlace& place);

    // Whether the marks of kind are drawn, as their check box says.
    bool MarkShown(TMarkKind kind) const;
    void SetMarkShown(TMarkKind kind, bool shown);

    // The tint of a band: 0 none, 1 hard, 2 very hard.
    static int TintLevel(TBand band) { return static_cast<int>(band); }
    // The background colour of a tint level, chosen for the palette: light
    // tints on a light base, dark ones on a dark base.
    QColor TintColor(int level) const;
    // The colour of a mark's line, readable on the text box's base.
    QColor MarkColor(TMarkKind kind) const;
    // The background of the sentence chosen by ShowPlace.
    QColor ChosenSentenceColor() const;

    // The position in the shown text where entry k of the analysis'
    // sentences (a sentence or a block without one) starts, and where it
    // ends.
    int SentenceStart(int k) const { return starts_[static_cast<size_t>(k)]; }
    int SentenceEnd(int k) const { return ends_[static_cast<size_t>(k)]; }
    // Where mark m of entry k of the sentences starts and ends in the shown
    // text.
    std::pair<int, int> MarkBounds(int k, int m) const;
    const TStandardAnalysis& Analysis() const { return *analysis_; }

    // The text that Copy puts on the clipboard: the scores table and the
    // hardest sentences, tab-separated.
    QString CopyText() const;

    // What Save writes: the scores and every sentence and block in the
    // text's order (kind, grade, band, words, syllables, block, text) as CSV;
    // the scores and the text, tinted and with its marks as on screen, as
    // HTML.
    QString CsvText() const;
    QString HtmlText() const;
    // Writes path, as HTML when its extension is .htm or .html, else as CSV
    // (UTF-8). Throws EFCreateError when it cannot be written.
    void SaveTo(const QString& path) const;

    // The tooltip of entry k: its grade, band, words and syllables, or the
    // kind of a block that holds no sentence.
    QString SentenceTip(int k) const;
    // The entry at position at of the shown text; -1 between them.
    int SentenceAt(int at) const;

    QLabel* lblScores;
    QTableWidget* tblScores;
    QSpinBox* seTarget;
    QComboBox* cbLanguage;
    QLabel* lblLanguage;  // detected or chosen
    QPlainTextEdit* edText;
    QLabel* lblLegend;  // the tints; the marks' switches follow it
    std::array<QCheckBox*, kMarkKinds.size()> chkMarks;
    QLabel* lblHardest;
    // Grade, words, block and the first words; sorted by any column, by
    // grade (hardest first) at the start.
    QTreeWidget* lbHardest;
    QLabel* lblHardWords;
    QListWidget* lbHardWords;
    QLabel* lblStatus;
    QPushButton* btnCopy;
    QPushButton* btnSave;
    QPushButton* btnClose;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Runs work on a worker thread; its analysis fills the window, or its
    // error is shown. A later start drops an earlier one's result.
    void Start(std::function<std::shared_ptr<TStandardAnalysis>()> work, const QString& status);
    void Show(std::shared_ptr<TStandardAnalysis> analysis);
    void MakeShownText();
    void FillScores();
    void FillLanguage();
    void FillHardest();
    void FillHardWords();
    void ShowMarkSwitches();
    // The tints, marks and highlights of the visible part of the text; the
    // rest is drawn when it scrolls into view.
    void UpdateMarks();
    void seTargetChange();
    void cbLanguageChange();
    void lbHardestChoose();
    void lbHardWordsChoose();
    void btnCopyClick();
    void btnSaveClick();
    QString LegendText() const;
    void FormKeyUp(int key);

    struct TShownMark {
        int Start = 0, End = 0;
        TMarkKind Kind = TMarkKind::Adverb;
    };
    // Whether mark, of entry k, lies inside a shown mark that is drawn over
    // it.
    bool Covered(size_t k, const TShownMark& mark) const;

    TBackgroundJob job_{this};
    int targetOnLoad_ = kDefaultTargetGrade;
    std::optional<TLanguage> chosenLanguage_;
    TLanguage detected_ = TLanguage::English;
    bool ready_ = false;
    bool keepScroll_ = false;  // the next result keeps the part in view
    std::optional<TTextPlace> pendingPlace_;
    std::shared_ptr<TStandardAnalysis> analysis_;
    QString shown_;                       // the text as the text box holds it
    std::vector<int> blockStarts_;        // of each block in the shown text
    std::vector<int> starts_, ends_;      // entry bounds in the shown text
    std::vector<TShownMark> marks_;       // in the entries' order
    std::vector<int> firstMarks_;         // of each entry in marks_, and one past the last
    std::vector<int> hardestOrder_;       // entry indexes, hardest first
    std::vector<std::string> hardWords_;  // their folded forms, as listed
    QString chosenWord_;                  // the hard word to highlight, folded
    int chosenSentence_ = -1;             // the entry ShowPlace chose
    bool updatingMarks_ = false;
};

// Opens the window for the document of the last scan of analysis, modally,
// centred over owner and then placed as stored in Veltrana.ini in
// settingsDir, scrolled to place when given; on closing, stores its place,
// size, target grade and mark switches there.
void ShowDifficultSentences(QWidget* owner, const TAnalysis& analysis, const QString& settingsDir,
                            std::optional<TTextPlace> place = std::nullopt);

// The window that ShowDifficultSentences shows now, or nullptr.
TDifficultSentencesWindow* ShownDifficultSentences();

}  // namespace veltrana
