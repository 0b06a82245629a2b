/*
 * Builds one word index of the analysis and answers each requested part of the study from it; a
 * part not asked for stays empty.
 */
#include "scan/standard/word_study.h"

#include "scan/standard/common_words.h"

namespace veltrana {

TWordStudy StudyWords(const TStandardAnalysis& analysis, const TWordStudyOptions& options) {
    TWordStudy study;
    // With neither part requested, the index is never built.
    if (!options.ConcordanceQuery && !options.Phrases) return study;
    const TWordIndex index(analysis);
    if (options.ConcordanceQuery)
        study.Concordance = Concordance(index, *options.ConcordanceQuery, options.ContextWords);
    if (options.Phrases) {
        const TCommonWords common(analysis.Language, options.UserCommonWords);
        // The filter goes by pointer, so common must outlive this call; null means no phrase is
        // hidden.
        study.Phrases = RepeatedPhrases(
            index, {.MinCount = options.MinPhraseCount, .Hidden = options.HideCommonWords ? &common : nullptr});
    }
    return study;
}

}  // namespace veltrana
