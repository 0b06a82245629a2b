// The concordance window: every occurrence of a word or phrase of the
// scanned document in three aligned columns (the words before it, the
// match, the words after it; the line in the row header), in document order
// or sorted by the first, second or third word to the left or right. A
// search box (completing the document's words) finds another word or
// phrase; the "Phrases" list beside it holds the repeated phrases (a
// double-click searches one), without those that start or end with a
// common word while "Hide common words" is checked, which hides them from
// the completion too. Save... writes the lines as CSV, Copy puts them on
// the clipboard tab-separated; the phrases list's context menu does the
// same for the phrases. A double-click on a line (or Enter) shows the
// occurrence in the difficult sentences view. Escape closes it.
//
// The document's structured text is read and analysed on a worker thread,
// so the window answers at once; a search runs on the analysis in memory.
// The window keeps its place, the check box and the user's own common words
// (kConcordanceCommonWordsKey, separated by spaces or commas) in
// Veltrana.ini under the keys that start with kConcordanceSettingsPrefix.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scan/standard/concordance.h"
#include "scan/standard/phrases.h"
#include "ui/background_job.h"

class QCheckBox;
class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace veltrana {

class TAnalysis;
class TConcordanceModel;

inline constexpr char kConcordanceSettingsPrefix[] = "Concordance";
inline constexpr char kConcordanceCommonWordsKey[] = "ConcordanceCommonWords";
inline constexpr char kConcordanceHideCommonKey[] = "ConcordanceHideCommon";

// The orders of the lines: document order, or by the word at a distance
// from the match (-1 the first word to its left, 3 the third to its right),
// ties in document order.
inline constexpr int kSortDistances[] = {0, -1, -2, -3, 1, 2, 3};

class TConcordanceWindow : public QDialog {
    Q_OBJECT
  public:
    explicit TConcordanceWindow(QWidget* parent = nullptr);
    ~TConcordanceWindow() override;

    // Reads and analyses the document at path on a worker thread, then
    // searches query. userCommonWords: the user's own common words.
    void Load(const std::string& path, const QString& query, const std::vector<std::string>& userCommonWords);
    // The same at once, on this thread, for a structured text already made.
    void Load(TStructuredText text, const QString& query, const std::vector<std::string>& userCommonWords);
    bool IsReady() const { return index_ != nullptr; }

    // Searches query and shows its lines in the chosen order.
    void Search(const QString& query);
    // Orders the lines by kSortDistances[choice].
    void SortBy(int choice);

    // The lines as shown: a header row "line,left,match,right", then one
    // row each, CR LF ended, fields quoted as CSV needs.
    std::string CsvText() const;
    // The lines as shown, "left\tmatch\tright" each.
    QString CopyText() const;
    // Writes CsvText() (UTF-8) to path; throws EFCreateError.
    void SaveCsv(const QString& path) const;

    // The phrases as the list has them (all of them, also beyond those
    // listed): a header row "phrase,words,count", then one row each, CR LF
    // ended; and "phrase\tcount" lines for Copy.
    std::string PhrasesCsvText() const;
    QString PhrasesCopyText() const;
    void SavePhrasesCsv(const QString& path) const;

    // The row-th line in the order shown.
    const TConcordanceLine& ShownLine(int row) const;
    int ShownLines() const;
    // Where the match of the row-th line shown is in the structured text.
    TTextPlace ShownPlace(int row) const;
    // Called with the place of a line that is double-clicked or entered.
    std::function<void(const TTextPlace&)> OnShowPlace;

    QLineEdit* edSearch;
    QComboBox* cbSort;
    QCheckBox* chkHideCommon;
    QTableView* tvLines;
    QLabel* lblCount;
    QLabel* lblPhrases;
    QListWidget* lbPhrases;
    QPushButton* btnSave;
    QPushButton* btnCopy;
    QPushButton* btnClose;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct TLoaded;
    void Loaded(std::shared_ptr<TLoaded> loaded);
    const std::vector<TPhrase>& ShownPhrases() const;
    void FillPhrases();
    // The phrases list's context menu: Save... and Copy of the phrases.
    void PhrasesMenu(const QPoint& at);
    void FillCompletion();
    void btnSaveClick();
    void btnCopyClick();
    void FormKeyUp(int key);

    TBackgroundJob job_{this};
    std::shared_ptr<TLoaded> loaded_;
    const TWordIndex* index_ = nullptr;
    TConcordanceModel* model_;
    QString pendingQuery_;
    std::vector<TConcordanceLine> lines_;
    std::vector<int> order_;  // indexes into lines_ as shown
};

// Opens the window for the document of the last scan of analysis, with
// word searched, modally, centred over owner and then placed as stored in
// Veltrana.ini in settingsDir; on closing, stores its place and the check box.
void ShowConcordance(QWidget* owner, const TAnalysis& analysis, const QString& settingsDir, const QString& word);

}  // namespace veltrana
