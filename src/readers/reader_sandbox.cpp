#include "readers/reader_sandbox.h"

#include <fcntl.h>
#include <iconv.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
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
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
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
// The child writes its answer to this descriptor, the only one it may write;
// a child made ahead by the zygote reads the word to start from the next one
// and maps its document from the one after.
constexpr int kAnswerFd = 3;
constexpr int kStartFd = 4;
constexpr int kDocumentFd = 5;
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

// The seccomp filters as BPF programs, made once in the parent: making them
// allocates, which the child must not do before a filter is on.
struct TFilterProgram {
    std::vector<sock_filter> Instructions;
    bool Valid = false;
};

struct TFilterPrograms {
    TFilterProgram Closed;    // opening any file fails
    TFilterProgram Confined;  // files may be opened to read, where Landlock lets them
};

// Flags of open and openat that would write, create or merely name a file:
// a confined child opens to read only.
constexpr unsigned kOpenFlagsRefused[] = {O_WRONLY, O_RDWR, O_CREAT, O_TRUNC, O_APPEND, O_TMPFILE & ~O_DIRECTORY,
                                          O_PATH};

// The rules that let a child confined by Landlock (see ConfineToReaderData)
// open files to read and read them: Landlock decides which files.
bool AddConfinedRules(scmp_filter_ctx filter) {
    unsigned refused = 0;
    for (unsigned flag : kOpenFlagsRefused) refused |= flag;
    const struct {
        int Call;
        unsigned FlagsArgument;
    } opens[] = {{SCMP_SYS(open), 1}, {SCMP_SYS(openat), 2}};
    for (const auto& open : opens) {
        if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, open.Call, 1,
                             SCMP_CMP(open.FlagsArgument, SCMP_CMP_MASKED_EQ, refused, 0)) != 0)
            return false;
        for (unsigned flag : kOpenFlagsRefused)
            if (seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), open.Call, 1,
                                 SCMP_CMP(open.FlagsArgument, SCMP_CMP_MASKED_EQ, flag, flag)) != 0)
                return false;
    }
    // The files it opened (the standard streams stay out of reach).
#ifdef VELTRANA_SANITIZED
    constexpr int kOnOwnFiles[] = {SCMP_SYS(pread64), SCMP_SYS(lseek), SCMP_SYS(getdents64)};
#else
    constexpr int kOnOwnFiles[] = {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(lseek), SCMP_SYS(getdents64)};
#endif
    for (int call : kOnOwnFiles)
        if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A0(SCMP_CMP_GE, kStartFd)) != 0) return false;
    // What the C library asks of a file it opens or of a folder it lists.
    for (int call : {SCMP_SYS(fstat), SCMP_SYS(stat), SCMP_SYS(lstat), SCMP_SYS(newfstatat), SCMP_SYS(statx)})
        if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) != 0) return false;
    return true;
}

bool AddRules(scmp_filter_ctx filter, bool confined) {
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
    // Writing, to the answer only; reading, the word to start only (a
    // confined child also the files it opened).
    for (int call : {SCMP_SYS(write), SCMP_SYS(writev)})
        if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A0(SCMP_CMP_EQ, kAnswerFd)) != 0) return false;
    if (!confined && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(read), 1, SCMP_A0(SCMP_CMP_EQ, kStartFd)) != 0)
        return false;
#endif
    if (confined && !AddConfinedRules(filter)) return false;
    // A library that looks for a file of its own gets a plain refusal and
    // goes on without it; every other call ends the child.
    constexpr int kRefused[] = {
        SCMP_SYS(open),       SCMP_SYS(openat),     SCMP_SYS(openat2),  SCMP_SYS(access),
        SCMP_SYS(faccessat),  SCMP_SYS(faccessat2), SCMP_SYS(stat),     SCMP_SYS(lstat),
        SCMP_SYS(newfstatat), SCMP_SYS(statx),      SCMP_SYS(readlink), SCMP_SYS(readlinkat),
    };
    constexpr int kConfinedOwn[] = {SCMP_SYS(open),  SCMP_SYS(openat),     SCMP_SYS(stat),
                                    SCMP_SYS(lstat), SCMP_SYS(newfstatat), SCMP_SYS(statx)};
    for (int call : kRefused) {
        if (confined && std::find(std::begin(kConfinedOwn), std::end(kConfinedOwn), call) != std::end(kConfinedOwn))
            continue;
        if (seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), call, 0) != 0) return false;
    }
    return true;
}

TFilterProgram MakeFilterProgram(bool confined) {
    TFilterProgram program;
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (filter == nullptr) return program;
    // The kernel's own flag is set by the child; the program needs none.
    seccomp_attr_set(filter, SCMP_FLTATR_CTL_NNP, 0);
    const int memory = memfd_create("veltrana-filter", MFD_CLOEXEC);
    if (memory >= 0 && AddRules(filter, confined) && seccomp_export_bpf(filter, memory) == 0) {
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

// The filesystem access rights of Landlock by the ABI that brought them:
// the kernel's headers may know fewer than the running kernel.
constexpr uint64_t kLandlockTruncate = 1ull << 14;  // ABI 3
constexpr uint64_t kLandlockIoctlDev = 1ull << 15;  // ABI 5

uint64_t LandlockFsRights(long abi) {
    uint64_t rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;  // ABI 1: execute to make a symbolic link
    if (abi >= 2) rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) rights |= kLandlockTruncate;
    if (abi >= 5) rights |= kLandlockIoctlDev;
    return rights;
}

// Confines the process with Landlock: every filesystem access the kernel
// knows is handled, and the only one granted is reading the files and
// folders beneath the readers' data (poppler's character maps); true when
// the confinement is in force. System calls only: it runs in the child
// before its filter, after PR_SET_NO_NEW_PRIVS.
bool ConfineToReaderData() {
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return false;  // ENOSYS, EOPNOTSUPP: not built or not enabled
    const landlock_ruleset_attr handled{LandlockFsRights(abi)};
    const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &handled, sizeof handled, 0));
    if (ruleset < 0) return false;
    // Without the folder (poppler-data not installed) the child may open nothing.
    const int folder = open(ReaderDataFolder(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    bool ok = true;
    if (folder >= 0) {
        const landlock_path_beneath_attr beneath{LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR, folder};
        ok = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
        close(folder);
    }
    ok = ok && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    close(ruleset);
    return ok;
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

const TFilterPrograms& FilterPrograms() {
    static const TFilterPrograms programs =
        (LoadConversions(), TFilterPrograms{MakeFilterProgram(false), MakeFilterProgram(true)});
    return programs;
}

// The filters for a child that will choose one; false when not even the
// closed one could be made. Without the confined one the child takes the
// closed one, Landlock or not.
struct TChildFilters {
    sock_fprog Closed;
    sock_fprog Confined;
    bool HasConfined;
};

bool ChildFilters(TChildFilters& filters) {
    const TFilterPrograms& programs = FilterPrograms();
    if (!programs.Closed.Valid) return false;
    const auto asProgram = [](const TFilterProgram& program) {
        return sock_fprog{static_cast<unsigned short>(program.Instructions.size()),
                          const_cast<sock_filter*>(program.Instructions.data())};
    };
    filters = {asProgram(programs.Closed), asProgram(programs.Confined), programs.Confined.Valid};
    return true;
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
    TChildFilters Filters;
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

// Sets the limits and the filter: from then on the process may compute,
// allocate and write its answer, nothing else, but read the readers' data
// where Landlock confines it. addressSpace 0: no limit.
void LockDown(rlim_t cpuSeconds, rlim_t addressSpace, const TChildFilters& filters) {
    if (!SetLimit(RLIMIT_CPU, cpuSeconds, cpuSeconds + kCpuGraceSeconds) || !SetLimit(RLIMIT_CORE, 0, 0) ||
        !SetLimit(RLIMIT_FSIZE, 0, 0))
        _exit(kSetupFailed);
    if (addressSpace != 0 && !SetLimit(RLIMIT_AS, addressSpace, addressSpace)) _exit(kSetupFailed);
    // Without the flag the kernel would also switch on its defence against
    // speculative store bypass, which costs more than the reading of a small
    // document; the child holds a copy of the parent's memory anyway.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) _exit(kSetupFailed);
    // Only a child that Landlock confines may open files at all.
    const sock_fprog* filter = filters.HasConfined && ConfineToReaderData() ? &filters.Confined : &filters.Closed;
    if (syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_SPEC_ALLOW, filter) != 0) _exit(kSetupFailed);
}

[[noreturn]] void ReadAndAnswer(VeltranaReadDocument read, int route, std::string_view bytes) {
    if (bytes.size() >= kStretchedDocument) PrepareChildHeap();
    const TAnswerTrailer trailer{read(route, bytes.data(), bytes.size(), ChildSink, nullptr), kAnswerMark};
    ChildSink(nullptr, reinterpret_cast<const char*>(&trailer), sizeof trailer);
    // The answer ends here, before the process's memory is taken down.
    close(kAnswerFd);
    _exit(0);
}

// From fork to _exit: only system calls until the filter is on.
[[noreturn]] void RunChild(const TChildPlan& plan) {
    DetachFrom(plan.Parent);
    if (plan.AnswerFd != kAnswerFd && dup2(plan.AnswerFd, kAnswerFd) != kAnswerFd) _exit(kSetupFailed);
    // Nothing of the parent's stays open but its standard streams, which the
    // filter forbids to use.
    if (close_range(kAnswerFd + 1, ~0U, 0) != 0) _exit(kSetupFailed);
    LockDown(plan.CpuSeconds, plan.AddressSpace, plan.Filters);
    ReadAndAnswer(plan.Read, plan.Route, plan.Bytes);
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
rlim_t AddressSpaceFor(uint64_t memoryBytes, bool& memoryIsBudget, uint64_t mapped = MappedBytes()) {
    memoryIsBudget = false;
    if (!MemoryLimited()) return 0;
    const auto space = static_cast<rlim_t>(mapped + memoryBytes);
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
    TChildFilters filters;
    if (!ChildFilters(filters)) return {};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    TChildPlan plan{read, route, bytes, ends[1], getpid(), static_cast<rlim_t>(budget.CpuSeconds), 0, filters};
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
// thread, which makes the children that read. Its children come from a
// process that no other thread shares, so no lock of the program's can be
// inherited held, and from an address space that holds little beyond the
// program's start. It loads the readers' module itself on the first
// document that needs it (the program never does), and compiles the filter
// once. Each child is cloned as a child of the program's (CLONE_PARENT),
// which waits for it and kills it as it would a child of its own.
//
// The zygote makes each child ahead, while the program reads the document
// before: the child sets its limits and its filter and waits for the word to
// start. The program asks for it when a document comes, and gets its process
// id and three descriptors (SCM_RIGHTS): the read end of its answer, the
// write end of its start and its memory file. The program writes the
// document into the file, sets the child's memory and CPU limits for it
// (prlimit) and writes the word; the child maps the document and reads it.
// Setting up a child (the clone, the limits, the filter) so costs the
// program nothing, and each document still gets a fresh process.

// A reply that does not come within this time means a zygote that hangs.
constexpr int kZygoteReplySeconds = 10;
// The zygote's descriptor of its end of the socket.
constexpr int kZygoteControlFd = 3;
// The descriptors that come with a child.
constexpr int kChildFds = 3;
// The children that the zygote keeps made ahead: a batch's next document
// then finds one ready while the one before is still being set up.
constexpr size_t kAheadChildren = 2;
// What a child made ahead writes first to its answer when it is ready.
constexpr char kReadyMark = 'R';

struct TZygoteRequest {
    char ModulePath[PATH_MAX];  // the readers' module the child must hold; empty: none
};

struct TZygoteReply {
    int32_t Child;  // a child made ahead, a child of the program's; 0 when none
    // Children made ahead that will read nothing (made before the module was
    // loaded, or died setting up), for the program to wait for; 0: none.
    int32_t Discarded[kAheadChildren + 2];
    uint64_t Mapped;              // the child's address space before its document
    VeltranaReadDocument Module;  // the module's entry point in the child, when asked for
    char Problem[1024];           // why the module could not be loaded, when no child is given
};

// The word to start.
struct TStartWord {
    VeltranaReadDocument Read;
    int32_t Route;
    uint64_t Size;
};

void CopyProblem(const std::string& problem, char (&into)[1024]) {
    const size_t length = std::min(problem.size(), sizeof into - 1);
    std::memcpy(into, problem.data(), length);
    into[length] = '\0';
}

// A reply as a message, with room for the child's descriptors.
struct TReplyMessage {
    explicit TReplyMessage(TZygoteReply& reply) : Part{&reply, sizeof reply} {
        Header.msg_iov = &Part;
        Header.msg_iovlen = 1;
        Header.msg_control = Control;
        Header.msg_controllen = sizeof Control;
    }
    TReplyMessage(const TReplyMessage&) = delete;
    TReplyMessage& operator=(const TReplyMessage&) = delete;

    iovec Part;
    alignas(cmsghdr) char Control[CMSG_SPACE(kChildFds * sizeof(int))] = {};
    msghdr Header{};
};

// A child made ahead, as the zygote holds it.
struct TAheadChild {
    pid_t Pid = 0;
    int Fds[kChildFds] = {-1, -1, -1};  // answer (read end), start (write end), document
    uint64_t Mapped = 0;
    VeltranaReadDocument Module = nullptr;  // the module it holds
    std::string ModulePath;

    void CloseFds() {
        for (int& fd : Fds) {
            if (fd >= 0) close(fd);
            fd = -1;
        }
    }
};

// The child made ahead, from clone to _exit: until it starts, it makes
// system calls only.
[[noreturn]] void RunAheadChild(pid_t program, const int (&fds)[3], const TChildFilters& filters) {
    DetachFrom(program);
    // Above every descriptor that the zygote holds, then in their places.
    int moved[3];
    for (int k = 0; k < 3; ++k)
        if ((moved[k] = fcntl(fds[k], F_DUPFD, kDocumentFd + 1)) < 0) _exit(kSetupFailed);
    if (dup2(moved[0], kAnswerFd) != kAnswerFd || dup2(moved[1], kStartFd) != kStartFd ||
        dup2(moved[2], kDocumentFd) != kDocumentFd || close_range(kDocumentFd + 1, ~0U, 0) != 0)
        _exit(kSetupFailed);
    LockDown(kCpuSeconds, 0, filters);
    // Ready: the program may now lower the limits for its document.
    ChildSink(nullptr, &kReadyMark, 1);
    TStartWord word{};
    size_t got = 0;
    while (got < sizeof word) {
        const ssize_t part = read(kStartFd, reinterpret_cast<char*>(&word) + got, sizeof word - got);
        if (part < 0 && errno == EINTR) continue;
        if (part <= 0) _exit(0);  // not wanted after all
        got += static_cast<size_t>(part);
    }
    std::string_view bytes;
    if (word.Size > 0) {
        void* mapped = mmap(nullptr, word.Size, PROT_READ, MAP_PRIVATE, kDocumentFd, 0);
        if (mapped == MAP_FAILED) {
            // No room for the document under the memory limit: as a reader
            // that ran out of memory says.
            const TAnswerTrailer trailer{VELTRANA_READ_OUT_OF_MEMORY, kAnswerMark};
            ChildSink(nullptr, reinterpret_cast<const char*>(&trailer), sizeof trailer);
            _exit(0);
        }
        bytes = std::string_view(static_cast<const char*>(mapped), word.Size);
    }
    ReadAndAnswer(word.Read, word.Route, bytes);
}

// Makes a child ahead holding module (the zygote's, loaded from modulePath).
TAheadChild MakeAheadChild(pid_t program, VeltranaReadDocument module, const std::string& modulePath) {
    TAheadChild ahead;
    TChildFilters filters;
    if (!ChildFilters(filters)) return ahead;
    int answer[2] = {-1, -1}, start[2] = {-1, -1};
    const int document = memfd_create("veltrana-document", MFD_CLOEXEC);
    // The start is a socket, which a program whose child died can write to
    // without a SIGPIPE.
    if (document < 0 || pipe2(answer, O_CLOEXEC) != 0 ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, start) != 0) {
        for (int fd : {document, answer[0], answer[1], start[0], start[1]})
            if (fd >= 0) close(fd);
        return ahead;
    }
    ahead.Mapped = MappedBytes();
    const int childFds[3] = {answer[1], start[0], document};
    const auto pid = static_cast<pid_t>(syscall(SYS_clone, CLONE_PARENT | SIGCHLD, nullptr, nullptr, nullptr, 0));
    if (pid == 0) RunAheadChild(program, childFds, filters);
    close(answer[1]);
    close(start[0]);
    ahead.Fds[0] = answer[0];
    ahead.Fds[1] = start[1];
    ahead.Fds[2] = document;
    if (pid < 0) {
        ahead.CloseFds();
        return ahead;
    }
    ahead.Pid = pid;
    ahead.Module = module;
    ahead.ModulePath = modulePath;
    return ahead;
}

// Waits until the child has set its own limits and its filter; false when
// it died instead.
bool AwaitReady(const TAheadChild& ahead) {
    char mark = 0;
    ssize_t got;
    while ((got = read(ahead.Fds[0], &mark, 1)) < 0 && errno == EINTR) {
    }
    if (got != 1 || mark != kReadyMark) return false;
    // One that died after it was ready has closed its end of the start.
    pollfd start{ahead.Fds[1], 0, 0};
    return poll(&start, 1, 0) == 0;
}

bool SendReply(TZygoteReply& reply, const int* fds) {
    TReplyMessage framed(reply);
    if (fds != nullptr) {
        cmsghdr* header = CMSG_FIRSTHDR(&framed.Header);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(kChildFds * sizeof(int));
        std::memcpy(CMSG_DATA(header), fds, kChildFds * sizeof(int));
    } else {
        framed.Header.msg_control = nullptr;
        framed.Header.msg_controllen = 0;
    }
    for (;;) {
        const ssize_t sent = sendmsg(kZygoteControlFd, &framed.Header, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        return sent == static_cast<ssize_t>(sizeof reply);
    }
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
    std::deque<TAheadChild> ahead;  // the oldest first
    // None are made ahead before the first document: the first one that
    // needs the module would leave them out, and a program may read none.
    bool asked = false;
    for (;;) {
        while (asked && ahead.size() < kAheadChildren) {
            TAheadChild child = MakeAheadChild(program, module, loadedPath);
            if (child.Pid == 0) break;
            ahead.push_back(child);
        }
        TZygoteRequest request;
        ssize_t got;
        while ((got = recv(kZygoteControlFd, &request, sizeof request, 0)) < 0 && errno == EINTR) {
        }
        if (got != static_cast<ssize_t>(sizeof request)) _exit(0);  // the program has gone
        asked = true;
        request.ModulePath[sizeof request.ModulePath - 1] = '\0';
        TZygoteReply reply{};
        size_t discarded = 0;
        const bool wantsModule = request.ModulePath[0] != '\0';
        if (wantsModule && (module == nullptr || loadedPath != request.ModulePath)) {
            std::string problem;
            loadedPath = request.ModulePath;
            module = LoadReadersModule(loadedPath, problem);
            CopyProblem(problem, reply.Problem);
            if (module == nullptr) {
                SendReply(reply, nullptr);
                continue;
            }
            // Made before the module was loaded: the program ends them.
            for (TAheadChild& child : ahead) {
                reply.Discarded[discarded++] = child.Pid;
                child.CloseFds();
            }
            ahead.clear();
        }
        TAheadChild given;
        while (given.Pid == 0 && discarded < std::size(reply.Discarded)) {
            if (ahead.empty()) {
                given = MakeAheadChild(program, module, loadedPath);
                if (given.Pid == 0) break;
            } else {
                given = ahead.front();
                ahead.pop_front();
            }
            if (!AwaitReady(given)) {
                // It died setting up: the program waits for it.
                reply.Discarded[discarded++] = given.Pid;
                given.CloseFds();
                given = {};
            }
        }
        reply.Child = given.Pid;
        reply.Mapped = given.Mapped;
        reply.Module = wantsModule ? given.Module : nullptr;
        SendReply(reply, given.Pid != 0 ? given.Fds : nullptr);
        given.CloseFds();
    }
}

// Children that answered whole and were killed, whose end this process has
// not yet waited for: a child's answer ends when it closes the pipe, before
// the kernel has taken its memory down, which is no reader's business.
std::mutex endingMutex;
std::vector<pid_t> endingChildren;  // guarded by endingMutex

// The program's side of a zygote. A zygote makes its children one after
// the other, so that jobs that read at once each take one of their own.
struct TZygote {
    std::mutex Mutex;
    int Control = -1;  // guarded by Mutex, as Pid
    pid_t Pid = 0;
};
constexpr size_t kZygotes = 2;
TZygote zygotes[kZygotes];

// The threads of this process, from /proc/self/stat; 0 when unknown.
int ThreadCount() {
    char text[1024];
    if (!ReadOwnProcFile("/proc/self/stat", text)) return 0;
    // The 20th field; the second, the program's name, ends with the last ')'.
    const char* at = std::strrchr(text, ')');
    for (int field = 2; at != nullptr && field < 20; ++field) at = std::strchr(at + 1, ' ');
    return at == nullptr ? 0 : std::atoi(at + 1);
}

void StopZygoteLocked(TZygote& zygote) {
    if (zygote.Control < 0) return;
    close(zygote.Control);
    kill(zygote.Pid, SIGKILL);
    WaitFor(zygote.Pid);
    zygote.Control = -1;
    zygote.Pid = 0;
}

// A process forked from this one (a library user's fork) shares none of its
// zygotes or children: the copies are forgotten, and the locks made anew
// (another thread may have held one at the fork).
void ForgetZygotesInChild() {
    for (TZygote& zygote : zygotes) {
        new (&zygote.Mutex) std::mutex;
        if (zygote.Control >= 0) close(zygote.Control);
        zygote.Control = -1;
        zygote.Pid = 0;
    }
    new (&endingMutex) std::mutex;
    endingChildren.clear();
}

// Starts the zygote when none runs and this process has one thread (the
// zygote's children die with the thread that forked it, so it must be the
// one that lasts; and no other thread may hold a lock at the fork).
bool StartZygoteLocked(TZygote& zygote) {
    if (zygote.Control >= 0) return true;
    if (gettid() != getpid() || ThreadCount() != 1) return false;
    static const bool forgetting = pthread_atfork(nullptr, nullptr, ForgetZygotesInChild) == 0;
    if (!forgetting) return false;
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
    zygote.Control = ends[0];
    zygote.Pid = pid;
    return true;
}

bool ReceiveReply(const TZygote& zygote, TZygoteReply& reply, int (&fds)[kChildFds]) {
    TReplyMessage framed(reply);
    ssize_t got;
    while ((got = recvmsg(zygote.Control, &framed.Header, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    const cmsghdr* header = CMSG_FIRSTHDR(&framed.Header);
    const bool withFds = header != nullptr && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
                         header->cmsg_len == CMSG_LEN(kChildFds * sizeof(int));
    if (withFds) std::memcpy(fds, CMSG_DATA(header), sizeof fds);
    if (got != static_cast<ssize_t>(sizeof reply) || (framed.Header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0 ||
        withFds != (reply.Child > 0)) {
        if (withFds)
            for (int fd : fds) close(fd);
        return false;
    }
    return true;
}

// Ends a child that will read nothing.
void EndChild(pid_t child) {
    kill(child, SIGKILL);
    WaitFor(child);
}

bool WriteAt(int fd, std::string_view bytes) {
    for (off_t at = 0; !bytes.empty();) {
        const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), at);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
        at += written;
    }
    return true;
}

// Gives the document to a child made ahead and starts it; false when it
// cannot be (the child is then ended).
bool StartAheadChild(const TZygoteReply& reply, const int (&fds)[kChildFds], VeltranaReadDocument read, int route,
                     std::string_view bytes, const TReaderBudget& budget, TSandboxResult& result) {
    const pid_t child = reply.Child;
    const rlimit cpu{static_cast<rlim_t>(budget.CpuSeconds), static_cast<rlim_t>(budget.CpuSeconds + kCpuGraceSeconds)};
    bool ok = WriteAt(fds[2], bytes) && prlimit(child, RLIMIT_CPU, &cpu, nullptr) == 0;
    const rlim_t space = AddressSpaceFor(budget.MemoryBytes, result.MemoryIsBudget, reply.Mapped + bytes.size());
    if (ok && space != 0) {
        const rlimit memory{space, space};
        ok = prlimit(child, RLIMIT_AS, &memory, nullptr) == 0;
    }
    const TStartWord word{read, route, bytes.size()};
    ok = ok && send(fds[1], &word, sizeof word, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof word);
    close(fds[1]);
    close(fds[2]);
    if (!ok) {
        close(fds[0]);
        EndChild(child);
    }
    return ok;
}

// Has the zygote's child read; false when there is no zygote to ask (the
// caller then forks the child itself).
bool StartInZygote(VeltranaReadDocument read, int route, std::string_view bytes, const TReaderBudget& budget,
                   TStartedChild& started, TSandboxResult& result) {
    auto request = std::make_unique<TZygoteRequest>();
    if (read == nullptr) {
        const std::string path = ReadersModuleFile();
        if (path.empty() || path.size() >= sizeof request->ModulePath) {
            result.End = TSandboxEnd::Unavailable;
            result.Problem = path.empty() ? "the running program cannot be found" : path + ": the path is too long";
            return true;
        }
        std::memcpy(request->ModulePath, path.c_str(), path.size() + 1);
    }
    TZygoteReply reply{};
    int fds[kChildFds] = {-1, -1, -1};
    bool asked = false;
    {
        // The first free zygote, else this thread's own.
        TZygote* zygote = nullptr;
        for (TZygote& free : zygotes) {
            if (free.Mutex.try_lock()) {
                zygote = &free;
                break;
            }
        }
        if (zygote == nullptr) {
            zygote = &zygotes[std::hash<std::thread::id>{}(std::this_thread::get_id()) % kZygotes];
            zygote->Mutex.lock();
        }
        std::lock_guard lock(zygote->Mutex, std::adopt_lock);
        // A zygote that died is replaced once, when this thread may start one.
        for (int attempt = 0; attempt < 2 && !asked; ++attempt) {
            if (!StartZygoteLocked(*zygote)) break;
            asked = send(zygote->Control, request.get(), sizeof *request, MSG_NOSIGNAL) ==
                        static_cast<ssize_t>(sizeof *request) &&
                    ReceiveReply(*zygote, reply, fds);
            if (!asked) StopZygoteLocked(*zygote);
        }
    }
    if (!asked) return false;
    for (const pid_t discarded : reply.Discarded)
        if (discarded > 0) EndChild(discarded);
    if (reply.Child <= 0) {
        reply.Problem[sizeof reply.Problem - 1] = '\0';
        if (reply.Problem[0] != '\0') {
            result.End = TSandboxEnd::Unavailable;
            result.Problem = reply.Problem;
        }
        return true;
    }
    if (read == nullptr) read = reply.Module;
    if (read != nullptr && StartAheadChild(reply, fds, read, route, bytes, budget, result))
        started = {reply.Child, fds[0]};
    return true;
}

// Waits for those of the ending children that have ended.
void ReapEndedChildren() {
    std::lock_guard lock(endingMutex);
    std::erase_if(endingChildren, [](pid_t child) {
        int status = 0;
        pid_t got;
        while ((got = waitpid(child, &status, WNOHANG)) < 0 && errno == EINTR) {
        }
        return got != 0;
    });
}

// Reads the answer of a started child, ends it and tells what became of it.
void FinishChild(const TStartedChild& child, const TReaderBudget& budget, const std::function<bool()>& keepGoing,
                 TSandboxResult& result) {
    std::string answer;
    const TSandboxEnd reading = ReadAnswer(child.AnswerFd, budget, keepGoing, answer);
    close(child.AnswerFd);
    TAnswerTrailer trailer{};
    if (answer.size() >= sizeof trailer)
        std::memcpy(&trailer, answer.data() + answer.size() - sizeof trailer, sizeof trailer);
    if (reading == TSandboxEnd::Answered && answer.size() >= sizeof trailer && trailer.Mark == kAnswerMark) {
        // The whole answer: the child has nothing left to do but end, and
        // is made to, whatever it would do instead.
        kill(child.Pid, SIGKILL);
        {
            std::lock_guard lock(endingMutex);
            endingChildren.push_back(child.Pid);
        }
        answer.resize(answer.size() - sizeof trailer);
        result.End = TSandboxEnd::Answered;
        result.Status = trailer.Status;
        result.Bytes = std::move(answer);
        return;
    }
    if (reading != TSandboxEnd::Answered) kill(child.Pid, SIGKILL);
    const TSandboxEnd ending = EndOfChild(WaitFor(child.Pid));
    // A child that ended well without the whole answer cannot be trusted.
    if (reading != TSandboxEnd::Answered)
        result.End = reading;
    else
        result.End = ending == TSandboxEnd::Answered ? TSandboxEnd::Crashed : ending;
}

// read: nullptr for the readers' module.
TSandboxResult Sandboxed(VeltranaReadDocument read, int route, std::string_view bytes, const TReaderBudget& budget,
                         const std::function<bool()>& keepGoing) {
    ReapEndedChildren();
    TSandboxResult result;
    TStartedChild child;
    // A child made ahead that died before it could start leaves the next.
    bool asked = true;
    for (int attempt = 0; attempt < 2 && child.Pid == 0 && result.End != TSandboxEnd::Unavailable && asked; ++attempt)
        asked = StartInZygote(read, route, bytes, budget, child, result);
    if (!asked) {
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
    return result;
}

}  // namespace

TReaderBudget ReaderBudgetFor(uint64_t size) {
    return {kCpuSeconds, kWallMilliseconds, kBaseMemory + kMemoryPerDocumentByte * size};
}

void StartReadersSandbox() {
    for (TZygote& zygote : zygotes) {
        std::lock_guard lock(zygote.Mutex);
        StartZygoteLocked(zygote);
    }
}

const char* ReaderDataFolder() {
    return VELTRANA_READER_DATA_DIR;
}

bool LandlockAvailable() {
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
}

pid_t ReadersZygotePid() {
    std::lock_guard lock(zygotes[0].Mutex);
    return zygotes[0].Pid;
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
