#include "scan/standard/standard_analysis.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "base/csv.h"
#include "scan/standard/language_detect.h"
#include "scan/standard/sentence_split.h"
#include "scan/standard/unicode_words.h"
#include "scan/standard/word_measures.h"

namespace veltrana {

namespace {

// Whether a block of this kind and text holds sentences.
bool HoldsSentences(const TTextBlock& block) {
    switch (block.Kind) {
        case TBlockKind::Paragraph:
        case TBlockKind::Quote:
        case TBlockKind::Other:
            return true;
        case TBlockKind::ListItem:
            return HasSentencePunctuation(block.Text);
        case TBlockKind::Heading:
        case TBlockKind::TableCell:
        case TBlockKind::Caption:
        case TBlockKind::Code:
            return false;
    }
    return false;
}

// A word met by a pass.
struct TKnownWord {
    int Syllables = 0;
    int64_t Count = 0;  // with WantWordCounts
};

using TWordTable = std::unordered_map<std::string, TKnownWord>;

// What a pass over the blocks keeps besides the sentences.
struct TPass {
    TLanguage Language = TLanguage::English;
    const TStandardOptions& Options;
    std::vector<TMarkWord> SentenceWords;  // of the sentence being measured, for its marks
    // Each word met so far, folded: its syllables (a text repeats its
    // words, and counting them is most of the pass) and, with
    // WantWordCounts, its count.
    TWordTable Words;
};

// Adds the words of text before end to sentence, words being the words of
// the whole block from index k on; gives the index after them.
size_t MeasureWords(std::string_view text, const std::vector<TWordSpan>& words, size_t k, uint32_t end, TPass& pass,
                    TStandardSentence& sentence) {
    const bool marks = pass.Options.WantMarks && pass.Language == TLanguage::English && sentence.IsSentence;
    pass.SentenceWords.clear();
    for (; k < words.size() && words[k].Begin < end; ++k) {
        const std::string_view word = text.substr(words[k].Begin, words[k].End - words[k].Begin);
        std::string folded = FoldWord(word);
        const auto [known, fresh] = pass.Words.try_emplace(folded);
        if (fresh) known->second.Syllables = WordSyllables(folded, pass.Language);
        const int syllables = known->second.Syllables;
        if (pass.Options.WantWordCounts) ++known->second.Count;
        if (marks) pass.SentenceWords.push_back({words[k].Begin, words[k].End, std::move(folded), syllables});
        ++sentence.Words;
        sentence.Syllables += syllables;
        const int letters = WordLetters(word);
        sentence.Letters += letters;
        if (syllables >= kPolysyllable) ++sentence.Polysyllables;
        if (syllables == 1) ++sentence.Monosyllables;
        if (letters > kLongWordLetters) ++sentence.LongWords;
    }
    if (marks) sentence.Marks = EnglishMarks(pass.SentenceWords);
    return k;
}

}  // namespace

TBand BandOf(const TStandardSentence& s, double target) {
    if (!s.IsSentence || s.Words < kBandWords || s.Grade <= target) return TBand::None;
    return s.Grade > target + kVeryHardAbove ? TBand::VeryHard : TBand::Hard;
}

namespace {

// The word list from the counts, by count then word.
std::vector<TWordFrequency> SortedCounts(TWordTable& counts) {
    std::vector<TWordFrequency> list;
    list.reserve(counts.size());
    for (auto& [word, known] : counts)
        if (known.Count > 0) list.push_back({word, known.Count, known.Syllables});
    std::sort(list.begin(), list.end(), [](const TWordFrequency& a, const TWordFrequency& b) {
        return a.Count != b.Count ? a.Count > b.Count : a.Word < b.Word;
    });
    return list;
}

// The Wiener Sachtextformel (first form) of so many words, sentences,
// polysyllables, long words and monosyllables (words > 0).
double WienerSachtextformel(double w, double n, double polysyllables, double longWords, double monosyllables) {
    return 0.1935 * 100 * polysyllables / w + 0.1672 * w / n + 0.1297 * 100 * longWords / w -
           0.0327 * 100 * monosyllables / w - 0.875;
}

double GradeOf(TLanguage language, const TStandardSentence& s) {
    if (language == TLanguage::German)
        return WienerSachtextformel(s.Words, 1, s.Polysyllables, s.LongWords, s.Monosyllables);
    return SentenceGrade(s.Words, s.Syllables);
}

// The adaptation of Flesch Reading Ease of a language other than English
// (MakeStandardScores has the English one) from words per sentence and
// syllables per word.
double FleschReadingEaseOf(TLanguage language, double wordsPerSentence, double syllablesPerWord) {
    switch (language) {
        case TLanguage::English:
            break;
        case TLanguage::German:
            return 180 - wordsPerSentence - 58.5 * syllablesPerWord;  // Amstad
        case TLanguage::French:
            return 207 - 1.015 * wordsPerSentence - 73.6 * syllablesPerWord;  // Kandel-Moles
        case TLanguage::Spanish:                                              // Fernández-Huerta
            return 206.84 - 0.60 * (100 * syllablesPerWord) - 1.02 * wordsPerSentence;
        case TLanguage::Italian:
            return 206 - 0.65 * (100 * syllablesPerWord) - wordsPerSentence;  // Franchina-Vacca
        case TLanguage::Dutch:
            return 206.835 - 0.93 * wordsPerSentence - 77 * syllablesPerWord;  // Douma
    }
    return std::nan("");
}

// The first words of the text's sentence blocks, case-folded, for the
// language detection.
std::vector<std::string> DetectionWords(const TStructuredText& text, TWordSplitter& splitter) {
    std::vector<std::string> folded;
    std::vector<TWordSpan> words;
    for (const TTextBlock& block : text.Blocks) {
        if (!HoldsSentences(block)) continue;
        splitter.Split(block.Text, words);
        for (const TWordSpan& w : words) {
            if (folded.size() >= kDetectionWords) return folded;
            folded.push_back(FoldWord(std::string_view(block.Text).substr(w.Begin, w.End - w.Begin)));
        }
    }
    return folded;
}

}  // namespace

std::string_view BandName(TBand band) {
    switch (band) {
        case TBand::None:
            return "";
        case TBand::Hard:
            return "hard";
        case TBand::VeryHard:
            return "veryHard";
    }
    return "";
}

namespace {

// The counts of some sentences.
struct TTotals {
    int64_t Words = 0, Sentences = 0, Syllables = 0, Polysyllables = 0, Letters = 0, LongWords = 0, Monosyllables = 0,
            Paragraphs = 0;

    void Add(const TStandardSentence& s) {
        Words += s.Words;
        Syllables += s.Syllables;
        Polysyllables += s.Polysyllables;
        Letters += s.Letters;
        LongWords += s.LongWords;
        Monosyllables += s.Monosyllables;
        ++Sentences;
    }
    void Add(const TTotals& t) {
        Words += t.Words;
        Sentences += t.Sentences;
        Syllables += t.Syllables;
        Polysyllables += t.Polysyllables;
        Letters += t.Letters;
        LongWords += t.LongWords;
        Monosyllables += t.Monosyllables;
        Paragraphs += t.Paragraphs;
    }
};

// What the pass over a range of blocks finds.
struct TPart {
    std::vector<TStandardSentence> Sentences;
    TTotals Totals;
    TWordTable Counts;
};

// Measures blocks one after another into a part, with the syllables of
// the words it has met kept for the next blocks.
class TBlockMeasurer {
  public:
    TBlockMeasurer(TLanguage language, const TStandardOptions& options)
        : language_(language),
          options_(options),
          pass_{.Language = language, .Options = options, .SentenceWords = {}, .Words = {}} {}

    // The sentences of the block, which has index b, into Part.
    void Measure(const TTextBlock& block, uint32_t b, bool keepSentences);

    // The part measured so far, with its word counts.
    TPart Take() {
        Part.Counts = std::move(pass_.Words);
        pass_.Words.clear();
        return std::move(Part);
    }

    TPart Part;

  private:
    TLanguage language_;
    const TStandardOptions& options_;
    TWordSplitter splitter_;
    std::vector<TWordSpan> words_;
    TPass pass_;
};

void TBlockMeasurer::Measure(const TTextBlock& block, uint32_t b, bool keepSentences) {
    const std::string_view blockText = block.Text;
    splitter_.Split(blockText, words_);
    if (!HoldsSentences(block)) {
        TStandardSentence entry{.Block = b,
                                .Kind = block.Kind,
                                .IsSentence = false,
                                .Begin = 0,
                                .End = static_cast<uint32_t>(blockText.size())};
        MeasureWords(blockText, words_, 0, entry.End, pass_, entry);
        if (entry.Words > 0 && keepSentences) {
            entry.Grade = GradeOf(language_, entry);
            Part.Sentences.push_back(std::move(entry));
        }
        return;
    }
    size_t k = 0;
    bool counted = false;
    for (const TTextSpan& span : SplitSentences(blockText, language_)) {
        TStandardSentence entry{.Block = b, .Kind = block.Kind, .Begin = span.Begin, .End = span.End};
        k = MeasureWords(blockText, words_, k, span.End, pass_, entry);
        // A stretch without a word ("...", a dash) is no sentence.
        if (entry.Words == 0) continue;
        Part.Totals.Add(entry);
        counted = true;
        if (!keepSentences) continue;
        entry.Grade = GradeOf(language_, entry);
        entry.Band = BandOf(entry, options_.TargetGrade);
        Part.Sentences.push_back(std::move(entry));
    }
    if (counted) ++Part.Totals.Paragraphs;
}

// The sentences of the blocks [first, last) and their counts.
TPart MeasureBlocks(const TStructuredText& text, size_t first, size_t last, TLanguage language,
                    const TStandardOptions& options) {
    TBlockMeasurer measurer(language, options);
    for (size_t b = first; b < last; ++b) measurer.Measure(text.Blocks[b], static_cast<uint32_t>(b), true);
    return measurer.Take();
}

// More threads than this in all gain nothing in a stream (the 1.9 MB novel
// with --scores: 23.1 ms on six, 23.9 ms on fifteen, each one's tables
// taking memory).
constexpr unsigned kStreamThreads = 6;

// Where the parts of a pass on threads begin: block indexes, the first 0
// and the last the number of blocks, so that each part holds about as many
// bytes. One part for a text too short to share out.
std::vector<size_t> PartBounds(const TStructuredText& text, unsigned threads) {
    size_t bytes = 0;
    for (const TTextBlock& block : text.Blocks) bytes += block.Text.size();
    std::vector<size_t> bounds = {0};
    if (threads > 1 && bytes >= kSharedPassBytes) {
        const size_t share = bytes / threads + 1;
        size_t done = 0;
        for (size_t b = 0; b < text.Blocks.size(); ++b) {
            done += text.Blocks[b].Text.size();
            if (done >= share * bounds.size() && bounds.size() < threads) bounds.push_back(b + 1);
        }
    }
    // At least one part, if empty.
    if (bounds.size() == 1 || bounds.back() != text.Blocks.size()) bounds.push_back(text.Blocks.size());
    return bounds;
}

void MergeCounts(TWordTable& into, const TWordTable& from) {
    for (const auto& [word, known] : from) {
        if (known.Count == 0) continue;
        TKnownWord& sum = into[word];
        sum.Count += known.Count;
        sum.Syllables = known.Syllables;
    }
}

// The scores of the language from the counts.
void SetScores(TStandardAnalysis& analysis, const TTotals& t) {
    analysis.Scores = MakeStandardScores(t.Words, t.Sentences, t.Syllables, t.Polysyllables, t.Letters);
    analysis.Paragraphs = t.Paragraphs;
    analysis.ReadingTimeMinutes = static_cast<double>(t.Words) / kReadingWordsPerMinute;
    if (t.Words > 0 && t.Sentences > 0) {
        const double w = static_cast<double>(t.Words), n = static_cast<double>(t.Sentences);
        const double y = static_cast<double>(t.Syllables);
        if (analysis.Language != TLanguage::English)
            analysis.Scores.FleschReadingEase = FleschReadingEaseOf(analysis.Language, w / n, y / w);
        switch (analysis.Language) {
            case TLanguage::German:
                analysis.WienerSachtextformel =
                    WienerSachtextformel(w, n, static_cast<double>(t.Polysyllables), static_cast<double>(t.LongWords),
                                         static_cast<double>(t.Monosyllables));
                break;
            case TLanguage::Spanish:
                analysis.SzigrisztPazos = 206.835 - 62.3 * y / w - w / n;
                break;
            case TLanguage::Italian:
                analysis.Gulpease = 89 + (300 * n - 10 * static_cast<double>(t.Letters)) / w;
                break;
            case TLanguage::English:
            case TLanguage::French:
            case TLanguage::Dutch:
                break;
        }
    }
    if (analysis.Language != TLanguage::English) {
        // The grade formulas are made for English.
        TStandardScores& s = analysis.Scores;
        s.FleschKincaidGrade = s.GunningFog = s.Smog = s.ColemanLiau = s.AutomatedReadabilityIndex = std::nullopt;
    }
}

}  // namespace

void AppendWordCsvFields(std::string& out, const TWordFrequency& word) {
    AppendCsvField(out, word.Word);
    out += ',' + std::to_string(word.Count) + ',' + std::to_string(word.Syllables);
}

TStandardAnalysis AnalyseStandard(TStructuredText text, const TStandardOptions& options) {
    TStandardAnalysis analysis;
    analysis.Text = std::move(text);
    if (options.Language) {
        analysis.Language = *options.Language;
    } else {
        TWordSplitter splitter;
        analysis.Language = DetectLanguage(DetectionWords(analysis.Text, splitter));
    }
    const std::vector<size_t> bounds = PartBounds(analysis.Text, options.Threads);
    std::vector<TPart> parts(bounds.size() - 1);
    {
        std::vector<std::jthread> threads;
        for (size_t k = 1; k < parts.size(); ++k) {
            threads.emplace_back([&, k] {
                parts[k] = MeasureBlocks(analysis.Text, bounds[k], bounds[k + 1], analysis.Language, options);
            });
        }
        parts[0] = MeasureBlocks(analysis.Text, bounds[0], bounds[1], analysis.Language, options);
    }
    TTotals totals;
    TWordTable counts = std::move(parts[0].Counts);
    for (size_t k = 0; k < parts.size(); ++k) {
        totals.Add(parts[k].Totals);
        if (analysis.Sentences.empty()) {
            analysis.Sentences = std::move(parts[k].Sentences);
        } else {
            std::move(parts[k].Sentences.begin(), parts[k].Sentences.end(), std::back_inserter(analysis.Sentences));
        }
        if (k > 0) MergeCounts(counts, parts[k].Counts);
    }
    if (options.WantWordCounts) analysis.WordCounts = SortedCounts(counts);
    SetScores(analysis, totals);
    return analysis;
}

namespace {

// The threads of a stream and what they wait on: each takes work under
// Mutex, waiting on Ready until there is some or the stream is Closed.
struct TStreamWorkers {
    std::mutex Mutex;
    std::condition_variable Ready;
    bool Closed = false;
    std::vector<std::thread> Threads;

    // How many threads measure beside the one that reads the text, for a
    // stream given threads in all.
    static unsigned Count(unsigned threads) { return std::max(1u, std::min(threads, kStreamThreads) - 1); }

    // Ends the threads once they have taken all the work there is.
    void Stop() {
        {
            std::lock_guard lock(Mutex);
            Closed = true;
        }
        Ready.notify_all();
        for (std::thread& thread : Threads) thread.join();
        Threads.clear();
    }
};

}  // namespace

// The options of a stream, which keeps no sentences and so needs no marks.
TStandardOptions WithoutMarks(TStandardOptions options) {
    options.WantMarks = false;
    return options;
}

struct TStandardStream::TState : TStreamWorkers {
    explicit TState(const TStandardOptions& options) : Options(WithoutMarks(options)) {}
    ~TState() { Stop(); }

    const TStandardOptions Options;
    std::optional<TLanguage> Language = Options.Language;
    // Until the language is known: the blocks and the words for its
    // detection.
    std::vector<TTextBlock> Waiting;
    std::vector<std::string> Detection;
    TWordSplitter Splitter;
    std::vector<TWordSpan> Spans;

    uint64_t Bytes = 0;                  // of the blocks measured or sent so far
    std::optional<TBlockMeasurer> Here;  // on this thread
    std::vector<TTextBlock> Batch;       // for the threads
    size_t BatchBytes = 0;

    std::condition_variable Room;  // for this thread: room in the queue
    std::deque<std::vector<TTextBlock>> Queue;
    std::vector<TPart> Parts;  // of the threads, each its own
    std::exception_ptr Error;  // the first a thread met

    void Collect(const TTextBlock& block) {
        if (!HoldsSentences(block) || Detection.size() >= kDetectionWords) return;
        Splitter.Split(block.Text, Spans);
        for (const TWordSpan& w : Spans) {
            if (Detection.size() >= kDetectionWords) break;
            Detection.push_back(FoldWord(std::string_view(block.Text).substr(w.Begin, w.End - w.Begin)));
        }
    }

    void Decide() {
        Language = DetectLanguage(Detection);
        std::vector<std::string>().swap(Detection);
        std::vector<TTextBlock> waiting;
        waiting.swap(Waiting);
        for (TTextBlock& block : waiting) Dispatch(std::move(block));
    }

    void Dispatch(TTextBlock&& block) {
        if (Options.Threads <= 1) return MeasureHere(block);
        BatchBytes += block.Text.size();
        Batch.push_back(std::move(block));
        if (BatchBytes >= kStreamBatchBytes) Send();
    }

    void MeasureHere(const TTextBlock& block) {
        if (!Here) Here.emplace(*Language, Options);
        Here->Measure(block, 0, false);
    }

    void Send() {
        if (Batch.empty()) return;
        if (Threads.empty()) Start();
        std::unique_lock lock(Mutex);
        Room.wait(lock, [&] { return Queue.size() < 2 * Threads.size(); });
        Queue.push_back(std::move(Batch));
        lock.unlock();
        Ready.notify_one();
        Batch.clear();
        BatchBytes = 0;
    }

    void Start() {
        // This thread reads the text: the others measure it.
        const unsigned count = Count(Options.Threads);
        Parts.resize(count);
        for (unsigned k = 0; k < count; ++k) Threads.emplace_back([this, k] { Work(Parts[k]); });
    }

    void Work(TPart& part) {
        TBlockMeasurer measurer(*Language, Options);
        for (;;) {
            std::unique_lock lock(Mutex);
            Ready.wait(lock, [&] { return Closed || !Queue.empty(); });
            if (Queue.empty()) break;
            std::vector<TTextBlock> batch = std::move(Queue.front());
            Queue.pop_front();
            lock.unlock();
            Room.notify_one();
            try {
                for (const TTextBlock& block : batch) measurer.Measure(block, 0, false);
            } catch (...) {
                std::lock_guard guard(Mutex);
                if (!Error) Error = std::current_exception();
            }
        }
        part = measurer.Take();
    }
};

TStandardStream::TStandardStream(const TStandardOptions& options) : state_(std::make_unique<TState>(options)) {}

TStandardStream::~TStandardStream() = default;

void TStandardStream::Add(TTextBlock&& block) {
    TState& s = *state_;
    if (s.Language) return s.Dispatch(std::move(block));
    s.Collect(block);
    s.Waiting.push_back(std::move(block));
    if (s.Detection.size() >= kDetectionWords) s.Decide();
}

TStandardAnalysis TStandardStream::Finish() {
    TState& s = *state_;
    if (!s.Language) s.Decide();
    if (s.Threads.empty()) {
        // A text shorter than a batch is measured here.
        for (const TTextBlock& block : s.Batch) s.MeasureHere(block);
    } else {
        s.Send();
    }
    s.Stop();
    if (s.Error) std::rethrow_exception(s.Error);
    TPart here = s.Here ? s.Here->Take() : TPart{};
    TTotals totals = here.Totals;
    for (const TPart& part : s.Parts) {
        totals.Add(part.Totals);
        MergeCounts(here.Counts, part.Counts);
    }
    TStandardAnalysis analysis;
    analysis.HasText = false;
    analysis.Language = *s.Language;
    if (s.Options.WantWordCounts) analysis.WordCounts = SortedCounts(here.Counts);
    SetScores(analysis, totals);
    return analysis;
}

struct TSentenceStream::TState : TStreamWorkers {
    // A batch of blocks and, once measured, their sentences.
    struct TJob {
        std::vector<TTextBlock> Blocks;
        uint32_t First = 0;  // the index of its first block
        std::vector<TStandardSentence> Sentences;
        bool Done = false;
        std::exception_ptr Error;
    };

    TState(TLanguage language, const TStandardOptions& options, TEach each)
        : Language(language), Options(options), Each(std::move(each)) {
        Options.WantWordCounts = false;
    }
    ~TState() { Stop(); }

    const TLanguage Language;
    TStandardOptions Options;
    const TEach Each;
    uint32_t Index = 0;                  // of the next block
    std::optional<TBlockMeasurer> Here;  // on this thread, without threads
    std::unique_ptr<TJob> Batch;
    size_t BatchBytes = 0;

    std::condition_variable Finished;           // for this thread: a job done
    std::deque<std::unique_ptr<TJob>> InOrder;  // sent, oldest first; touched by this thread only
    std::deque<TJob*> Todo;

    void Add(TTextBlock&& block) {
        const uint32_t index = Index++;
        if (Options.Threads <= 1) {
            if (!Here) Here.emplace(Language, Options);
            Here->Part.Sentences.clear();
            Here->Measure(block, index, true);
            for (const TStandardSentence& s : Here->Part.Sentences) Each(block, s);
            return;
        }
        if (!Batch) {
            Batch = std::make_unique<TJob>();
            Batch->First = index;
        }
        BatchBytes += block.Text.size();
        Batch->Blocks.push_back(std::move(block));
        if (BatchBytes >= kStreamBatchBytes) Send();
        GiveDone(false);
    }

    void Send() {
        if (!Batch) return;
        if (Threads.empty()) Start();
        TJob* job = Batch.get();
        InOrder.push_back(std::move(Batch));
        BatchBytes = 0;
        {
            std::lock_guard lock(Mutex);
            Todo.push_back(job);
        }
        Ready.notify_one();
    }

    // Gives the sentences of the oldest jobs that are done; with all, of
    // every job, waiting for them; else waits only while too many are sent.
    void GiveDone(bool all) {
        while (!InOrder.empty()) {
            TJob& job = *InOrder.front();
            {
                std::unique_lock lock(Mutex);
                const bool wait = all || InOrder.size() > 2 * Threads.size();
                if (wait) Finished.wait(lock, [&] { return job.Done; });
                if (!job.Done) return;
            }
            if (job.Error) std::rethrow_exception(job.Error);
            for (const TStandardSentence& s : job.Sentences) Each(job.Blocks[s.Block - job.First], s);
            InOrder.pop_front();
        }
    }

    void Start() {
        const unsigned count = Count(Options.Threads);
        for (unsigned k = 0; k < count; ++k) Threads.emplace_back([this] { Work(); });
    }

    void Work() {
        TBlockMeasurer measurer(Language, Options);
        for (;;) {
            std::unique_lock lock(Mutex);
            Ready.wait(lock, [&] { return Closed || !Todo.empty(); });
            if (Todo.empty()) return;
            TJob* job = Todo.front();
            Todo.pop_front();
            lock.unlock();
            std::exception_ptr error;
            try {
                measurer.Part.Sentences.clear();
                for (size_t k = 0; k < job->Blocks.size(); ++k)
                    measurer.Measure(job->Blocks[k], job->First + static_cast<uint32_t>(k), true);
                job->Sentences = std::move(measurer.Part.Sentences);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            job->Error = error;
            job->Done = true;
            lock.unlock();
            Finished.notify_all();
        }
    }
};

TSentenceStream::TSentenceStream(TLanguage language, const TStandardOptions& options, TEach each)
    : state_(std::make_unique<TState>(language, options, std::move(each))) {}

TSentenceStream::~TSentenceStream() = default;

void TSentenceStream::Add(TTextBlock&& block) {
    state_->Add(std::move(block));
}

void TSentenceStream::Finish() {
    TState& s = *state_;
    if (s.Threads.empty() && s.Batch) {
        // Too few blocks for the threads: they are measured here.
        std::unique_ptr<TState::TJob> batch = std::move(s.Batch);
        s.Options.Threads = 1;
        s.Index = batch->First;
        for (TTextBlock& block : batch->Blocks) s.Add(std::move(block));
        return;
    }
    s.Send();
    s.GiveDone(true);
}

}  // namespace veltrana
