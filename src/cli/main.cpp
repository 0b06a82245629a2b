#include <malloc.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

int main(int argc, char** argv) {
    // Memory that the run gives back stays with the process for the next
    // document and the next report rather than going back to the system and
    // coming again as fresh pages, each of which costs a page fault (the
    // 1.9 MB novel with --json: 16.3 ms to 14.9 ms).
    constexpr int kLargeBlocks = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlocks);
    mallopt(M_TRIM_THRESHOLD, 2 * kLargeBlocks);
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    const int code =
        veltrana::RunCli(args, std::cin, std::cout, std::cerr, isatty(STDERR_FILENO) == 1, isatty(STDOUT_FILENO) == 1);
    // The run reports a failed write itself; this flush fails only when
    // the output failed already.
    return std::cout.flush() ? code : 1;
}
