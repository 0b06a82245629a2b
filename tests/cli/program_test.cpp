// The real veltrana-cli program under conditions a test process cannot give
// RunCli: a memory limit, a reader that goes away, a full disk, standard
// input from a pipe, a program without its readers' module.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "temp_dir.h"

namespace veltrana {
namespace {

struct TProgramRun {
    int status;  // as waitpid gives it
    std::string out, err;
};

struct TLaunch {
    explicit TLaunch(std::vector<std::string> arguments) : args(std::move(arguments)) {}
    std::vector<std::string> args;
    std::string program = VELTRANA_CLI_PATH;
    std::string stdinFile = "/dev/null";
    std::string stdoutFile;  // empty: captured
    rlim_t memoryLimit = RLIM_INFINITY;
    bool ignoreSigpipe = false;
    size_t readOnlyBytes = SIZE_MAX;  // the reader closes the pipe after this much output
    int signalAfterRead = 0;          // sent once readOnlyBytes were read
    std::string tmpDir;               // TMPDIR and the working folder, when set
};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the program with stdout on a pipe (or a file), stderr in a file.
TProgramRun Launch(const TLaunch& launch) {
    TTempDir scratch;
    const std::string errPath = scratch.Path() + "/err";
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(launch.stdinFile.c_str(), O_RDONLY);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = launch.stdoutFile.empty() ? pipeFds[1] : open(launch.stdoutFile.c_str(), O_WRONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        close(pipeFds[0]);
        if (launch.memoryLimit != RLIM_INFINITY) {
            const rlimit limit{launch.memoryLimit, launch.memoryLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        signal(SIGPIPE, launch.ignoreSigpipe ? SIG_IGN : SIG_DFL);
        if (!launch.tmpDir.empty()) {
            setenv("TMPDIR", launch.tmpDir.c_str(), 1);
            if (chdir(launch.tmpDir.c_str()) != 0) _exit(126);
        }
        std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
        for (const std::string& arg : launch.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    TProgramRun run;
    char buffer[4096];
    ssize_t got;
    while (run.out.size() < launch.readOnlyBytes && (got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        run.out.append(buffer, static_cast<size_t>(got));
    }
    if (launch.signalAfterRead) kill(pid, launch.signalAfterRead);
    close(pipeFds[0]);
    waitpid(pid, &run.status, 0);
    run.err = ReadWhole(errPath);
    return run;
}

TEST(Program, FileBeyondMemoryIsReportedAndTheOthersGoOn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer cannot map its shadow memory under a memory limit";
#endif
    TTempDir docs;
    const std::string before = docs.Write("before.txt", "alpha beta beta gamma.\n");
    const std::string after = docs.Write("after.txt", "delta epsilon epsilon.\n");
    // A sparse file of 100 GB, and a real one larger than the memory limit.
    const std::string sparse = docs.Path() + "/sparse.txt";
    std::filesystem::resize_file(docs.Write("sparse.txt", ""), 100ull << 30);
    std::string line;
    for (int k = 0; k < 1000; ++k) line += " word" + std::to_string(k);
    line += ".\n";
    std::string text;
    while (text.size() < (80u << 20)) text += line;
    const std::string large = docs.Write("large.txt", text);
    text.clear();
    text.shrink_to_fit();

    // A plain text counted without keeping its text needs no memory of its
    // size; its standard scores need its paragraphs, and this text is one
    // paragraph.
    for (const bool kept : {false, true}) {
        for (const char* jobs : {"-j1", "-j2"}) {
            SCOPED_TRACE(std::string(jobs) + (kept ? " --scores" : ""));
            TLaunch launch({jobs, "--json", before, sparse, large, after});
            if (kept) launch.args.insert(launch.args.begin(), "--scores");
            launch.memoryLimit = 64ull << 20;
            const TProgramRun run = Launch(launch);
            ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << run.err;
            EXPECT_EQ(WEXITSTATUS(run.status), 1);
            std::string expected =
                "veltrana-cli: " + sparse + ": (too large to read \\(107374182400 bytes\\)|not enough memory)\n";
            if (kept)
                expected += "veltrana-cli: " + large + ": (too large to read \\(\\d+ bytes\\)|not enough memory)\n";
            EXPECT_TRUE(std::regex_match(run.err, std::regex(expected))) << run.err;
            // The reports of the documents that could be read, in their places.
            EXPECT_EQ(run.out.find("{\"file\":\"" + before + "\""), 0u) << run.out.substr(0, 200);
            EXPECT_NE(run.out.find("\n{\"file\":\"" + after + "\""), std::string::npos);
            EXPECT_NE(run.out.find("\"epsilon - 2\""), std::string::npos);
            EXPECT_EQ(run.out.find("{\"file\":\"" + large + "\"") != std::string::npos, !kept);
        }
    }
}

// A plain text in paragraphs is read in pieces in every mode: each works on
// a text larger than its memory.
TEST(Program, ModesThatStreamWorkOnATextLargerThanTheirMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer cannot map its shadow memory under a memory limit";
#endif
    TTempDir docs;
    std::string paragraph;
    for (int k = 0; k < 40; ++k) paragraph += "The word" + std::to_string(k) + " of Mr. Smith was heard.\n";
    paragraph += "\n";
    std::string text = "Heading\n\n";
    while (text.size() < (80u << 20)) text += paragraph;
    const std::string large = docs.Write("large.txt", text);
    text.clear();
    text.shrink_to_fit();
    const std::vector<std::vector<std::string>> modes = {
        {"--json", "--scores"},   {"--scores"}, {"--json", "--sentences"}, {"--sentences", "--target", "30"},
        {"--json", "--words"},    {"--text"},   {"--text", "--json"},      {"--json", "--occurrences", "Smith"},
        {"--occurrences", "the"},
    };
    for (const std::vector<std::string>& mode : modes) {
        std::string name;
        for (const std::string& arg : mode) name += arg + " ";
        SCOPED_TRACE(name);
        TLaunch launch(mode);
        launch.args.push_back("-j1");
        launch.args.push_back(large);
        launch.memoryLimit = 64ull << 20;
        launch.stdoutFile = "/dev/null";
        const TProgramRun run = Launch(launch);
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << run.err;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
}

// The text report lists the sentences above the target hardest first, so it
// keeps them all until the end: in a text of hard sentences only, they wait
// in a temporary file rather than in memory.
TEST(Program, SentencesAboveTheTargetOfATextLargerThanTheMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer cannot map its shadow memory under a memory limit";
#endif
    TTempDir docs;
    std::string paragraph;
    for (int k = 0; k < 12; ++k)
        paragraph += "Considerable institutional responsibilities necessitate extraordinary administrative ";
    paragraph += "deliberation.\n\n";
    std::string text;
    for (int k = 0; text.size() < (80u << 20); ++k) text += std::to_string(k) + " " + paragraph;
    const std::string hard = docs.Write("hard.txt", text);
    text.clear();
    text.shrink_to_fit();
    TLaunch launch({"-j1", "--sentences", hard});
    launch.memoryLimit = 64ull << 20;
    launch.stdoutFile = docs.Write("report.txt", "");
    TTempDir spill;
    launch.tmpDir = spill.Path();
    const TProgramRun run = Launch(launch);
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Every paragraph's sentence is listed, each with its own words.
    const std::string report = ReadFileBytes(launch.stdoutFile);
    const size_t first = report.find("\nSentences above grade 8\n");
    ASSERT_NE(first, std::string::npos);
    for (const char* line :
         {"  block 1: 0 Considerable", "  block 2: 1 Considerable", "  block 70001: 70000 Considerable"})
        EXPECT_NE(report.find(line, first), std::string::npos) << line;
    const size_t listed =
        static_cast<size_t>(std::count(report.begin() + static_cast<std::ptrdiff_t>(first), report.end(), '\n')) - 2;
    EXPECT_GT(listed, 70'000u);
    // The temporary file had no name, and is gone.
    EXPECT_TRUE(std::filesystem::is_empty(spill.Path()));
}

TEST(Program, ReaderThatGoesAwayEndsTheRunQuietly) {
    TTempDir docs;
    std::string text;
    for (int k = 0; k < 3000; ++k) text += " w" + std::to_string(k) + " w" + std::to_string(k) + ".\n";
    const std::string doc = docs.Write("doc.txt", text);
    const std::vector<std::string> args = {"-j2", doc, doc, doc, doc, doc, doc, doc, doc, doc, doc};

    // As under a shell: SIGPIPE ends the program, which a shell does not report.
    TLaunch launch(args);
    launch.readOnlyBytes = 100;
    const TProgramRun killed = Launch(launch);
    EXPECT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGPIPE) << killed.status;
    EXPECT_EQ(killed.err, "");
    // With SIGPIPE ignored the writes fail; the run stops without a message.
    launch.ignoreSigpipe = true;
    const TProgramRun ignored = Launch(launch);
    ASSERT_TRUE(WIFEXITED(ignored.status));
    EXPECT_EQ(WEXITSTATUS(ignored.status), 1);
    EXPECT_EQ(ignored.err, "");
    // A full disk is an error to report, not a success.
    TLaunch toFullDisk(args);
    toFullDisk.stdoutFile = "/dev/full";
    const TProgramRun full = Launch(toFullDisk);
    ASSERT_TRUE(WIFEXITED(full.status));
    EXPECT_EQ(WEXITSTATUS(full.status), 1);
    EXPECT_EQ(full.err, "veltrana-cli: cannot write the output: No space left on device\n");
}

TEST(Program, SignalsLeaveNoFilesBehind) {
    // A run ended half-way leaves nothing: no scratch folder, no rawdoc.txt,
    // in the temporary folder or the working folder.
    TTempDir docs;
    std::string text;
    for (int k = 0; k < 20000; ++k) text += " w" + std::to_string(k % 3000) + " and more.\n";
    const std::string doc = docs.Write("doc.txt", text);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        TTempDir tmp;
        TLaunch launch({"--occurrences", "and", doc, doc, doc, doc, doc, doc, doc, doc, doc, doc, doc, doc});
        launch.tmpDir = tmp.Path();
        launch.readOnlyBytes = 1;
        launch.signalAfterRead = sig;
        const TProgramRun run = Launch(launch);
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == sig) << run.status;
        EXPECT_TRUE(std::filesystem::is_empty(tmp.Path()));
    }
}

TEST(Program, StandardInputGivesTheStatsOfTheFile) {
    const std::string doc = VELTRANA_SAMPLES_DIR "/plain_words.txt";
    const TProgramRun fromFile = Launch(TLaunch({"--json", doc}));
    TLaunch piped({"--json", "-"});
    piped.stdinFile = doc;
    const TProgramRun fromPipe = Launch(piped);
    ASSERT_EQ(fromPipe.status, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.out.substr(fromPipe.out.find("\"stats\"")), fromFile.out.substr(fromFile.out.find("\"stats\"")));
}

TEST(Program, EndlessBinaryStandardInputIsRefusedAtOnce) {
    TLaunch zeros({"-", VELTRANA_SAMPLES_DIR "/plain_words.txt"});
    zeros.stdinFile = "/dev/zero";
    const TProgramRun run = Launch(zeros);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(run.err, "veltrana-cli: -: not a text document\n");
    // The other file goes on.
    EXPECT_NE(run.out.find("Words: "), std::string::npos);
}

TEST(Program, ReaderRouteWithoutAUsableModuleFailsThatDocumentOnly) {
    // A copy of the program in a folder of its own, with the module's place
    // beside it empty, filled with a file that is no module, or with a module
    // of another version (whose reader would answer "stale text").
    const std::filesystem::path cli = VELTRANA_CLI_PATH;
    const std::filesystem::path moduleFromProgram =
        std::filesystem::path(VELTRANA_READERS_PATH).lexically_relative(cli.parent_path());
    struct TCase {
        const char* name;
        std::string module;  // the file put in the module's place; empty: none
        const char* why;     // in the message
    };
    const TCase cases[] = {
        {"missing", "", "cannot open shared object file"},
        {"no module", "#!/bin/sh\n", "veltrana-readers.so: "},
        {"another version", ReadWhole(VELTRANA_STALE_READERS_PATH), "veltrana-readers.so: version "},
    };
    TTempDir docs;
    const std::string txt = docs.Write("plain.txt", "alpha beta beta gamma.\n");
    const std::string docx = std::string(VELTRANA_TEST_DATA) + "/docs/pango_readme.docx";
    const std::string md = std::string(VELTRANA_TEST_DATA) + "/docs/pango_readme.md";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir install;
        const std::filesystem::path program = std::filesystem::path(install.Path()) / "bin" / cli.filename();
        std::filesystem::create_directories(program.parent_path());
        std::filesystem::copy_file(cli, program);
        const std::filesystem::path module = program.parent_path() / moduleFromProgram;
        if (!c.module.empty()) {
            std::filesystem::create_directories(module.parent_path());
            install.Write(module.lexically_relative(install.Path()).string(), c.module);
        }
        // Two jobs: both reader documents ask for the module at once.
        TLaunch launch({"-j2", "--json", docx, txt, md});
        launch.program = program.string();
        const TProgramRun run = Launch(launch);
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << run.err;
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        for (const std::string& doc : {docx, md}) {
            const std::string message = "veltrana-cli: " + doc + ": the reader for this document could not be loaded (";
            const size_t at = run.err.find(message);
            ASSERT_NE(at, std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.why, at + message.size()), std::string::npos) << run.err;
        }
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
        // The plain document needs no module and is analysed as ever.
        EXPECT_EQ(run.out.find("{\"file\":\"" + txt + "\""), 0u) << run.out.substr(0, 200);
        EXPECT_NE(run.out.find("\"beta - 2\""), std::string::npos);
    }
}

}  // namespace
}  // namespace veltrana
