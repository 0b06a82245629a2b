#include "scan/standard/phrases.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "base/csv.h"

namespace veltrana {

namespace {

// Every phrase is the start of the run of words from one of its
// occurrences on (up to kMaxPhraseWords words of its stretch); sorted, the
// runs that start alike make the phrases and their counts. A run's words are
// the digits of one 128-bit key, so that runs compare as numbers; a digit is
// the number of the word's form among the repeated forms, 0 after the run's
// end, which sorts a run before its longer continuations.
using TRunKey = unsigned __int128;
constexpr int kDigitBits = 25;
constexpr uint32_t kMaxDigit = (uint32_t{1} << kDigitBits) - 1;
static_assert(kDigitBits * kMaxPhraseWords <= 128);

struct TRun {
    TRunKey Key = 0;
    uint32_t First = 0;
    int Size = 0;

    bool operator<(const TRun& other) const { return Key != other.Key ? Key < other.Key : First < other.First; }

    uint32_t Digit(int k) const {
        return static_cast<uint32_t>(Key >> (kDigitBits * (kMaxPhraseWords - 1 - k))) & kMaxDigit;
    }
};

int CommonPrefix(const TRun& a, const TRun& b) {
    const int common = std::min(a.Size, b.Size);
    int k = 0;
    while (k < common && a.Digit(k) == b.Digit(k)) ++k;
    return k;
}

// The sorted runs, and the form of each digit. A run ends before a word
// whose form occurs fewer than minCount times: no repeated phrase holds it.
struct TSortedRuns {
    std::vector<TRun> Runs;
    std::vector<uint32_t> FormOfDigit;  // [0] unused
};

TSortedRuns SortRuns(const TWordIndex& index, int64_t minCount) {
    const std::span<const TIndexedWord> words = index.Words();
    std::vector<uint32_t> digitOfForm(index.FormCount(), 0);
    for (const TIndexedWord& word : words) ++digitOfForm[word.Form];
    TSortedRuns sorted;
    sorted.FormOfDigit.push_back(0);
    for (uint32_t form = 0; form < digitOfForm.size(); ++form) {
        if (digitOfForm[form] < minCount) {
            digitOfForm[form] = 0;
            continue;
        }
        if (sorted.FormOfDigit.size() > kMaxDigit) throw std::length_error("too many different words for phrases");
        digitOfForm[form] = static_cast<uint32_t>(sorted.FormOfDigit.size());
        sorted.FormOfDigit.push_back(form);
    }
    sorted.Runs.reserve(words.size());
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        TRun run{.Key = 0, .First = static_cast<uint32_t>(k)};
        for (size_t n = k; n < words.size() && run.Size < kMaxPhraseWords && words[n].Stretch == words[k].Stretch;
             ++n) {
            const uint32_t digit = digitOfForm[words[n].Form];
            if (digit == 0) break;
            run.Key |= TRunKey{digit} << (kDigitBits * (kMaxPhraseWords - 1 - run.Size));
            ++run.Size;
        }
        if (run.Size >= kMinPhraseWords) sorted.Runs.push_back(run);
    }
    std::sort(sorted.Runs.begin(), sorted.Runs.end());
    return sorted;
}

}  // namespace

void AppendPhraseCsvFields(std::string& out, const TPhrase& phrase) {
    AppendCsvField(out, phrase.Text);
    out += ',' + std::to_string(phrase.Words) + ',' + std::to_string(phrase.Count);
}

std::vector<TPhrase> RepeatedPhrases(const TWordIndex& index, const TPhraseOptions& options) {
    const TSortedRuns sorted = SortRuns(index, options.MinCount);
    const std::vector<TRun>& runs = sorted.Runs;
    std::vector<bool> hidden(index.FormCount(), false);
    if (options.Hidden) {
        for (uint32_t form = 0; form < index.FormCount(); ++form)
            hidden[form] = options.Hidden->Holds(index.Form(form));
    }
    std::vector<TPhrase> phrases;
    // The start of the current run of equal prefixes of each length.
    std::array<size_t, kMaxPhraseWords + 1> start{};
    auto close = [&](int n, size_t end) {
        const TRun& run = runs[start[n]];
        const auto count = static_cast<int64_t>(end - start[n]);
        if (run.Size < n || count < options.MinCount) return;
        const auto formAt = [&](int k) { return sorted.FormOfDigit[run.Digit(k)]; };
        if (hidden[formAt(0)] || hidden[formAt(n - 1)]) return;
        TPhrase phrase{.Text = {}, .Words = n, .Count = count, .First = run.First};
        for (size_t k = start[n]; k < end; ++k) phrase.First = std::min(phrase.First, runs[k].First);
        for (int k = 0; k < n; ++k) {
            if (k > 0) phrase.Text += ' ';
            phrase.Text += index.Form(formAt(k));
        }
        phrases.push_back(std::move(phrase));
    };
    for (size_t i = 1; i <= runs.size(); ++i) {
        const int common = i < runs.size() ? CommonPrefix(runs[i - 1], runs[i]) : 0;
        for (int n = kMinPhraseWords; n <= kMaxPhraseWords; ++n) {
            if (common >= n) continue;
            close(n, i);
            start[n] = i;
        }
    }
    std::sort(phrases.begin(), phrases.end(), [](const TPhrase& a, const TPhrase& b) {
        if (a.Count != b.Count) return a.Count > b.Count;
        if (a.Words != b.Words) return a.Words > b.Words;
        return a.First < b.First;
    });
    return phrases;
}

}  // namespace veltrana
