// The difficult sentences window: where the scanned document is hard. It
// shows the standard scores with the document's counts, the text sentence by
// sentence tinted by grade against a target grade, the hardest sentences
// (choosing one scrolls the text to it; the columns sort) and the hard words
// (choosing one highlights it in the text). A legend line explains the
// marks; each sentence tells its grade, words and syllables in a tooltip.
// Copy puts the scores and the hardest sentences on the clipboard,
// tab-separated; Save writes the scores and every sentence as CSV, or the
// scores and the tinted text as HTML. Escape closes it.
//
// The text comes from rawdoc.txt, and Load is the one place where the
// window's data is made from it. The window keeps its size and place and
// the target grade in Veltrana.ini under the keys that start with
// kSentencesSettingsPrefix.
#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <string>
#include <vector>

#include "scan/sentences.h"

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
// "SentencesTop", "SentencesWidth" and "SentencesTarget".
inline constexpr char kSentencesSettingsPrefix[] = "Sentences";

// At most this many sentences are listed as the hardest.
inline constexpr int kMaxHardestListed = 500;

class TDifficultSentencesWindow : public QDialog {
    Q_OBJECT
  public:
    explicit TDifficultSentencesWindow(QWidget* parent = nullptr);

    // Analyses rawDoc (the text of rawdoc.txt) and fills the window.
    void Load(std::string rawDoc, bool isLBSentence, int targetGrade);
    // Load for a new text of the same document (saved again on disk),
    // keeping the target grade and the part of the text in view.
    void Reload(std::string rawDoc, bool isLBSentence);

    // The tint of a sentence of this grade: 0 none (at or below the target),
    // 1 above the target, 2 more than four grades above it.
    int TintLevel(double grade) const;
    // The background colour of a tint level, chosen for the palette: light
    // tints on a light base, dark ones on a dark base.
    QColor TintColor(int level) const;

    // The position in the shown text where sentence k starts, and where it
    // ends.
    int SentenceStart(int k) const { return starts_[static_cast<size_t>(k)]; }
    int SentenceEnd(int k) const { return ends_[static_cast<size_t>(k)]; }
    const TSentenceAnalysis& Analysis() const { return analysis_; }

    // The text that Copy puts on the clipboard: the scores table and the
    // hardest sentences, tab-separated.
    QString CopyText() const;

    // What Save writes: the scores and every sentence in the text's order
    // (grade, words, syllables, line, text) as CSV; the scores and the text,
    // tinted and with its hard words underlined as on screen, as HTML.
    QString CsvText() const;
    QString HtmlText() const;
    // Writes path, as HTML when its extension is .htm or .html, else as CSV
    // (UTF-8). Throws EFCreateError when it cannot be written.
    void SaveTo(const QString& path) const;

    // The tooltip of sentence k: its grade, words and syllables.
    QString SentenceTip(int k) const;
    // The sentence at position at of the shown text; -1 between sentences.
    int SentenceAt(int at) const;

    QTableWidget* tblScores;
    QSpinBox* seTarget;
    QPlainTextEdit* edText;
    QLabel* lblLegend;
    QLabel* lblHardest;
    // Grade, words, line and the first words; sorted by any column, by
    // grade (hardest first) at the start.
    QTreeWidget* lbHardest;
    QLabel* lblHardWords;
    QListWidget* lbHardWords;
    QPushButton* btnCopy;
    QPushButton* btnSave;
    QPushButton* btnClose;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillScores();
    void FillHardest();
    void FillHardWords();
    // The tints, hard-word marks and highlight of the visible part of the
    // text; the rest is drawn when it scrolls into view.
    void UpdateMarks();
    void seTargetChange();
    void lbHardestChoose();
    void lbHardWordsChoose();
    void btnCopyClick();
    void btnSaveClick();
    QString LegendText() const;
    void FormKeyUp(int key);

    std::string rawDoc_;
    QString shown_;  // the text as the text box holds it
    TSentenceAnalysis analysis_;
    std::vector<int> starts_, ends_;  // sentence bounds in the shown text
    std::vector<int> hardestOrder_;   // sentence indexes, hardest first
    QString chosenWord_;              // the hard word to highlight, lower case
    QList<QString> hardWordSet_;
    bool updatingMarks_ = false;
};

// Opens the window for the last scan of analysis, modally, centred over
// owner and then placed as stored in Veltrana.ini in settingsDir; on closing,
// stores its place, size and target grade there.
void ShowDifficultSentences(QWidget* owner, const TAnalysis& analysis, const QString& settingsDir);

// The window that ShowDifficultSentences shows now, or nullptr.
TDifficultSentencesWindow* ShownDifficultSentences();

}  // namespace veltrana
