// The sentence pass as it was first written, one position at a time
// through a table of steps: the reference that the fast pass must match
// field for field on every text.
#pragma once

#include <string_view>

#include "scan/sentences.h"

namespace veltrana::sentences_model {

TSentenceAnalysis ModelAnalyseSentences(std::string_view rawDoc, bool isLBSentence);

}  // namespace veltrana::sentences_model
