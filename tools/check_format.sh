#!/usr/bin/env bash
# Fails when a C++ file tracked by git differs from what clang-format makes
# of it (.clang-format at the root), and lists those files. With --fix it
# formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
# One run over all files; each place that differs is reported as
# "FILE:LINE:COLUMN: error: code should be clang-formatted".
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    echo "Not formatted as .clang-format says (tools/check_format.sh --fix formats them):" >&2
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
    exit 1
fi
echo "Format: ${#files[@]} files as .clang-format says."
