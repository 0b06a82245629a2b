#include "readers/reader_sandbox.h"

#include <fcntl.h>
#include <iconv.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <malloc.h>
#include <poll.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "base/code_pages.h"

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
// The child's allocations from this size on get pages of their own.
constexpr int kChildMmapThreshold = 128 * 1024;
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

// The address space the program maps now, from /proc/self/statm.
uint64_t MappedBytes() {
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128] = {};
    const ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0) return 0;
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

// From fork to _exit: only system calls until the filter is on.
[[noreturn]] void RunChild(const TChildPlan& plan) {
    // The parent's signal handlers would write to its descriptors: the
    // child takes the default actions, in a process group of its own so that
    // a terminal's Ctrl+C reaches only the parent, which then kills it.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    if (sigprocmask(SIG_SETMASK, &none, nullptr) != 0 || setpgid(0, 0) != 0) _exit(kSetupFailed);
    if (plan.AnswerFd != kAnswerFd && dup2(plan.AnswerFd, kAnswerFd) != kAnswerFd) _exit(kSetupFailed);
    // Nothing of the parent's stays open but its standard streams, which the
    // filter forbids to use.
    if (close_range(kAnswerFd + 1, ~0U, 0) != 0) _exit(kSetupFailed);
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != plan.Parent) _exit(kSetupFailed);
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
    // Large buffers from fresh pages rather than from the parent's heap,
    // whose pages the child would have to copy before writing them.
    mallopt(M_MMAP_THRESHOLD, kChildMmapThreshold);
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

}  // namespace

TReaderBudget ReaderBudgetFor(uint64_t size) {
    return {kCpuSeconds, kWallMilliseconds, kBaseMemory + kMemoryPerDocumentByte * size};
}

TSandboxResult ReadInSandbox(VeltranaReadDocument read, int route, std::string_view bytes, const TReaderBudget& budget,
                             const std::function<bool()>& keepGoing) {
    TSandboxResult result;
    const TFilterProgram& program = FilterProgram();
    if (!program.Valid) return result;
    const sock_fprog filter{static_cast<unsigned short>(program.Instructions.size()),
                            const_cast<sock_filter*>(program.Instructions.data())};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return result;
    TChildPlan plan{read, route, bytes, ends[1], getpid(), static_cast<rlim_t>(budget.CpuSeconds), 0, &filter};
    if (MemoryLimited()) {
        // A limit of the program's own stays in force when it is the lower.
        plan.AddressSpace = static_cast<rlim_t>(MappedBytes() + budget.MemoryBytes);
        rlimit inherited{};
        if (getrlimit(RLIMIT_AS, &inherited) == 0 && inherited.rlim_cur != RLIM_INFINITY &&
            inherited.rlim_cur <= plan.AddressSpace) {
            plan.AddressSpace = inherited.rlim_cur;
        } else {
            result.MemoryIsBudget = true;
        }
    }
    pid_t child;
    {
        std::lock_guard lock(ConversionTableLock());
        child = fork();
    }
    if (child == 0) RunChild(plan);
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return result;
    }
    std::string answer;
    const TSandboxEnd reading = ReadAnswer(ends[0], budget, keepGoing, answer);
    close(ends[0]);
    if (reading != TSandboxEnd::Answered) kill(child, SIGKILL);
    const TSandboxEnd ending = EndOfChild(WaitFor(child));
    if (reading != TSandboxEnd::Answered) {
        result.End = reading;
        return result;
    }
    result.End = ending;
    if (ending != TSandboxEnd::Answered) return result;
    TAnswerTrailer trailer{};
    if (answer.size() < sizeof trailer) {
        result.End = TSandboxEnd::Crashed;
        return result;
    }
    std::memcpy(&trailer, answer.data() + answer.size() - sizeof trailer, sizeof trailer);
    if (trailer.Mark != kAnswerMark) {
        result.End = TSandboxEnd::Crashed;
        return result;
    }
    answer.resize(answer.size() - sizeof trailer);
    result.Status = trailer.Status;
    result.Bytes = std::move(answer);
    return result;
}

}  // namespace veltrana
