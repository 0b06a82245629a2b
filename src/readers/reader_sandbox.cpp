#include "readers/reader_sandbox.h"

#include <fcntl.h>
#include <iconv.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <malloc.h>
#include <poll.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/code_pages.h"
#include "readers/readers_loader.h"

namespace veltrana {

namespace {

// The fixed budget of every document, and the memory that each byte of the
// document adds to it (a reader holds the document, its inflated parts and
// the text made from them).
constexpr int kCpuSeconds = 10;
constexpr int kWallMilliseconds = 20'000;
constexpr uint64_t kBaseMemory = 1ull << 30;
constexpr uint64_t kMemoryPerDocumentByte = 8;
// The kernel sends SIGXCPU at the soft CPU limit and SIGKILL this much later.
constexpr int kCpuGraceSeconds = 1;
// How often keepGoing is asked while the child works.
constexpr int kPollMilliseconds = 20;
// The child writes its answer to this descriptor, the only one it may write.
constexpr int kAnswerFd = 3;
// The child's heap grows at once by this much (see PrepareChildHeap).
constexpr int kChildHeapStretch = 64 << 20;
constexpr size_t kHugePage = 2 << 20;
// From this size on: below it the first huge page costs more than the page
// faults it saves.
constexpr size_t kStretchedDocument = 256 << 10;
// The exit code of a child whose sandbox could not be set up.
constexpr int kSetupFailed = 127;
// Ends the answer: the entry point's status, then this mark.
constexpr uint32_t kAnswerMark = 0x56524452;  // "VRDR"

struct TAnswerTrailer {
    int32_t Status;
    uint32_t Mark;
};

// The seccomp filter as a BPF program, made once in the parent: making it
// allocates, which the child must not do before the filter is on.
struct TFilterProgram {
    std::vector<sock_filter> Instructions;
    bool Valid = false;
};

bool AddRules(scmp_filter_ctx filter) {
    // Memory, time, the signals of the C++ runtime, and the end.
    constexpr int kAllowed[] = {
        SCMP_SYS(mmap),    SCMP_SYS(munmap), SCMP_SYS(mremap),      SCMP_SYS(brk),           SCMP_SYS(mprotect),
        SCMP_SYS(madvise), SCMP_SYS(futex),  SCMP_SYS(getrandom),   SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday),
        SCMP_SYS(getpid),  SCMP_SYS(gettid), SCMP_SYS(sched_yield), SCMP_SYS(rt_sigreturn),  SCMP_SYS(rt_sigprocmask),
        SCMP_SYS(close),   SCMP_SYS(exit),   SCMP_SYS(exit_group),
    };
    for (int call : kAllowed)
        if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) != 0) return false;
#ifdef VELTRANA_SANITIZED
    // The sanitizers' runtime probes memory through a pipe of its own and
    // writes its reports to the standard error.
    for (int call : {SCMP_SYS(pipe), SCMP_SYS(pipe2), SCMP_SYS(read), SCMP_SYS(write), SCMP_SYS(writev),
                     SCMP_SYS(sigaltstack), SCMP_SYS(rt_sigaction), SCMP_SYS(tgkill)})
        if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) != 0) return false;
#else
    // Writing, to the answer only.
    for (int call : {SCMP_SYS(write), SCMP_SYS(writev)})
        if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A0(SCMP_CMP_EQ, kAnswerFd)) != 0) return false;
#endif
    // A library that looks for a file of its own gets a plain refusal and
    // goes on without it; every other call ends the child.
    constexpr int kRefused[] = {
        SCMP_SYS(open),       SCMP_SYS(openat),     SCMP_SYS(openat2),  SCMP_SYS(access),
        SCMP_SYS(faccessat),  SCMP_SYS(faccessat2), SCMP_SYS(stat),     SCMP_SYS(lstat),
        SCMP_SYS(newfstatat), SCMP_SYS(statx),      SCMP_SYS(readlink), SCMP_SYS(readlinkat),
    };
    for (int call : kRefused)
        if (seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), call, 0) != 0) return false;
    return true;
}

TFilterProgram MakeFilterProgram() {
    TFilterProgram program;
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (filter == nullptr) return program;
    // The kernel's own flag is set by the child; the program needs none.
    seccomp_attr_set(filter, SCMP_FLTATR_CTL_NNP, 0);
    const int memory = memfd_create("veltrana-filter", MFD_CLOEXEC);
    if (memory >= 0 && AddRules(filter) && seccomp_export_bpf(filter, memory) == 0) {
        const off_t size = lseek(memory, 0, SEEK_END);
        if (size > 0 && size % static_cast<off_t>(sizeof(sock_filter)) == 0) {
            program.Instructions.resize(static_cast<size_t>(size) / sizeof(sock_filter));
            program.Valid = pread(memory, program.Instructions.data(), static_cast<size_t>(size), 0) == size;
        }
    }
    if (memory >= 0) close(memory);
    seccomp_release(filter);
    return program;
}

// glibc reads its table of character conversions from files on the first
// iconv_open, and may forget a conversion that no descriptor holds when
// others are opened later (the RTF reader's code pages): the conversions of
// the readers (poppler's between UTF-8 and UTF-16) are opened here and kept
// open, so that the child finds them in its copy of the parent's memory
// without opening a file.
void LoadConversions() {
    static constexpr std::pair<const char*, const char*> kReaderConversions[] = {
        {"UTF-16LE", "UTF-8"}, {"UTF-8", "UTF-16LE"}, {"UTF-8", "UTF-16BE"}, {"UTF-16BE", "UTF-8"}};
    // Held here for the life of the program (and so never reported as leaks).
    static std::array<iconv_t, std::size(kReaderConversions)> kept;
    std::lock_guard lock(ConversionTableLock());
    for (size_t k = 0; k < kept.size(); ++k)
        kept[k] = iconv_open(kReaderConversions[k].first, kReaderConversions[k].second);
}

const TFilterProgram& FilterProgram() {
    static const TFilterProgram program = (LoadConversions(), MakeFilterProgram());
    return program;
}

// The start of a file of /proc/self as a C string; false when it cannot be read.
template <size_t N>
bool ReadOwnProcFile(const char* path, char (&text)[N]) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t length = read(fd, text, N - 1);
    close(fd);
    text[length > 0 ? length : 0] = '\0';
    return length > 0;
}

// The address space the program maps now, from /proc/self/statm.
uint64_t MappedBytes() {
    char text[128];
    if (!ReadOwnProcFile("/proc/self/statm", text)) return 0;
    return std::strtoull(text, nullptr, 10) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

bool WriteAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void ChildSink(void*, const char* bytes, size_t size) {
    if (!WriteAll(kAnswerFd, bytes, size)) _exit(kSetupFailed);
}

bool SetLimit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft, hard};
    return setrlimit(resource, &limit) == 0;
}

// What the child needs, prepared by the parent.
struct TChildPlan {
    VeltranaReadDocument Read;
    int Route;
    std::string_view Bytes;
    int AnswerFd;
    pid_t Parent;
    rlim_t CpuSeconds;
    rlim_t AddressSpace;  // 0: no limit
    const sock_fprog* Filter;
};

// A reader's memory is fresh pages, each of which costs a page fault when
// it is first written (a 1 MB .docx: some 8,000 of them, a third of its
// reading). The child of a large document's heap therefore grows at once by a stretch that the
// kernel backs with huge pages where it can, from which the reader's
// allocations come; beyond it the heap grows as usual. The stretch lies
// beyond the parent's heap, so no page of the parent's is copied for it.
void PrepareChildHeap() {
    mallopt(M_MMAP_THRESHOLD, kChildHeapStretch);
    mallopt(M_TRIM_THRESHOLD, 2 * kChildHeapStretch);
    mallopt(M_TOP_PAD, kChildHeapStretch);
    // One allocation makes the heap grow by the stretch and lands at its start.
    void* first = malloc(kHugePage);
    const auto from = (reinterpret_cast<uintptr_t>(first) + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
    const auto to = reinterpret_cast<uintptr_t>(sbrk(0)) & ~uintptr_t{kHugePage - 1};
    if (first != nullptr && to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    free(first);
    mallopt(M_TOP_PAD, 0);
}

// The parent's signal handlers would write to its descriptors: a process
// forked from it takes the default actions, in a process group of its own
// so that a terminal's Ctrl+C reaches only the parent (which then kills its
// children), and dies with the parent.
void DetachFrom(pid_t parent) {
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    if (sigprocmask(SIG_SETMASK, &none, nullptr) != 0 || setpgid(0, 0) != 0) _exit(kSetupFailed);
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(kSetupFailed);
}

// From fork to _exit: only system calls until the filter is on.
[[noreturn]] void RunChild(const TChildPlan& plan) {
    DetachFrom(plan.Parent);
    if (plan.AnswerFd != kAnswerFd && dup2(plan.AnswerFd, kAnswerFd) != kAnswerFd) _exit(kSetupFailed);
    // Nothing of the parent's stays open but its standard streams, which the
    // filter forbids to use.
    if (close_range(kAnswerFd + 1, ~0U, 0) != 0) _exit(kSetupFailed);
    if (!SetLimit(RLIMIT_CPU, plan.CpuSeconds, plan.CpuSeconds + kCpuGraceSeconds) || !SetLimit(RLIMIT_CORE, 0, 0) ||
        !SetLimit(RLIMIT_FSIZE, 0, 0))
        _exit(kSetupFailed);
    if (plan.AddressSpace != 0 && !SetLimit(RLIMIT_AS, plan.AddressSpace, plan.AddressSpace)) _exit(kSetupFailed);
    // Without the flag the kernel would also switch on its defence against
    // speculative store bypass, which costs more than the reading of a small
    // document; the child holds a copy of the parent's memory anyway.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_SPEC_ALLOW, plan.Filter) != 0)
        _exit(kSetupFailed);
    if (plan.Bytes.size() >= kStretchedDocument) PrepareChildHeap();
    const TAnswerTrailer trailer{plan.Read(plan.Route, plan.Bytes.data(), plan.Bytes.size(), ChildSink, nullptr),
                                 kAnswerMark};
    ChildSink(nullptr, reinterpret_cast<const char*>(&trailer), sizeof trailer);
    _exit(0);
}

bool MemoryLimited() {
#ifdef VELTRANA_SANITIZED
    // The sanitizers reserve terabytes of shadow memory up front.
    return false;
#else
    return true;
#endif
}

// Reads the child's answer until it ends, the wall time is spent or the
// caller gives up.
TSandboxEnd ReadAnswer(int fd, const TReaderBudget& budget, const std::function<bool()>& keepGoing,
                       std::string& answer) {
    using TClock = std::chrono::steady_clock;
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(budget.WallMilliseconds);
    char buffer[1 << 16];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0) return TSandboxEnd::OverBudget;
        if (keepGoing && !keepGoing()) return TSandboxEnd::Cancelled;
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(std::min<long long>(left, kPollMilliseconds)));
        if (polled < 0 && errno != EINTR) return TSandboxEnd::Crashed;
        if (polled <= 0) continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return TSandboxEnd::Answered;  // the child closed its end
        answer.append(buffer, static_cast<size_t>(got));
        // A child that only writes spends little memory of its own.
        if (answer.size() > budget.MemoryBytes) return TSandboxEnd::OverBudget;
    }
}

int WaitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TSandboxEnd EndOfChild(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? TSandboxEnd::Answered : TSandboxEnd::Crashed;
    if (!WIFSIGNALED(status)) return TSandboxEnd::Crashed;
    switch (WTERMSIG(status)) {
        case SIGXCPU:
        case SIGKILL:  // the hard CPU limit
            return TSandboxEnd::OverBudget;
        case SIGSYS:
            return TSandboxEnd::Refused;
        default:
            return TSandboxEnd::Crashed;
    }
}

// The address space of a child forked from this process, whose reader may
// add the budget's memory to what is mapped now; memoryIsBudget says that a
// lower limit of the program's own did not take its place.
rlim_t AddressSpaceFor(uint64_t memoryBytes, bool& memoryIsBudget) {
    memoryIsBudget = false;
    if (!MemoryLimited()) return 0;
    const auto space = static_cast<rlim_t>(MappedBytes() + memoryBytes);
    rlimit inherited{};
    if (getrlimit(RLIMIT_AS, &inherited) == 0 && inherited.rlim_cur != RLIM_INFINITY && inherited.rlim_cur <= space)
        return inherited.rlim_cur;
    memoryIsBudget = true;
    return space;
}

// What the parent knows of a child that reads.
struct TStartedChild {
    pid_t Pid = 0;      // a child of this process; 0 when none started
    int AnswerFd = -1;  // the read end of its answer
};

// Forks the child from this process itself.
TStartedChild ForkChild(VeltranaReadDocument read, int route, std::string_view bytes, const TReaderBudget& budget,
                        TSandboxResult& result) {
    const TFilterProgram& program = FilterProgram();
    if (!program.Valid) return {};
    const sock_fprog filter{static_cast<unsigned short>(program.Instructions.size()),
                            const_cast<sock_filter*>(program.Instructions.data())};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    TChildPlan plan{read, route, bytes, ends[1], getpid(), static_cast<rlim_t>(budget.CpuSeconds), 0, &filter};
    plan.AddressSpace = AddressSpaceFor(budget.MemoryBytes, result.MemoryIsBudget);
    pid_t child;
    {
        std::lock_guard lock(ConversionTableLock());
        child = fork();
    }
    if (child == 0) RunChild(plan);
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return {};
    }
    return {child, ends[0]};
}

// The zygote: a small process forked from the program while it has one
// thread, which forks one child per document. Its children come from a
// process that no other thread shares, so no lock of the program's can be
// inherited held, and from an address space that holds little beyond the
// program's start, so forking them costs little. It loads the readers'
// module itself on the first document that needs it (the program never
// does), and compiles the filter once. The child is cloned as a child of
// the program's (CLONE_PARENT), which waits for it and kills it as it would
// a child of its own; the zygote only answers with its process id.
//
// A request: the document in a memory file and the write end of the answer
// pipe, passed as descriptors (SCM_RIGHTS) with this message.
struct TZygoteRequest {
    VeltranaReadDocument Read;  // nullptr: the readers' module at ModulePath
    int32_t Route;
    int32_t CpuSeconds;
    uint64_t Size;
    uint64_t MemoryBytes;
    char ModulePath[PATH_MAX];
};

struct TZygoteReply {
    int32_t Child;           // the reading child, a child of the program's; 0 when none started
    int32_t MemoryIsBudget;  // as TSandboxResult says
    char Problem[1024];      // why the module could not be loaded, when no child started
};

// A reply that does not come within this time means a zygote that hangs.
constexpr int kZygoteReplySeconds = 10;
// The zygote's descriptor of its end of the socket.
constexpr int kZygoteControlFd = 3;

void CopyProblem(const std::string& problem, char (&into)[1024]) {
    const size_t length = std::min(problem.size(), sizeof into - 1);
    std::memcpy(into, problem.data(), length);
    into[length] = '\0';
}

// A request as a message, with room for its two descriptors.
struct TRequestMessage {
    explicit TRequestMessage(TZygoteRequest& request) : Part{&request, sizeof request} {
        Header.msg_iov = &Part;
        Header.msg_iovlen = 1;
        Header.msg_control = Control;
        Header.msg_controllen = sizeof Control;
    }
    TRequestMessage(const TRequestMessage&) = delete;
    TRequestMessage& operator=(const TRequestMessage&) = delete;

    iovec Part;
    alignas(cmsghdr) char Control[CMSG_SPACE(2 * sizeof(int))] = {};
    msghdr Header{};
};

// Receives one request with its two descriptors; false when the program has
// gone (its end of the socket closed) or the message is no request.
bool ReceiveRequest(TZygoteRequest& request, int (&fds)[2]) {
    for (;;) {
        TRequestMessage framed(request);
        msghdr& message = framed.Header;
        const ssize_t got = recvmsg(kZygoteControlFd, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        const cmsghdr* header = CMSG_FIRSTHDR(&message);
        if (header == nullptr || header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS ||
            header->cmsg_len != CMSG_LEN(2 * sizeof(int)))
            return false;
        std::memcpy(fds, CMSG_DATA(header), sizeof fds);
        if (got != static_cast<ssize_t>(sizeof request) || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        request.ModulePath[sizeof request.ModulePath - 1] = '\0';
        return true;
    }
}

// Clones the child of one request, which maps the document and reads it.
pid_t CloneReader(const TZygoteRequest& request, VeltranaReadDocument read, int documentFd, int answerFd, pid_t program,
                  const sock_fprog& filter, bool& memoryIsBudget) {
    TChildPlan plan{read, request.Route, {}, answerFd, program, static_cast<rlim_t>(request.CpuSeconds), 0, &filter};
    plan.AddressSpace = AddressSpaceFor(request.MemoryBytes, memoryIsBudget);
    const auto child = static_cast<pid_t>(syscall(SYS_clone, CLONE_PARENT | SIGCHLD, nullptr, nullptr, nullptr, 0));
    if (child != 0) return child < 0 ? 0 : child;
    if (request.Size > 0) {
        void* mapped = mmap(nullptr, request.Size, PROT_READ, MAP_PRIVATE, documentFd, 0);
        if (mapped == MAP_FAILED) _exit(kSetupFailed);
        plan.Bytes = std::string_view(static_cast<const char*>(mapped), request.Size);
    }
    RunChild(plan);
}

[[noreturn]] void RunZygote(int control, pid_t program) {
    DetachFrom(program);
    // Only the socket and the standard error stay open; the program's
    // standard input and output end when the program closes them.
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0 ||
        dup2(control, kZygoteControlFd) != kZygoteControlFd || close_range(kZygoteControlFd + 1, ~0U, 0) != 0)
        _exit(kSetupFailed);
    std::string loadedPath;
    VeltranaReadDocument module = nullptr;
    TZygoteRequest request;
    int fds[2];
    while (ReceiveRequest(request, fds)) {
        TZygoteReply reply{};
        VeltranaReadDocument read = request.Read;
        if (read == nullptr) {
            if (module == nullptr || loadedPath != request.ModulePath) {
                std::string problem;
                loadedPath = request.ModulePath;
                module = LoadReadersModule(loadedPath, problem);
                CopyProblem(problem, reply.Problem);
            }
            read = module;
        }
        const TFilterProgram& program_ = FilterProgram();
        if (read != nullptr && program_.Valid) {
            const sock_fprog filter{static_cast<unsigned short>(program_.Instructions.size()),
                                    const_cast<sock_filter*>(program_.Instructions.data())};
            bool memoryIsBudget = false;
            reply.Child = CloneReader(request, read, fds[0], fds[1], program, filter, memoryIsBudget);
            reply.MemoryIsBudget = memoryIsBudget;
        }
        close(fds[0]);
        close(fds[1]);
        while (send(kZygoteControlFd, &reply, sizeof reply, MSG_NOSIGNAL) < 0 && errno == EINTR) {
        }
    }
    _exit(0);
}

// The program's side of the zygote, guarded by zygoteMutex.
struct TZygote {
    int Control = -1;
    pid_t Pid = 0;
};
std::mutex zygoteMutex;
TZygote zygote;

// The threads of this process, from /proc/self/stat; 0 when unknown.
int ThreadCount() {
    char text[1024];
    if (!ReadOwnProcFile("/proc/self/stat", text)) return 0;
    // The 20th field; the second, the program's name, ends with the last ')'.
    const char* at = std::strrchr(text, ')');
    for (int field = 2; at != nullptr && field < 20; ++field) at = std::strchr(at + 1, ' ');
    return at == nullptr ? 0 : std::atoi(at + 1);
}

void StopZygoteLocked() {
    if (zygote.Control < 0) return;
    close(zygote.Control);
    kill(zygote.Pid, SIGKILL);
    WaitFor(zygote.Pid);
    zygote = {};
}

// Starts the zygote when none runs and this process has one thread (the
// zygote's children die with the thread that forked it, so it must be the
// one that lasts; and no other thread may hold a lock at the fork).
bool StartZygoteLocked() {
    if (zygote.Control >= 0) return true;
    if (gettid() != getpid() || ThreadCount() != 1) return false;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const timeval patience{kZygoteReplySeconds, 0};
    setsockopt(ends[0], SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const pid_t program = getpid();
    const pid_t pid = fork();
    if (pid == 0) RunZygote(ends[1], program);
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return false;
    }
    zygote = {ends[0], pid};
    return true;
}

// The memory file in which a thread hands its documents to the zygote: one
// per thread, reused, since a thread reads one document at a time and the
// first writing of a file's pages costs more than the copy.
struct TDocumentFile {
    int Fd = -1;
    TDocumentFile() = default;
    TDocumentFile(const TDocumentFile&) = delete;
    TDocumentFile& operator=(const TDocumentFile&) = delete;
    ~TDocumentFile() {
        if (Fd >= 0) close(Fd);
    }
};
thread_local TDocumentFile documentFile;
// A file that grew beyond this for a large document is emptied after it.
constexpr uint64_t kKeptDocumentFile = 16 << 20;

// The thread's memory file holding bytes, and zeros to the end of their
// last page (the part of the file that the child maps), or -1.
int DocumentFileOf(std::string_view bytes) {
    if (documentFile.Fd < 0) documentFile.Fd = memfd_create("veltrana-document", MFD_CLOEXEC);
    const int fd = documentFile.Fd;
    if (fd < 0) return -1;
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t tail = (page - bytes.size() % page) % page;
    static const std::vector<char> zeros(page, '\0');
    for (auto [at, part] :
         {std::pair{size_t{0}, bytes}, std::pair{bytes.size(), std::string_view(zeros.data(), tail)}}) {
        while (!part.empty()) {
            const ssize_t written = pwrite(fd, part.data(), part.size(), static_cast<off_t>(at));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return -1;
            part.remove_prefix(static_cast<size_t>(written));
            at += static_cast<size_t>(written);
        }
    }
    return fd;
}

// Gives the memory of a large document's file back.
void ShrinkDocumentFile() {
    struct stat status {};
    if (documentFile.Fd >= 0 && fstat(documentFile.Fd, &status) == 0 &&
        static_cast<uint64_t>(status.st_size) > kKeptDocumentFile)
        ftruncate(documentFile.Fd, 0);
}

bool SendRequest(const TZygoteRequest& request, int documentFd, int answerFd) {
    TRequestMessage framed(const_cast<TZygoteRequest&>(request));
    msghdr& message = framed.Header;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(2 * sizeof(int));
    const int fds[2] = {documentFd, answerFd};
    std::memcpy(CMSG_DATA(header), fds, sizeof fds);
    for (;;) {
        const ssize_t sent = sendmsg(zygote.Control, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        return sent == static_cast<ssize_t>(sizeof request);
    }
}

bool ReceiveReply(TZygoteReply& reply) {
    for (;;) {
        const ssize_t got = recv(zygote.Control, &reply, sizeof reply, 0);
        if (got < 0 && errno == EINTR) continue;
        return got == static_cast<ssize_t>(sizeof reply);
    }
}

// Has the zygote start the child; false when there is no zygote to ask
// (the caller then forks the child itself).
bool StartInZygote(VeltranaReadDocument read, int route, std::string_view bytes, const TReaderBudget& budget,
                   TStartedChild& started, TSandboxResult& result) {
    auto request = std::make_unique<TZygoteRequest>();
    request->Read = read;
    request->Route = route;
    request->CpuSeconds = budget.CpuSeconds;
    request->Size = bytes.size();
    request->MemoryBytes = budget.MemoryBytes;
    if (read == nullptr) {
        const std::string path = ReadersModuleFile();
        if (path.size() >= sizeof request->ModulePath) {
            result.End = TSandboxEnd::Unavailable;
            result.Problem = path + ": the path is too long";
            return true;
        }
        std::memcpy(request->ModulePath, path.c_str(), path.size() + 1);
    }
    const int document = DocumentFileOf(bytes);
    if (document < 0) return true;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return true;
    TZygoteReply reply{};
    bool asked = false;
    {
        std::lock_guard lock(zygoteMutex);
        // A zygote that died is replaced once, when this thread may start one.
        for (int attempt = 0; attempt < 2 && !asked; ++attempt) {
            if (!StartZygoteLocked()) break;
            asked = SendRequest(*request, document, ends[1]) && ReceiveReply(reply);
            if (!asked) StopZygoteLocked();
        }
    }
    close(ends[1]);
    if (!asked) {
        close(ends[0]);
        return false;
    }
    if (reply.Child <= 0) {
        close(ends[0]);
        if (reply.Problem[0] != '\0') {
            result.End = TSandboxEnd::Unavailable;
            result.Problem = reply.Problem;
        }
        return true;
    }
    result.MemoryIsBudget = reply.MemoryIsBudget != 0;
    started = {reply.Child, ends[0]};
    return true;
}

// Reads the answer of a started child, ends it and tells what became of it.
void FinishChild(const TStartedChild& child, const TReaderBudget& budget, const std::function<bool()>& keepGoing,
                 TSandboxResult& result) {
    std::string answer;
    const TSandboxEnd reading = ReadAnswer(child.AnswerFd, budget, keepGoing, answer);
    close(child.AnswerFd);
    if (reading != TSandboxEnd::Answered) kill(child.Pid, SIGKILL);
    const TSandboxEnd ending = EndOfChild(WaitFor(child.Pid));
    result.End = reading != TSandboxEnd::Answered ? reading : ending;
    if (result.End != TSandboxEnd::Answered) return;
    TAnswerTrailer trailer{};
    if (answer.size() < sizeof trailer) {
        result.End = TSandboxEnd::Crashed;
        return;
    }
    std::memcpy(&trailer, answer.data() + answer.size() - sizeof trailer, sizeof trailer);
    if (trailer.Mark != kAnswerMark) {
        result.End = TSandboxEnd::Crashed;
        return;
    }
    answer.resize(answer.size() - sizeof trailer);
    result.Status = trailer.Status;
    result.Bytes = std::move(answer);
}

// read: nullptr for the readers' module.
TSandboxResult Sandboxed(VeltranaReadDocument read, int route, std::string_view bytes, const TReaderBudget& budget,
                         const std::function<bool()>& keepGoing) {
    TSandboxResult result;
    TStartedChild child;
    if (!StartInZygote(read, route, bytes, budget, child, result)) {
        // No zygote: this process forks the child, from the module that it
        // loads itself.
        if (read == nullptr) {
            read = ReadersEntryPoint(result.Problem);
            if (read == nullptr) {
                result.End = TSandboxEnd::Unavailable;
                return result;
            }
        }
        child = ForkChild(read, route, bytes, budget, result);
    }
    if (child.Pid != 0) FinishChild(child, budget, keepGoing, result);
    ShrinkDocumentFile();
    return result;
}

}  // namespace

TReaderBudget ReaderBudgetFor(uint64_t size) {
    return {kCpuSeconds, kWallMilliseconds, kBaseMemory + kMemoryPerDocumentByte * size};
}

void StartReadersSandbox() {
    std::lock_guard lock(zygoteMutex);
    StartZygoteLocked();
}

pid_t ReadersZygotePid() {
    std::lock_guard lock(zygoteMutex);
    return zygote.Pid;
}

TSandboxResult ReadInSandbox(VeltranaReadDocument read, int route, std::string_view bytes, const TReaderBudget& budget,
                             const std::function<bool()>& keepGoing) {
    return Sandboxed(read, route, bytes, budget, keepGoing);
}

TSandboxResult ReadModuleInSandbox(int route, std::string_view bytes, const TReaderBudget& budget,
                                   const std::function<bool()>& keepGoing) {
    return Sandboxed(nullptr, route, bytes, budget, keepGoing);
}

}  // namespace veltrana
