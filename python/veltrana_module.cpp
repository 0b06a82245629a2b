// The Python module's native part, veltrana._veltrana: one document from a
// path, bytes or a str to the dict of its JSON report, exactly as
// veltrana-cli --json writes it (both call AppendDocumentReport). The
// interpreter's lock is released while a document is analysed, so threads
// analyse documents side by side; the errors of a document raise
// veltrana.DocumentError with the command line's message.
#include <dlfcn.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "analysis/document_report.h"
#include "analysis/report_writers.h"
#include "readers/document_formats.h"
#include "readers/reader_sandbox.h"
#include "readers/readers_loader.h"

namespace py = pybind11;

namespace veltrana {

namespace {

// What the messages and the "file" key call a document held in memory, as
// the command line calls standard input.
constexpr const char* kInMemoryName = "-";

// A document that could not be read; what() is the command line's message.
class EDocumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The keyword arguments that every function takes.
struct TModuleOptions {
    bool LinebreakSentences = true;
    bool Scores = false;
    bool Sentences = false;
    bool Words = false;
    std::optional<std::string> Language;
    std::optional<std::string> Occurrences;
};

TReportOptions ReportOptions(const TModuleOptions& given) {
    std::optional<TLanguage> language;
    if (given.Language) {
        language = LanguageOfCode(*given.Language);
        if (!language) throw py::value_error("language must be one of en, de, fr, es, it, nl, not " + *given.Language);
    }
    TReportOptions options;
    options.Format = TOutputFormat::Json;
    options.IsLBSentence = given.LinebreakSentences;
    options.Scores = given.Scores;
    options.Sentences = given.Sentences;
    options.Words = given.Words;
    options.Language = language;
    options.OccurrenceWord = given.Occurrences;
    return options;
}

// The analysis of this thread, kept from one document to the next as the
// command line's jobs keep theirs: a small document then costs no fresh
// working memory. The text of a larger document than this is not kept past
// its report, so that an idle thread holds little.
constexpr size_t kKeptTextLimit = size_t{8} << 20;

TAnalysis& ThreadAnalysis() {
    thread_local TAnalysis analysis("");
    return analysis;
}

// Analyses the document into report, or gives the error's message; the
// warnings of a document that was read (a chapter left out) are appended to
// warnings as veltrana-cli prints them.
std::string AppendReport(std::string& report, const TDocumentSource& source, const TReportOptions& options,
                         std::vector<std::string>& warnings) {
    TAnalysis& analysis = ThreadAnalysis();
    try {
        AppendDocumentReport(report, analysis, source, options);
        for (const std::string& warning : analysis.Warnings) warnings.push_back(DocumentWarning(source.Name, warning));
        if (analysis.KeptText().size() > kKeptTextLimit) analysis = TAnalysis("");
        return "";
    } catch (...) {
        // A failed analysis may leave a large text or large lists behind.
        analysis = TAnalysis("");
        return CurrentDocumentError(source.Name);
    }
}

py::object Analyse(const TDocumentSource& source, const TModuleOptions& given) {
    const TReportOptions options = ReportOptions(given);
    std::string report, error;
    std::vector<std::string> warnings;
    {
        py::gil_scoped_release unlocked;
        error = AppendReport(report, source, options, warnings);
    }
    if (!error.empty()) throw EDocumentError(error);
    // What the command line writes to its error stream: Python's warnings.
    for (const std::string& warning : warnings) {
        if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
    }
    // Kept for the life of the process: the interpreter may be gone when
    // static objects are destroyed.
    static const auto* loads = new py::object(py::module_::import("json").attr("loads"));
    return (*loads)(py::str(report));
}

// A path as open() takes it: one with a NUL byte would name another file.
void CheckPath(const std::string& path) {
    if (path.find('\0') != std::string::npos) throw py::value_error("embedded null byte in a path");
}

py::object AnalysePath(const py::object& path, const TModuleOptions& options) {
    // A str or an os.PathLike, as open() takes them; file names that are not
    // UTF-8 come back as the bytes they are.
    static const auto* fsencode = new py::object(py::module_::import("os").attr("fsencode"));
    const std::string name = (*fsencode)(path).cast<std::string>();
    CheckPath(name);
    return Analyse({name}, options);
}

py::object AnalyseBytes(const py::bytes& data, const std::string& type, const TModuleOptions& options) {
    const std::string ext = type.empty() ? "" : DocumentTypeExt(type);
    if (!type.empty() && ext.empty()) throw py::value_error("unknown document type " + type);
    const std::string name = kInMemoryName;
    std::string bytes = data;
    return Analyse({name, &bytes, ext}, options);
}

py::object AnalyseText(const std::string& text, const TModuleOptions& options) {
    const std::string name = kInMemoryName;
    std::string bytes = text;
    return Analyse({name, &bytes, ""}, options);
}

// The reports of the files at paths, one after another in the command
// line's format ("json" or "csv", with the CSV header row first when
// header is set), and the messages of the files in their order as (path,
// message, failed) triples, failed for a file that could not be read and
// not for a warning of one that was: what veltrana-cli writes to its output
// and its error stream for them.
py::tuple ReportBatch(const std::vector<std::string>& paths, const std::string& format, bool header,
                      const TModuleOptions& given) {
    TReportOptions options = ReportOptions(given);
    for (const std::string& path : paths) CheckPath(path);
    if (format == "csv") {
        options.Format = TOutputFormat::Csv;
    } else if (format != "json") {
        throw py::value_error("format must be \"json\" or \"csv\", not \"" + format + "\"");
    }
    std::string reports;
    struct TMessage {
        std::string Path, Text;
        bool Failed;  // an error; else a warning of a document that was read
    };
    std::vector<TMessage> messages;
    {
        py::gil_scoped_release unlocked;
        if (header && options.Format == TOutputFormat::Csv) AppendCsvHeader(reports, options);
        std::vector<std::string> warnings;
        for (const std::string& path : paths) {
            const size_t before = reports.size();
            warnings.clear();
            std::string error = AppendReport(reports, {path}, options, warnings);
            for (std::string& warning : warnings) messages.push_back({path, std::move(warning), false});
            if (!error.empty()) {
                reports.resize(before);
                messages.push_back({path, std::move(error), true});
            }
        }
    }
    py::list errorList;
    for (const TMessage& m : messages) errorList.append(py::make_tuple(py::bytes(m.Path), m.Text, m.Failed));
    return py::make_tuple(py::str(reports), errorList);
}

// The JSON reports of the files at paths, analysed by jobs threads at a
// time, in the order of the files: for each file the report's text and ""
// or "" and the error's message.
py::list AnalyseMany(const std::vector<std::string>& paths, unsigned jobs, const TModuleOptions& given) {
    const TReportOptions options = ReportOptions(given);
    if (jobs == 0) throw py::value_error("jobs must be at least 1");
    for (const std::string& path : paths) CheckPath(path);
    std::vector<std::pair<std::string, std::string>> results(paths.size());
    {
        py::gil_scoped_release unlocked;
        std::atomic<size_t> next{0};
        auto job = [&] {
            for (size_t k = next++; k < paths.size(); k = next++) {
                std::vector<std::string> warnings;  // left out here, as the report's keys hold no warnings
                results[k].second = AppendReport(results[k].first, {paths[k]}, options, warnings);
            }
        };
        std::vector<std::thread> threads;
        for (unsigned j = 1; j < std::min<size_t>(jobs, paths.size()); ++j) threads.emplace_back(job);
        job();
        for (std::thread& thread : threads) thread.join();
    }
    py::list list;
    for (const auto& [report, error] : results) list.append(py::make_tuple(py::str(report), py::str(error)));
    return list;
}

// The readers' module beside this library: where an install puts it, else
// where the build tree does.
void FindReadersModule() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FindReadersModule), &info) == 0 || info.dli_fname == nullptr) return;
    const std::filesystem::path here = std::filesystem::path(info.dli_fname).parent_path();
    SetReadersModulePaths({(here / VELTRANA_READERS_FROM_PYTHON).lexically_normal().string(),
                           (here / VELTRANA_READERS_FROM_PYTHON_BUILD).lexically_normal().string()});
}

// Defines name with its positional arguments and then, keyword only, the
// options that every function takes.
template <typename F, typename... Positional>
void DefWithOptions(py::module_& m, const char* name, F f, const char* doc, Positional... positional) {
    m.def(name, f, positional..., py::kw_only(), py::arg("linebreak_sentences") = true, py::arg("scores") = false,
          py::arg("sentences") = false, py::arg("words") = false, py::arg("language") = py::none(),
          py::arg("occurrences") = py::none(), doc);
}

}  // namespace

}  // namespace veltrana

PYBIND11_MODULE(_veltrana, m) {
    using namespace veltrana;
    m.doc() = "Readability statistics of documents, as veltrana-cli --json reports them.";
    FindReadersModule();
    // At import, which most programs do before they start threads of their
    // own; otherwise the first document read on a single thread starts it.
    StartReadersSandbox();
    py::register_exception<EDocumentError>(m, "DocumentError", PyExc_OSError);

    DefWithOptions(
        m, "analyse",
        [](const py::object& path, bool lb, bool scores, bool sentences, bool words,
           std::optional<std::string> language, std::optional<std::string> occurrences) {
            return AnalysePath(path, {lb, scores, sentences, words, std::move(language), std::move(occurrences)});
        },
        "The report of the document at path as a dict, the object veltrana-cli --json writes for it.", py::arg("path"));
    DefWithOptions(
        m, "analyse_bytes",
        [](const py::bytes& data, const std::string& type, bool lb, bool scores, bool sentences, bool words,
           std::optional<std::string> language, std::optional<std::string> occurrences) {
            return AnalyseBytes(data, type,
                                {lb, scores, sentences, words, std::move(language), std::move(occurrences)});
        },
        "The report of a document held in memory; type is its type as veltrana-cli --type takes it "
        "(\"txt\", \"html\", \"docx\", ...; \"\" for plain text). Its \"file\" is \"-\".",
        py::arg("data"), py::arg("type"));
    DefWithOptions(
        m, "analyse_text",
        [](const std::string& text, bool lb, bool scores, bool sentences, bool words,
           std::optional<std::string> language, std::optional<std::string> occurrences) {
            return AnalyseText(text, {lb, scores, sentences, words, std::move(language), std::move(occurrences)});
        },
        "The report of a plain text, read as UTF-8. Its \"file\" is \"-\".", py::arg("text"));
    DefWithOptions(
        m, "_report_batch",
        [](const std::vector<std::string>& paths, const std::string& format, bool header, bool lb, bool scores,
           bool sentences, bool words, std::optional<std::string> language, std::optional<std::string> occurrences) {
            return ReportBatch(paths, format, header,
                               {lb, scores, sentences, words, std::move(language), std::move(occurrences)});
        },
        "(reports, errors) of the files at paths (bytes) in the command line's format, \"json\" or \"csv\".",
        py::arg("paths"), py::arg("format"), py::arg("header"));
    DefWithOptions(
        m, "_analyse_many",
        [](const std::vector<std::string>& paths, unsigned jobs, bool lb, bool scores, bool sentences, bool words,
           std::optional<std::string> language, std::optional<std::string> occurrences) {
            return AnalyseMany(paths, jobs,
                               {lb, scores, sentences, words, std::move(language), std::move(occurrences)});
        },
        "[(report, error)] of the files at paths (bytes), jobs at a time: the JSON text and \"\", or \"\" and the "
        "message.",
        py::arg("paths"), py::arg("jobs"));
    m.def(
        "is_document_name", [](const std::string& name) { return IsDocumentFileName(name); }, py::arg("name"),
        "Whether a file name (bytes or str) ends in the extension of a type Veltrana reads.");
}
