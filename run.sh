#!/usr/bin/env bash
# Installs what is missing, builds, and opens the main window. Without a
# display it prints the report of a sample document with veltrana-cli.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
veltrana_install_deps

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target veltrana-cli veltrana_samples $( [ -f src/app/main.cpp ] && echo veltrana )

if [ -x build/bin/veltrana ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    exec build/bin/veltrana "$@"
fi

sample=build/bin/$(ls samples | grep -m1 '\.txt$')
if [ -x build/bin/veltrana ]; then
    echo "No display found: here is the report of $sample from veltrana-cli."
    echo "To open the window, run ./run.sh from a desktop session (or: xvfb-run ./run.sh)."
else
    echo "The window program is not built yet: here is the report of $sample from veltrana-cli."
fi
echo
exec build/bin/veltrana-cli "$sample"
