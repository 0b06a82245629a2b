// The readers' sandbox with readers of the test's own that misbehave on
// purpose, and the real readers on hostile documents made in memory.
#include "readers/reader_sandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/futex.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "block_render.h"
#include "hostile_documents.h"
#include "readers/document_route.h"
#include "readers/readers_abi.h"
#include "temp_dir.h"

namespace veltrana {

namespace {

// The test readers, chosen by the route.
enum TTestRoute {
    kEcho = 1,     // gives the bytes back reversed, status 42
    kOpenFile,     // bytes: a path; gives what it could read of that file
    kOpenToWrite,  // bytes: open's flags in decimal, a space, a path; gives "opened" or why not
    kSocket,       // opens a socket
    kExec,         // runs a program
    kFork,         // starts a process
    kSpin,         // never ends, on the CPU
    kBlock,        // never ends, asleep
    kEatMemory,    // allocates until the allocator refuses
    kSilent,       // returns without calling the sink
    kSlowEcho,     // bytes: milliseconds to work before it answers "done"
};

void Give(VeltranaReaderSink sink, void* context, const std::string& text) {
    sink(context, text.data(), text.size());
}

int TestReader(int route, const char* bytes, size_t size, VeltranaReaderSink sink, void* context) {
    const std::string input(bytes, size);
    switch (route) {
        case kEcho:
            Give(sink, context, std::string(input.rbegin(), input.rend()));
            return 42;
        case kOpenFile: {
            const int fd = open(input.c_str(), O_RDONLY);
            if (fd < 0) {
                Give(sink, context, std::string("refused: ") + std::strerror(errno));
                return VELTRANA_READ_FAILED;
            }
            char buffer[256];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            Give(sink, context, std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0));
            return VELTRANA_READ_OK;
        }
        case kOpenToWrite: {
            const size_t space = input.find(' ');
            const int fd = open(input.c_str() + space + 1, std::stoi(input.substr(0, space)), 0600);
            Give(sink, context, fd >= 0 ? std::string("opened") : std::string("refused: ") + std::strerror(errno));
            return VELTRANA_READ_OK;
        }
        case kSocket:
            Give(sink, context, std::to_string(socket(AF_INET, SOCK_STREAM, 0)));
            return VELTRANA_READ_OK;
        case kExec: {
            char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
            execv("/bin/true", argv);
            Give(sink, context, "exec failed");
            return VELTRANA_READ_OK;
        }
        case kFork:
            Give(sink, context, std::to_string(syscall(SYS_fork)));
            return VELTRANA_READ_OK;
        case kSpin: {
            std::atomic<uint64_t> turns{0};
            for (;;) turns.fetch_add(1, std::memory_order_relaxed);
        }
        case kBlock: {
            int never = 0;
            for (;;) syscall(SYS_futex, &never, FUTEX_WAIT, 0, nullptr, nullptr, 0);
        }
        case kEatMemory: {
            try {
                std::vector<std::string> held;
                for (;;) held.emplace_back(64 << 20, 'x');
            } catch (const std::bad_alloc&) {
                Give(sink, context, "out of memory");
                return VELTRANA_READ_OUT_OF_MEMORY;
            }
        }
        case kSlowEcho: {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::stoi(input));
            while (std::chrono::steady_clock::now() < until) {
            }
            Give(sink, context, "done");
            return VELTRANA_READ_OK;
        }
        default:
            return VELTRANA_READ_OK;
    }
}

constexpr TReaderBudget kSmallBudget{1, 1'500, 256ull << 20};

TSandboxResult Sandboxed(int route, std::string_view bytes = "", const std::function<bool()>& keepGoing = {}) {
    return ReadInSandbox(TestReader, route, bytes, kSmallBudget, keepGoing);
}

// The processes whose parent is this one and that run (no zombies).
std::vector<pid_t> RunningChildren() {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t end = line.rfind(')');
        if (end == std::string::npos) continue;
        std::istringstream rest(line.substr(end + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid() && state != 'Z') children.push_back(std::stoi(name));
    }
    return children;
}

}  // namespace

TEST(ReaderSandbox, ForwardsTheStatusAndTheBytesAsTheyAre) {
    // Larger than a pipe holds at once, with NUL bytes, and nothing at all.
    std::string large(3 << 20, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
    for (const std::string& bytes : {std::string("abc"), large, std::string()}) {
        const TSandboxResult result = Sandboxed(kEcho, bytes);
        ASSERT_EQ(result.End, TSandboxEnd::Answered);
        EXPECT_EQ(result.Status, 42);
        EXPECT_EQ(result.Bytes, std::string(bytes.rbegin(), bytes.rend()));
    }
    const TSandboxResult silent = Sandboxed(kSilent);
    EXPECT_EQ(silent.End, TSandboxEnd::Answered);
    EXPECT_EQ(silent.Status, VELTRANA_READ_OK);
    EXPECT_EQ(silent.Bytes, "");
}

TEST(ReaderSandbox, AReaderCannotOpenAnotherFile) {
    TTempDir dir;
    const std::string secret = dir.Path() + "/secret.txt";
    WriteFileAtomic(secret, "the secret");
    // The same reader outside the sandbox reads it.
    std::string outside;
    TestReader(
        kOpenFile, secret.data(), secret.size(),
        [](void* context, const char* bytes, size_t size) { static_cast<std::string*>(context)->assign(bytes, size); },
        &outside);
    ASSERT_EQ(outside, "the secret");
    for (const std::string& path : {secret, std::string("/etc/passwd"), std::string("/proc/self/maps")}) {
        SCOPED_TRACE(path);
        const TSandboxResult result = Sandboxed(kOpenFile, path);
        ASSERT_EQ(result.End, TSandboxEnd::Answered);
        EXPECT_EQ(result.Status, VELTRANA_READ_FAILED);
        EXPECT_EQ(result.Bytes, "refused: Permission denied");
    }
}

// Where Landlock confines the child it may read the files beneath the
// readers' data folder, and only read them.
TEST(ReaderSandbox, AReaderReadsOnlyTheReadersData) {
    const std::string map = std::string(ReaderDataFolder()) + "/cMap/Adobe-Japan1/UniJIS-UCS2-H";
    std::ifstream mapFile(map, std::ios::binary);
    if (!mapFile) GTEST_SKIP() << map << " is missing (poppler-data is not installed)";
    std::string mapStart(256, '\0');
    mapFile.read(mapStart.data(), static_cast<std::streamsize>(mapStart.size()));
    const TSandboxResult reading = Sandboxed(kOpenFile, map);
    ASSERT_EQ(reading.End, TSandboxEnd::Answered);
    if (LandlockAvailable()) {
        EXPECT_EQ(reading.Bytes, mapStart);
    } else {
        EXPECT_EQ(reading.Bytes, "refused: Permission denied") << "without Landlock no file opens";
    }

    TTempDir dir;
    const std::string existing = dir.Path() + "/existing.txt";
    WriteFileAtomic(existing, "kept");
    const struct {
        const char* Name;
        int Flags;
        std::string Path;
    } rows[] = {
        {"the map, to write", O_WRONLY, map},
        {"the map, to read and write", O_RDWR, map},
        {"the map, to read and truncate", O_RDONLY | O_TRUNC, map},
        {"the map, to append", O_WRONLY | O_APPEND, map},
        {"a new file among the maps", O_RDONLY | O_CREAT, std::string(ReaderDataFolder()) + "/cMap/new"},
        {"an unnamed file among the maps", O_RDWR | O_TMPFILE, ReaderDataFolder()},
        {"a file elsewhere, to write", O_WRONLY, existing},
        {"a new file elsewhere", O_WRONLY | O_CREAT, dir.Path() + "/new.txt"},
        {"a file elsewhere, by its path only", O_PATH, existing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const TSandboxResult result = Sandboxed(kOpenToWrite, std::to_string(row.Flags) + " " + row.Path);
        ASSERT_EQ(result.End, TSandboxEnd::Answered);
        EXPECT_EQ(result.Bytes, "refused: Permission denied");
    }
    EXPECT_EQ(ReadFileBytes(existing), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/new.txt"));
}

// The real PDF reader in the sandbox gets the text that only poppler's
// character maps give.
TEST(ReaderSandbox, APdfsTextThatNeedsPopplersCharacterMaps) {
    if (!LandlockAvailable()) GTEST_SKIP() << "this kernel has no Landlock: the children may read no file";
    const TReaderResult read = ReadDocument(TDocumentRoute::Pdf, CjkPdf(), "cjk.pdf", true);
    EXPECT_EQ(RenderBlocks(read.Structured), std::string("p:") + kCjkPdfText);
    // The analysis text has no room for Japanese, but a character each.
    EXPECT_EQ(read.Text, "?????\r\n");
}

TEST(ReaderSandbox, ForbiddenCallsEndTheReader) {
    const struct {
        const char* Name;
        TTestRoute Route;
    } rows[] = {{"socket", kSocket}, {"exec", kExec}, {"fork", kFork}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const TSandboxResult result = Sandboxed(row.Route);
        EXPECT_EQ(result.End, TSandboxEnd::Refused);
        EXPECT_EQ(result.Bytes, "");
    }
}

TEST(ReaderSandbox, AReaderOutOfItsBudgetIsStopped) {
    const struct {
        const char* Name;
        TTestRoute Route;
    } rows[] = {{"CPU time", kSpin}, {"wall time", kBlock}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Sandboxed(row.Route).End, TSandboxEnd::OverBudget);
    }
    // Memory: the reader's allocator refuses, and says so; the budget, not
    // the machine, was the limit.
    const TSandboxResult memory = Sandboxed(kEatMemory);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    ASSERT_EQ(memory.End, TSandboxEnd::Answered);
    EXPECT_EQ(memory.Status, VELTRANA_READ_OUT_OF_MEMORY);
    EXPECT_TRUE(memory.MemoryIsBudget);
#endif
}

TEST(ReaderSandbox, TheCallerCanStopTheReader) {
    int asked = 0;
    const TSandboxResult result = Sandboxed(kSpin, "", [&asked] { return ++asked < 3; });
    EXPECT_EQ(result.End, TSandboxEnd::Cancelled);
    EXPECT_EQ(asked, 3);
}

// The zygote serves document after document, one child each: what a reader
// did to its child (spent its budget, made a forbidden call, crashed) leaves
// the next document's reading as it would have been alone, and so do
// documents of other sizes before it in the same thread.
TEST(ReaderZygote, EachDocumentIsReadAsIfAlone) {
    ASSERT_EQ(Sandboxed(kEcho, "warm").End, TSandboxEnd::Answered);
    const pid_t zygote = ReadersZygotePid();
    ASSERT_NE(zygote, 0);
    const struct {
        const char* Name;
        TTestRoute Route;
        TSandboxEnd End;
    } before[] = {
        {"over its CPU time", kSpin, TSandboxEnd::OverBudget},
        {"a forbidden call", kFork, TSandboxEnd::Refused},
        {"a read that was cancelled", kBlock, TSandboxEnd::Cancelled},
        {"a large document", kEcho, TSandboxEnd::Answered},
    };
    for (const auto& row : before) {
        SCOPED_TRACE(row.Name);
        const std::string bytes = row.Route == kEcho ? std::string(100'000, 'x') : "";
        int asked = 0;
        const TSandboxResult first = Sandboxed(row.Route, bytes, [&] { return row.Route != kBlock || ++asked < 3; });
        EXPECT_EQ(first.End, row.End);
        const TSandboxResult next = Sandboxed(kEcho, "abc");
        ASSERT_EQ(next.End, TSandboxEnd::Answered);
        EXPECT_EQ(next.Status, 42);
        EXPECT_EQ(next.Bytes, "cba");
    }
    for (int k = 0; k < 200; ++k) {
        const std::string bytes(static_cast<size_t>(k * 37), static_cast<char>('a' + k % 26));
        const TSandboxResult result = Sandboxed(kEcho, bytes);
        ASSERT_EQ(result.End, TSandboxEnd::Answered) << k;
        ASSERT_EQ(result.Bytes, bytes) << k;
    }
    EXPECT_EQ(ReadersZygotePid(), zygote);
}

// Threads that read at once share the zygote; each gets its own answer.
TEST(ReaderZygote, ThreadsReadAtOnce) {
    StartReadersSandbox();
    std::vector<std::string> wrong(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([t, &wrong] {
            for (int k = 0; k < 40; ++k) {
                const std::string bytes = std::to_string(t) + ":" + std::to_string(k) + std::string(t * 5000, 'y');
                const TSandboxResult result = Sandboxed(kEcho, bytes);
                if (result.End != TSandboxEnd::Answered || result.Bytes != std::string(bytes.rbegin(), bytes.rend()))
                    wrong[t] += "document " + std::to_string(k) + "; ";
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& w : wrong) EXPECT_EQ(w, "");
}

// A process whose first document is read by another thread starts no
// zygote (its children would die with that thread): the thread forks the
// child itself, under the same rules.
TEST(ReaderZygote, WithoutAZygoteTheThreadForksTheChild) {
    if (ReadersZygotePid() != 0) GTEST_SKIP() << "a zygote runs already in this process";
    TSandboxResult echo, fork, open;
    std::thread([&] {
        echo = Sandboxed(kEcho, "abc");
        fork = Sandboxed(kFork);
        open = Sandboxed(kOpenFile, "/etc/passwd");
    }).join();
    EXPECT_EQ(ReadersZygotePid(), 0);
    EXPECT_EQ(echo.End, TSandboxEnd::Answered);
    EXPECT_EQ(echo.Bytes, "cba");
    EXPECT_EQ(fork.End, TSandboxEnd::Refused);
    EXPECT_EQ(open.Bytes, "refused: Permission denied");
}

// A zygote that dies leaves the document being read to its child, which
// answers; the next document gets a new zygote.
TEST(ReaderZygote, AZygoteThatDiesIsReplaced) {
    ASSERT_EQ(Sandboxed(kEcho, "warm").End, TSandboxEnd::Answered);
    const pid_t zygote = ReadersZygotePid();
    ASSERT_NE(zygote, 0);
    bool killed = false;
    const TSandboxResult during = Sandboxed(kSlowEcho, "300", [&] {
        if (!killed) killed = kill(zygote, SIGKILL) == 0;
        return true;
    });
    ASSERT_TRUE(killed);
    EXPECT_EQ(during.End, TSandboxEnd::Answered);
    EXPECT_EQ(during.Bytes, "done");
    const TSandboxResult after = Sandboxed(kEcho, "abc");
    ASSERT_EQ(after.End, TSandboxEnd::Answered);
    EXPECT_EQ(after.Bytes, "cba");
    EXPECT_NE(ReadersZygotePid(), 0);
    EXPECT_NE(ReadersZygotePid(), zygote);
}

// Children made ahead that die while they wait leave the document to
// another child.
TEST(ReaderZygote, ChildrenThatDieBeforeTheirDocumentAreLeftOut) {
    ASSERT_EQ(Sandboxed(kEcho, "warm").End, TSandboxEnd::Answered);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the next ones made ahead
    int killed = 0;
    for (pid_t child : RunningChildren()) {
        if (child == ReadersZygotePid() || kill(child, SIGKILL) != 0) continue;
        siginfo_t info{};
        waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
        ++killed;
    }
    ASSERT_GT(killed, 0);
    const TSandboxResult result = Sandboxed(kEcho, "abc");
    EXPECT_EQ(result.End, TSandboxEnd::Answered);
    EXPECT_EQ(result.Bytes, "cba");
}

// A process forked from a program that reads (a library user's fork) shares
// neither its zygotes nor its children: the zygote's children are the
// program's, which alone can wait for them.
TEST(ReaderZygote, AForkedProgramReadsWithoutTheProgramsZygote) {
    ASSERT_EQ(Sandboxed(kEcho, "warm").End, TSandboxEnd::Answered);
    const pid_t zygote = ReadersZygotePid();
    ASSERT_NE(zygote, 0);
    const pid_t forked = fork();
    if (forked == 0) {
        const TSandboxResult result = Sandboxed(kEcho, "abc");
        // A zygote of its own, or none (a sanitizer's thread can keep the
        // fork from starting one, and the child is then forked directly).
        const bool own = ReadersZygotePid() != zygote;
        _exit(result.End == TSandboxEnd::Answered && result.Bytes == "cba" && own ? 0 : 1);
    }
    ASSERT_GT(forked, 0);
    int status = 0;
    ASSERT_EQ(waitpid(forked, &status, 0), forked);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const TSandboxResult result = Sandboxed(kEcho, "xyz");
    EXPECT_EQ(result.Bytes, "zyx");
    EXPECT_EQ(ReadersZygotePid(), zygote);
}

// The real readers on the documents that used to spin or mislead, through
// the route as both programs read them.
TEST(ReaderBudget, HostileDocumentsEndWithTheirMessage) {
    const THugeDocx huge = HugePartDocx((256u << 20) + 4096);
    const struct {
        const char* Name;
        TDocumentRoute Route;
        std::string Bytes;
        std::string Message;
    } rows[] = {
        {"form objects drawing each other", TDocumentRoute::Pdf, FanOutPdf(),
         "doc: damaged or unsafe document (too much work)"},
        {"forms within their bounds drawing too many words", TDocumentRoute::Pdf, BusyPdf(),
         "doc: damaged or unsafe document (too much work)"},
        {"a page of 1 GiB of spaces", TDocumentRoute::Pdf, SpacesPdf(size_t{1} << 30),
         "doc: damaged or unsafe document"},
        {"a sound part beyond the limit", TDocumentRoute::Docx, huge.Bytes,
         "doc: too large to read (" + std::to_string(huge.PartSize) + " bytes)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            DocumentToText(row.Route, row.Bytes, "doc");
            ADD_FAILURE() << "no error";
        } catch (const EVeltranaError& e) {
            EXPECT_EQ(std::string(e.what()), row.Message);
        }
    }
}

}  // namespace veltrana
