// Runs a reader's entry point in a child process with a budget, so that a
// hostile document can neither spin, nor exhaust the machine's memory, nor
// reach anything but its own bytes. Each document gets a child of its own,
// which limits its CPU time and memory, closes every file but the pipe of
// its answer, and installs a seccomp filter that lets it allocate memory and
// write to that pipe only: opening a file fails, and any other system call
// (a socket, an exec, a fork) ends it. Where the kernel has Landlock the
// child is confined by it first, to reading beneath the readers' data
// folder (poppler's character maps, ReaderDataFolder()), and its filter
// then lets it open files to read: Landlock refuses every file outside the
// folder, the filter every opening to write or create. Without Landlock no
// file opens at all, and text that needs the maps is lost. The parent
// reads the answer within a wall-time limit and kills the child when the
// budget is spent or the caller gives up.
//
// The children come from a zygote, a small process that the program forks
// while it has a single thread (StartReadersSandbox, or the first document
// read then); it loads the readers' module and compiles the filter once,
// and keeps children made ahead, their own limits and filter set, each
// waiting for a document in a memory file and the word to start. The child
// is the program's own child: the program lowers its limits for the
// document, waits for it and kills it. Where no zygote can be had (the
// first document is read by another thread, or the zygote died and this
// thread may not start another) the program forks the child itself: the
// child then does only async-signal-safe work until the filter is on, and
// the reader allocates with malloc, which glibc makes usable in the child
// of a threaded process (it holds every arena's lock across fork).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "readers/readers_abi.h"

namespace veltrana {

struct TReaderBudget {
    int CpuSeconds = 0;
    int WallMilliseconds = 0;
    // Address space the child may add to what the program maps already.
    uint64_t MemoryBytes = 0;
};

// The budget of a document of size bytes: fixed times, and memory that
// grows with the document.
TReaderBudget ReaderBudgetFor(uint64_t size);

enum class TSandboxEnd {
    Answered,     // the entry point returned: Status and Bytes hold its answer
    OverBudget,   // out of CPU time, wall time or memory
    Cancelled,    // the caller's keepGoing answered false
    Refused,      // the filter stopped a forbidden system call
    Crashed,      // the child died otherwise, or the sandbox could not be set up
    Unavailable,  // the readers' module could not be loaded: Problem says why
};

struct TSandboxResult {
    TSandboxEnd End = TSandboxEnd::Crashed;
    int Status = 0;     // the entry point's VeltranaReaderStatus, when Answered
    std::string Bytes;  // what it gave its sink (nothing when it gave nothing)
    // The child's memory was bounded by the budget rather than by a lower
    // limit of the program's: running out of it is then the document's fault.
    bool MemoryIsBudget = false;
    std::string Problem;  // when Unavailable
};

// Starts the zygote, when this process has a single thread and none runs:
// the programs call it early in main, before any thread exists. Without it
// the first document read on a single thread starts it.
void StartReadersSandbox();

// The one folder whose files a reader in the sandbox may read, where the
// kernel has Landlock.
const char* ReaderDataFolder();

// Whether this kernel can confine the children with Landlock (so that they
// may read the readers' data folder).
bool LandlockAvailable();

// The zygote's process id, 0 when none runs.
pid_t ReadersZygotePid();

// Calls read(route, bytes, size, sink, context) in a sandboxed child and
// forwards its status and the bytes of its sink as they are. keepGoing,
// when given, is asked every few milliseconds while the child works.
TSandboxResult ReadInSandbox(VeltranaReadDocument read, int route, std::string_view bytes, const TReaderBudget& budget,
                             const std::function<bool()>& keepGoing = {});

// The same with the readers' module's entry point, which the zygote loads
// (Unavailable when it cannot).
TSandboxResult ReadModuleInSandbox(int route, std::string_view bytes, const TReaderBudget& budget,
                                   const std::function<bool()>& keepGoing = {});

}  // namespace veltrana
