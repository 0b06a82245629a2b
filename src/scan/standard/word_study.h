// The word study of a standard analysis in one call, as the front ends ask
// for it: the concordance of a word or phrase and the repeated phrases,
// without or with the common words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scan/standard/concordance.h"
#include "scan/standard/phrases.h"

namespace veltrana {

struct TWordStudyOptions {
    std::optional<std::string> ConcordanceQuery;  // a word or a phrase
    int ContextWords = kDefaultContextWords;
    bool Phrases = false;
    int64_t MinPhraseCount = kDefaultMinPhraseCount;
    // Leave phrases that start or end with a common word out: a stop word
    // of the text's language or one of UserCommonWords.
    bool HideCommonWords = false;
    std::vector<std::string> UserCommonWords;
};

struct TWordStudy {
    std::vector<TConcordanceLine> Concordance;
    std::vector<TPhrase> Phrases;
};

TWordStudy StudyWords(const TStandardAnalysis& analysis, const TWordStudyOptions& options);

}  // namespace veltrana
