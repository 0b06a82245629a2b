#!/usr/bin/env bash
# Times whole runs of veltrana-cli --json against `wc -w` and GNU `style`
# (Debian's diction package) on the same files, side by side, and prints the
# ratios and veltrana-cli's peak memory against the document's size.
#
#   bench/compare_peers.sh FILE...
#
# Uses build-release/bin/veltrana-cli (built here in Release mode when
# missing) unless VELTRANA_CLI names another one. RUNS sets the number of
# timed runs per command (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then
    echo "usage: bench/compare_peers.sh FILE..." >&2
    exit 2
fi

cli=${VELTRANA_CLI:-build-release/bin/veltrana-cli}
if [ ! -x "$cli" ]; then
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANA_GUI=OFF -DVELTRANA_TESTS=OFF \
          -DVELTRANA_BENCH=OFF >/dev/null
    cmake --build build-release --target veltrana-cli >/dev/null
fi
runs=${RUNS:-20}
have_style=$(command -v style >/dev/null && echo yes || echo no)
[ "$have_style" = yes ] || echo "note: 'style' is not installed (apt-get install diction); its column stays empty"

# Mean wall time of a command in milliseconds over $runs runs, after one
# warm-up run. The output goes to /dev/null.
mean_ms() {
    "$@" >/dev/null 2>&1 || true
    local start end
    start=$(date +%s%N)
    for ((k = 0; k < runs; k++)); do "$@" >/dev/null 2>&1 || true; done
    end=$(date +%s%N)
    echo $(( (end - start) / runs / 1000 ))e-3 | awk '{printf "%.1f", $1}'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

printf '%-40s %10s %10s %10s %12s %12s %12s\n' file veltrana wc-w style "vel/wc" "style/vel" "peak/size"
for file in "$@"; do
    vel=$(mean_ms "$cli" --json "$file")
    wcw=$(LC_ALL=C mean_ms wc -w "$file")
    sty=-
    [ "$have_style" = yes ] && sty=$(mean_ms style "$file")
    peak_kb=-
    if [ -x /usr/bin/time ]; then
        peak_kb=$( { /usr/bin/time -f '%M' "$cli" --json "$file" >/dev/null; } 2>&1 | tail -n 1)
    fi
    size_kb=$(( $(stat -c %s "$file") / 1024 ))
    peak=$( [ "$peak_kb" = - ] && echo - || ratio "$peak_kb" "$size_kb")
    printf '%-40s %8sms %8sms %8sms %12s %12s %12s\n' "$(basename "$file")" "$vel" "$wcw" "$sty" \
        "$(ratio "$vel" "$wcw")" "$( [ "$sty" = - ] && echo - || ratio "$sty" "$vel")" "$peak"
done
echo "Targets: vel/wc at most 3, style/vel at least 8, peak/size under 10."
