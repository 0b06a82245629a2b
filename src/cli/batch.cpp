#include "cli/batch.h"

#include <errno.h>
#include <sched.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

#include "analysis/document.h"
#include "analysis/report_writers.h"
#include "analysis/structured_text.h"
#include "base/block_builder.h"
#include "base/encoding.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "base/paths.h"
#include "cli/structured_output.h"

namespace veltrana {

namespace {

using TClock = std::chrono::steady_clock;

// What one job leaves for the writer: the report or the error message.
struct TResult {
    std::string Report;
    std::string Error;     // without the program's name; empty when the file was read
    std::string Warnings;  // of a file that was read: what its reader left out, one line each
    uint64_t Bytes = 0;
    bool Streamed = false;  // the report's start (its header too) is written already
};

// The output of a report written as it is made goes in pieces of this size.
constexpr size_t kOutputPiece = 64 * 1024;

// The warnings' lines on the error stream.
std::string WarningLines(const std::string& file, const std::vector<std::string>& warnings) {
    std::string lines;
    for (const std::string& warning : warnings)
        lines += "veltrana-cli: " + EscapeControlCharacters(DocumentWarning(file, warning)) + '\n';
    return lines;
}

// The cores this process may run on (taskset and container limits count).
unsigned UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Reads all of in; std::bad_alloc when it does not fit in memory.
class TBatch {
  public:
    TBatch(const std::vector<TInput>& files, const TCliOptions& options, const TBatchStreams& io)
        : files_(files), options_(options), io_(io) {}

    bool Run() {
        const unsigned threads = options_.Jobs ? options_.Jobs : UsableCores();
        const auto jobs = static_cast<unsigned>(std::min<size_t>(threads, files_.size()));
        // A single file may have its text counted in parts on all threads.
        threadsPerFile_ = files_.size() == 1 ? threads : 1;
        start_ = TClock::now();
        if (options_.Format == TOutputFormat::Csv) {
            std::string header;
            AppendCsvHeader(header, options_);
            Emit(header, "");
        }
        if (jobs <= 1) {
            // One document at a time in this thread: nothing to share.
            TAnalysis analysis("");
            // Each report is next in order, so it is written as it is made.
            for (size_t k = 0; k < files_.size() && io_.Out; ++k) Write(k, Analyse(analysis, k, true));
        } else {
            RunParallel(jobs);
        }
        ClearProgress();
        io_.Out.flush();
        return allRead_;
    }

  private:
    // Jobs take the files in order; a file is started only when fewer than
    // window reports wait to be written, so a slow file holds up at most
    // that many finished ones. Whoever finds the next report in order ready
    // writes it and those after it that are ready too, one writer at a
    // time: a job that finishes it, or this thread, which otherwise only
    // shows the progress. Handing every report to a writer thread would
    // cost two switches of threads per file.
    void RunParallel(unsigned jobs) {
        const size_t window = 4 * size_t{jobs};
        std::vector<std::optional<TResult>> done(files_.size());
        std::mutex mutex;
        std::condition_variable room;   // for the jobs: room in the window, or the end
        std::condition_variable ended;  // for this thread: all written, or the run stopped
        size_t next = 0, written = 0;
        bool stop = false, writing = false;

        // Writes the reports that are ready in order; called and left with
        // the lock held.
        auto writeReady = [&](std::unique_lock<std::mutex>& lock) {
            if (writing) return;
            writing = true;
            while (!stop && written < files_.size() && done[written].has_value()) {
                TResult result = std::move(*done[written]);
                done[written].reset();
                lock.unlock();
                Write(written, std::move(result));
                lock.lock();
                const bool windowWasFull = next >= written + window;
                ++written;
                if (!io_.Out) stop = true;
                if (windowWasFull || stop) room.notify_all();
                if (written >= files_.size() || stop) ended.notify_all();
            }
            writing = false;
        };

        auto job = [&] {
            TAnalysis analysis("");
            std::unique_lock lock(mutex);
            for (;;) {
                room.wait(lock, [&] { return stop || next >= files_.size() || next < written + window; });
                if (stop || next >= files_.size()) return;
                const size_t k = next++;
                lock.unlock();
                TResult result = Analyse(analysis, k, false);
                lock.lock();
                done[k] = std::move(result);
                if (k == written) writeReady(lock);
            }
        };
        std::vector<std::thread> threads;
        for (unsigned j = 0; j < jobs; ++j) threads.emplace_back(job);

        std::unique_lock lock(mutex);
        while (written < files_.size() && !stop) {
            if (ended.wait_for(lock, std::chrono::milliseconds(200),
                               [&] { return written >= files_.size() || stop; })) {
                break;
            }
            // The progress is shown by the one writer, here when no job is
            // writing.
            if (!writing) {
                writing = true;
                lock.unlock();
                ShowProgress();
                lock.lock();
                writing = false;
                writeReady(lock);
            }
        }
        stop = true;
        room.notify_all();
        lock.unlock();
        for (std::thread& thread : threads) thread.join();
    }

    // Standard input, named file in the messages, judged by its head as it
    // comes (see ReadDocumentStream).
    std::string ReadStandardInput(const std::string& file) {
        std::lock_guard lock(stdinMutex_);
        return ReadDocumentStream(io_.In, file, options_.StdinExt);
    }

    // The structured text of the document (--text), in the output's form;
    // with direct, written to the output as it comes.
    void ReadStructured(size_t k, const std::string& file, TResult& result, bool direct) {
        TStructuredText text;
        if (file == "-") {
            const std::string bytes = ReadStandardInput(file);
            result.Bytes = bytes.size();
            text = StructuredTextOfBytes(bytes, options_.StdinExt, file);
        } else {
            result.Bytes = CheckReadableFile(file);
            if (direct) return StreamStructured(k, file, result);
            text = ReadStructuredText(file);
        }
        if (options_.Format == TOutputFormat::Json)
            AppendStructuredJson(result.Report, file, text);
        else
            result.Report = StructuredTextPlain(text);
        result.Warnings = WarningLines(file, text.Warnings);
    }

    // The structured text of the file written as its blocks come, in
    // pieces of about kOutputPiece bytes; the last piece is left in the
    // report.
    void StreamStructured(size_t k, const std::string& file, TResult& result) {
        std::string& out = result.Report;
        std::optional<TStructuredJsonPrinter> json;
        std::optional<TStructuredTextPrinter> plain;
        auto opened = [&] {
            out = Header(k);
            result.Streamed = true;
            if (options_.Format == TOutputFormat::Json) {
                json.emplace(out, file);
            } else {
                plain.emplace(out);
            }
        };
        auto block = [&](TTextBlock&& b) {
            if (json) {
                json->Add(b);
            } else {
                plain->Add(b);
            }
            if (out.size() >= kOutputPiece) {
                if (io_.Out) Emit(out, "");
                out.clear();
            }
        };
        const std::vector<std::string> warnings = ReadStructuredBlocks(file, opened, block);
        if (json) json->Finish();
        if (plain) plain->Finish();
        result.Warnings = WarningLines(file, warnings);
    }

    // The report of the file at index k; with direct, the report may be
    // written as it is made (the writer comes to it next).
    TResult Analyse(TAnalysis& analysis, size_t k, bool direct) {
        TResult result;
        const TInput& input = files_[k];
        const std::string& file = input.Path;
        try {
            if (!input.Error.empty()) throw EVeltranaError(input.Error);
            if (options_.StructuredText) {
                ReadStructured(k, file, result, direct);
                return result;
            }
            analysis.Threads = threadsPerFile_;
            TReportDrain drain;
            if (direct) {
                drain = [&](std::string& report) {
                    if (!result.Streamed) report.insert(0, Header(k));
                    result.Streamed = true;
                    if (io_.Out) Emit(report, "");
                    report.clear();
                };
            }
            if (file == "-") {
                std::string bytes = ReadStandardInput(file);
                result.Bytes =
                    AppendDocumentReport(result.Report, analysis, {file, &bytes, options_.StdinExt}, options_, drain);
            } else {
                result.Bytes = AppendDocumentReport(result.Report, analysis, {file}, options_, drain);
            }
            result.Warnings = WarningLines(file, analysis.Warnings);
        } catch (...) {
            // What was written already stays.
            result.Report.clear();
            result.Error = CurrentDocumentError(file);
        }
        if (!result.Error.empty()) result.Error = "veltrana-cli: " + EscapeControlCharacters(result.Error) + '\n';
        // A failed analysis may leave a large text or large lists behind.
        if (!result.Error.empty()) analysis = TAnalysis("");
        return result;
    }

    // Writes the report (with the "==> FILE <==" header of several text
    // reports) or the error of the file at index k.
    void Write(size_t k, TResult result) {
        bytesDone_ += result.Bytes;
        ++filesDone_;
        if (!result.Error.empty()) {
            allRead_ = false;
            Emit("", result.Error);
        } else {
            if (!result.Streamed) result.Report.insert(0, Header(k));
            Emit(result.Report, result.Warnings);
        }
        ShowProgress();
    }

    // The "==> FILE <==" line before each of several text reports.
    std::string Header(size_t k) {
        const bool first = firstReport_;
        firstReport_ = false;
        if (options_.Format != TOutputFormat::Text || files_.size() <= 1) return "";
        return (first ? "==> " : "\n==> ") + EscapeControlCharacters(DisplayTextUtf8(files_[k].Path)) + " <==\n";
    }

    void Emit(const std::string& report, const std::string& error) {
        if (!error.empty() || io_.OutIsTerminal) ClearProgress();
        if (!report.empty()) {
            io_.Out.write(report.data(), static_cast<std::streamsize>(report.size()));
            io_.Out.flush();
            if (!io_.Out) {
                // The run stops. A reader that went away (head, with SIGPIPE
                // ignored) is no error to report; a full disk is.
                allRead_ = false;
                if (errno != EPIPE) io_.Err << "veltrana-cli: cannot write the output: " << strerror(errno) << '\n';
                return;
            }
        }
        if (!error.empty()) {
            io_.Err << error;
            io_.Err.flush();
        }
    }

    // Files done / total and the speed, at most five times a second.
    void ShowProgress() {
        if (!io_.ShowProgress) return;
        const TClock::time_point now = TClock::now();
        const double seconds = std::chrono::duration<double>(now - start_).count();
        if (seconds < 1.0 || now - lastProgress_ < std::chrono::milliseconds(200)) return;
        lastProgress_ = now;
        char line[128];
        std::snprintf(line, sizeof line, "\r%zu / %zu files, %.1f MB/s\033[K", filesDone_, files_.size(),
                      static_cast<double>(bytesDone_) / 1e6 / seconds);
        io_.Err << line << std::flush;
        progressShown_ = true;
    }

    void ClearProgress() {
        if (!progressShown_) return;
        io_.Err << "\r\033[K" << std::flush;
        progressShown_ = false;
    }

    const std::vector<TInput>& files_;
    const TCliOptions& options_;
    const TBatchStreams& io_;
    std::mutex stdinMutex_;
    TClock::time_point start_;
    TClock::time_point lastProgress_;
    // Touched by the writing thread only.
    uint64_t bytesDone_ = 0;
    size_t filesDone_ = 0;
    bool allRead_ = true;
    unsigned threadsPerFile_ = 1;
    bool firstReport_ = true;
    bool progressShown_ = false;
};

}  // namespace

bool RunBatch(const std::vector<TInput>& files, const TCliOptions& options, const TBatchStreams& io) {
    return TBatch(files, options, io).Run();
}

}  // namespace veltrana
