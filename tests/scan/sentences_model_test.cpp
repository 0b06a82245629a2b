// The sentence pass against the byte-at-a-time model of it: every field of
// every sentence, the scores and the hard words in their order must be the
// same, on generated texts and on every document at hand.
#include "sentences_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "scan/sentences.h"
#include "temp_dir.h"

namespace veltrana {
namespace {

// The model's result is the reference. The ASSERT macros leave only this function when they fail,
// so a caller that wants to stop must ask HasFatalFailure itself.
void ExpectSameAnalysis(std::string_view rawDoc, bool isLBSentence) {
    const TSentenceAnalysis want = sentences_model::ModelAnalyseSentences(rawDoc, isLBSentence);
    const TSentenceAnalysis got = AnalyseSentences(rawDoc, isLBSentence);

    // The sizes must agree before the loop, which indexes both lists with the same k.
    ASSERT_EQ(got.Sentences.size(), want.Sentences.size());
    for (size_t k = 0; k < want.Sentences.size(); ++k) {
        const TSentence& g = got.Sentences[k];
        const TSentence& w = want.Sentences[k];
        ASSERT_TRUE(g.Offset == w.Offset && g.Length == w.Length && g.Line == w.Line && g.Words == w.Words &&
                    g.Syllables == w.Syllables && g.Polysyllables == w.Polysyllables && g.Grade == w.Grade)
            << "sentence " << k << ": got offset " << g.Offset << " length " << g.Length << " line " << g.Line
            << " words " << g.Words << " syllables " << g.Syllables << " polysyllables " << g.Polysyllables
            << ", want offset " << w.Offset << " length " << w.Length << " line " << w.Line << " words " << w.Words
            << " syllables " << w.Syllables << " polysyllables " << w.Polysyllables;
    }

    const TStandardScores& gs = got.Scores;
    const TStandardScores& ws = want.Scores;
    EXPECT_EQ(gs.Words, ws.Words);
    // The model passes its scores the number of sentence ends it met, not the size of the list: an
    // end after a stretch without a word is counted but adds no entry. Equal list sizes above
    // therefore do not imply equality here.
    EXPECT_EQ(gs.Sentences, ws.Sentences);
    EXPECT_EQ(gs.Syllables, ws.Syllables);
    EXPECT_EQ(gs.Polysyllables, ws.Polysyllables);
    EXPECT_EQ(gs.Letters, ws.Letters);
    // The results are compared for exact equality, with no tolerance, so the pass has to reach the
    // same value and not merely a close one.
    EXPECT_EQ(gs.FleschReadingEase, ws.FleschReadingEase);
    EXPECT_EQ(gs.FleschKincaidGrade, ws.FleschKincaidGrade);
    EXPECT_EQ(gs.GunningFog, ws.GunningFog);
    EXPECT_EQ(gs.Smog, ws.Smog);
    EXPECT_EQ(gs.ColemanLiau, ws.ColemanLiau);
    EXPECT_EQ(gs.AutomatedReadabilityIndex, ws.AutomatedReadabilityIndex);

    // The model sorts by falling count and then by word, so comparing index by index checks the
    // order as well, including that of words with equal counts.
    ASSERT_EQ(got.HardWords.size(), want.HardWords.size());
    for (size_t k = 0; k < want.HardWords.size(); ++k) {
        ASSERT_EQ(got.HardWords[k].Word, want.HardWords[k].Word) << "hard word " << k;
        ASSERT_EQ(got.HardWords[k].Count, want.HardWords[k].Count) << "hard word " << k;
    }
}

// Texts made of the pieces that the rules single out.
class TTextGenerator {
  public:
    // A fixed start value repeats the same texts on every run with one standard library. The
    // distribution in Pick is left to the implementation, so another library may yield other
    // texts.
    explicit TTextGenerator(uint32_t start) : random_(start) {}

    std::string Text(size_t length) {
        std::string text;
        while (text.size() < length) text += Piece();
        // The last piece usually overshoots, and the cut gives the exact length. It can fall
        // inside a piece: with length 4, "caf\xC3\xA9" ends in a lone lead byte, and a CR LF can
        // lose its LF.
        text.resize(length);
        return text;
    }

    // Any bytes at all, which no document gives but the pass must take.
    std::string Bytes(size_t length) {
        std::string text(length, ' ');
        for (char& c : text) c = static_cast<char>(Pick(256));
        return text;
    }

    // Gives 0 to count - 1, both included. The count must be at least 1, since 0 - 1 wraps round
    // to the largest size_t.
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random_); }

  private:
    std::string Piece() {
        // Valid UTF-8 sequences stand beside single high bytes such as "\xE9". One such byte makes
        // the whole text invalid UTF-8, and the model then judges every high byte as Windows-1252.
        // Short fragments such as "l", "e" and "ed" join with their neighbours to vary what stands
        // before a final "e".
        static const char* const kWords[] = {"the",
                                             "a",
                                             "Table",
                                             "able",
                                             "be",
                                             "made",
                                             "goes",
                                             "used",
                                             "ideas",
                                             "Beautiful",
                                             "wonderful",
                                             "banana",
                                             "readability",
                                             "EVERYONE",
                                             "little",
                                             "candle",
                                             "apple",
                                             "biked",
                                             "Yesterday",
                                             "queueing",
                                             "aeiou",
                                             "rhythm",
                                             "Louis",
                                             "e",
                                             "l",
                                             "le",
                                             "es",
                                             "ed",
                                             "Les",
                                             "lEd",
                                             "don't",
                                             "co-operate",
                                             "e.g.",
                                             "3.14",
                                             "2007",
                                             "0",
                                             "777",
                                             "19th",
                                             "x7y0",
                                             "caf\xC3\xA9",
                                             "na\xC3\xAFve",
                                             "\xE4\xB8\xAD\xE6\x96\x87",
                                             "\xD0\x96\xD0\xB8",
                                             "\xF0\x9F\x98\x80",
                                             "\xE2\x80\x94",
                                             "caf\xE9",
                                             "na\xEFve",
                                             "\x97",
                                             "\xD7",
                                             "\x8A\x9C",
                                             "\x80",
                                             "\xFF\xFE"};
        static const char* const kMarks[] = {".", "!", "?", ";", ":", "...", "?!", ". ", ".\"", "!)", ":-"};
        static const char* const kBlanked[] = {",", "/", "{", "}", "[", "]", "|", "\\", "=",
                                               "+", ")", "(", "*", "^", "~", "#", "@",  "\""};
        static const char* const kBreaks[] = {"\n", "\r", "\r\n", "\r\n\r\n", "\n\n", "\r\r"};
        static const char* const kOthers[] = {"'", "-", "`", "\t", "$", "%", "&", "<", ">", "_", "\x01", "\x7F"};
        // Of 16 equally likely values, five give a word with a space, two a word without one,
        // seven one other kind each, and the last two, through default, a single space.
        switch (Pick(16)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
                return std::string(kWords[Pick(std::size(kWords))]) + " ";
            case 5:
            case 6:
                // Without a space the next piece joins on, so "Table" followed by "es" becomes one
                // run, and a mark can follow a word directly.
                return kWords[Pick(std::size(kWords))];
            case 7:
                return kMarks[Pick(std::size(kMarks))];
            case 8:
                return kBlanked[Pick(std::size(kBlanked))];
            case 9:
                return kBreaks[Pick(std::size(kBreaks))];
            case 10:
                return std::string(1 + Pick(20), ' ');
            case 11:
                return kOthers[Pick(std::size(kOthers))];
            case 12: {
                // A very long word, over several blocks of positions.
                std::string word;
                // The target is 40 to 339 bytes, and the last word added may run past it.
                const size_t length = 40 + Pick(300);
                while (word.size() < length) word += kWords[Pick(std::size(kWords))];
                return word;
            }
            case 13:
                return std::to_string(Pick(100000));
            default:
                return " ";
        }
    }

    std::mt19937 random_;
};

TEST(AnalyseSentences, MatchesTheModelOnGeneratedTexts) {
    // One generator serves all rounds, so each text depends on the picks before it. An extra Pick
    // anywhere changes every later text, and a single round cannot be repeated without running
    // those before it.
    TTextGenerator generator(20240611);
    // The multiple of 3 is tested first: round 21 gets at most 40 bytes although 21 % 10 is 1,
    // round 1 gets up to 19999 and round 2 up to 1499.
    for (int round = 0; round < 3000; ++round) {
        // Many short texts (all of them, or nearly, at the edges of the
        // pass), and longer ones over many blocks.
        const size_t length = round % 3 == 0 ? generator.Pick(41) : generator.Pick(round % 10 == 1 ? 20000 : 1500);
        std::string text = round % 7 == 3 ? generator.Bytes(length) : generator.Text(length);
        // Mostly as rawdoc.txt holds a text: CR LF lines, the tail, the
        // final CR LF.
        if (round % 4 != 0) {
            text = NormalizeLineBreaks(text);
            // Rounds with remainder 1 go without the ten spaces. The model stops 12 positions
            // before the end of its scanned length, so the tail decides how much of the last words
            // is visited.
            if (round % 4 != 1) text += std::string(10, ' ');
            text += "\r\n";
        }
        for (bool isLBSentence : {true, false}) {
            SCOPED_TRACE(testing::Message() << "round " << round << (isLBSentence ? " (breaks end sentences)" : ""));
            ExpectSameAnalysis(text, isLBSentence);
            // Stops at the first text with a fatal mismatch, which would otherwise be followed by
            // reports from the remaining rounds. Differences in the scores alone are not fatal and
            // let the rounds go on.
            if (HasFatalFailure()) return;
        }
    }
}

TEST(AnalyseSentences, MatchesTheModelOnEveryDocument) {
    std::vector<std::filesystem::path> documents;
    for (const char* root : {VELTRANA_CORPUS "/text", VELTRANA_TEST_DATA}) {
        // The iterator throws on a missing directory, so an absent root is skipped. The assertion
        // after the loop keeps the test from passing with nothing compared when neither root
        // yields a file.
        if (!std::filesystem::exists(root)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) documents.push_back(entry.path());
        }
    }
    ASSERT_FALSE(documents.empty());
    TTempDir dir;
    for (const auto& path : documents) {
        for (bool isLBSentence : {true, false}) {
            SCOPED_TRACE(path.string() + (isLBSentence ? " (breaks end sentences)" : ""));
            // The file's own bytes, and the text that the scan keeps.
            ExpectSameAnalysis(ReadFileBytes(path.string()), isLBSentence);
            // A new analysis for each setting, with the flag set before the scan runs. The
            // directory is declared outside the loops and so outlives every analysis that is given
            // its path.
            TAnalysis analysis(dir.Path());
            analysis.IsLBSentence = isLBSentence;
            try {
                analysis.RunScan(path.string(), TScratch::Memory);
            } catch (const EVeltranaError&) {
                // Goes on to the other setting of the same document, not to the next document. The
                // file's own bytes have already been compared by then, so a refused document still
                // tests the pass.
                continue;  // a fixture of a refused document (locked, binary, damaged)
            }
            // No check for a fatal failure follows, so one mismatch does not keep the remaining
            // documents from being compared; the trace names the path and the setting.
            ExpectSameAnalysis(analysis.KeptText(), isLBSentence);
        }
    }
}

}  // namespace
}  // namespace veltrana
