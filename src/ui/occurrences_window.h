// The occurrences window: every line of the scanned document that holds the
// word chosen in the main window's word list, each occurrence of the word set
// in bold blue. It is modal and lives only while ShowOccurrences runs.
// ViewOccurrences is the main window's "View all word occurrences" link: it
// takes the word and its count from the selected word-list line.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QEvent;
class QLabel;
class QListWidget;
class QTextEdit;

namespace veltrana {

class TAnalysis;
class TBusyRun;
class THotLabel;

class TOccurrencesWindow : public QDialog {
    Q_OBJECT
  public:
    explicit TOccurrencesWindow(QWidget* parent = nullptr);

    // Fills the window for word with its count: the label and caption name
    // them, the text box holds occurrenceText (bytes, shown as UTF-8 when
    // valid, else as Windows-1252; always as Windows-1252 with isAnsi) with
    // every whole-word match of word, in any letter case, bold and blue, and
    // the caret at the start. The time taken grows linearly with the text.
    // With a run given, a false from its KeepGoing() stops the highlighting
    // and the answer is false.
    bool ShowText(const std::string& word, int64_t count, const std::string& occurrenceText, bool isAnsi = false,
                  TBusyRun* run = nullptr);

    QLabel* readabilityHeading;
    QTextEdit* occurrencesText;
    THotLabel* hbClose;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool HighlightWord(const QString& word, TBusyRun* run);
    void hbCloseClick();
    void FormKeyUp(int key);
};

// Searches rawdoc.txt for analysis.OccurrenceWord (at most
// analysis.OccurrenceCount blocks), then shows the result in a new TOccurrencesWindow
// centred over owner, modally; returns when the user has closed it. A search
// and highlighting that take longer than half a second show the wait cursor,
// and Escape then cancels them: no window opens.
void ShowOccurrences(QWidget* owner, TAnalysis& analysis);

// The main window's "View all word occurrences" link. An empty list does
// nothing; without a selected line an information box asks for one. A line
// "word - count" with a non-empty word and a count other than 0 becomes
// OccurrenceWord and OccurrenceCount and opens the window. Throws
// EVeltranaError when the count is not an integer.
void ViewOccurrences(QWidget* owner, const QListWidget* wordList, TAnalysis& analysis);

}  // namespace veltrana
