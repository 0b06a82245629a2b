// English syllables against the CMU Pronouncing Dictionary: the spelling
// rules on the dictionary words kept out of the table, and the whole count
// (table and rules) on every word occurrence of real prose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include "base/file_io.h"
#include "scan/standard/english_syllable_rules.h"
#include "scan/standard/unicode_words.h"
#include "scan/standard/word_measures.h"

namespace veltrana {
namespace {

// "word count" lines, as tools/make_syllable_table.sh writes them.
std::unordered_map<std::string, int> ReadCounts(const std::string& path) {
    std::unordered_map<std::string, int> counts;
    std::ifstream in(path);
    std::string word;
    int count = 0;
    while (in >> word >> count) counts.emplace(word, count);
    return counts;
}

const std::string kSyllableData = std::string(VELTRANA_TEST_DATA) + "/syllables/";

TEST(EnglishSyllables, RulesOnHeldOutDictionaryWords) {
    const auto heldOut = ReadCounts(kSyllableData + "english_held_out.txt");
    ASSERT_GT(heldOut.size(), 1000u);
    size_t exact = 0;
    for (const auto& [word, count] : heldOut) exact += EnglishRuleSyllables(word) == count;
    const double share = static_cast<double>(exact) / static_cast<double>(heldOut.size());
    // Names and loan words make up much of the dictionary; the rules only
    // answer for the words the table does not hold.
    EXPECT_GE(share, 0.85) << exact << " of " << heldOut.size();
    RecordProperty("exactShare", std::to_string(share));
}

TEST(EnglishSyllables, WholeCountOnProse) {
    const std::string novel = std::string(VELTRANA_CORPUS) + "/text/austen_pride_and_prejudice.txt";
    if (std::string(VELTRANA_CORPUS).empty() || !std::filesystem::exists(novel)) GTEST_SKIP() << "no corpus";
    const auto truth = ReadCounts(kSyllableData + "english_prose_truth.txt");
    const std::string text = ReadFileBytes(novel);
    TWordSplitter splitter;
    std::vector<TWordSpan> words;
    splitter.Split(text, words);
    size_t known = 0, exact = 0;
    for (const TWordSpan& w : words) {
        const std::string folded = FoldWord(std::string_view(text).substr(w.Begin, w.End - w.Begin));
        const auto found = truth.find(folded);
        if (found == truth.end()) continue;
        ++known;
        exact += WordSyllables(folded, TLanguage::English) == found->second;
    }
    ASSERT_GT(known, 100'000u);
    const double share = static_cast<double>(exact) / static_cast<double>(known);
    EXPECT_GE(share, 0.98) << exact << " of " << known;
    RecordProperty("exactShare", std::to_string(share));
}

// The patterns of hyphen-de, corrected by vowel groups, on a list of
// common German words.
TEST(PatternSyllables, CommonGermanWords) {
    std::ifstream in(kSyllableData + "german_words.txt");
    std::string line;
    size_t words = 0, exact = 0;
    std::string misses;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t cut = line.find(' ');
        const std::string word = line.substr(0, cut);
        const int want = std::stoi(line.substr(cut + 1));
        const int got = WordSyllables(FoldWord(word), TLanguage::German);
        ++words;
        if (got == want) {
            ++exact;
        } else {
            misses += " " + word + "=" + std::to_string(got);
        }
    }
    ASSERT_GT(words, 50u);
    const double share = static_cast<double>(exact) / static_cast<double>(words);
    EXPECT_GE(share, 0.9) << misses;
    RecordProperty("exactShare", std::to_string(share));
    RecordProperty("misses", misses);
}

TEST(PatternSyllables, Languages) {
    struct TRow {
        const char* Word;
        TLanguage Language;
        int Want;
    };
    // Vowel pairs that are one syllable or two, by language.
    const TRow rows[] = {
        {"Universität", TLanguage::German, 5},    {"Häuser", TLanguage::German, 2},
        {"université", TLanguage::French, 5},     {"maison", TLanguage::French, 2},
        {"día", TLanguage::Spanish, 2},           {"ciudad", TLanguage::Spanish, 2},
        {"poeta", TLanguage::Italian, 3},         {"vrijheid", TLanguage::Dutch, 2},
        {"ruïne", TLanguage::Dutch, 3},           {"l'homme", TLanguage::French, 2},
        {"Bahnhof-Straße", TLanguage::German, 4},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Word);
        EXPECT_EQ(WordSyllables(FoldWord(row.Word), row.Language), row.Want);
    }
}

TEST(EnglishSyllables, Words) {
    struct TRow {
        const char* Word;
        int Want;
    };
    // Dictionary words, words only the rules know, compounds and numbers.
    const TRow rows[] = {
        {"the", 1},        {"he", 1},      {"readability", 5}, {"everyone", 3}, {"table", 2},
        {"blorpity", 3},   {"snarfed", 1}, {"glonked", 1},     {"flimbles", 2}, {"well-known", 2},
        {"up-to-date", 3}, {"don't", 1},   {"2007", 1},        {"café", 2},     {"www.example.org", 5},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Word);
        EXPECT_EQ(WordSyllables(FoldWord(row.Word), TLanguage::English), row.Want);
    }
}

}  // namespace
}  // namespace veltrana
