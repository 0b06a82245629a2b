#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless:
#   1. the whole suite in build/ (warnings are errors), windows on the
#      offscreen platform, the Python module and its Dask helper on Debian's
#      /usr/bin/python3, the install into a temporary prefix and the Debian
#      package;
#   2. the window, dialog and program tests again, each on an X server of its
#      own (Xvfb) with a window manager (openbox), where placement, frames and
#      focus behave as on a desktop;
#   3. the whole suite again, windows included, under AddressSanitizer and
#      UndefinedBehaviorSanitizer in build-asan/;
#   4. the tests of the code that runs on threads (batch jobs, a text split
#      over threads, the sentence pass beside the word lists) under
#      ThreadSanitizer in build-tsan/;
#   5. a short run of every libFuzzer target (clang, build-fuzz/), seeded with
#      the test documents.
# First of all, the C++ sources must be formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
veltrana_install_deps

jobs=$(nproc 2>/dev/null || echo 2)
tsan_tests='^(RunScanTest|FolderWalk|Jobs|Program|CliTest|StandardInput|Csv)\.|^StandardAnalysis\.ThreadsGiveTheSameResults$'
tsan_memory_limit_tests='CannotBeHeldInMemory|BeyondMemory'
export QT_QPA_PLATFORM=offscreen
status=0

echo "== Format (clang-format)"
tools/check_format.sh || status=1

echo "== Build (build/)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANA_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

echo "== Tests, windows offscreen (build/)"
ctest --test-dir build --output-on-failure -j "$jobs" -LE x11 || status=1

echo "== Window tests on X servers with a window manager (Xvfb + openbox)"
# One check first, so that a server or window manager that cannot start
# fails here once, loudly, rather than in every test.
if VELTRANA_X11_TESTS=1 tools/on_x11.sh true; then
    VELTRANA_X11_TESTS=1 ctest --test-dir build --output-on-failure -j "$jobs" -L x11 || status=1
else
    echo "The X server pass cannot run: Xvfb or openbox did not start." >&2
    status=1
fi

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRANA_BENCH=OFF -DVELTRANA_SANITIZE=ON \
      -DVELTRANA_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE x11 || status=1

echo "== Threaded tests under ThreadSanitizer (build-tsan/)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANA_GUI=OFF -DVELTRANA_BENCH=OFF \
      -DVELTRANA_TSAN=ON -DVELTRANA_WERROR=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target veltrana-cli analysis_tests cli_tests standard_tests
# Batch jobs and split files (the command line with -j), the scan's threads
# and the sentence pass beside the word lists. The runs under a memory limit
# are left out: the sanitizer's own allocator fails before the program's
# limit is reached.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R "$tsan_tests" -E "$tsan_memory_limit_tests" || status=1

echo "== Fuzz targets, ${VELTRANA_FUZZ_SECONDS:=15} s each (build-fuzz/)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANA_FUZZ=ON \
      -DVELTRANA_GUI=OFF -DVELTRANA_TESTS=OFF -DVELTRANA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
for fuzzer in build-fuzz/bin/fuzz_*; do
    name=$(basename "$fuzzer")
    mkdir -p "$seeds/$name"
    case $name in
        fuzz_rtf) cp tests/data/rtf/*.rtf "$seeds/$name/" ;;
        fuzz_html) cp samples/*.html "$seeds/$name/" ;;
        fuzz_html_structure) cp samples/*.html tests/data/docs/*.html "$seeds/$name/" ;;
        fuzz_markdown) cp tests/data/docs/*.md "$seeds/$name/" ;;
        fuzz_pdf) cp tests/data/docs/*.pdf "$seeds/$name/" ;;
        *) cp tests/data/docs/*.docx tests/data/docs/*.odt tests/data/docs/*.epub "$seeds/$name/" ;;
    esac
    if "$fuzzer" -max_total_time="$VELTRANA_FUZZ_SECONDS" -print_final_stats=0 "$seeds/$name" \
            >"$seeds/$name.log" 2>&1; then
        echo "$name: $(grep -o 'Done [0-9]* runs' "$seeds/$name.log" | tail -1), no findings"
    else
        tail -40 "$seeds/$name.log" >&2
        echo "$name: FAILED" >&2
        status=1
    fi
done

if [ $status -ne 0 ]; then
    echo "Some tests FAILED." >&2
else
    echo "All tests passed."
fi
exit $status
