/*
 * Finds the places where the words of a query stand in a row within one block, and cuts out the
 * text around each. Query words become form numbers first, so the search over the index compares
 * integers. The lines found keep their word positions, which NeighbourForm needs to look up words
 * near a match, so it must be given the same index.
 */
#include "scan/standard/concordance.h"

#include <algorithm>

#include "base/csv.h"

namespace veltrana {

namespace {

// Queries are asked whether to go on after this many words.
constexpr size_t kWordsBetweenAsks = 1 << 16;

}  // namespace

std::vector<TConcordanceLine> Concordance(const TWordIndex& index, std::string_view query, int contextWords,
                                          const std::function<bool()>& keepGoing) {
    std::vector<TConcordanceLine> lines;
    std::vector<uint32_t> forms;
    for (const std::string& folded : FoldedQueryWords(query)) {
        const std::optional<uint32_t> form = index.FormOf(folded);
        if (!form) return lines;  // a word the text does not hold
        forms.push_back(*form);
    }
    if (forms.empty()) return lines;
    const std::span<const TIndexedWord> words = index.Words();
    const size_t context = static_cast<size_t>(std::max(contextWords, 0));
    // Moving on by one word lets matches overlap: "a a" in "a a a" gives lines at words 0 and 1.
    for (size_t k = 0; k + forms.size() <= words.size(); ++k) {
        // Asked at word 0 too; a refusal keeps the lines found so far.
        if (keepGoing && k % kWordsBetweenAsks == 0 && !keepGoing()) break;
        if (words[k].Form != forms[0]) continue;
        const uint32_t block = words[k].Block;
        size_t n = 1;
        while (n < forms.size() && words[k + n].Form == forms[n] && words[k + n].Block == block) ++n;
        if (n < forms.size()) continue;
        const size_t last = k + n - 1;
        // The context: up to context words of the block on each side.
        size_t from = k;
        while (from > 0 && k - from < context && words[from - 1].Block == block) --from;
        size_t to = last;
        while (to + 1 < words.size() && to - last < context && words[to + 1].Block == block) ++to;
        // At a block's edge the context runs to the edge itself, so that punctuation outside the
        // first or last word is kept.
        const bool blockStart = from == 0 || words[from - 1].Block != block;
        const bool blockEnd = to + 1 >= words.size() || words[to + 1].Block != block;
        const auto blockSize = static_cast<uint32_t>(index.Analysis().Text.Blocks[block].Text.size());
        lines.push_back({.Line = words[k].Line,
                         .Block = block,
                         .First = static_cast<uint32_t>(k),
                         .Words = static_cast<uint32_t>(n),
                         .Left = index.BlockSpanText(block, blockStart ? 0 : words[from].Begin, words[k].Begin),
                         .Match = index.BlockSpanText(block, words[k].Begin, words[last].End),
                         .Right = index.BlockSpanText(block, words[last].End, blockEnd ? blockSize : words[to].End)});
    }
    return lines;
}

void AppendConcordanceCsvFields(std::string& out, const TConcordanceLine& line) {
    out += std::to_string(line.Line) + ',';
    AppendCsvField(out, line.Left);
    out += ',';
    AppendCsvField(out, line.Match);
    out += ',';
    AppendCsvField(out, line.Right);
}

std::string_view NeighbourForm(const TWordIndex& index, const TConcordanceLine& line, int distance) {
    const std::span<const TIndexedWord> words = index.Words();
    // Counted from the nearer end of the match: with First 10 and Words 2, distance -1 is word 9
    // and distance 1 is word 12. The signed 64-bit sum lets a position before the first word come
    // out negative instead of wrapping.
    const int64_t k = distance < 0 ? int64_t{line.First} + distance : int64_t{line.First} + line.Words - 1 + distance;
    if (distance == 0 || k < 0 || k >= static_cast<int64_t>(words.size())) return {};
    const TIndexedWord& word = words[static_cast<size_t>(k)];
    if (word.Block != line.Block) return {};
    return index.Form(word.Form);
}

}  // namespace veltrana
