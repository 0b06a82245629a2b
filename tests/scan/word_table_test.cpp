#include "scan/word_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace veltrana {
namespace {

using TCounts = std::vector<std::pair<std::string, int64_t>>;

void Add(TWordTable& table, std::string_view word, int64_t times = 1) {
    table.Count(TWordTable::Key(word), times);
}

TCounts Contents(const TWordTable& table) {
    TCounts counts;
    table.ForEach([&](std::string_view word, int64_t count) { counts.emplace_back(word, count); });
    return counts;
}

// Counts words as the table should: in order of first sight.
class TModel {
  public:
    void Add(const std::string& word, int64_t times = 1) {
        auto [it, fresh] = index_.try_emplace(word, counts_.size());
        if (fresh) counts_.emplace_back(word, 0);
        counts_[it->second].second += times;
    }
    const TCounts& Counts() const { return counts_; }

  private:
    std::map<std::string, size_t> index_;
    TCounts counts_;
};

// Words that the inline bytes alone cannot tell apart: the same first
// sixteen bytes with different tails, zero bytes that a shorter word is
// padded with, and the lengths at the edges of the two inline values.
TEST(WordTable, TellsApartWordsThatShareTheirInlineBytes) {
    const std::vector<std::string> words = {
        "a",
        std::string("a\0", 2),
        std::string("a\0\0\0\0\0\0\0\0", 9),
        "abcdefgh",
        "abcdefghi",
        "abcdefghijklmnop",
        "abcdefghijklmnopq",
        "abcdefghijklmnopr",
        "abcdefghijklmnopqrstuvwxyz0123456789",
        "abcdefghijklmnopqrstuvwxyz0123456788",
        "caf\xC3\xA9",
        "caf\xE9",
        "",
    };
    TWordTable table(0);
    TModel model;
    for (int round = 0; round < 3; ++round) {
        for (size_t k = round; k < words.size(); ++k) {
            Add(table, words[k]);
            model.Add(words[k]);
        }
    }
    EXPECT_EQ(Contents(table), model.Counts());
}

// Many more words than the first slots hold, counted in a table sized for a
// small text and in one sized for a large text (whose memory comes from the
// huge page arena and is outgrown too).
TEST(WordTable, KeepsTheCountsAsItGrows) {
    for (const size_t textSize : {size_t{0}, size_t{1} << 22}) {
        SCOPED_TRACE(textSize);
        TWordTable table(textSize);
        TModel model;
        constexpr int kWords = 200'000;
        for (int pass = 0; pass < 2; ++pass) {
            for (int k = 0; k < kWords; k += pass + 1) {
                const std::string word =
                    "w" + std::to_string(k * 7919 % kWords) + (k % 5 == 0 ? "-long-enough-tail" : "");
                Add(table, word, k % 3 + 1);
                model.Add(word, k % 3 + 1);
            }
        }
        EXPECT_EQ(table.Size(), model.Counts().size());
        EXPECT_EQ(Contents(table), model.Counts());
    }
}

TEST(WordTable, MergeAddsTheCountsOfAnother) {
    TWordTable first(0), second(0);
    TModel model;
    const std::vector<std::pair<std::string, int64_t>> firstWords = {
        {"shared", 2}, {"only-in-the-first", 1}, {"a-word-longer-than-sixteen-bytes", 4}};
    const std::vector<std::pair<std::string, int64_t>> secondWords = {
        {"a-word-longer-than-sixteen-bytes", 3}, {"only-in-the-second", 5}, {"shared", 7}};
    for (const auto& [word, count] : firstWords) {
        Add(first, word, count);
        model.Add(word, count);
    }
    for (const auto& [word, count] : secondWords) {
        Add(second, word, count);
        model.Add(word, count);
    }
    first.Merge(second);
    EXPECT_EQ(Contents(first), model.Counts());
    EXPECT_EQ(Contents(second), secondWords);
}

}  // namespace
}  // namespace veltrana
