#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: the whole
# suite in build/, then the analysis and command-line tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
veltrana_install_deps

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

echo "== Build (build/)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

echo "== Tests (build/)"
status=0
ctest --test-dir build --output-on-failure -j "$jobs" || status=1

echo "== Analysis tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRANA_GUI=OFF -DVELTRANA_BENCH=OFF \
      -DVELTRANA_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" || status=1

if [ $status -ne 0 ]; then
    echo "Some tests FAILED." >&2
else
    echo "All tests passed."
fi
exit $status
