#include "scan/sentences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "analysis/document.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "scan/statistics.h"
#include "temp_dir.h"

namespace veltrana {
namespace {

// The text of rawdoc.txt for a plain-text document of these lines: CR LF
// lines, the ten-space tail, and the CR LF that saving adds.
std::string RawDoc(const TLineList& lines) {
    return JoinLines(lines) + std::string(10, ' ') + "\r\n";
}

struct TExpectedSentence {
    std::string text;
    int64_t line, words, syllables, polysyllables;
};

TEST(AnalyseSentences, WorkedTexts) {
    struct Row {
        const char* name;
        TLineList lines;
        bool isLBSentence;
        std::vector<TExpectedSentence> sentences;
        int64_t sentenceEnds;
    };
    const Row rows[] = {
        // The final point is followed by CR, so it ends no sentence; the
        // replaced point and CR count as word starts of the second sentence.
        {"two sentences on one line",
         {"The cat sat on the mat. It was happy."},
         true,
         {{"The cat sat on the mat.", 1, 5, 4, 0}, {"It was happy.", 1, 5, 4, 0}},
         1},
        // "!" before the line break is no sentence end; the line feed is. The
        // first word of each line is not counted, but its syllables are:
        // "Readability" (5) and "Everyone" (3) are hard words.
        {"line feeds end sentences",
         {"Readability matters a lot!", "Everyone agrees."},
         true,
         {{"Readability matters a lot!", 1, 4, 9, 1}, {"Everyone agrees.", 2, 3, 4, 1}},
         1},
        {"line feeds are spaces",
         {"Readability matters a lot!", "Everyone agrees."},
         false,
         {{"Readability matters a lot!\r\nEveryone agrees.", 1, 8, 13, 2}},
         0},
        // A sentence that starts after an empty line: its line is where its
        // text starts.
        {"sentence on a later line",
         {"First line here.", "", "Second one. Third"},
         false,
         {{"First line here.\r\n\r\nSecond one.", 1, 8, 8, 0}, {"Third", 3, 2, 1, 0}},
         1},
        // "Wow!" ends a sentence without a counted word: it joins the next
        // one, with its syllable.
        {"wordless stretch joins the next sentence", {"Wow! Oh no."}, true, {{"Wow! Oh no.", 1, 4, 3, 0}}, 1},
        // An empty line is a word start (its CR) without text: it joins
        // the next sentence. "Bye" has no syllable (an "e" before a space).
        {"empty line",
         {"Hello there.", "", "Bye now"},
         true,
         {{"Hello there.", 1, 3, 4, 0}, {"Bye now", 3, 3, 1, 0}},
         2},
        // The CR is a word start, but there is no text to show.
        {"nothing but spaces", {"          "}, true, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string raw = RawDoc(row.lines);
        const TSentenceAnalysis a = AnalyseSentences(raw, row.isLBSentence);
        ASSERT_EQ(a.Sentences.size(), row.sentences.size());
        for (size_t k = 0; k < row.sentences.size(); ++k) {
            SCOPED_TRACE(k);
            const TSentence& got = a.Sentences[k];
            const TExpectedSentence& want = row.sentences[k];
            EXPECT_EQ(SentenceText(raw, got), want.text);
            EXPECT_EQ(got.Line, want.line);
            EXPECT_EQ(got.Words, want.words);
            EXPECT_EQ(got.Syllables, want.syllables);
            EXPECT_EQ(got.Polysyllables, want.polysyllables);
            EXPECT_DOUBLE_EQ(got.Grade, 0.39 * want.words + 11.8 * want.syllables / want.words - 15.59);
        }
        EXPECT_EQ(a.Scores.Sentences, row.sentenceEnds);
    }
}

TEST(AnalyseSentences, GradesWorkedByHand) {
    const TSentenceAnalysis a = AnalyseSentences(RawDoc({"Readability matters a lot!", "Everyone agrees."}), true);
    ASSERT_EQ(a.Sentences.size(), 2u);
    EXPECT_NEAR(a.Sentences[0].Grade, 12.52, 1e-9);    // 0.39 x 4 + 11.8 x 9/4 - 15.59
    EXPECT_NEAR(a.Sentences[1].Grade, 1.31333, 1e-5);  // 0.39 x 3 + 11.8 x 4/3 - 15.59
}

TEST(AnalyseSentences, ScoresOfAWorkedText) {
    const TSentenceAnalysis a = AnalyseSentences(RawDoc({"Readability matters a lot!", "Everyone agrees."}), true);
    const TStandardScores& s = a.Scores;
    EXPECT_EQ(s.Words, 7);
    EXPECT_EQ(s.Sentences, 1);
    EXPECT_EQ(s.Syllables, 13);
    EXPECT_EQ(s.Polysyllables, 2);
    EXPECT_EQ(s.Letters, 36);  // the letters of the six words; "!" and "." are none
    ASSERT_TRUE(s.FleschReadingEase && s.FleschKincaidGrade && s.GunningFog && s.Smog && s.ColemanLiau &&
                s.AutomatedReadabilityIndex);
    EXPECT_NEAR(*s.FleschReadingEase, 42.6157, 1e-4);         // 206.835 - 1.015 x 7 - 84.6 x 13/7
    EXPECT_NEAR(*s.FleschKincaidGrade, 9.0543, 1e-4);         // 0.39 x 7 + 11.8 x 13/7 - 15.59
    EXPECT_NEAR(*s.GunningFog, 14.2286, 1e-4);                // 0.4 x (7 + 100 x 2/7)
    EXPECT_NEAR(*s.Smog, 11.2081, 1e-4);                      // 1.043 x sqrt(60) + 3.1291
    EXPECT_NEAR(*s.ColemanLiau, 10.2114, 1e-4);               // 0.0588 x 3600/7 - 0.296 x 100/7 - 15.8
    EXPECT_NEAR(*s.AutomatedReadabilityIndex, 6.2929, 1e-4);  // 4.71 x 36/7 + 0.5 x 7 - 21.43
}

TEST(MakeStandardScores, FormulasAndAbsentScores) {
    const TStandardScores s = MakeStandardScores(100, 5, 150, 10, 450);
    EXPECT_NEAR(*s.FleschReadingEase, 59.635, 1e-9);
    EXPECT_NEAR(*s.FleschKincaidGrade, 9.91, 1e-9);
    EXPECT_NEAR(*s.GunningFog, 12.0, 1e-9);
    EXPECT_NEAR(*s.Smog, 11.20814, 1e-5);
    EXPECT_NEAR(*s.ColemanLiau, 9.18, 1e-9);
    EXPECT_NEAR(*s.AutomatedReadabilityIndex, 9.765, 1e-9);

    for (const auto& [w, n] : {std::pair<int64_t, int64_t>{0, 3}, {12, 0}, {0, 0}}) {
        const TStandardScores none = MakeStandardScores(w, n, 20, 2, 60);
        EXPECT_FALSE(none.FleschReadingEase || none.FleschKincaidGrade || none.GunningFog || none.Smog ||
                     none.ColemanLiau || none.AutomatedReadabilityIndex)
            << w << " words, " << n << " sentences";
        EXPECT_EQ(none.Letters, 60);
    }
}

TEST(AnalyseSentences, LettersCountEachCharacterOnce) {
    struct Row {
        const char* name;
        std::string line;
        int64_t letters;
    };
    const Row rows[] = {
        {"ASCII letters and digits", "x ab1 c-d 'e' 2007", 11},
        {"UTF-8 accented letter and dash", "x caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve", 10},
        {"Windows-1252 accented letter and dash", "x caf\xE9 \x97 na\xEFve \xD7", 10},
        {"UTF-8 ideograph, Cyrillic and emoji", "x \xE4\xB8\xAD \xD0\x96 \xF0\x9F\x98\x80", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AnalyseSentences(RawDoc({row.line}), true).Scores.Letters, row.letters);
    }
}

TEST(AnalyseSentences, HardWordsMostFrequentFirst) {
    // "wonderful," loses its comma to the scan, "beautiful;" and "beautiful!"
    // their marks to the list; letter case is folded; "ideas" has two
    // syllables only. Equal counts are in byte order.
    const TSentenceAnalysis a = AnalyseSentences(
        RawDoc({"Wonderful ideas. A wonderful, beautiful day; beautiful! Banana banana Wonderful"}), true);
    ASSERT_EQ(a.HardWords.size(), 3u);
    EXPECT_EQ(a.HardWords[0].Word, "wonderful");
    EXPECT_EQ(a.HardWords[0].Count, 3);
    EXPECT_EQ(a.HardWords[1].Word, "banana");
    EXPECT_EQ(a.HardWords[1].Count, 2);
    EXPECT_EQ(a.HardWords[2].Word, "beautiful");
    EXPECT_EQ(a.HardWords[2].Count, 2);
    EXPECT_EQ(a.Scores.Polysyllables, 7);
}

TEST(AnalyseSentences, LeavesTheTextUnchanged) {
    const std::string raw = RawDoc({"Commas, (brackets) and \"quotes\". Next one.", "3.14 is e.g. pi"});
    const std::string copy = raw;
    const TSentenceAnalysis a = AnalyseSentences(raw, true);
    EXPECT_EQ(raw, copy);
    ASSERT_FALSE(a.Sentences.empty());
    EXPECT_EQ(SentenceText(raw, a.Sentences[0]), "Commas, (brackets) and \"quotes\".");
}

TEST(ScannedLength, DropsTheBreakThatSavingAdds) {
    EXPECT_EQ(ScannedLength(""), 0);
    EXPECT_EQ(ScannedLength("abc\r\n"), 3);
    EXPECT_EQ(ScannedLength("ab\r\n  \r\n"), 6);
    EXPECT_EQ(ScannedLength("abc"), 3);
}

// The sums over the sentences against the statistics scan.
void ExpectSumsMatch(const std::string& rawDoc, const TStatistics& stats, bool isLBSentence) {
    const TSentenceAnalysis a = AnalyseSentences(rawDoc, isLBSentence);
    int64_t words = 0, syllables = 0, polysyllables = 0, line = 1;
    int64_t offset = 0;
    for (const TSentence& s : a.Sentences) {
        ASSERT_GT(s.Words, 0);
        ASSERT_GT(s.Length, 0);
        ASSERT_GE(s.Offset, offset);  // in text order, not overlapping
        line += std::count(rawDoc.begin() + offset, rawDoc.begin() + s.Offset, '\n');
        offset = s.Offset + s.Length;
        ASSERT_LE(offset, static_cast<int64_t>(rawDoc.size()));
        ASSERT_EQ(s.Line, line);
        line += std::count(rawDoc.begin() + s.Offset, rawDoc.begin() + offset, '\n');
        words += s.Words;
        syllables += s.Syllables;
        polysyllables += s.Polysyllables;
    }
    EXPECT_EQ(a.Scores.Words, stats.Words);
    EXPECT_EQ(a.Scores.Syllables, stats.Syllables);
    EXPECT_EQ(a.Scores.Sentences, stats.Sentences);
    // With no sentence to hold them (no text with a word start), the counts
    // are the document's alone.
    if (!a.Sentences.empty()) {
        EXPECT_EQ(words, stats.Words);
        EXPECT_EQ(syllables, stats.Syllables);
    }
    EXPECT_EQ(polysyllables, a.Scores.Polysyllables);
    EXPECT_LE(static_cast<int64_t>(a.Sentences.size()), stats.Sentences + 1);
    int64_t hard = 0;
    for (const THardWord& h : a.HardWords) hard += h.Count;
    EXPECT_EQ(hard, a.Scores.Polysyllables);
}

TEST(AnalyseSentences, SumsEqualTheScanOnEveryCorpusDocument) {
    std::vector<std::filesystem::path> documents;
    for (const char* root : {VELTRANA_CORPUS, VELTRANA_TEST_DATA}) {
        if (!std::filesystem::exists(root)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file() && entry.path().filename() != "SOURCES.txt") documents.push_back(entry.path());
        }
    }
    ASSERT_FALSE(documents.empty());
    TTempDir dir;
    for (bool isLBSentence : {true, false}) {
        for (const auto& path : documents) {
            SCOPED_TRACE(path.string() + (isLBSentence ? " (breaks end sentences)" : ""));
            TAnalysis analysis(dir.Path());
            analysis.IsLBSentence = isLBSentence;
            try {
                analysis.ScanDocument(path.string());
            } catch (const EVeltranaError&) {
                continue;  // a fixture of a refused document (locked, binary, damaged)
            }
            ExpectSumsMatch(ReadFileBytes(analysis.RawDocPath()), analysis.Stats, isLBSentence);
        }
    }
}

TEST(AnalyseSentences, SumsEqualTheScanOnRandomTexts) {
    // Bytes that the rules single out, in bulk.
    const std::string alphabet =
        "     aeiouyAEIOUYeeEElLsSdDbcfgtn0123456789.!?;:.,/{}[]|\\=+)(*^~#@\"\t\r\n\n\n'-`\xE9\x80\xC3\xA9";
    std::mt19937 random(1234);
    TTempDir dir;
    const std::string path = dir.Path() + "/rawdoc.txt";
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 300)(random);
        for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        // As a plain document gives it (CR LF lines and the tail), or as an
        // HTML text without a tail.
        text = NormalizeLineBreaks(text);
        if (round % 2 == 0) {
            text += std::string(10, ' ');
        } else {
            while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
        }
        for (bool isLBSentence : {true, false}) {
            SCOPED_TRACE(testing::Message() << "round " << round << (isLBSentence ? " (breaks end sentences)" : ""));
            SaveText(path, text);
            std::string scanned = text;
            ExpectSumsMatch(ReadFileBytes(path), ScanStatistics(scanned, isLBSentence), isLBSentence);
        }
    }
}

}  // namespace
}  // namespace veltrana
