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
drift=()
for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || drift+=("$file")
done
if [ ${#drift[@]} -ne 0 ]; then
    echo "Not formatted as .clang-format says (tools/check_format.sh --fix formats them):" >&2
    printf '  %s\n' "${drift[@]}" >&2
    exit 1
fi
echo "Format: ${#files[@]} files as .clang-format says."
