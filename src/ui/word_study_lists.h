// The word study as the windows list it: the repeated phrases and the
// standard word list of a document, with and without the common words; the
// "phrase - count" items of a phrases list; their CSV and Copy texts; the
// settings of the common words, which the main window and the Concordance
// window share (kConcordanceHideCommonKey, kConcordanceCommonWordsKey).
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "analysis/structured_text.h"
#include "scan/standard/phrases.h"
#include "scan/standard/standard_analysis.h"

class QListWidget;
class QWidget;

namespace veltrana {

// A phrases list shows at most this many; a long novel has tens of
// thousands that occur twice.
inline constexpr int kMaxPhrasesListed = 2000;

// The user's own common words and the "Hide common words" check box, as
// Veltrana.ini keeps them.
struct TCommonWordsSettings {
    std::vector<std::string> UserWords;
    bool Hide = false;
};

// A missing file gives the defaults; throws EFOpenError when it cannot be
// read.
TCommonWordsSettings ReadCommonWordsSettings(const QString& settingsFile);
// Nothing happens when the file does not exist; throws EFOpenError /
// EFCreateError.
void SaveHideCommonWords(const QString& settingsFile, bool hide);

// The lists of one document. "Shown" leave out the phrases that start or
// end with a common word, and the common words.
struct TWordStudyLists {
    std::vector<TPhrase> AllPhrases, ShownPhrases;
    std::vector<TWordFrequency> AllWords, ShownWords;  // by count (most first), then by word

    const std::vector<TPhrase>& Phrases(bool hideCommon) const { return hideCommon ? ShownPhrases : AllPhrases; }
    const std::vector<TWordFrequency>& Words(bool hideCommon) const { return hideCommon ? ShownWords : AllWords; }
};

// The standard analysis of text and its lists; userCommonWords as the user
// wrote them.
TWordStudyLists StudyWordLists(TStructuredText text, const std::vector<std::string>& userCommonWords);

// Fills list with the first kMaxPhrasesListed phrases as "phrase - count",
// each item holding its phrase as Qt::UserRole data.
void FillPhrasesList(QListWidget* list, const std::vector<TPhrase>& phrases);

// A header row "phrase,words,count" or "word,count,syllables", then one row
// each, CR LF ended, fields quoted as CSV needs (UTF-8).
std::string PhrasesCsvText(const std::vector<TPhrase>& phrases);
std::string WordsCsvText(const std::vector<TWordFrequency>& words);
// "phrase\tcount" lines.
QString PhrasesCopyText(const std::vector<TPhrase>& phrases);

// The file that a Save... of CSV writes, from the file dialog, or "" when
// the user cancels.
QString AskCsvPath(QWidget* parent);

}  // namespace veltrana
